// The reader's start-up sequence, the frame repaint after full-screen pictures and the working
// palette.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "content/heap_blocks.h"
#include "gfx/display.h"

namespace zv {

class Pc;
struct Archive;
struct Config;
struct Cursor;
struct ExitParts;
struct InterfaceImages;
struct Mouse;
struct Navigation;
struct Toolbar;
struct Zv17;

inline constexpr uint32_t kThingsBytes = 125'312;
inline constexpr uint32_t kBottomBarOffset = 27'058;

// The title picture for r = Random(100) + 1.
std::string_view TitlePicture(int r);

// Steps 1 to 18: archive, hint, mouse, settings, title picture, mode, charset, interface
// graphics, cursor, palette, content table, music, cursor shown. Ends the program on failure.
// It fills nearly every part, so it takes the whole state, as do its own steps.
void StartUp(Zv17& z);

// What repainting the frame touches: both bars from ZVTHINGS.DAT on both pages, and the menus'
// toolbar drawn afresh.
struct FrameParts {
  Pc& pc;
  Display& display;
  Toolbar& toolbar;
  const InterfaceImages& images;
  const Archive& archive;
  const Config& config;  // the bookmarks, for the toolbar
  const Navigation& nav;
  const uint8_t& musicState;
  const ShutdownHook& shutdown;  // the way out on a missing ZVTHINGS.DAT or an I/O error
};
void ReloadFrame(const FrameParts& frame);
void SetWorkingPalette(Pc& pc, Display& display, const Config& config, const std::array<uint8_t, 768>& workingPalette);
// Shows pictures one after the other full screen, then brings the frame back; a mode that
// cannot be set again leads to the exit screen.
void ShowPictures(const ExitParts& ending, const FrameParts& frame, Cursor& cursor, const Mouse& mouse,
                  uint8_t& pictureMode, std::initializer_list<std::string_view> names);

}  // namespace zv
