#include "reader/settings_screen.h"

#include <algorithm>
#include <string>

#include "gfx/mouse.h"
#include "pc/pc.h"
#include "pc/zoz2.h"
#include "reader/fatal_exit.h"
#include "reader/help_screen.h"
#include "reader/inline_picture.h"
#include "reader/menu_frame.h"
#include "reader/shutdown.h"
#include "reader/startup.h"
#include "reader/zv17_state.h"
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
int16_t MatrixBoxX(int p) { return static_cast<int16_t>(32 * p + 480); }
int16_t MatrixBoxY(int j) { return static_cast<int16_t>(32 * j + 184); }
int16_t ColourBoxY(int i) { return static_cast<int16_t>(32 * i + 88); }
int16_t SliderTop(int s) { return static_cast<int16_t>(22 * s + 66); }

struct Screen {
  std::array<uint8_t, 4> sliderValues{};  // 1..3
};

void Radio(Zv17& z, int16_t x, int16_t y, bool on) {
  PutImage(z.pc, z.display, x, y, on ? z.images.radioOn.data() : z.images.radioOff.data());
}

void DrawLabels(Zv17& z) {
  for (int n = 0; n < kCharsets; ++n) {
    const Label& l = kCharsetLabels[n];
    DrawText(z.pc, z.display, z.text, l.x, l.y, l.text, l.colour);
  }
  for (const Label& l : kLabels) DrawText(z.pc, z.display, z.text, l.x, l.y, l.text, l.colour);
  FillBox(z.pc, z.display, 320, 222, 432, 237, 231);
  DrawTextMasked(z.pc, z.display, z.text, 336, 222, u8"Menü színe"_z, 255);
}

void DrawSliders(Zv17& z, const Screen& s) {
  for (int i = 1; i <= 3; ++i) {
    int v = s.sliderValues[i];
    int16_t top = SliderTop(i), bottom = static_cast<int16_t>(top + 12);
    FillBox(z.pc, z.display, 480, top, static_cast<int16_t>(2 * v + 481), bottom, 96);
    if (v < 63) FillBox(z.pc, z.display, static_cast<int16_t>(2 * v + 482), top, 607, bottom, 86);
  }
}

void LoadSliders(Zv17& z, Screen& s) {
  const uint8_t* c = EditedColourTriple(z.config, z.workingPalette, z.selectedColour);
  for (int i = 1; i <= 3; ++i) s.sliderValues[i] = c[i - 1];
}

void WriteEditedColour(Zv17& z, int t) {
  SetStoredColour(z.pc, z.display, z.config, EditedColourEntry(t), EditedColourTriple(z.config, z.workingPalette, t));
}

void DrawSettings(Zv17& z, Screen& s) {
  ClearScreenArea(z.pc, z.display);
  ClearHeaderFields(z.pc, z.display);
  for (int n = 0; n < kCharsets; ++n) Radio(z, 40, CharsetBoxY(n), n == z.config.charsetNumber);
  for (int j = 1; j <= 3; ++j)
    for (int p = 1; p <= 3; ++p) Radio(z, MatrixBoxX(p), MatrixBoxY(j), z.config.channelOrder[j - 1] == p);
  for (int i = 1; i <= 4; ++i) Radio(z, 280, ColourBoxY(i), i == z.selectedColour);
  LoadSliders(z, s);
  DrawSliders(z, s);
  DrawLabels(z);
  ToolbarOnly(z.pc, z.display, z.toolbar, z.images, 3);
}

// The code of the place under the hot spot; later tests win.
int CodeAt(const Zv17& z) {
  int code = 0;
  for (int n = 0; n < kCharsets; ++n)
    if (MouseIn(z.cursor, 40, CharsetBoxY(n), 66, static_cast<int16_t>(CharsetBoxY(n) + 26))) code = n < 5 ? n + 1 : 25;
  for (int j = 1; j <= 3; ++j)
    for (int p = 1; p <= 3; ++p)
      if (MouseIn(z.cursor, MatrixBoxX(p), MatrixBoxY(j), static_cast<int16_t>(MatrixBoxX(p) + 26),
                  static_cast<int16_t>(MatrixBoxY(j) + 26)))
        code = 3 * j + p + 2;
  for (int i = 1; i <= 4; ++i)
    if (MouseIn(z.cursor, 280, ColourBoxY(i), 306, static_cast<int16_t>(ColourBoxY(i) + 26))) code = i + 14;
  for (int i = 1; i <= 3; ++i)
    if (MouseIn(z.cursor, 480, SliderTop(i), 607, static_cast<int16_t>(SliderTop(i) + 12))) code = i + 18;
  if (MouseIn(z.cursor, 199, 349, 231, 381)) code = kBackCode;
  return code;
}

