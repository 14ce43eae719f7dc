/*
 * Lets the user change the charset, the order of the colour channels and four colours, with each
 * change applied at once. A click is turned into a number by CodeAt, and SettingsScreen decodes
 * that number and calls the matching Change or Move function. The edited values live in the config
 * and the working palette; Screen holds just a copy of the three slider values of the selected
 * colour. EditedColourTriple says where a colour is stored and EditedColourEntry which palette
 * entry shows it, so the two must agree on the numbering 1 to 4.
 */
#include "reader/settings_screen.h"

#include <algorithm>
#include <string>

#include "archive/archive.h"
#include "gfx/cursor.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/config.h"
#include "reader/fatal_exit.h"
#include "reader/help_screen.h"
#include "reader/inline_picture.h"
#include "reader/interface_images.h"
#include "reader/menu_frame.h"
#include "reader/startup.h"
#include "reader/toolbar.h"
#include "rtl/keys.h"

namespace zv {

using zv::operator""_z;

namespace {

constexpr int kBackCode = 99;

struct Label {
  int16_t x, y;
  std::string_view text;
  uint8_t colour;
};
// Listed by charset number; each y is CharsetBoxY + 6, so moving a box means moving its label too.
constexpr Label kCharsetLabels[kCharsets] = {
    {80, 126, u8"ASCII karakterkészlet"_z, 84},  {80, 158, u8"Vorbel-féle charset"_z, 85},
    {80, 190, u8"Középkori ihletésű"_z, 86},     {80, 222, u8"Wing Commander-stílusú"_z, 87},
    {80, 254, u8"A ZOZ.COM betűkészlete"_z, 88}, {80, 286, u8"Brindel advanced"_z, 89},
};
constexpr Label kLabels[] = {
    {8, 48, u8"Zentravolia"_z, 254},
    {328, 48, u8"Birizga rovat, azaz a beállítások"_z, 254},
    {48, 94, u8"Választható betűtípusaink:"_z, 83},
    {320, 126, u8"Háttérszín"_z, 95},
    {320, 158, u8"Fejléc színe"_z, 254},
    {320, 190, u8"Írásszín"_z, 255},
    {456, 87, "R", 86},
    {456, 109, "G", 87},
    {456, 131, "B", 88},
    {520, 194, "R   G   B", 86},
    {488, 222, "R", 87},
    {488, 254, "G", 88},
    {488, 286, "B", 89},
};

int16_t CharsetBoxY(int n) { return static_cast<int16_t>(32 * n + 120); }
// Columns count from 1 and lie 32 pixels apart, which is four characters of the "R   G   B"
// heading above them.
int16_t MatrixBoxX(int p) { return static_cast<int16_t>(32 * p + 480); }
int16_t MatrixBoxY(int j) { return static_cast<int16_t>(32 * j + 184); }
int16_t ColourBoxY(int i) { return static_cast<int16_t>(32 * i + 88); }
int16_t SliderTop(int s) { return static_cast<int16_t>(22 * s + 66); }

struct Screen {
  // Index 0 is unused, so the index matches the slider numbers of SliderTop.
  std::array<uint8_t, 4> sliderValues{};  // 1..3
};

void Radio(const SettingsParts& parts, int16_t x, int16_t y, bool on) {
  const InterfaceImages& images = parts.page.images;
  PutImage(parts.page.pc, parts.page.display, x, y, on ? images.radioOn.data() : images.radioOff.data());
}

void DrawLabels(const SettingsParts& parts) {
  for (int n = 0; n < kCharsets; ++n) {
    const Label& l = kCharsetLabels[n];
    DrawText(parts.page.pc, parts.page.display, parts.page.text, l.x, l.y, l.text, l.colour);
  }
  for (const Label& l : kLabels)
    DrawText(parts.page.pc, parts.page.display, parts.page.text, l.x, l.y, l.text, l.colour);
  // The box is a sample of the menu colour in entry 231. It is filled again before each masked
  // caption, so that after a charset change the old letters do not show through.
  FillBox(parts.page.pc, parts.page.display, 320, 222, 432, 237, 231);
  DrawTextMasked(parts.page.pc, parts.page.display, parts.page.text, 336, 222, u8"Menü színe"_z, 255);
}

void DrawSliders(const SettingsParts& parts, const Screen& s) {
  for (int i = 1; i <= 3; ++i) {
    int v = s.sliderValues[i];
    int16_t top = SliderTop(i), bottom = static_cast<int16_t>(top + 12);
    // Each step is two pixels wide: value 20 fills 480 to 521 and leaves 522 to 607 as the rest.
    FillBox(parts.page.pc, parts.page.display, 480, top, static_cast<int16_t>(2 * v + 481), bottom, 96);
    // At 63 the filled part already ends at 607, and the rest would start at 608, past its own
    // right edge.
    if (v < 63) FillBox(parts.page.pc, parts.page.display, static_cast<int16_t>(2 * v + 482), top, 607, bottom, 86);
  }
}

void LoadSliders(const SettingsParts& parts, Screen& s) {
  // The triple is read afresh from storage, so this has to run whenever selectedColour changes.
  const uint8_t* c = EditedColourTriple(parts.config, parts.workingPalette, parts.selectedColour);
  for (int i = 1; i <= 3; ++i) s.sliderValues[i] = c[i - 1];
}

void WriteEditedColour(const SettingsParts& parts, int t) {
  SetStoredColour(parts.page.pc, parts.page.display, parts.config, EditedColourEntry(t),
                  EditedColourTriple(parts.config, parts.workingPalette, t));
}

void DrawSettings(const SettingsParts& parts, Screen& s) {
  ClearScreenArea(parts.page.pc, parts.page.display);
  ClearHeaderFields(parts.page.pc, parts.page.display);
  for (int n = 0; n < kCharsets; ++n) Radio(parts, 40, CharsetBoxY(n), n == parts.config.charsetNumber);
  for (int j = 1; j <= 3; ++j)
    for (int p = 1; p <= 3; ++p) Radio(parts, MatrixBoxX(p), MatrixBoxY(j), parts.config.channelOrder[j - 1] == p);
  for (int i = 1; i <= 4; ++i) Radio(parts, 280, ColourBoxY(i), i == parts.selectedColour);
  LoadSliders(parts, s);
  DrawSliders(parts, s);
  DrawLabels(parts);
  ToolbarOnly(parts.page.pc, parts.page.display, parts.page.toolbar, parts.page.images, 3);
}

// The code of the place under the hot spot; later tests win.
int CodeAt(const SettingsParts& parts) {
  int code = 0;
  // Codes 6 to 14 belong to the channel matrix, so the sixth charset cannot follow on from 5 and
  // gets 25.
  for (int n = 0; n < kCharsets; ++n)
    if (MouseIn(parts.page.cursor, 40, CharsetBoxY(n), 66, static_cast<int16_t>(CharsetBoxY(n) + 26)))
      code = n < 5 ? n + 1 : 25;
  // Row j and column p give 6 to 14: row 2, column 3 is 3 x 2 + 3 + 2 = 11.
  for (int j = 1; j <= 3; ++j)
    for (int p = 1; p <= 3; ++p)
      if (MouseIn(parts.page.cursor, MatrixBoxX(p), MatrixBoxY(j), static_cast<int16_t>(MatrixBoxX(p) + 26),
                  static_cast<int16_t>(MatrixBoxY(j) + 26)))
        code = 3 * j + p + 2;
  for (int i = 1; i <= 4; ++i)
    if (MouseIn(parts.page.cursor, 280, ColourBoxY(i), 306, static_cast<int16_t>(ColourBoxY(i) + 26))) code = i + 14;
  for (int i = 1; i <= 3; ++i)
    if (MouseIn(parts.page.cursor, 480, SliderTop(i), 607, static_cast<int16_t>(SliderTop(i) + 12))) code = i + 18;
  if (MouseIn(parts.page.cursor, 199, 349, 231, 381)) code = kBackCode;
  return code;
}

void ChangeCharset(const SettingsParts& parts, int n) {
  // Saves loading the charset again when its own mark is clicked.
  if (n == parts.config.charsetNumber) return;
  std::string member = "ZVCHARS" + std::to_string(n) + ".DAT";
  // Checked before anything on the screen or in the config changes; a missing member ends the
  // program after its shutdown.
  if (FindMember(parts.archive, member) == 0) {
    parts.shutdown();
    FatalSilent(parts.page.pc, "member " + member + " missing from ZV17.DAT");
  }
  LoadCharset(parts.page.pc, parts.archive, parts.page.text, static_cast<uint8_t>(n), parts.shutdown);
  HideCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  Radio(parts, 40, CharsetBoxY(parts.config.charsetNumber), false);
  Radio(parts, 40, CharsetBoxY(n), true);
  // The labels are drawn again so that they appear in the charset just loaded.
  DrawLabels(parts);
  ShowCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  // Written last because the old number is still needed above to find the mark to put out.
  parts.config.charsetNumber = static_cast<uint8_t>(n);
}

void ChangeOrder(const SettingsParts& parts, int j, int p) {
  // A reference into the config: the old column is read through it to clear its mark, and the
  // assignment below stores the new one. The rows are independent, so two of them may hold the
  // same column.
  uint8_t& order = parts.config.channelOrder[j - 1];
  if (order == p) return;
  HideCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  Radio(parts, MatrixBoxX(order), MatrixBoxY(j), false);
  Radio(parts, MatrixBoxX(p), MatrixBoxY(j), true);
  ShowCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  order = static_cast<uint8_t>(p);
  WaitRetrace(parts.page.pc, parts.page.display);
  SetWorkingPalette(parts.page.pc, parts.page.display, parts.config, parts.workingPalette);
  // Colours 1 and 4 are stored in the config rather than in the working palette, so entries 0 and
  // 231 are written again after the palette. Colours 2 and 3 are part of it as entries 254 and
  // 255.
  WriteEditedColour(parts, 1);
  WriteEditedColour(parts, 4);
  // The in-article picture keeps its own colours whatever the order.
  WritePictureBand(parts.page.pc, parts.workingPalette);
}

void ChangeEditedColour(const SettingsParts& parts, Screen& s, int t) {
  if (t == parts.selectedColour) return;
  HideCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  // The mark to clear is found from selectedColour, so this must come before the new value is
  // stored.
  Radio(parts, 280, ColourBoxY(parts.selectedColour), false);
  Radio(parts, 280, ColourBoxY(t), true);
  parts.selectedColour = static_cast<uint8_t>(t);
  LoadSliders(parts, s);
  DrawSliders(parts, s);
  ShowCursor(parts.page.pc, parts.page.display, parts.page.cursor);
}

void MoveSlider(const SettingsParts& parts, Screen& s, int i, int hx) {
  // Undoes the two pixels per step: x 480 gives 0, 500 gives 10 and 607 gives 127 / 2 = 63.
  int v = std::clamp((hx - 480) / 2, 0, 63);
  if (s.sliderValues[i] == v) return;
  s.sliderValues[i] = static_cast<uint8_t>(v);
  HideCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  DrawSliders(parts, s);
  ShowCursor(parts.page.pc, parts.page.display, parts.page.cursor);
  uint8_t* c = EditedColourTriple(parts.config, parts.workingPalette, parts.selectedColour);
  // Writes through the pointer into the config or the working palette, so the new colour is still
  // there after the screen closes.
  for (int k = 1; k <= 3; ++k) c[k - 1] = s.sliderValues[k];
  WriteEditedColour(parts, parts.selectedColour);
}

}  // namespace

// Returns a pointer into the caller's own data, so a write through it changes the setting itself.
// A number outside 1 to 4 falls back to colour 1.
uint8_t* EditedColourTriple(Config& config, std::array<uint8_t, 768>& workingPalette, int t) {
  switch (t) {
    case 2: return workingPalette.data() + 3 * 254;
    case 3: return workingPalette.data() + 3 * 255;
    case 4: return config.interfaceColours.data() + 3;
    default: return config.interfaceColours.data();
  }
}

uint8_t EditedColourEntry(int t) {
  constexpr uint8_t kEntries[] = {0, 0, 254, 255, 231};
  // Numbers out of range give entry 0, the same fallback to colour 1 as in EditedColourTriple.
  return t >= 1 && t <= 4 ? kEntries[t] : 0;
}

void ClampSettings(Config& config, std::array<uint8_t, 768>& workingPalette, uint8_t& selectedColour) {
  // A channel out of range takes its own position, so a bad second value becomes 2. Valid values
  // that occur twice are kept.
  for (int j = 0; j < 3; ++j)
    if (config.channelOrder[j] < 1 || config.channelOrder[j] > 3) config.channelOrder[j] = static_cast<uint8_t>(j + 1);
  for (int t = 1; t <= 4; ++t) {
    uint8_t* c = EditedColourTriple(config, workingPalette, t);
    // 63 is the top of a DAC channel and of the sliders; a value of 100 would draw its bar to 681,
    // far past the end at 607.
    for (int k = 0; k < 3; ++k) c[k] = std::min<uint8_t>(c[k], 63);
  }
  if (selectedColour < 1 || selectedColour > 4) selectedColour = 1;
}

void SettingsScreen(const SettingsParts& parts) {
  Pc& pc = parts.page.pc;
  // Has to precede the drawing, which takes the marks and the slider lengths straight from these
  // values.
  ClampSettings(parts.config, parts.workingPalette, parts.selectedColour);
  Screen s;
  BeginCursorFreeze(pc, parts.page.display, parts.page.cursor);
  DrawSettings(parts, s);
  EndCursorFreeze(pc, parts.page.display, parts.page.cursor);
  // In the menu, entry 231 is the bar of row 1 and may hold the background colour; here the sample
  // box needs the menu colour in it.
  WriteEditedColour(parts, 4);

  for (int key = kNoKey; key != 27;) {
    key = SideScreenKey(parts.page.pc);
    if (LeftButton(pc)) {
      // Position and code are taken at the press, so moving the mouse before the release does not
      // change what was clicked.
      int hx = parts.page.cursor.CursorX + parts.page.cursor.HotX;
      int code = CodeAt(parts);
      while (LeftButton(pc)) {
      }
      if ((code >= 1 && code <= 5) || code == 25) ChangeCharset(parts, code == 25 ? 5 : code - 1);
      // Reverses the matrix code: 11 gives row (11 - 3) / 3 = 2, and 9 % 3 = 0 stands for column
      // 3.
      if (code >= 6 && code <= 14) ChangeOrder(parts, (code - 3) / 3, (code - 2) % 3 == 0 ? 3 : (code - 2) % 3);
      if (code >= 15 && code <= 18) ChangeEditedColour(parts, s, code - 14);
      if (code >= 19 && code <= 21) MoveSlider(parts, s, code - 18, hx);
      // The back button is treated as Escape, so the loop has one way to end.
      if (code == kBackCode) key = 27;
    } else if (RightButton(pc)) {
      if (MouseIn(parts.page.cursor, 0, 0, 639, 328)) key = 27;
      while (RightButton(pc)) {
      }
    }
  }

  HideCursor(pc, parts.page.display, parts.page.cursor);
  ClearScreenArea(parts.page.pc, parts.page.display);
  ClearHeaderFields(parts.page.pc, parts.page.display);
  ShowCursor(pc, parts.page.display, parts.page.cursor);
}

}  // namespace zv
