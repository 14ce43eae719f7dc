// The normal end of the reader: shutdown, settings saved, interface images released, the
// closing screen in text mode, a wait for Enter, Escape, space or a click.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/display.h"

namespace zv {

class Pc;
struct ArticleStore;
struct Config;
struct InlinePicture;
struct InterfaceImages;

inline constexpr int kBannerLines = 7;
// Block-letter banners made of the full-block character (ZOZ-2 219), each line within 79 columns.
const std::array<std::string, kBannerLines>& ZentravoliaBanner();
const std::array<std::string, kBannerLines>& SloganBanner();

// The editors' contact lines of the closing screen (ZOZ-2): a heading, the postal address, and
// the e-mail address between its label and a closing remark.
struct EditorsContact {
  std::string_view heading, address, emailLabel, email, emailRemark;
};
extern const EditorsContact kEditorsContact;

// What the end of the program touches: the settings it saves and the heap blocks it releases.
struct ExitParts {
  Pc& pc;
  Config& config;
  const std::array<uint8_t, 768>& workingPalette;
  ArticleStore& article;
  InlinePicture& picture;
  InterfaceImages& images;
  const ShutdownHook& shutdown;  // Shutdown: the running program sets it before anything can end it
};
[[noreturn]] void ExitScreen(const ExitParts& parts);

}  // namespace zv
