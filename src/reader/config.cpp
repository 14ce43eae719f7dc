/*
 * Loads, checks and saves the settings file and applies its channel order to stored colours.
 * Encode, Decode and Damage share one fixed layout: charset in byte 0, channel order in 1-3,
 * interface colours in 4-18, text colours in 19-24, bookmarks from 25. A change to it must be made
 * in all three. ReadConfig runs Damage on the raw bytes before Decode touches the config, so a
 * rejected file changes nothing.
 */
#include "reader/config.h"

#include <algorithm>
#include <string>

#include "content/content_table.h"
#include "gfx/display.h"
#include "pc/pc.h"
#include "reader/fatal_exit.h"
#include "rtl/dos_file.h"
#include "rtl/palette.h"

namespace zv {

namespace {

// The file image, field by field in file order; bookmarks little-endian.
std::array<uint8_t, kConfigBytes> Encode(const Config& c) {
  std::array<uint8_t, kConfigBytes> b{};
  b[0] = c.charsetNumber;
  std::copy(c.channelOrder.begin(), c.channelOrder.end(), b.begin() + 1);
  std::copy(c.interfaceColours.begin(), c.interfaceColours.end(), b.begin() + 4);
  std::copy(c.textColours.begin(), c.textColours.end(), b.begin() + 19);
  for (int n = 1; n <= kBookmarks; ++n) {
    // Bookmarks count from 1 and take five bytes, the slot and then the line: number 10 starts at
    // 70 and ends at 74, the last byte of the file.
    int at = 25 + (n - 1) * kBookmarkBytes;
    auto line = static_cast<uint32_t>(c.bookmarks[n].line);
    b[at] = c.bookmarks[n].slot;
    for (int i = 0; i < 4; ++i) b[at + 1 + i] = static_cast<uint8_t>(line >> (8 * i));
  }
  return b;
}

// Fields the file does not reach keep what `c` held.
void Decode(const uint8_t* b, uint32_t size, Config& c) {
  auto field = [&](uint32_t at, uint8_t& out) {
    if (at < size) out = b[at];
  };
  field(0, c.charsetNumber);
  for (int i = 0; i < 3; ++i) field(1 + i, c.channelOrder[i]);
  for (int i = 0; i < 15; ++i) field(4 + i, c.interfaceColours[i]);
  for (int i = 0; i < 6; ++i) field(19 + i, c.textColours[i]);
  for (int n = 1; n <= kBookmarks; ++n) {
    uint32_t at = 25 + static_cast<uint32_t>(n - 1) * kBookmarkBytes;
    // A bookmark cut off by the end of the file is skipped whole, never half read. With 32 bytes,
    // bookmark 1 (25-29) is taken and bookmark 2 (30-34) keeps its old value.
    if (at + kBookmarkBytes > size) break;
    uint32_t line = 0;
    for (int i = 0; i < 4; ++i) line |= static_cast<uint32_t>(b[at + 1 + i]) << (8 * i);
    c.bookmarks[n] = {b[at], static_cast<int32_t>(line)};
  }
}

// What in the file's first `size` bytes this program never writes, or empty: it writes 75
// bytes, a charset it offers, channel orders of 1 to 3, colour components of at most 63, and
// bookmarks that are empty or hold a content slot with a 16-bit top line.
std::string Damage(const uint8_t* b, uint32_t size) {
  // Only bytes that were really read are judged, so a short or even empty file passes and Decode
  // fills in what it can.
  if (size > kConfigBytes) return "longer than " + std::to_string(kConfigBytes) + " bytes";
  if (size > 0 && b[0] >= kCharsets) return "charset number " + std::to_string(b[0]);
  for (uint32_t i = 1; i < 4 && i < size; ++i)
    if (b[i] < 1 || b[i] > 3) return "colour channel order " + std::to_string(b[i]);
  for (uint32_t i = 4; i < 25 && i < size; ++i)
    if (b[i] > 63) return "colour component " + std::to_string(b[i]);
  for (int n = 1; n <= kBookmarks; ++n) {
    uint32_t at = 25 + static_cast<uint32_t>(n - 1) * kBookmarkBytes;
    if (at + kBookmarkBytes > size) break;
    uint32_t line = 0;
    for (int i = 0; i < 4; ++i) line |= static_cast<uint32_t>(b[at + 1 + i]) << (8 * i);
    auto value = static_cast<int32_t>(line);
    if (b[at] > kSlots || (b[at] == 0 && value != 0) || value != static_cast<int16_t>(value))
      return "bookmark " + std::to_string(n);
  }
  return {};
}

}  // namespace

bool ReadConfig(Pc& pc, Config& config) {
  Dos::Handle file = 0;
  if (pc.dos.Open(kConfigFileName, Dos::Access::Read, file) != doserr::kOk) return false;
  std::array<uint8_t, kConfigBytes + 1> bytes{};  // one more: a longer file shows itself
  uint32_t total = ReadUpTo(pc.dos, file, bytes.data(), static_cast<uint32_t>(bytes.size()));
  pc.dos.Close(file);
  if (std::string damage = Damage(bytes.data(), total); !damage.empty()) {
    ReportToStderr(pc, SetDamagedFileAside(pc.dos, kConfigFileName, damage));
    return false;
  }
  Decode(bytes.data(), total, config);
  return true;
}

void DefaultConfig(Config& config) { config = Config{}; }

void WriteConfig(Pc& pc, Config& config, const std::array<uint8_t, 768>& workingPalette) {
  // Entries 254 and 255 are the last six bytes, from offset 762. They have to be copied before
  // Encode, and stay in `config` even if the save fails.
  std::copy(workingPalette.begin() + 254 * 3, workingPalette.end(), config.textColours.begin());
  auto bytes = Encode(config);
  Dos::Handle file = 0;
  if (pc.dos.Create(kConfigTempName, file) != doserr::kOk) return;
  uint32_t written = 0;
  bool ok = pc.dos.Write(file, bytes.data(), kConfigBytes, written) == doserr::kOk && written == kConfigBytes;
  // Close stands first in the condition so that it runs even after a failed write; its own failure
  // also spoils the save.
  ok = pc.dos.Close(file) == doserr::kOk && ok;
  if (ok && pc.dos.Rename(kConfigTempName, kConfigFileName) == doserr::kOk) return;
  // Reached when the write, close or rename failed: the temporary file is removed and the old
  // settings stay in place.
  pc.dos.Delete(kConfigTempName);
}

// With order {3, 1, 2} and triple {10, 20, 70}, channel 0 takes the third component, cut from 70
// to 63, and channel 1 takes 10. The VGA DAC has six bits per component, hence the limit.
uint8_t OrderedComponent(const Config& config, const uint8_t* triple, int channel) {
  int k = config.channelOrder[channel];
  if (k < 1 || k > 3) k = channel + 1;
  return std::min<uint8_t>(triple[k - 1], 63);
}

void SetStoredColour(Pc& pc, Display&, const Config& config, uint8_t entry, const uint8_t* triple) {
  SetDacEntry(pc, entry, OrderedComponent(config, triple, 0), OrderedComponent(config, triple, 1),
              OrderedComponent(config, triple, 2));
}

}  // namespace zv
