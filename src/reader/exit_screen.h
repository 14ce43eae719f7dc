// The normal end of the reader: shutdown, settings saved, interface images released, the
// closing screen in text mode, a wait for Enter, Escape, space or a click.
#pragma once
#include <array>
#include <cstdint>

#include "content/closing_words.h"
#include "gfx/display.h"

namespace zv {

class Pc;
struct ArticleStore;
struct Config;
struct InlinePicture;
struct InterfaceImages;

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
