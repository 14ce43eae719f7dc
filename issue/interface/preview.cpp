/*
 * Composes sample screens from the finished images and turns them into PNG data. Each Compose
 * function starts from Frame, directly or through SubScreen, adds text, marks and the toolbar, and
 * returns the pixels together with a palette. Pixels stay palette indexes until PreviewPng, so a
 * highlight is made by changing a palette entry and not by repainting. Without a usable character
 * set the screens are still composed, only without text.
 */
#include "preview.h"

#include <string>
#include <string_view>

#include "bars.h"
#include "buttons.h"
#include "formats/pcx.h"
#include "pc/zoz2.h"
#include "pointers.h"

namespace things {

namespace {

void Text(Canvas& screen, const std::optional<std::vector<uint8_t>>& charset, int x, int y, std::string_view text,
          uint8_t colour, bool opaque) {
  // 256 characters of 16 bytes each make 4096; a shorter set would be read past its end below.
  if (!charset || charset->size() < 4096) return;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps codes above 127 from turning into negative indexes where char is signed.
    const auto code = static_cast<uint8_t>(text[i]);
    for (int row = 0; row < 16; ++row) {
      // One byte per row, the highest bit leftmost. Character 65 starts at byte 1040.
      const uint8_t bits = (*charset)[16 * code + row];
      for (int k = 0; k < 8; ++k) {
        const bool ink = bits & (0x80 >> k);
        // Opaque text also clears its cell to the background; the other kind leaves what is
        // underneath, as needed on the coloured menu bars.
        if (ink || opaque) screen.Put(x + 8 * static_cast<int>(i) + k, y + row, ink ? colour : kBackground);
      }
    }
  }
}

// Both bars as the reader puts them, with the band between them cleared.
Canvas Frame(const Things& t) {
  Canvas screen(640, 400, kBackground);
  screen.Draw(t.bottomBar, 0, kBottomBarY);
  screen.Draw(t.topBar, 0, 0);
  // Must follow both bars: the corners are inclusive, so this also clears the top bar's rows from
  // 71 down and row 329, the first of the bottom bar.
  screen.FillBox(0, 71, 639, 329, kBackground);
  return screen;
}

// A screen other than the menu: both header fields cleared and written.
Canvas SubScreen(const Things& t, const std::optional<std::vector<uint8_t>>& charset, std::string_view title) {
  Canvas screen = Frame(t);
  screen.FillBox(0, 45, 135, 70, kBackground);
  screen.FillBox(320, 45, 639, 70, kBackground);
  Text(screen, charset, 8, 48, "Zentravolia", kHeading, true);
  Text(screen, charset, 328, 48, title, kHeading, true);
  return screen;
}

// The toolbar's keys in the looks given by image number (1-22), left to right.
void Toolbar(Canvas& screen, const Things& t, const int (&images)[11]) {
  // Image numbers count from 1, vector elements from 0. Position 9, at x 512, has room for the
  // 67-pixel jukebox image, which ends before the exit key at 591.
  for (int i = 0; i < 11; ++i) screen.Draw(t.buttons[images[i] - 1], kButtonX[i], kButtonY);
}

// The palette with the entry of a menu row (or the settings' menu colour box) in the default
// highlight colour, as the reader writes it.
Palette Highlighted(Palette p, int entry) {
  // The palette is passed by value, so the caller's copy keeps its colours. Entry 233 occupies
  // bytes 699 to 701.
  p[3 * entry] = 40;
  p[3 * entry + 1] = 0;
  p[3 * entry + 2] = 25;
  return p;
}

}  // namespace

