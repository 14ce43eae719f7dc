/*
 * Runs the graphical reader from start-up to exit. Zv17Main builds the state, has StartUp prepare
 * it and hands it to MainLoop, where MenuScreen returns one number holding both the ending key and
 * the chosen slot. ActOn turns the slot into an article, pictures or a change in z.nav, which the
 * loop reads to pick the next menu or to stop. A CloseRequest ends in Shutdown while running is
 * still false, and in ExitScreen afterwards.
 */
#include "reader/zv17.h"

#include <initializer_list>
#include <memory>
#include <string_view>

#include "pc/pc.h"
#include "reader/config.h"
#include "reader/exit_screen.h"
#include "reader/menu_screen.h"
#include "reader/shutdown.h"
#include "reader/startup.h"
#include "reader/viewer.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"

namespace zv {

namespace {

constexpr uint32_t kChoice = 13, kEscape = 27;

void Pictures(Zv17& z, std::initializer_list<std::string_view> names) {
  ShowPictures(ExitPartsOf(z), FramePartsOf(z), z.cursor, z.mouse, z.pictureMode, names);
}

void ActOn(Zv17& z, uint8_t slot) {
  const ContentEntry& e = z.content.slots[slot];
  switch (e.kind) {
    case EntryKind::Article: ShowArticle(ViewerPartsOf(z), e.target.view(), slot, true, 1); break;
    case EntryKind::ArticleNoExport: ShowArticle(ViewerPartsOf(z), e.target.view(), slot, false, 1); break;
    case EntryKind::Exit: z.nav.quitFlag = true; break;
    case EntryKind::Picture: Pictures(z, {e.target.view()}); break;
    case EntryKind::PictureSequence: Pictures(z, {e.target.view(), "SCROLL2.PCX", "SCROLL3.PCX"}); break;
    case EntryKind::Submenu: z.nav.currentMenu = MenuNumber(e.target.view()); break;
    case EntryKind::MenuTen: z.nav.currentMenu = 10; break;
    default: break;
  }
}

}  // namespace

void MainLoop(Zv17& z) {
  do {
    z.nav.quitFlag = false;
    uint32_t result = MenuScreen(MenuPartsOf(z), z.nav.currentMenu);
    // The key is the quotient and the slot the remainder: 26005 is 13 * 2000 + 5, Enter on slot 5.
    // Escape gives 54000 to 55999.
    if (result / 2000 == kChoice) ActOn(z, static_cast<uint8_t>(result % 2000));
    if (result / 2000 == kEscape) {
      // Escape climbs one level; a parent of 0 means there is no menu above, so the loop ends.
      z.nav.currentMenu = z.content.menuParent[z.nav.currentMenu];
      if (z.nav.currentMenu == 0) z.nav.quitFlag = true;
    }
  } while (!z.nav.quitFlag);
  ExitScreen(ExitPartsOf(z));
}

void Zv17Main(Pc& pc, const std::vector<std::string>&) {
  // Large: the palette, the cursor shapes and the content table; kept off the stack.
  auto z = std::make_unique<Zv17>(pc);
  bool running = false;
  try {
    StartUp(*z);
    pc.SetSaveOnLeave([&z = *z] { WriteConfig(z.pc, z.config, z.workingPalette); });
    running = true;
    MainLoop(*z);
  } catch (const CloseRequest&) {
    // The window's close button leaves as the exit button does, once the program runs.
    if (!running) {
      Shutdown(*z);
      pc.Halt(0);
    }
    ExitScreen(ExitPartsOf(*z));
  }
}

}  // namespace zv
