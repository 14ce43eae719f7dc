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
#include "reader/interface_images.h"
#include "reader/navigation.h"
#include "reader/toolbar.h"
#include "rtl/random.h"

namespace zv {

class Pc;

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

  ArticleStore article;   // the article being read
  InlinePicture picture;  // the in-article picture in memory

  uint8_t pictureMode = 0;
  uint8_t selectedColour = 1;  // editedColour: which colour the settings sliders edit, kept between visits
  bool leftTextMode = false;   // Shutdown has a screen to restore
  ShutdownHook shutdown;       // runs Shutdown(*this)
};

}  // namespace zv