Screen ComposeMenuScreen(const Things& t, const std::optional<std::vector<uint8_t>>& charset) {
  Canvas screen = Frame(t);

  // A submenu with a bookmark set and a music card: the scroll pairs, the picture and the
  // export key disabled, the others enabled (image numbers, 1-based).
  const int images[] = {1, 5, 7, 3, 16, 19, 17, 12, 14, 22, 10};
  Toolbar(screen, t, images);

  Text(screen, charset, 8, 48, "Zentravolia", kHeading, true);
  using zv::operator""_z;
  Text(screen, charset, 328, 48, u8"Demoscene: partik, effektek"_z, kHeading, true);
  Text(screen, charset, 24, 5, "Sor :    16 /  120  ( 13%)", kPositionLine, true);

  // The list: six rows of 30 characters, the third selected.
  const std::string_view captions[] = {u8"Partik és csapatok"_z, u8"Plazma lépésről lépésre"_z,
                                       u8"A tűz effektus"_z,     u8"Alagút a semmibe"_z,
                                       u8"Forgó képek"_z,        u8"Interjú"_z};
  // Half the bar's width and the offset that centres the list vertically: six rows give k = 80, so
  // the rows start at y 152 and end at 247, in the middle of a space for sixteen.
  const int rows = 6, w = 4 * 23, k = 8 * (16 - rows);
  for (int r = 1; r <= rows; ++r) {
    const int top = k + 72 + 16 * (r - 1);
    // Every row has its own palette entry, 231 for the first, so one row can be highlighted
    // through the palette alone.
    screen.FillBox(301 - w, top, 348 + w, top + 15, static_cast<uint8_t>(kFirstMenuBar - 1 + r));
    const auto& caption = captions[r - 1];
    // Half a cell per byte centres the caption: 7 bytes start at x 297.
    Text(screen, charset, 325 - 4 * static_cast<int>(caption.size()), top, caption, kText, false);
  }

  // Marks as the bookmark screen shows them, numbered in the label colours.
  for (int n = 1; n <= 10; ++n) {
    const std::string number = std::to_string(n);
    // The two-digit 10 starts at 493 instead of 497, half a cell to the left, to stay centred over
    // its mark.
    Text(screen, charset, n == 10 ? 493 : 40 * n + 97, 272, number, static_cast<uint8_t>(kFirstLabel - 1 + n), true);
    // Marks 1, 4, 7 and 10 are shown switched on.
    screen.Draw(n % 3 == 1 ? t.radioOn : t.radioOff, 40 * n + 88, 288);
  }

  // Drawn last and masked, so the cursors lie over the rest and colour 0 lets it show through. The
  // edge shapes sit flush at x 624 and 0.
  screen.Draw(t.cursors[0], 330, 140, true);
  screen.Draw(t.cursors[1], 624, 180, true);
  screen.Draw(t.cursors[2], 0, 180, true);
  // Entry 233 belongs to the third row, which makes that one look selected.
  return {screen, Highlighted(t.palette, kFirstMenuBar + 2)};
}

Screen ComposeKeySheet(const Things& t, const std::optional<std::vector<uint8_t>>& charset) {
  using zv::operator""_z;
  Canvas screen = SubScreen(t, charset, u8"Segítség!, avagy mi mit csinál?"_z);
  auto key = [&](int image, int x, int y) { screen.Draw(t.buttons[image - 1], x, y); };
  // Enabled images; the number just below each is its disabled look, drawn 40 pixels lower.
  const int scroll[] = {2, 6, 8, 4};
  for (int i = 0; i < 4; ++i) {
    key(scroll[i], 88 + 40 * i, 84);
    key(scroll[i] - 1, 88 + 40 * i, 124);
  }
  Text(screen, charset, 264, 93, u8"Mozgás (ugye egyértelmű?)"_z, kText, true);
  Text(screen, charset, 264, 133, u8"Ez is, csak le van tiltva"_z, kText, true);
  struct Row {
    int image;
    std::string_view text;
  };
  const Row rows[] = {{16, u8"Visszalépés a menübe, aktív / nem az"_z},
                      {20, u8"Képkirajzolás (már ha van) (ON/OFF)"_z},
                      {18, u8"Állományba mentés"_z},
                      {14, u8"Könyvjelző beállítása (bővebben ott)"_z}};
  for (int i = 0; i < 4; ++i) {
    key(rows[i].image, 168, 164 + 40 * i);
    key(rows[i].image - 1, 208, 164 + 40 * i);
    // Nine pixels below the key's top edge, which centres 16-pixel text on a 33-pixel key.
    Text(screen, charset, 264, 173 + 40 * i, rows[i].text, kText, true);
  }
  // Keys this screen does not list, at the left: help, exit and the jukebox.
  key(12, 24, 164);
  key(11, 64, 164);
  key(10, 24, 204);
  key(9, 64, 204);
  key(22, 16, 244);
  key(21, 16, 284);
  // The viewer's toolbar on a long article in the middle of its text.
  const int images[] = {2, 6, 8, 4, 16, 20, 18, 12, 14, 21, 10};
  Toolbar(screen, t, images);
  // No menu bar appears here, so the palette goes out unchanged.
  return {screen, t.palette};
}

