// Speed of the menu screen: a whole menu page built on the hidden page and flipped in, and the
// highlight moved by palette writes alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gfx/display.h"
#include "pc/pc.h"
#include "reader/menu_frame.h"
#include "reader/toolbar.h"
#include "reader/zv17_state.h"

namespace {

// A reader in the 640x400 mode with menu 8's rows (the longest menu), solid glyphs and
// button images, as the start-up leaves it.
struct MenuBench {
  zv::Pc pc;
  std::unique_ptr<zv::Zv17> z = std::make_unique<zv::Zv17>(pc);
  std::vector<std::vector<uint8_t>> images;
  zv::MenuLayout layout;

  MenuBench() : images(zv::kButtonImages + 1) {
    zv::VesaSetMode(pc, z->display, zv::vbe::kMode640x400, true);
    z->text.fontTable.fill(0x5A);
    for (int i = 1; i <= zv::kButtonImages; ++i) {
      int w = i <= 20 ? 33 : 67;
      images[i].assign(static_cast<size_t>(w) * 33 + 4, static_cast<uint8_t>(100 + i));
      zv::SetImageSize(images[i].data(), static_cast<uint16_t>(w), 33);
      z->images.buttons[i] = images[i].data();
    }
    zv::BuildContentTable(z->content);
    z->nav.currentMenu = 8;
    layout = zv::LayoutMenu(z->content, 8);
  }
};

// What the menu screen does on every turn of the main loop: toolbar, hidden page cleared, the
// toolbar and every row drawn there, shown after the retrace. The toolbar table is cleared each
// time, as after a picture, so all nine buttons are drawn too.
void BM_MenuRedrawAndFlip(benchmark::State& state) {
  MenuBench b;
  zv::Zv17& z = *b.z;
  for (auto _ : state) {
    zv::ClearToolbarDrawn(z.toolbar);
    z.display.DrawPage = static_cast<uint16_t>(zv::kPageLines - z.display.DrawPage);
    zv::ClearScreenArea(z.pc, z.display);
    zv::MenuToolbar(z.pc, z.display, z.toolbar, z.images, z.nav.currentMenu, z.config.bookmarks, z.music.state);
    zv::DrawMenuList(z.pc, z.display, z.text, z.config, z.content, b.layout);
    zv::WaitRetrace(z.pc, z.display);
    zv::SetDisplayStart(z.pc, z.display, 0, z.display.DrawPage);
  }
}
BENCHMARK(BM_MenuRedrawAndFlip);

// One key press in a menu: two palette entries through the channel order.
void BM_HighlightMove(benchmark::State& state) {
  MenuBench b;
  zv::Zv17& z = *b.z;
  int sel = 1;
  for (auto _ : state) {
    zv::SetBackground(z.pc, z.display, z.config, static_cast<uint8_t>(zv::kRowPaletteBase + sel));
    sel = sel % b.layout.rows + 1;
    zv::SetHighlight(z.pc, z.display, z.config, static_cast<uint8_t>(zv::kRowPaletteBase + sel));
  }
}
BENCHMARK(BM_HighlightMove);

}  // namespace
