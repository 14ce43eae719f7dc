// ColourSettings: the character chart, the swatches and the class list, and what each changes.
#include "textreader/colour_settings.h"

#include "pc/pc.h"
#include "pc/zoz2.h"
#include "rtl/keys.h"
#include "textreader/text_reader.h"
#include "textreader/text_screen.h"

namespace zv {

using zv::operator""_z;

namespace {

// The offset keeps scan codes apart from ASCII in one int: scan code 72 becomes 328, which no
// single byte can equal.
constexpr int kExtended = 256;  // an extended key: 256 + its scan code

struct Input {
  int key = kNoKey;  // ASCII, or 256 + scan code
  bool left = false, right = false;
  int column = 0, row = 0;
};

// One pass: a key, or on a colour adapter the mouse (a right click counts once released).
Input Poll(const TextScreen& screen) {
  Input in;
  // Without a usable mouse there is nothing else to watch, so ReadKey is called without asking
  // KeyPressed first. With one, a pass may return with no key and no button, and the callers'
  // loops simply go round again.
  bool mouse = screen.mousePresent && screen.adapterKind == 1;
  if (!mouse || screen.pc.keyboard.KeyPressed()) {
    int k = screen.pc.keyboard.ReadKey();
    in.key = k == 0 ? kExtended + screen.pc.keyboard.ReadKey() : k;
    return in;
  }
  MouseState m = PollMouse(screen);
  in.column = m.column;
  in.row = m.row;
  if (m.left || m.right) {
    in.left = m.left;
    in.right = m.right;
    // The position was taken at the press. Waiting here makes one press count once; otherwise the
    // next Poll would see the same button still down and act on it in the following list.
    WaitButtonsReleased(screen);
  }
  return in;
}

// Item numbers are those of the class list in ColourSettings, where item 1 is row 10. Items 1, 8,
// 9 and 10 are handled there without a class, so they match nothing here.
bool InClass(int item, int code) {
  CharClass c = ClassOf(static_cast<uint8_t>(code));
  switch (item) {
    case 2: return c == CharClass::Small;
    case 3: return c == CharClass::Capital;
    case 4: return c == CharClass::Punctuation;
    case 5: return c == CharClass::Digit;
    case 6: return c == CharClass::Greek;
    case 7: return c == CharClass::Frame;
    case 11: return c == CharClass::Other || c == CharClass::Shade;
    default: return false;
  }
}

constexpr std::string_view kLabels[] = {u8"Háttérszín"_z,  u8"Előtérszín"_z, u8"Villogás"_z,  u8"Egy karakter"_z,
                                        u8"Kisbetűk"_z,    u8"Nagybetűk"_z,  u8"Irásjelek"_z, u8"Számok"_z,
                                        u8"Görög betűk"_z, u8"Keretek"_z,    u8"Fejléc"_z,    u8"Háttérminta"_z,
                                        u8"Menü"_z,        u8"Egyéb"_z,      u8"Vissza"_z};
// Paired with kLabels by index, so both must keep the same length and order. Rows 6-8 are the
// three parts and rows 10-21 the twelve items; ColourSettings passes these same ranges to RunList.
constexpr int kLabelRows[] = {6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Eight rows of 32 codes, each in its own current colours: code 65 stands at column 16, row 7.
// PickCharacter uses the same layout to turn a click back into a code.
void DrawChart(const TextScreen& screen, const TextSettings& settings) {
  for (int code = 0; code < 256; ++code)
    PutCell(screen, 15 + code % 32, 5 + code / 32, static_cast<uint8_t>(code), settings.attributeTable[code]);
}

// Two columns of eight, ten cells wide: colour 10 starts at column 26, row 16. The full block 0xDB
// shows only the foreground colour, and bit 7 of the attribute marks the swatch.
void DrawSwatch(const TextScreen& screen, int colour, bool marked) {
  int x = colour < 8 ? 16 : 26, y = 14 + colour % 8;
  uint8_t a = static_cast<uint8_t>(colour | (marked ? 0x80 : 0));
  for (int i = 0; i < 10; ++i) PutCell(screen, x + i, y, 0xDB, a);
}

void DrawScreen(const TextScreen& screen, const TextSettings& settings) {
  HidePointer(screen);
  const auto& t = settings.attributeTable;
  auto frame = [&](int x, int y, uint8_t ch) { PutCell(screen, x, y, ch, t[ch]); };
  frame(13, 4, 0xDA);
  frame(68, 4, 0xB7);
  frame(13, 23, 0xD4);
  frame(68, 23, 0xBC);
  for (int x = 14; x <= 67; ++x) frame(x, 4, 0xC4), frame(x, 23, 0xCD);
  for (int y = 5; y <= 22; ++y) {
    frame(13, y, 0xB3);
    frame(68, y, 0xBA);
    for (int x = 14; x <= 67; ++x) PutCell(screen, x, y, ' ', 0);
  }
  DrawChart(screen, settings);
  for (int c = 0; c < 16; ++c) DrawSwatch(screen, c, false);
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    int n = static_cast<int>(kLabels[i].size());
    // With alignment 1 a label is centred in 16 columns: one of 8 characters starts at 50 + 4 =
    // 54. Labels are already in the one-byte character set, so size() counts cells.
    PutText(screen, settings, settings.alignment == 1 ? 50 + (16 - n) / 2 : 50, kLabelRows[i], kLabels[i]);
  }
  ShowPointer(screen);
}

// A toggle: a second call on the same row takes the mark off. Callers must therefore keep track of
// which rows are marked.
void Mark(const TextScreen& screen, const TextSettings& settings, int row) {
  ToggleHighlight(screen, settings, 49, row, 66);
}

// A list of rows first..first+count-1 whose item `sel` is marked: returns the chosen 1-based
// item, still marked, or 0 when left, with the mark removed.
int RunList(const TextScreen& screen, const TextSettings& settings, int firstRow, int count, int& sel) {
  // The row of sel must already be marked by the caller, because each move toggles the old row off
  // and the new one on.
  while (true) {
    Input in = Poll(screen);
    int old = sel;
    if (in.key == kExtended + key::kScanHome) sel = 1;
    else if (in.key == kExtended + key::kScanEnd) sel = count;
    else if (in.key == kExtended + key::kScanUp) sel = sel == 1 ? count : sel - 1;
    else if (in.key == kExtended + key::kScanDown) sel = sel == count ? 1 : sel + 1;
    else if (in.key == 13) return sel;
    else if (in.key == 27 || in.right) {
      Mark(screen, settings, firstRow + sel - 1);
      return 0;
    } else if (in.left && in.column >= 49 && in.column <= 66 && in.row >= firstRow && in.row < firstRow + count) {
      sel = in.row - firstRow + 1;
    }
    if (sel != old) {
      Mark(screen, settings, firstRow + old - 1);
      Mark(screen, settings, firstRow + sel - 1);
    }
    // A click has already moved sel to its row above, so it both marks and chooses in one pass. A
    // click outside the rows cannot match sel, which stays within 1..count.
    if (in.left && sel == in.row - firstRow + 1 && in.column >= 49 && in.column <= 66) return sel;
  }
}

// Picks a code in the chart; -1 when the whole screen is to be left.
int PickCharacter(const TextScreen& screen) {
  int code = 0;
  // Reads code at the time of the call and flips bit 7 of that cell's attribute, so two calls on
  // one code restore the cell.
  auto mark = [&] { Cell(screen, 15 + code % 32, 5 + code / 32)[1] ^= 0x80; };
  mark();
  while (true) {
    Input in = Poll(screen);
    int x = code % 32, y = code / 32, old = code;
    // Adding 31 instead of subtracting 1 keeps the remainder from going negative: column 0 goes to
    // 31 % 32 = 31. The row steps wrap in the same way.
    if (in.key == kExtended + key::kScanLeft) x = (x + 31) % 32;
    else if (in.key == kExtended + key::kScanRight) x = (x + 1) % 32;
    else if (in.key == kExtended + key::kScanUp) y = (y + 7) % 8;
    else if (in.key == kExtended + key::kScanDown) y = (y + 1) % 8;
    else if (in.key == 13) {
      mark();
      return code;
    } else if (in.key == 27 || in.right) {
      mark();
      return -1;
    } else if (in.left && in.column >= 15 && in.column <= 46 && in.row >= 5 && in.row <= 12) {
      mark();
      // The inverse of DrawChart: column 16, row 7 gives 2 * 32 + 1 = 65. The mark removed just
      // before is that of the old code, not of the clicked one.
      return (in.row - 5) * 32 + (in.column - 15);
    }
    code = y * 32 + x;
    if (code != old) {
      // The mark works on code, so the old value is swapped in to clear its cell, then the new one
      // is put back and marked.
      std::swap(code, old);
      mark();
      std::swap(code, old);
      mark();
    }
  }
}

// Picks a swatch; -1 when left.
int PickColour(const TextScreen& screen, bool background) {
  int colour = 0;
  DrawSwatch(screen, colour, true);
  while (true) {
    Input in = Poll(screen);
    int old = colour, column = colour / 8, row = colour % 8;
    if (in.key == kExtended + key::kScanUp) row = (row + 7) % 8;
    else if (in.key == kExtended + key::kScanDown) row = (row + 1) % 8;
    else if (in.key == kExtended + key::kScanLeft || in.key == kExtended + key::kScanRight)
      column = background ? 0 : 1 - column;
    else if (in.key == 13) {
      DrawSwatch(screen, colour, false);
      return colour;
    } else if (in.key == 27 || in.right) {
      DrawSwatch(screen, colour, false);
      return -1;
    } else if (in.left && in.column >= 16 && in.column <= 35 && in.row >= 14 && in.row <= 21) {
      row = in.row - 14;
      int clicked = in.column >= 26 ? 1 : 0;
      // Such a click picks nothing: it moves the mark to the same row on the left, so clicking
      // colour 11 marks colour 3, and the loop goes on.
      if (clicked == 1 && background) {
        column = 0;  // the right column holds no background colours
      } else {
        DrawSwatch(screen, colour, false);
        return clicked * 8 + row;
      }
    }
    colour = column * 8 + row;
    if (colour != old) DrawSwatch(screen, old, false), DrawSwatch(screen, colour, true);
  }
}

// Replaces one part of a text attribute: part 1 is the background in bits 4-6, part 2 the
// foreground in bits 0-3, part 3 flips blink in bit 7. With a = 0x9E and k = 2, part 1 gives 32 +
// 14 + 128 = 0xAE and part 2 gives 0x92. For part 1, k must stay below 8 or it would run into the
// blink bit; PickColour sees to that.
uint8_t Apply(uint8_t a, int part, int k) {
  if (part == 3) return static_cast<uint8_t>(a ^ 0x80);
  if (part == 1) return static_cast<uint8_t>(k * 16 + (a % 16) + (a / 128) * 128);
  return static_cast<uint8_t>((a / 16) * 16 + k);
}

}  // namespace

// Each pass picks an item, then a part, then a colour, and applies them to the table at once.
// Leaving the part list or the swatches returns to the item list, while leaving the character
// chart ends the whole screen.
void ColourSettings(const TextScreen& screen, TextSettings& settings) {
  DrawScreen(screen, settings);
  auto& t = settings.attributeTable;
  int item = 1;
  // The chosen class stays marked while its part and colour are picked.
  Mark(screen, settings, 9 + item);
  while (true) {
    int chosen = RunList(screen, settings, 10, 12, item);
    if (chosen == 0 || chosen == 12) return;
    int code = -1;
    if (chosen == 1) {
      code = PickCharacter(screen);
      if (code < 0) return;
    }
    int part = 1;
    // Item 10 has no parts to choose from. It keeps part 1, so PickColour offers it only colours
    // 0-7.
    if (chosen != 10) {
      int sel = 1;
      Mark(screen, settings, 6);
      part = RunList(screen, settings, 6, 3, sel);
      if (part == 0) continue;
    }
    // Blink is only flipped and needs no colour; 0 is passed so that the test for a cancelled pick
    // below lets it through.
    int k = part == 3 ? 0 : PickColour(screen, part == 1);
    // The chosen part stays marked while its colour is picked.
    if (chosen != 10) Mark(screen, settings, 5 + part);
    if (k < 0) continue;
    if (chosen == 10) {
      // The mark has to come off in the highlight colour it was drawn with, so it is toggled
      // before the setting changes and again after.
      Mark(screen, settings, 9 + item);
      settings.highlightColour = static_cast<uint8_t>(k);
      Mark(screen, settings, 9 + item);
    } else if (chosen == 1) {
      // Code 0 can be picked in the chart but keeps its attribute, just as the class loop below
      // starts at 1.
      if (code > 0) t[code] = Apply(t[code], part, k);
    } else if (chosen == 8 || chosen == 9) {
      int at = chosen == 8 ? attr::kHeader : attr::kPattern;
      t[at] = Apply(t[at], part, k);
    } else {
      for (int c = 1; c < 256; ++c)
        if (InClass(chosen, c)) t[c] = Apply(t[c], part, k);
    }
    HidePointer(screen);
    DrawChart(screen, settings);
    ShowPointer(screen);
  }
}

}  // namespace zv
