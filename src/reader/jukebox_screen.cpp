#include "reader/jukebox_screen.h"

#include <string>

#include "gfx/cursor.h"
#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/config.h"
#include "reader/help_screen.h"
#include "reader/menu_frame.h"
#include "reader/music_hooks.h"
#include "reader/toolbar.h"
#include "reader/zv17_state.h"

namespace zv {

using zv::operator""_z;

const std::array<JukeboxSong, 10> kJukeboxSongs = {{
    {u8"Kakukk2.AMD"_z, u8"Kakukk"_z},
    {u8"Airstrike"_z, u8"Kakukk"_z},
    {u8"Dangerous Mission"_z, u8"Dob"_z},
    {u8"Shiny polished gems"_z, u8"Kakukk"_z},
    {u8"Tremors of fear"_z, u8"Dob"_z},
    {u8"Murder In The City"_z, u8"Rezgő"_z},
    {u8"Orkok és emberek"_z, u8"Kakukk"_z},
    {u8"Shelter"_z, ""},
    {u8"Wvglider"_z, ""},
    {u8"Neointro"_z, ""},
}};

namespace {

constexpr int kTitleColumns = 19;
constexpr uint8_t kLabelColours[11] = {83, 85, 86, 87, 88, 89, 89, 88, 86, 85, 84};
constexpr int kStopSelection = 1, kLeaveSelection = 99;

std::string Composer(int n) {
  std::string_view c = kJukeboxSongs[n - 1].composer;
  return "(" + std::string(c.empty() ? "??????" : c) + ")";
}

bool FullTitle(int n) { return kJukeboxSongs[n - 1].title.size() >= kTitleColumns; }

void DrawMark(Zv17& z, int n, bool on) {
  JukeboxMark m = JukeboxMarkAt(n);
  PutImage(z.pc, z.display, m.x, m.y, on ? z.images.radioOn.data() : z.images.radioOff.data());
}

// The playing song, 0 when none.
int Playing(const Zv17& z) { return z.music.state == music::kNoSong ? 0 : z.music.state; }

void ClearAreas(Zv17& z) {
  ClearScreenArea(z.pc, z.display);
  ClearHeaderFields(z.pc, z.display);
}

void DrawJukebox(Zv17& z) {
  Pc& pc = z.pc;
  ClearAreas(z);
  for (int n = 0; n <= 10; ++n) DrawMark(z, n, n == Playing(z));
  DrawText(pc, z.display, z.text, 8, 48, u8"Zentravolia"_z, 254);
  DrawText(pc, z.display, z.text, 328, 48, u8"Wurlitzer, azaz a zenék"_z, 254);
  DrawText(pc, z.display, z.text, 260, 94, u8"Psszt! Csendet kérek!"_z, kLabelColours[0]);
  for (int n = 1; n <= 10; ++n) {
    JukeboxMark m = JukeboxMarkAt(n);
    auto x = static_cast<int16_t>(m.x + 40), y = static_cast<int16_t>(m.y + 6);
    DrawText(pc, z.display, z.text, x, y, JukeboxLabel(n), kLabelColours[n]);
    std::string below = JukeboxLabelOverflow(n);
    if (!below.empty())
      DrawText(pc, z.display, z.text, static_cast<int16_t>(x + 8 * kTitleColumns), static_cast<int16_t>(y + 16), below,
               kLabelColours[n]);
  }
  ToolbarOnly(z.pc, z.display, z.toolbar, z.images, 3);
}

// The selection under the hot spot: 1 stop, 2-11 songs 1-10, 99 the back button, 0 none.
int SelectionAt(const Zv17& z) {
  for (int n = 0; n <= 10; ++n) {
    JukeboxMark m = JukeboxMarkAt(n);
    if (MouseIn(z.cursor, m.x, m.y, static_cast<int16_t>(m.x + 26), static_cast<int16_t>(m.y + 26))) return n + 1;
  }
  if (MouseIn(z.cursor, 199, 349, 231, 381)) return kLeaveSelection;
  return 0;
}

}  // namespace

JukeboxMark JukeboxMarkAt(int n) {
  if (n == 0) return {220, 88};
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

void JukeboxScreen(Zv17& z) {
  Pc& pc = z.pc;
  BeginCursorFreeze(pc, z.display, z.cursor);
  DrawJukebox(z);
  EndCursorFreeze(pc, z.display, z.cursor);
  SetStoredColour(pc, z.display, z.config, 231, z.config.interfaceColours.data() + 3);

  for (bool leave = false; !leave;) {
    int key = SideScreenKey(z.pc);
    if (LeftButton(pc)) {
      int selection = SelectionAt(z);
      while (LeftButton(pc)) {
      }
      if (selection >= kStopSelection && selection <= 11) {
        int song = selection - 1;
        int previous = Playing(z);
        PlaySong(z, static_cast<uint8_t>(song));
        HideCursor(pc, z.display, z.cursor);
        DrawMark(z, previous, false);
        DrawMark(z, song, true);
        ShowCursor(pc, z.display, z.cursor);
      } else if (selection == kLeaveSelection) {
        leave = true;
      }
    } else if (RightButton(pc)) {
      leave = MouseIn(z.cursor, 0, 0, 639, 328);
      while (RightButton(pc)) {
      }
    }
    if (key == 27) leave = true;
  }

  HideCursor(pc, z.display, z.cursor);
  ClearAreas(z);
  ShowCursor(pc, z.display, z.cursor);
}

}  // namespace zv
