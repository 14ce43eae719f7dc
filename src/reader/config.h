// ZV17.CFG: the reader's charset, colour-channel order, interface and text colours and its ten
// bookmarks, 75 bytes without header, read at start-up and written on the normal exit.
#pragma once
#include <array>
#include <cstdint>

#include "content/bookmark.h"

namespace zv {

class Pc;
struct Display;

inline constexpr const char* kConfigFileName = "ZV17.CFG";
inline constexpr const char* kConfigTempName = "ZV17.$$$";
inline constexpr int kConfigBytes = 75;
inline constexpr int kCharsets = 6;  // ZVCHARS0.DAT to ZVCHARS5.DAT, as the settings screen offers them

struct Config {
  uint8_t charsetNumber = 2;
  std::array<uint8_t, 3> channelOrder{1, 2, 3};
  // Five triples: background, highlight, and three that this program only carries along.
  std::array<uint8_t, 15> interfaceColours{10, 0, 10, 40, 0, 25};
  std::array<uint8_t, 6> textColours{60, 50, 20, 20, 35, 55};  // palette entries 254, 255
  Bookmarks bookmarks{};
};

// False (and nothing changed) when the file cannot be opened. A short file keeps the values
// the config held for the fields it does not reach. A file holding what this program never
// writes (a charset it does not offer, a channel order outside 1-3, a colour component above
// 63, a bookmark outside the content table, more than 75 bytes) is damaged: it is copied to
// ZV17.CFG.damaged, standard error says so, and the result is false, as for no file.
bool ReadConfig(Pc& pc, Config& config);
void DefaultConfig(Config& config);
// Takes entries 254 and 255 of `workingPalette` into textColours, then saves. The bytes go to a
// new file that replaces the old one only once complete, so a failed save keeps the old file.
// Fails silently.
void WriteConfig(Pc& pc, Config& config, const std::array<uint8_t, 768>& workingPalette);

// Component k (1-3, as channelOrder names it) of a stored triple, made harmless: an order byte
// outside 1-3 takes the channel's own component, and a component above 63 is cut to 63.
uint8_t OrderedComponent(const Config& config, const uint8_t* triple, int channel);
// Writes a stored triple to a palette entry through channelOrder.
void SetStoredColour(Pc& pc, Display& display, const Config& config, uint8_t entry, const uint8_t* triple);

}  // namespace zv