Screen ComposeSettingsScreen(const Things& t, const std::optional<std::vector<uint8_t>>& charset) {
  using zv::operator""_z;
  Canvas screen = SubScreen(t, charset, u8"Birizga rovat, azaz a beállítások"_z);
  Text(screen, charset, 48, 94, u8"Választható betűtípusaink:"_z, kFirstLabel, true);
  const std::string_view charsets[] = {u8"ASCII karakterkészlet"_z,  u8"Vorbel-féle charset"_z,
                                       u8"Középkori ihletésű"_z,     u8"Wing Commander-stílusú"_z,
                                       u8"A ZOZ.COM betűkészlete"_z, u8"Brindel advanced"_z};
  for (int n = 0; n < 6; ++n) {
    screen.Draw(n == 2 ? t.radioOn : t.radioOff, 40, 32 * n + 120);
    Text(screen, charset, 80, 32 * n + 126, charsets[n], static_cast<uint8_t>(kFirstLabel + 1 + n), true);
  }
  for (int i = 1; i <= 4; ++i) screen.Draw(i == 1 ? t.radioOn : t.radioOff, 280, 32 * i + 88);
  Text(screen, charset, 320, 126, u8"Háttérszín"_z, kBackgroundLabel, true);
  Text(screen, charset, 320, 158, u8"Fejléc színe"_z, kHeading, true);
  Text(screen, charset, 320, 190, u8"Írásszín"_z, kText, true);
  // The sample is painted in the first menu bar's entry, which the returned palette sets to the
  // highlight colour; its caption is therefore not opaque.
  screen.FillBox(320, 222, 432, 237, kFirstMenuBar);
  Text(screen, charset, 336, 222, u8"Menü színe"_z, kText, false);
  // The same values as the working palette's default background, so the sliders agree with the
  // colour on screen.
  const int background[] = {10, 0, 10};
  for (int s = 1; s <= 3; ++s) {
    const int top = 22 * s + 66, v = background[s - 1];
    // Two pixels per unit plus two: 10 fills x 480 to 501 and 0 still shows two pixels. At 63 the
    // bar would reach 607 and the track's box would be inverted, which FillBox ignores.
    screen.FillBox(480, top, 2 * v + 481, top + 12, kSliderBar);
    screen.FillBox(2 * v + 482, top, 607, top + 12, kSliderTrack);
    Text(screen, charset, 456, 22 * s + 65, std::string_view("RGB").substr(s - 1, 1),
         static_cast<uint8_t>(kSliderTrack + s - 1), true);
  }
  for (int j = 1; j <= 3; ++j) {
    // Only the diagonal is on, pairing each row with the column of the same letter.
    for (int p = 1; p <= 3; ++p) screen.Draw(p == j ? t.radioOn : t.radioOff, 32 * p + 480, 32 * j + 184);
    Text(screen, charset, 488, 32 * j + 190, std::string_view("RGB").substr(j - 1, 1),
         static_cast<uint8_t>(kSliderTrack + j), true);
  }
  Text(screen, charset, 520, 194, "R   G   B", kSliderTrack, true);
  const int images[] = {1, 5, 7, 3, 16, 19, 17, 11, 13, 21, 9};  // only the back key enabled
  Toolbar(screen, t, images);
  return {screen, Highlighted(t.palette, kFirstMenuBar)};
}

std::vector<uint8_t> PreviewPng(const Screen& shown, int scale) {
  const Canvas& screen = shown.pixels;
  zvdat::PcxImage image;
  image.width = screen.Width() * scale;
  image.height = screen.Height() * scale;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Integer division repeats each pixel: at scale 2, columns 6 and 7 both read column 3, so
      // edges stay sharp.
      image.pixels[static_cast<size_t>(y) * image.width + x] = screen.At(x / scale, y / scale);
    }
  }
  // Stretches 6-bit components to 8 bits, rounding down: 63 becomes 255 and 10 becomes 40. The
  // product is computed as int, so it does not overflow a byte.
  for (int i = 0; i < 768; ++i) image.palette[i] = static_cast<uint8_t>(shown.palette[i] * 255 / 63);
  return zvdat::EncodePng(image);
}

}  // namespace things
