#include "reader/exit_screen.h"

#include <string>

#include "gfx/mouse.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/article_store.h"
#include "reader/config.h"
#include "reader/inline_picture.h"
#include "reader/interface_images.h"
#include "reader/memory_guard.h"
#include "rtl/keys.h"

namespace zv {

using zv::operator""_z;

namespace {

// Whatever was open when the program ends, an article and its picture included (the window's
// close button can end it from inside the viewer).
void ReleaseHeap(const ExitParts& parts) {
  Pc& pc = parts.pc;
  FreeInlinePicture(pc, parts.picture);
  FreeArticle(pc, parts.article);
  // Button images are numbered from 1. The first 20 are small and the rest wide, and the size
  // given here must match the one each block was allocated with.
  for (int i = 1; i <= kButtonImages; ++i)
    FreeGuarded(pc, parts.images.buttons[i], i <= 20 ? kSmallButtonBytes : kWideButtonBytes);
  FreeGuarded(pc, parts.images.statusBackground, kStatusBackgroundBytes);
}

// True once a click, Enter, Escape or space arrives; other keys are consumed and the wait goes on.
bool EndsWait(Pc& pc) {
  if (LeftButton(pc)) return true;
  uint8_t key = NextKey(pc);
  if (key == 0) {
    // Left unread, the scan code would pass for a character on the next call: that of Alt-D is 32,
    // the same as space, and would end the wait.
    NextKey(pc);  // an extended key's scan code: read and ignored
    return false;
  }
  return key == 13 || key == 27 || key == 32;
}

}  // namespace

void ExitScreen(const ExitParts& parts) {
  Pc& pc = parts.pc;
  // Shutdown comes before any console output, because the closing text needs the text screen back.
  parts.shutdown();
  WriteConfig(pc, parts.config, parts.workingPalette);
  // Comes after the save and before the wait; from here on the article, picture and interface
  // images must not be used.
  ReleaseHeap(parts);

  pc.console.TextColor(14);
  pc.console.WriteLn();
  for (const auto& line : ZentravoliaBanner()) pc.console.WriteLn(line);
  pc.console.WriteLn();
  pc.console.TextColor(15);
  for (const auto& line : SloganBanner()) pc.console.WriteLn(line);
  pc.console.WriteLn();
  pc.console.TextColor(11);
  pc.console.WriteLn(kEditorsContact.heading);
  pc.console.TextColor(10);
  pc.console.WriteLn(kEditorsContact.address);
  pc.console.TextColor(11);
  pc.console.Write(kEditorsContact.emailLabel);
  pc.console.TextColor(10);
  pc.console.Write(kEditorsContact.email);
  pc.console.TextColor(11);
  pc.console.WriteLn(kEditorsContact.emailRemark);
  pc.console.WriteLn();

  // After the window's close button nobody is left to press a key; a close while waiting
  // ends the wait as a key does, instead of running this screen a second time.
  try {
    if (!pc.Closing())
      while (!EndsWait(pc)) {
      }
  } catch (const CloseRequest&) {
  }
  // Reached after a key, a click or a close request alike, so the grey text colour is restored and
  // the exit code is 0 in each case.
  pc.console.TextColor(7);
  pc.console.WriteLn("Exiting...");
  pc.Halt(0);
}

}  // namespace zv