void ChangeCharset(Zv17& z, int n) {
  if (n == z.config.charsetNumber) return;
  std::string member = "ZVCHARS" + std::to_string(n) + ".DAT";
  if (FindMember(z.archive, member) == 0) {
    Shutdown(z);
    FatalSilent(z.pc, "member " + member + " missing from ZV17.DAT");
  }
  LoadCharset(z.pc, z.archive, z.text, static_cast<uint8_t>(n), z.shutdown);
  HideCursor(z.pc, z.display, z.cursor);
  Radio(z, 40, CharsetBoxY(z.config.charsetNumber), false);
  Radio(z, 40, CharsetBoxY(n), true);
  DrawLabels(z);
  ShowCursor(z.pc, z.display, z.cursor);
  z.config.charsetNumber = static_cast<uint8_t>(n);
}

void ChangeOrder(Zv17& z, int j, int p) {
  uint8_t& order = z.config.channelOrder[j - 1];
  if (order == p) return;
  HideCursor(z.pc, z.display, z.cursor);
  Radio(z, MatrixBoxX(order), MatrixBoxY(j), false);
  Radio(z, MatrixBoxX(p), MatrixBoxY(j), true);
  ShowCursor(z.pc, z.display, z.cursor);
  order = static_cast<uint8_t>(p);
  WaitRetrace(z.pc, z.display);
  SetWorkingPalette(z);
  WriteEditedColour(z, 1);
  WriteEditedColour(z, 4);
  // The in-article picture keeps its own colours whatever the order.
  WritePictureBand(z.pc, z.workingPalette);
}

void ChangeEditedColour(Zv17& z, Screen& s, int t) {
  if (t == z.selectedColour) return;
  HideCursor(z.pc, z.display, z.cursor);
  Radio(z, 280, ColourBoxY(z.selectedColour), false);
  Radio(z, 280, ColourBoxY(t), true);
  z.selectedColour = static_cast<uint8_t>(t);
  LoadSliders(z, s);
  DrawSliders(z, s);
  ShowCursor(z.pc, z.display, z.cursor);
}

void MoveSlider(Zv17& z, Screen& s, int i, int hx) {
  int v = std::clamp((hx - 480) / 2, 0, 63);
  if (s.sliderValues[i] == v) return;
  s.sliderValues[i] = static_cast<uint8_t>(v);
  HideCursor(z.pc, z.display, z.cursor);
  DrawSliders(z, s);
  ShowCursor(z.pc, z.display, z.cursor);
  uint8_t* c = EditedColourTriple(z.config, z.workingPalette, z.selectedColour);
  for (int k = 1; k <= 3; ++k) c[k - 1] = s.sliderValues[k];
  WriteEditedColour(z, z.selectedColour);
}

}  // namespace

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
  return t >= 1 && t <= 4 ? kEntries[t] : 0;
}

void ClampSettings(Config& config, std::array<uint8_t, 768>& workingPalette, uint8_t& selectedColour) {
  for (int j = 0; j < 3; ++j)
    if (config.channelOrder[j] < 1 || config.channelOrder[j] > 3) config.channelOrder[j] = static_cast<uint8_t>(j + 1);
  for (int t = 1; t <= 4; ++t) {
    uint8_t* c = EditedColourTriple(config, workingPalette, t);
    for (int k = 0; k < 3; ++k) c[k] = std::min<uint8_t>(c[k], 63);
  }
  if (selectedColour < 1 || selectedColour > 4) selectedColour = 1;
}

void SettingsScreen(Zv17& z) {
  Pc& pc = z.pc;
  ClampSettings(z.config, z.workingPalette, z.selectedColour);
  Screen s;
  BeginCursorFreeze(pc, z.display, z.cursor);
  DrawSettings(z, s);
  EndCursorFreeze(pc, z.display, z.cursor);
  WriteEditedColour(z, 4);

  for (int key = kNoKey; key != 27;) {
    key = SideScreenKey(z.pc);
    if (LeftButton(pc)) {
      int hx = z.cursor.CursorX + z.cursor.HotX;
      int code = CodeAt(z);
      while (LeftButton(pc)) {
      }
      if ((code >= 1 && code <= 5) || code == 25) ChangeCharset(z, code == 25 ? 5 : code - 1);
      if (code >= 6 && code <= 14) ChangeOrder(z, (code - 3) / 3, (code - 2) % 3 == 0 ? 3 : (code - 2) % 3);
      if (code >= 15 && code <= 18) ChangeEditedColour(z, s, code - 14);
      if (code >= 19 && code <= 21) MoveSlider(z, s, code - 18, hx);
      if (code == kBackCode) key = 27;
    } else if (RightButton(pc)) {
      if (MouseIn(z.cursor, 0, 0, 639, 328)) key = 27;
      while (RightButton(pc)) {
      }
    }
  }

  HideCursor(pc, z.display, z.cursor);
  ClearScreenArea(z.pc, z.display);
  ClearHeaderFields(z.pc, z.display);
  ShowCursor(pc, z.display, z.cursor);
}

}  // namespace zv
