/*
 * Carries one article from loading to release: ShowArticle loads it, ViewArticle loops until the
 * reader leaves, and the article and its picture are then freed. A pass of the loop may take a
 * keystroke or a click, which becomes a move, a side screen or a key code tested at the end of the
 * pass. Between passes DrawPage names the page on screen; FullDraw and RebuildPage fill the hidden
 * page and then show it, so a step that flips DrawPage for the other page must flip it back.
 * Viewer holds the position and the cursor shape across passes.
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

// Not typed by the reader: Act hands it back in place of a key to make ViewArticle run FullDraw in
// the same pass.
constexpr uint8_t kRedrawAll = 253;
// The Escape code, so the key and the two Leave areas end the loop through one test.
constexpr uint8_t kLeave = 27;

enum class Action {
  None,
  LineDown,
  PageDown,
  PageUp,
  LineUp,
  Leave,
  LargePicture,
  Settings,
  Export,
  Help,
  Bookmarks,
  Exit,
  ToEnd,
  ToStart
};

// Corners in screen pixels, both ends included: the edge strips have x1 equal to x2 and still
// match.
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
// The last area covers the picture and text region including the edge strips, so it must stay
// last; placed earlier, a right click at an edge would leave the article instead of jumping to its
// start or end.
constexpr Area kRightClicks[] = {
    {19, 349, 51, 381, Action::ToEnd},     {64, 349, 96, 381, Action::ToEnd},  {109, 349, 141, 381, Action::ToStart},
    {154, 349, 186, 381, Action::ToStart}, {627, 47, 627, 329, Action::ToEnd}, {3, 47, 3, 329, Action::ToStart},
    {0, 0, 639, 328, Action::Leave},
};

// N is deduced from the table, so both tables share this search. A click outside the areas gives
// None, for which Act returns the key unchanged.
template <size_t N>
Action ActionAt(const Cursor& cursor, const Area (&areas)[N]) {
  for (const Area& a : areas)
    if (MouseIn(cursor, a.x1, a.y1, a.x2, a.y2)) return a.action;
  return Action::None;
}

// Toggles between 0 and kPageLines; DrawPage must hold one of the two, and two calls in a row
// restore it.
uint16_t OtherPage(const Display& display) { return static_cast<uint16_t>(kPageLines - display.DrawPage); }

// The drawing steps with the viewer's parts.
void Header(const ViewerParts& p, const Viewer& v) {
  const SharedParts& s = p.shared;
  DrawArticleHeader(s.pc, s.display, s.text, p.content, v.slot);
}
void Position(const ViewerParts& p, const Viewer& v) {
  const SharedParts& s = p.shared;
  DrawPositionLine(s.pc, s.display, s.text, s.article, v);
}
void Rows(const ViewerParts& p, const Viewer& v) {
  const SharedParts& s = p.shared;
  DrawArticlePage(p.Pictures(), s.display, s.text, s.article, v.slot, v.topLine);
}
void Buttons(const ViewerParts& p, const Viewer& v) {
  const SharedParts& s = p.shared;
  SetViewerButtons(s.pc, s.display, s.toolbar, s.images, s.article, s.picture, v);
}

// Needed where neither page can be relied on: at the start, after the settings and after a large
// picture.
void FullDraw(const ViewerParts& p, Viewer& v) {
  const SharedParts& s = p.shared;
  HideCursor(s.pc, s.display, s.cursor);
  s.display.DrawPage = OtherPage(s.display);
  Header(p, v);
  Position(p, v);
  ClearScreenArea(s.pc, s.display);
  Rows(p, v);
  // After Rows, because the large picture button depends on s.picture, which Rows may have changed
  // by selecting this page's picture.
  Buttons(p, v);
  SetDisplayStart(s.pc, s.display, 0, s.display.DrawPage);
  WaitRetrace(s.pc, s.display);
  s.display.DrawPage = OtherPage(s.display);
  // The page just taken off screen gets the header too, since RebuildPage on a plain move does not
  // draw it.
  Header(p, v);
  s.display.DrawPage = OtherPage(s.display);
  ShowCursor(s.pc, s.display, s.cursor);
}

// The page built on the hidden page while a copy of the cursor stays pinned on screen. Both
// pages carry the header already, except after a side screen; its page gets it back.
void RebuildPage(const ViewerParts& p, Viewer& v, bool afterSideScreen) {
  const SharedParts& s = p.shared;
  BeginCursorFreeze(s.pc, s.display, s.cursor);
  ClearScreenArea(s.pc, s.display);
  Rows(p, v);
  Buttons(p, v);
  // Help leaves topLine alone, so the line already on the page still holds; a move changes it and
  // must draw it anew.
  if (!afterSideScreen) Position(p, v);
  EndCursorFreeze(s.pc, s.display, s.cursor);
  if (!afterSideScreen) return;
  HideCursor(s.pc, s.display, s.cursor);
  s.display.DrawPage = OtherPage(s.display);
  Header(p, v);
  s.display.DrawPage = OtherPage(s.display);
  ShowCursor(s.pc, s.display, s.cursor);
}

void MoveTo(const ViewerParts& p, Viewer& v, int newTop) {
  const SharedParts& s = p.shared;
  newTop = std::min(newTop, s.article.lineCount - 15);
  newTop = std::max(newTop, 1);
  if (newTop == v.topLine) return;
  v.topLine = static_cast<int16_t>(newTop);
  RebuildPage(p, v, false);
}

void ViewerHelp(const ViewerParts& p, Viewer& v) {
  const SharedParts& s = p.shared;
  BeginCursorFreeze(s.pc, s.display, s.cursor);
  DrawViewerHelp(s.pc, s.display, s.text, s.toolbar, s.images);
  EndCursorFreeze(s.pc, s.display, s.cursor);
  WaitForBack(s.pc, s.cursor);
  // Help overwrote the header fields on its page, hence the side screen form.
  RebuildPage(p, v, true);
}

void LargePicture(const ViewerParts& p, Viewer& v) {
  const SharedParts& s = p.shared;
  const InlinePicture& pic = s.picture;
  // The loaded picture's number indexes pictureTable, so it is tested for 0 before the table is
  // read.
  if (!pic.largePictureAvailable || pic.loadedPicture == 0 || p.content.pictureTable[pic.loadedPicture].large == 0)
    return;
  HideCursor(s.pc, s.display, s.cursor);
  s.pictureMode = picture_mode::kVbe640x400;
  ShowPicture(s.pc, s.display, s.archive, s.mouse, std::to_string(pic.loadedPicture) + "NAGY.PCX", true, s.pictureMode,
              s.shutdown);
  if (VesaSetMode(s.pc, s.display, 0x100, true) != 0) {
    s.pc.console.WriteLn(u8"Tényleg nem megy VESA-s kártya nélkül..."_z);
    ExitScreen(s.Exit());
  }
  s.display.DrawPage = 0;
  // The mode change is followed by setting the mouse range and position again. Mouse positions are
  // four times the cursor's, so a cursor at 100 is put back with 400.
  SetMouseRange(s.pc, 0, 0, kMouseRangeX, kMouseRangeY);
  SetMousePos(s.pc, static_cast<int16_t>(s.cursor.CursorX * 4), static_cast<int16_t>(s.cursor.CursorY * 4));
  // Must precede FullDraw, which draws the fields and buttons but not the bars beneath them.
  // ReloadFrame also draws the menus' toolbar, which FullDraw replaces with the viewer's buttons.
  ReloadFrame(p.Frame());
  FullDraw(p, v);
  HideCursor(s.pc, s.display, s.cursor);
  SetWorkingPalette(s.pc, s.display, s.config, s.workingPalette);
  // Follows SetWorkingPalette, so that the picture's colours are written after the general
  // palette.
  WritePictureBand(s.pc, s.workingPalette);
  // The stored palette holds only the default background; entry 0 is the reader's own.
  SetBackground(s.pc, s.display, s.config, 0);
  ShowCursor(s.pc, s.display, s.cursor);
}

// Clears the position line and the header from both pages for the menus; two flips leave DrawPage
// as it was. The cursor stays hidden until ShowArticle shows it.
void Leave(const SharedParts& s) {
  HideCursor(s.pc, s.display, s.cursor);
  SetCursorShape(s.pc, s.display, s.cursor, s.images.cursors[1].data(), 3, 1);
  for (int i = 0; i < 2; ++i) {
    if (s.images.statusBackground) PutImage(s.pc, s.display, 24, 5, s.images.statusBackground);
    ClearHeaderFields(s.pc, s.display);
    s.display.DrawPage = OtherPage(s.display);
  }
}

void UpdateCursorShape(const SharedParts& s, Viewer& v) {
  const Cursor& c = s.cursor;
  // These limits are the edge strips less the hot spot: 624 + 3 = 627, 0 + 3 = 3, and 46 to 328
  // plus 1 is 47 to 329. Changing a strip in the click tables means changing them here.
  bool band = c.CursorY >= 46 && c.CursorY <= 328;
  int shape = 1;
  if (c.CursorX == 624 && band && v.topLine < s.article.lineCount - 15) shape = 2;
  else if (c.CursorX == 0 && band && v.topLine > 1) shape = 3;
  // The shape is set only on a change, as this runs in each pass. It relies on v.shape matching
  // the real cursor, which is why Leave puts shape 1 back for the next article.
  if (shape == v.shape) return;
  v.shape = shape;
  SetCursorShape(s.pc, s.display, s.cursor, s.images.cursors[shape].data(), 3, 1);
}

// Held keys must not pile up: all but the newest waiting keystroke are dropped.
void DropBacklog(Pc& pc) {
  // An extended key arrives as 0 and then a scan code; both are read together, or the scan code
  // would later pass for a plain key.
  while (pc.keyboard.Waiting() > 1)
    if (pc.keyboard.ReadKey() == 0) pc.keyboard.ReadKey();
}

void ExtendedKey(const ViewerParts& p, Viewer& v, uint8_t scan) {
  const SharedParts& s = p.shared;
  int top = v.topLine;
  switch (scan) {
    case key::kScanHome: MoveTo(p, v, 1); break;
    case key::kScanUp: MoveTo(p, v, top - 1); break;
    case key::kScanPgUp:
    // 15 lines of the 16 shown, so one line stays in view across a page move.
    case key::kScanLeft: MoveTo(p, v, top - 15); break;
    case key::kScanEnd: MoveTo(p, v, s.article.lineCount - 15); break;
    case key::kScanDown: MoveTo(p, v, top + 1); break;
    case key::kScanPgDn:
    case key::kScanRight: MoveTo(p, v, top + 15); break;
    default:
      // Ctrl with a function key stores the current slot and top line as bookmark n, without a
      // redraw; other scan codes give 0 and are ignored.
      if (int n = FunctionKeyNumber(scan, key::kScanCtrlF1)) SetBookmark(s.config.bookmarks, n, v.slot, v.topLine);
      break;
  }
}

// Acts on a click; returns the key the pass goes on with.
uint8_t Act(const ViewerParts& p, Viewer& v, Action action, uint8_t key) {
  const SharedParts& s = p.shared;
  bool more = v.topLine < s.article.lineCount - 15;
  switch (action) {
    case Action::None: break;
    case Action::LineDown:
      if (more) MoveTo(p, v, v.topLine + 1);
      break;
    case Action::PageDown:
      if (more) MoveTo(p, v, v.topLine + 15);
      break;
    case Action::PageUp:
      if (v.topLine > 1) MoveTo(p, v, v.topLine - 15);
      break;
    case Action::LineUp:
      if (v.topLine > 1) MoveTo(p, v, v.topLine - 1);
      break;
    case Action::ToEnd: MoveTo(p, v, s.article.lineCount - 15); break;
    case Action::ToStart: MoveTo(p, v, 1); break;
    case Action::Leave: return kLeave;
    case Action::LargePicture: LargePicture(p, v); break;
    case Action::Settings: SettingsScreen(s.Settings()); return kRedrawAll;
    // Passed on as if typed, so ViewArticle applies its exportAllowed test to the button and the
    // key alike.
    case Action::Export: return 'P';
    case Action::Help: ViewerHelp(p, v); break;
    case Action::Bookmarks:
      BookmarkSetScreen(s.Page(), s.config.bookmarks, v.slot, v.topLine);
      RebuildPage(p, v, true);
      break;
    case Action::Exit: ExitScreen(s.Exit());
  }
  return key;
}

}  // namespace

SidePage SharedParts::Page() const {
  return {.pc = pc, .display = display, .cursor = cursor, .text = text, .toolbar = toolbar, .images = images};
}

ExitParts SharedParts::Exit() const {
  return {.pc = pc,
          .config = config,
          .workingPalette = workingPalette,
          .article = article,
          .picture = picture,
          .images = images,
          .shutdown = shutdown};
}

// SettingsParts holds references, so changes made on the settings screen are in the viewer's own
// config and palette on return.
SettingsParts SharedParts::Settings() const {
  return {.page = Page(),
          .config = config,
          .archive = archive,
          .workingPalette = workingPalette,
          .selectedColour = selectedColour,
          .shutdown = shutdown};
}

FrameParts ViewerParts::Frame() const {
  return {.pc = shared.pc,
          .display = shared.display,
          .toolbar = shared.toolbar,
          .images = shared.images,
          .archive = shared.archive,
          .config = shared.config,
          .nav = nav,
          .musicState = musicState,
          .shutdown = shared.shutdown};
}

// The picture loader is lent the article's block buffer, so the article must be loaded before its
// pages are drawn.
InlinePictureParts ViewerParts::Pictures() const {
  return {.pc = shared.pc,
          .archive = shared.archive,
          .content = content,
          .picture = shared.picture,
          .blockBuffer = shared.article.blockBuffer,
          .workingPalette = shared.workingPalette,
          .shutdown = shared.shutdown};
}

void ViewArticle(const ViewerParts& p, bool exportAllowed, uint8_t slot, int16_t startLine) {
  const SharedParts& s = p.shared;
  Pc& pc = s.pc;
  Viewer v;
  v.slot = slot;
  v.exportAllowed = exportAllowed;
  // Past the end shows the last line on top; a line below 1 (an edited bookmark) shows line 1.
  v.topLine = static_cast<int16_t>(std::max<int>(std::min<int>(startLine, s.article.lineCount), 1));
  v.shape = 1;
  FullDraw(p, v);
  for (;;) {
    UpdateCursorShape(s, v);
    DropBacklog(pc);
    uint8_t key = NextKey(pc);
    // The second read fetches the scan code. The key then becomes kNoKey so that the tests below
    // do not act on it again.
    if (key == 0) {
      ExtendedKey(p, v, NextKey(pc));
      key = kNoKey;
    }
    if (LeftButton(pc)) {
      // The area is taken where the button went down, and the action waits for the release; one
      // press thus acts once, wherever the cursor is let go.
      Action action = ActionAt(s.cursor, kLeftClicks);
      while (LeftButton(pc)) {
      }
      key = Act(p, v, action, key);
    } else if (RightButton(pc)) {
      Action action = ActionAt(s.cursor, kRightClicks);
      while (RightButton(pc)) {
      }
      key = Act(p, v, action, key);
    }
    if ((key == 'P' || key == 'p') && exportAllowed) ExportArticle(s.pc, p.content, s.article, slot);
    if (key == kLeave) break;
    if (key == kRedrawAll) FullDraw(p, v);
  }
  Leave(s);
}

void ShowArticle(const ViewerParts& p, std::string_view target, uint8_t slot, bool exportAllowed, uint16_t startLine) {
  const SharedParts& s = p.shared;
  LoadArticle(s.pc, s.archive, s.shutdown, s.article, target);
  ViewArticle(p, exportAllowed, slot, static_cast<int16_t>(startLine));
  // Balances the hide in Leave.
  ShowCursor(s.pc, s.display, s.cursor);
  FreeArticle(s.pc, s.article);
  FreeInlinePicture(s.pc, s.picture);
}

}  // namespace zv
