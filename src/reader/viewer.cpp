#include "reader/viewer.h"

#include <algorithm>
#include <string>

#include "gfx/mouse.h"
#include "gfx/pcx_picture.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/article_loader.h"
#include "reader/article_store.h"
#include "reader/bookmark_screen.h"
#include "reader/exit_screen.h"
#include "reader/export.h"
#include "reader/help_screen.h"
#include "reader/inline_picture.h"
#include "reader/menu_frame.h"
#include "reader/settings_screen.h"
#include "reader/startup.h"
#include "reader/zv17_parts.h"
#include "reader/zv17_state.h"
#include "rtl/keys.h"

namespace zv {

using zv::operator""_z;

namespace {

constexpr uint8_t kRedrawAll = 253;
constexpr uint8_t kLeave = 27;

enum class Action {
  None, LineDown, PageDown, PageUp, LineUp, Leave, LargePicture, Settings, Export, Help, Bookmarks, Exit,
  ToEnd, ToStart
};

struct Area {
  int16_t x1, y1, x2, y2;
  Action action;
};

// Tested in this order; the first match wins. The edge strips are one pixel wide: the hot spot
// (3, 1) reaches them only with the cursor pushed fully against the edge.
constexpr Area kLeftClicks[] = {
    {19, 349, 51, 381, Action::LineDown},   {64, 349, 96, 381, Action::PageDown},
    {109, 349, 141, 381, Action::PageUp},   {154, 349, 186, 381, Action::LineUp},
    {199, 349, 231, 381, Action::Leave},    {244, 349, 276, 381, Action::LargePicture},
    {290, 332, 362, 398, Action::Settings}, {377, 349, 409, 381, Action::Export},
    {422, 349, 454, 381, Action::Help},     {467, 349, 499, 381, Action::Bookmarks},
    {591, 349, 623, 381, Action::Exit},     {627, 47, 627, 329, Action::PageDown},
    {3, 47, 3, 329, Action::PageUp},
};
constexpr Area kRightClicks[] = {
    {19, 349, 51, 381, Action::ToEnd},   {64, 349, 96, 381, Action::ToEnd},
    {109, 349, 141, 381, Action::ToStart}, {154, 349, 186, 381, Action::ToStart},
    {627, 47, 627, 329, Action::ToEnd},  {3, 47, 3, 329, Action::ToStart},
    {0, 0, 639, 328, Action::Leave},
};

template <size_t N>
Action ActionAt(const Zv17& z, const Area (&areas)[N]) {
  for (const Area& a : areas)
    if (MouseIn(z.cursor, a.x1, a.y1, a.x2, a.y2)) return a.action;
  return Action::None;
}

uint16_t OtherPage(const Zv17& z) { return static_cast<uint16_t>(kPageLines - z.display.DrawPage); }

void FullDraw(Zv17& z, Viewer& v) {
  HideCursor(z.pc, z.display, z.cursor);
  z.display.DrawPage = OtherPage(z);
  DrawArticleHeader(z, v.slot);
  DrawPositionLine(z, v);
  ClearScreenArea(z.pc, z.display);
  DrawArticlePage(z, v.slot, v.topLine);
  SetViewerButtons(z, v);
  SetDisplayStart(z.pc, z.display, 0, z.display.DrawPage);
  WaitRetrace(z.pc, z.display);
  z.display.DrawPage = OtherPage(z);
  DrawArticleHeader(z, v.slot);
  z.display.DrawPage = OtherPage(z);
  ShowCursor(z.pc, z.display, z.cursor);
}

// The page built on the hidden page while a copy of the cursor stays pinned on screen. Both
// pages carry the header already, except after a side screen; its page gets it back.
void RebuildPage(Zv17& z, Viewer& v, bool afterSideScreen) {
  BeginCursorFreeze(z.pc, z.display, z.cursor);
  ClearScreenArea(z.pc, z.display);
  DrawArticlePage(z, v.slot, v.topLine);
  SetViewerButtons(z, v);
  if (!afterSideScreen) DrawPositionLine(z, v);
  EndCursorFreeze(z.pc, z.display, z.cursor);
  if (!afterSideScreen) return;
  HideCursor(z.pc, z.display, z.cursor);
  z.display.DrawPage = OtherPage(z);
  DrawArticleHeader(z, v.slot);
  z.display.DrawPage = OtherPage(z);
  ShowCursor(z.pc, z.display, z.cursor);
}

void MoveTo(Zv17& z, Viewer& v, int newTop) {
  newTop = std::min(newTop, z.article.lineCount - 15);
  newTop = std::max(newTop, 1);
  if (newTop == v.topLine) return;
  v.topLine = static_cast<int16_t>(newTop);
  RebuildPage(z, v, false);
}


void ViewerHelp(Zv17& z, Viewer& v) {
  BeginCursorFreeze(z.pc, z.display, z.cursor);
  DrawViewerHelp(z);
  EndCursorFreeze(z.pc, z.display, z.cursor);
  WaitForBack(z.pc, z.cursor);
  RebuildPage(z, v, true);
}

void LargePicture(Zv17& z, Viewer& v) {
  const InlinePicture& pic = z.picture;
  if (!pic.largePictureAvailable || pic.loadedPicture == 0 || z.content.pictureTable[pic.loadedPicture].large == 0)
    return;
  HideCursor(z.pc, z.display, z.cursor);
  z.pictureMode = picture_mode::kVbe640x400;
  ShowPicture(z.pc, z.display, z.archive, z.mouse, std::to_string(pic.loadedPicture) + "NAGY.PCX", true,
              z.pictureMode, z.shutdown);
  if (VesaSetMode(z.pc, z.display, 0x100, true) != 0) {
    z.pc.console.WriteLn(u8"Tényleg nem megy VESA-s kártya nélkül..."_z);
    ExitScreen(ExitPartsOf(z));
  }
  z.display.DrawPage = 0;
  SetMouseRange(z.pc, 0, 0, kMouseRangeX, kMouseRangeY);
  SetMousePos(z.pc, static_cast<int16_t>(z.cursor.CursorX * 4), static_cast<int16_t>(z.cursor.CursorY * 4));
  ReloadFrame(FramePartsOf(z));
  FullDraw(z, v);
  HideCursor(z.pc, z.display, z.cursor);
  SetWorkingPalette(z.pc, z.display, z.config, z.workingPalette);
  WritePictureBand(z.pc, z.workingPalette);
  // The stored palette holds only the default background; entry 0 is the reader's own.
  SetBackground(z.pc, z.display, z.config, 0);
  ShowCursor(z.pc, z.display, z.cursor);
}

void Leave(Zv17& z) {
  HideCursor(z.pc, z.display, z.cursor);
  SetCursorShape(z.pc, z.display, z.cursor, z.images.cursors[1].data(), 3, 1);
  for (int i = 0; i < 2; ++i) {
    if (z.images.statusBackground) PutImage(z.pc, z.display, 24, 5, z.images.statusBackground);
    ClearHeaderFields(z.pc, z.display);
    z.display.DrawPage = OtherPage(z);
  }
}

void UpdateCursorShape(Zv17& z, Viewer& v) {
  const Cursor& c = z.cursor;
  bool band = c.CursorY >= 46 && c.CursorY <= 328;
  int shape = 1;
  if (c.CursorX == 624 && band && v.topLine < z.article.lineCount - 15)
    shape = 2;
  else if (c.CursorX == 0 && band && v.topLine > 1)
    shape = 3;
  if (shape == v.shape) return;
  v.shape = shape;
  SetCursorShape(z.pc, z.display, z.cursor, z.images.cursors[shape].data(), 3, 1);
}

// Held keys must not pile up: all but the newest waiting keystroke are dropped.
void DropBacklog(Pc& pc) {
  while (KeysWaiting(pc) > 1)
    if (pc.keyboard.ReadKey() == 0) pc.keyboard.ReadKey();
}

void ExtendedKey(Zv17& z, Viewer& v, uint8_t scan) {
  int top = v.topLine;
  switch (scan) {
    case key::kScanHome: MoveTo(z, v, 1); break;
    case key::kScanUp: MoveTo(z, v, top - 1); break;
    case key::kScanPgUp:
    case key::kScanLeft: MoveTo(z, v, top - 15); break;
    case key::kScanEnd: MoveTo(z, v, z.article.lineCount - 15); break;
    case key::kScanDown: MoveTo(z, v, top + 1); break;
    case key::kScanPgDn:
    case key::kScanRight: MoveTo(z, v, top + 15); break;
    default:
      if (int n = FunctionKeyNumber(scan, key::kScanCtrlF1)) SetBookmark(z.config.bookmarks, n, v.slot, v.topLine);
      break;
  }
}

// Acts on a click; returns the key the pass goes on with.
uint8_t Act(Zv17& z, Viewer& v, Action action, uint8_t key) {
  bool more = v.topLine < z.article.lineCount - 15;
  switch (action) {
    case Action::None: break;
    case Action::LineDown: if (more) MoveTo(z, v, v.topLine + 1); break;
    case Action::PageDown: if (more) MoveTo(z, v, v.topLine + 15); break;
    case Action::PageUp: if (v.topLine > 1) MoveTo(z, v, v.topLine - 15); break;
    case Action::LineUp: if (v.topLine > 1) MoveTo(z, v, v.topLine - 1); break;
    case Action::ToEnd: MoveTo(z, v, z.article.lineCount - 15); break;
    case Action::ToStart: MoveTo(z, v, 1); break;
    case Action::Leave: return kLeave;
    case Action::LargePicture: LargePicture(z, v); break;
    case Action::Settings:
      SettingsScreen({{z.pc, z.display, z.cursor, z.text, z.toolbar, z.images}, z.config, z.archive, z.workingPalette,
                      z.selectedColour, z.shutdown});
      return kRedrawAll;
    case Action::Export: return 'P';
    case Action::Help: ViewerHelp(z, v); break;
    case Action::Bookmarks:
      BookmarkSetScreen({z.pc, z.display, z.cursor, z.text, z.toolbar, z.images}, z.config.bookmarks, v.slot,
                        v.topLine);
      RebuildPage(z, v, true);
      break;
    case Action::Exit: ExitScreen(ExitPartsOf(z));
  }
  return key;
}

}  // namespace

void ViewArticle(Zv17& z, bool exportAllowed, uint8_t slot, int16_t startLine) {
  Pc& pc = z.pc;
  Viewer v;
  v.slot = slot;
  v.exportAllowed = exportAllowed;
  // Past the end shows the last line on top; a line below 1 (an edited bookmark) shows line 1.
  v.topLine = static_cast<int16_t>(std::max<int>(std::min<int>(startLine, z.article.lineCount), 1));
  v.shape = 1;
  FullDraw(z, v);
  for (;;) {
    UpdateCursorShape(z, v);
    DropBacklog(pc);
    uint8_t key = NextKey(pc);
    if (key == 0) {
      ExtendedKey(z, v, NextKey(pc));
      key = kNoKey;
    }
    if (LeftButton(pc)) {
      Action action = ActionAt(z, kLeftClicks);
      while (LeftButton(pc)) {
      }
      key = Act(z, v, action, key);
    } else if (RightButton(pc)) {
      Action action = ActionAt(z, kRightClicks);
      while (RightButton(pc)) {
      }
      key = Act(z, v, action, key);
    }
    if ((key == 'P' || key == 'p') && exportAllowed) ExportArticle(z.pc, z.content, z.article, slot);
    if (key == kLeave) break;
    if (key == kRedrawAll) FullDraw(z, v);
  }
  Leave(z);
}

void ShowArticle(Zv17& z, std::string_view target, uint8_t slot, bool exportAllowed, uint16_t startLine) {
  LoadArticle(z.pc, z.archive, z.shutdown, z.article, target);
  ViewArticle(z, exportAllowed, slot, static_cast<int16_t>(startLine));
  ShowCursor(z.pc, z.display, z.cursor);
  FreeArticle(z.pc, z.article);
  FreeInlinePicture(z.pc, z.picture);
}

}  // namespace zv
