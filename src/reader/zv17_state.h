// The running reader's state: one instance, owned by the program entry.
#pragma once
#include <array>
#include <cstdint>

#include "archive/archive.h"
#include "content/content_table.h"
#include "gfx/cursor.h"
#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "music/song_player.h"
#include "reader/article_store.h"
#include "reader/config.h"
#include "reader/inline_picture.h"
#include "reader/toolbar.h"
#include "rtl/random.h"

namespace zv {

class Pc;

inline constexpr int kButtonImages = 22;
inline constexpr uint16_t kSmallButtonBytes = 33 * 33 + kImageHeaderBytes;  // 1,093
inline constexpr uint16_t kWideButtonBytes = 67 * 33 + kImageHeaderBytes;   // 2,215
inline constexpr uint16_t kStatusBackgroundBytes = 208 * 16 + kImageHeaderBytes;
inline constexpr int kRadioBytes = 27 * 27 + kImageHeaderBytes;  // 733

// The interface graphics of ZVTHINGS.DAT as the screens draw them.
struct InterfaceImages {
  std::array<uint8_t*, kButtonImages + 1> buttons{};  // 1..22, guarded blocks
  uint8_t* statusBackground = nullptr;
  std::array<std::array<uint8_t, kCursorImageBytes>, 4> cursors{};  // 1..3
  std::array<uint8_t, kRadioBytes> radioOff{}, radioOn{};
};

// Where the reader is: the menu on the screen, and whether the main loop is to end.
struct Navigation {
  uint8_t currentMenu = 1;
  bool quitFlag = false;
};

struct Zv17 {
  explicit Zv17(Pc& p) : pc(p) {}
  Zv17(const Zv17&) = delete;
  Zv17& operator=(const Zv17&) = delete;

  Pc& pc;
  Archive archive;
  ContentTable content;
  Display display;
  Mouse mouse;
  Cursor cursor;
  Text text;
  Config config;
  RandomGenerator random;
  Toolbar toolbar;

  Navigation nav;
  Music music;  // the loaded song, the engine and musicState (music.state)
  std::array<uint8_t, 768> workingPalette{};
  InterfaceImages images;

  ArticleStore article;    // the article being read
  InlinePicture picture;   // the in-article picture in memory

  uint8_t pictureMode = 0;
  uint8_t selectedColour = 1;  // editedColour: which colour the settings sliders edit, kept between visits
  bool leftTextMode = false;   // Shutdown has a screen to restore
  ShutdownHook shutdown;       // runs Shutdown(*this)
};

}  // namespace zv
