/*
 * Shows one article and handles keys and mouse clicks until the reader leaves. ShowArticle loads
 * the text, ViewArticle runs the loop, and the text and picture are released once it returns.
 * Scrolling from keys, buttons and edge strips goes through MoveTo, which limits the top line and
 * has RebuildPage draw the new page. FullDraw is the heavier way, used at entry, after the
 * settings and after a large picture. The steps draw on whatever DrawPage selects, so each
 * function that switches pages must leave it on the right one.
 */
#include "reader/viewer.h"

#include <algorithm>
#include <string>

#include "content/content_table.h"
#include "gfx/cursor.h"
#include "gfx/mouse.h"
#include "gfx/pcx_picture.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/article_loader.h"
#include "reader/article_store.h"
#include "reader/bookmark_screen.h"
#include "reader/config.h"
#include "reader/exit_screen.h"
#include "reader/export.h"
#include "reader/help_screen.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_loader.h"
#include "reader/interface_images.h"
#include "reader/menu_frame.h"
#include "reader/settings_screen.h"
#include "reader/startup.h"
#include "reader/toolbar.h"
#include "rtl/keys.h"

namespace zv {

using zv::operator""_z;

namespace {

// Not a typed key but a value Act returns after the settings screen, so that the loop in
// ViewArticle runs FullDraw.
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
// The large last area overlaps both edge strips, so it has to stay last; ahead of them it would
// turn a jump to the start or end into leaving the article.
constexpr Area kRightClicks[] = {
    {19, 349, 51, 381, Action::ToEnd},   {64, 349, 96, 381, Action::ToEnd},
    {109, 349, 141, 381, Action::ToStart}, {154, 349, 186, 381, Action::ToStart},
    {627, 47, 627, 329, Action::ToEnd},  {3, 47, 3, 329, Action::ToStart},
    {0, 0, 639, 328, Action::Leave},
};

template <size_t N>
Action ActionAt(const Cursor& cursor, const Area (&areas)[N]) {
  for (const Area& a : areas)
    if (MouseIn(cursor, a.x1, a.y1, a.x2, a.y2)) return a.action;
  return Action::None;
}

// Switches between 0 and kPageLines. Two calls in a row come back to the same page, which
// FullDraw, RebuildPage and Leave count on.
uint16_t OtherPage(const Display& display) { return static_cast<uint16_t>(kPageLines - display.DrawPage); }

// The drawing steps with the viewer's parts.
void Header(const ViewerParts& p, const Viewer& v) { DrawArticleHeader(p.pc, p.display, p.text, p.content, v.slot); }
void Position(const ViewerParts& p, const Viewer& v) { DrawPositionLine(p.pc, p.display, p.text, p.article, v); }
void Rows(const ViewerParts& p, const Viewer& v) {
  DrawArticlePage(p.Pictures(), p.display, p.text, p.article, v.slot, v.topLine);
}
void Buttons(const ViewerParts& p, const Viewer& v) {
  SetViewerButtons(p.pc, p.display, p.toolbar, p.images, p.article, p.picture, v);
}

// Builds the hidden page in full, then shows it. From DrawPage 0 it draws on the second page,
// displays that, goes back to the first for the header alone and ends on the second, so DrawPage
// is the visible page again when the cursor returns.
void FullDraw(const ViewerParts& p, Viewer& v) {
  HideCursor(p.pc, p.display, p.cursor);
  p.display.DrawPage = OtherPage(p.display);
  Header(p, v);
  Position(p, v);
  ClearScreenArea(p.pc, p.display);
  Rows(p, v);
  Buttons(p, v);
  SetDisplayStart(p.pc, p.display, 0, p.display.DrawPage);
  // The old page can still be on screen until the retrace, so drawing on it waits for that.
  WaitRetrace(p.pc, p.display);
  p.display.DrawPage = OtherPage(p.display);
  // A page turn does not draw the header, so both pages must carry it from here on.
  Header(p, v);
  p.display.DrawPage = OtherPage(p.display);
  ShowCursor(p.pc, p.display, p.cursor);
}

// The page built on the hidden page while a copy of the cursor stays pinned on screen. Both
// pages carry the header already, except after a side screen; its page gets it back.
void RebuildPage(const ViewerParts& p, Viewer& v, bool afterSideScreen) {
  BeginCursorFreeze(p.pc, p.display, p.cursor);
  ClearScreenArea(p.pc, p.display);
  Rows(p, v);
  Buttons(p, v);
  // The top line does not change during a side screen, so the position line has no new numbers to
  // show then.
  if (!afterSideScreen) Position(p, v);
  EndCursorFreeze(p.pc, p.display, p.cursor);
  if (!afterSideScreen) return;
  HideCursor(p.pc, p.display, p.cursor);
  p.display.DrawPage = OtherPage(p.display);
  Header(p, v);
  p.display.DrawPage = OtherPage(p.display);
  ShowCursor(p.pc, p.display, p.cursor);
}

void MoveTo(const ViewerParts& p, Viewer& v, int newTop) {
  newTop = std::min(newTop, p.article.lineCount - 15);
  newTop = std::max(newTop, 1);
  // At either end a held key asks for the same line again and again; this spares the redraw.
  if (newTop == v.topLine) return;
  v.topLine = static_cast<int16_t>(newTop);
  RebuildPage(p, v, false);
}


// Waits inside WaitForBack, then rebuilds the article page at the unchanged top line, which also
// sets the toolbar back from the help screen's single enabled button.
void ViewerHelp(const ViewerParts& p, Viewer& v) {
  BeginCursorFreeze(p.pc, p.display, p.cursor);
  DrawViewerHelp(p.pc, p.display, p.text, p.toolbar, p.images);
  EndCursorFreeze(p.pc, p.display, p.cursor);
  WaitForBack(p.pc, p.cursor);
  RebuildPage(p, v, true);
}

// Does nothing unless the page has a loaded picture with a large version. The picture is shown in
// a mode of its own, so the reader's mode, mouse, frame, article page and palette are all set up
// again afterwards, in that order.
void LargePicture(const ViewerParts& p, Viewer& v) {
  const InlinePicture& pic = p.picture;
  if (!pic.largePictureAvailable || pic.loadedPicture == 0 || p.content.pictureTable[pic.loadedPicture].large == 0)
    return;
  HideCursor(p.pc, p.display, p.cursor);
  p.pictureMode = picture_mode::kVbe640x400;
  // The member name comes from the picture's number: picture 7 gives 7NAGY.PCX.
  ShowPicture(p.pc, p.display, p.archive, p.mouse, std::to_string(pic.loadedPicture) + "NAGY.PCX", true,
              p.pictureMode, p.shutdown);
  // Anything but 0 means the mode was not set. ExitScreen does not return, so the steps below run
  // only in the restored mode.
  if (VesaSetMode(p.pc, p.display, 0x100, true) != 0) {
    p.pc.console.WriteLn(u8"Tényleg nem megy VESA-s kártya nélkül..."_z);
    ExitScreen(p.Exit());
  }
  p.display.DrawPage = 0;
  SetMouseRange(p.pc, 0, 0, kMouseRangeX, kMouseRangeY);
  // Mouse positions are four times the cursor's pixel position: a cursor at x 100 is put back with
  // 400.
  SetMousePos(p.pc, static_cast<int16_t>(p.cursor.CursorX * 4), static_cast<int16_t>(p.cursor.CursorY * 4));
  ReloadFrame(p.Frame());
  FullDraw(p, v);
  HideCursor(p.pc, p.display, p.cursor);
  SetWorkingPalette(p.pc, p.display, p.config, p.workingPalette);
  WritePictureBand(p.pc, p.workingPalette);
  // The stored palette holds only the default background; entry 0 is the reader's own.
  SetBackground(p.pc, p.display, p.config, 0);
  ShowCursor(p.pc, p.display, p.cursor);
}

// Gives the cursor its normal shape and clears the position line and header on both pages. The two
// switches leave DrawPage as it was. The cursor stays hidden; ShowArticle shows it again.
void Leave(const ViewerParts& p) {
  HideCursor(p.pc, p.display, p.cursor);
  SetCursorShape(p.pc, p.display, p.cursor, p.images.cursors[1].data(), 3, 1);
  for (int i = 0; i < 2; ++i) {
    if (p.images.statusBackground) PutImage(p.pc, p.display, 24, 5, p.images.statusBackground);
    ClearHeaderFields(p.pc, p.display);
    p.display.DrawPage = OtherPage(p.display);
  }
}

// Shows by the cursor's shape that a click at the edge would turn the page. With the hot spot at
// (3, 1), CursorX 624 points at x 627 and CursorX 0 at x 3, and rows 46 to 328 become 47 to 329:
// exactly the edge strips of the click tables.
void UpdateCursorShape(const ViewerParts& p, Viewer& v) {
  const Cursor& c = p.cursor;
  bool band = c.CursorY >= 46 && c.CursorY <= 328;
  int shape = 1;
  if (c.CursorX == 624 && band && v.topLine < p.article.lineCount - 15)
    shape = 2;
  else if (c.CursorX == 0 && band && v.topLine > 1)
    shape = 3;
  // This runs on every pass of the loop, so the shape is set only when it changes.
  if (shape == v.shape) return;
  v.shape = shape;
  SetCursorShape(p.pc, p.display, p.cursor, p.images.cursors[shape].data(), 3, 1);
}

// Held keys must not pile up: all but the newest waiting keystroke are dropped.
void DropBacklog(Pc& pc) {
  // An extended key is read as 0 followed by its scan code. Both halves must go together, or the
  // scan code left behind would be taken for an ordinary key.
  while (KeysWaiting(pc) > 1)
    if (pc.keyboard.ReadKey() == 0) pc.keyboard.ReadKey();
}

void ExtendedKey(const ViewerParts& p, Viewer& v, uint8_t scan) {
  int top = v.topLine;
  switch (scan) {
    case key::kScanHome: MoveTo(p, v, 1); break;
    case key::kScanUp: MoveTo(p, v, top - 1); break;
    case key::kScanPgUp:
    case key::kScanLeft: MoveTo(p, v, top - 15); break;
    case key::kScanEnd: MoveTo(p, v, p.article.lineCount - 15); break;
    case key::kScanDown: MoveTo(p, v, top + 1); break;
    case key::kScanPgDn:
    case key::kScanRight: MoveTo(p, v, top + 15); break;
    default:
      // A result of 0 means some other key, which is ignored; otherwise bookmark n gets this slot
      // and the current top line.
      if (int n = FunctionKeyNumber(scan, key::kScanCtrlF1)) SetBookmark(p.config.bookmarks, n, v.slot, v.topLine);
      break;
  }
}

// Acts on a click; returns the key the pass goes on with.
uint8_t Act(const ViewerParts& p, Viewer& v, Action action, uint8_t key) {
  bool more = v.topLine < p.article.lineCount - 15;
  switch (action) {
    case Action::None: break;
    case Action::LineDown: if (more) MoveTo(p, v, v.topLine + 1); break;
    case Action::PageDown: if (more) MoveTo(p, v, v.topLine + 15); break;
    case Action::PageUp: if (v.topLine > 1) MoveTo(p, v, v.topLine - 15); break;
    case Action::LineUp: if (v.topLine > 1) MoveTo(p, v, v.topLine - 1); break;
    case Action::ToEnd: MoveTo(p, v, p.article.lineCount - 15); break;
    case Action::ToStart: MoveTo(p, v, 1); break;
    case Action::Leave: return kLeave;
    case Action::LargePicture: LargePicture(p, v); break;
    case Action::Settings:
      SettingsScreen(p.Settings());
      return kRedrawAll;
    // Returned as a key so that the button passes the same exportAllowed test as typing P.
    case Action::Export: return 'P';
    case Action::Help: ViewerHelp(p, v); break;
    case Action::Bookmarks:
      BookmarkSetScreen(p.Page(), p.config.bookmarks, v.slot, v.topLine);
      RebuildPage(p, v, true);
      break;
    case Action::Exit: ExitScreen(p.Exit());
  }
  return key;
}

}  // namespace

SidePage ViewerParts::Page() const { return {pc, display, cursor, text, toolbar, images}; }

ExitParts ViewerParts::Exit() const { return {pc, config, workingPalette, article, picture, images, shutdown}; }

FrameParts ViewerParts::Frame() const {
  return {pc, display, toolbar, images, archive, config, nav, musicState, shutdown};
}

InlinePictureParts ViewerParts::Pictures() const {
  return {pc, archive, content, picture, article.blockBuffer, workingPalette, shutdown};
}

SettingsParts ViewerParts::Settings() const {
  return {Page(), config, archive, workingPalette, selectedColour, shutdown};
}

// Each pass reads the keyboard first, then the mouse, and a click may replace the key with one of
// its own. Export, leaving and the full redraw are then decided in one place from that key,
// whichever way it came. Returns with the cursor hidden.
void ViewArticle(const ViewerParts& p, bool exportAllowed, uint8_t slot, int16_t startLine) {
  Pc& pc = p.pc;
  Viewer v;
  v.slot = slot;
  v.exportAllowed = exportAllowed;
  // Past the end shows the last line on top; a line below 1 (an edited bookmark) shows line 1.
  v.topLine = static_cast<int16_t>(std::max<int>(std::min<int>(startLine, p.article.lineCount), 1));
  v.shape = 1;
  FullDraw(p, v);
  for (;;) {
    UpdateCursorShape(p, v);
    DropBacklog(pc);
    uint8_t key = NextKey(pc);
    if (key == 0) {
      ExtendedKey(p, v, NextKey(pc));
      // The scan code has been dealt with, so the tests below must not see a key.
      key = kNoKey;
    }
    if (LeftButton(pc)) {
      Action action = ActionAt(p.cursor, kLeftClicks);
      // The area is fixed when the button goes down, and the action waits for the release, so a
      // long press acts once.
      while (LeftButton(pc)) {
      }
      key = Act(p, v, action, key);
    } else if (RightButton(pc)) {
      Action action = ActionAt(p.cursor, kRightClicks);
      while (RightButton(pc)) {
      }
      key = Act(p, v, action, key);
    }
    if ((key == 'P' || key == 'p') && exportAllowed) ExportArticle(p.pc, p.content, p.article, slot);
    if (key == kLeave) break;
    if (key == kRedrawAll) FullDraw(p, v);
  }
  Leave(p);
}

void ShowArticle(const ViewerParts& p, std::string_view target, uint8_t slot, bool exportAllowed, uint16_t startLine) {
  // The article must be in memory before ViewArticle, which uses its line count to limit the start
  // line.
  LoadArticle(p.pc, p.archive, p.shutdown, p.article, target);
  ViewArticle(p, exportAllowed, slot, static_cast<int16_t>(startLine));
  ShowCursor(p.pc, p.display, p.cursor);
  FreeArticle(p.pc, p.article);
  FreeInlinePicture(p.pc, p.picture);
}

}  // namespace zv
