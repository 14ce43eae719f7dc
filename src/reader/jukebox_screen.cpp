/*
 * Draws a stop mark and ten songs, then polls the mouse and keyboard until the user leaves. Marks
 * are numbered 0 to 10, with 0 for stop, and drawing and hit testing both take their positions
 * from JukeboxMarkAt, so the two stay in step. The lit mark is not stored here: it is worked out
 * from music.state, which a click reads before it calls PlaySong. On leaving, the drawn areas are
 * cleared and the caller rebuilds its own screen.
 */
#include "reader/jukebox_screen.h"

#include <string>

#include "content/song_titles.h"
#include "gfx/cursor.h"
#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "music/song_player.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/config.h"
#include "reader/help_screen.h"
#include "reader/interface_images.h"
#include "reader/menu_frame.h"
#include "reader/toolbar.h"

namespace zv {

using zv::operator""_z;

namespace {

constexpr int kTitleColumns = 19;
// Indexed by mark number: entry 0 colours the heading near the stop mark, entries 1 to 10 the song
// labels.
constexpr uint8_t kLabelColours[11] = {83, 85, 86, 87, 88, 89, 89, 88, 86, 85, 84};
constexpr int kStopSelection = 1, kLeaveSelection = 99;

std::string Composer(int n) {
  std::string_view c = kJukeboxSongs[n - 1].composer;
  return "(" + std::string(c.empty() ? "??????" : c) + ")";
}

// A title of exactly 19 characters counts as full because no blank would be left before the
// composer; one of 18 still leaves one.
bool FullTitle(int n) { return kJukeboxSongs[n - 1].title.size() >= kTitleColumns; }

void DrawMark(const SidePage& page, int n, bool on) {
  JukeboxMark m = JukeboxMarkAt(n);
  PutImage(page.pc, page.display, m.x, m.y, on ? page.images.radioOn.data() : page.images.radioOff.data());
}

// The playing song, 0 when none.
int Playing(const Music& music) { return music.state == music::kNoSong ? 0 : music.state; }

void ClearAreas(const SidePage& page) {
  ClearScreenArea(page.pc, page.display);
  ClearHeaderFields(page.pc, page.display);
}

void DrawJukebox(const SidePage& page, const Music& music) {
  Pc& pc = page.pc;
  ClearAreas(page);
  for (int n = 0; n <= 10; ++n) DrawMark(page, n, n == Playing(music));
  DrawText(pc, page.display, page.text, 8, 48, u8"Zentravolia"_z, 254);
  DrawText(pc, page.display, page.text, 328, 48, u8"Wurlitzer, azaz a zenék"_z, 254);
  DrawText(pc, page.display, page.text, 260, 94, u8"Psszt! Csendet kérek!"_z, kLabelColours[0]);
  for (int n = 1; n <= 10; ++n) {
    JukeboxMark m = JukeboxMarkAt(n);
    auto x = static_cast<int16_t>(m.x + 40), y = static_cast<int16_t>(m.y + 6);
    DrawText(pc, page.display, page.text, x, y, JukeboxLabel(n), kLabelColours[n]);
    std::string below = JukeboxLabelOverflow(n);
    // The shift of 8 x 19 = 152 pixels puts the composer in the column where a short title's
    // composer starts, 16 lines lower. The next label is 32 lines below this one, so the extra
    // line fits between them.
    if (!below.empty())
      DrawText(pc, page.display, page.text, static_cast<int16_t>(x + 8 * kTitleColumns), static_cast<int16_t>(y + 16),
               below, kLabelColours[n]);
  }
  ToolbarOnly(pc, page.display, page.toolbar, page.images, 3);
}

// The selection under the hot spot: 1 stop, 2-11 songs 1-10, 99 the back button, 0 none.
int SelectionAt(const Cursor& cursor) {
  // The result is n + 1 so that 0 stays free for a miss.
  for (int n = 0; n <= 10; ++n) {
    JukeboxMark m = JukeboxMarkAt(n);
    if (MouseIn(cursor, m.x, m.y, static_cast<int16_t>(m.x + 26), static_cast<int16_t>(m.y + 26))) return n + 1;
  }
  if (MouseIn(cursor, 199, 349, 231, 381)) return kLeaveSelection;
  return 0;
}

}  // namespace

JukeboxMark JukeboxMarkAt(int n) {
  if (n == 0) return {220, 88};
  // Two columns of five, 32 lines apart: song 7 lies at x 360, y 32 x 2 + 120 = 184.
  if (n <= 5) return {40, static_cast<int16_t>(32 * n + 120)};
  return {360, static_cast<int16_t>(32 * (n - 5) + 120)};
}

std::string JukeboxLabel(int n) {
  std::string title(kJukeboxSongs[n - 1].title);
  if (FullTitle(n)) return title;
  title.resize(kTitleColumns, ' ');
  return title + Composer(n);
}

std::string JukeboxLabelOverflow(int n) { return FullTitle(n) ? Composer(n) : std::string(); }

void JukeboxScreen(const SidePage& page, const Config& config, const Archive& archive, Music& music) {
  Pc& pc = page.pc;
  BeginCursorFreeze(pc, page.display, page.cursor);
  DrawJukebox(page, music);
  EndCursorFreeze(pc, page.display, page.cursor);
  SetStoredColour(pc, page.display, config, 231, config.interfaceColours.data() + 3);

  for (bool leave = false; !leave;) {
    int key = SideScreenKey(pc);
    if (LeftButton(pc)) {
      int selection = SelectionAt(page.cursor);
      // The selection was taken at the press; waiting for the release makes one click count once.
      while (LeftButton(pc)) {
      }
      if (selection >= kStopSelection && selection <= 11) {
        int song = selection - 1;
        int previous = Playing(music);
        if (music.state != music::kNoCard) PlaySong(pc, archive, music, static_cast<uint8_t>(song));
        HideCursor(pc, page.display, page.cursor);
        // Unlit first, then lit: when the playing song is clicked again both calls hit the same
        // mark, and it must end up lit.
        DrawMark(page, previous, false);
        DrawMark(page, song, true);
        ShowCursor(pc, page.display, page.cursor);
      } else if (selection == kLeaveSelection) {
        leave = true;
      }
    } else if (RightButton(pc)) {
      leave = MouseIn(page.cursor, 0, 0, 639, 328);
      while (RightButton(pc)) {
      }
    }
    if (key == 27) leave = true;
  }

  HideCursor(pc, page.display, page.cursor);
  ClearAreas(page);
  ShowCursor(pc, page.display, page.cursor);
}

}  // namespace zv
