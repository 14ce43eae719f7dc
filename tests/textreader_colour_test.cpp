// ZV17B's colour settings screen run headless, by keys and by mouse: what each class item, part
// and swatch changes, read back from the saved ZV17B.CFG.
#include <gtest/gtest.h>

#include <functional>

#include "host/headless/headless_host.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"

namespace {

using zv::CharClass;

// A line of the class list (rows 10-21) or the part list (rows 6-8) chosen by keys.
std::string Pick(int n) {
  std::string s = "key Home\n";
  if (n > 1) s += "key Down " + std::to_string(n - 1) + "\n";
  return s + "key Enter\nwait 20\n";
}
// A swatch chosen by keys from colour 0.
std::string Swatch(int colour) {
  std::string s;
  if (colour % 8) s += "key Down " + std::to_string(colour % 8) + "\n";
  if (colour >= 8) s += "key Right\n";
  return s + "key Enter\n";
}
std::string Click(int x, int y) { return "click left " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

using Change = std::function<void(zv::TextSettings&)>;

// Applies `f` to the attribute of every code of the classes `classes`.
Change ForClasses(std::initializer_list<CharClass> classes, std::function<uint8_t(uint8_t)> f) {
  std::vector<CharClass> list(classes);
  return [list, f](zv::TextSettings& s) {
    for (int c = 0; c < 256; ++c)
      for (CharClass k : list)
        if (zv::ClassOf(static_cast<uint8_t>(c)) == k) s.attributeTable[c] = f(s.attributeTable[c]);
  };
}
uint8_t Foreground(uint8_t a, int k) { return static_cast<uint8_t>((a & 0xF0) | k); }
uint8_t Background(uint8_t a, int k) { return static_cast<uint8_t>((a & 0x8F) | k << 4); }

TEST(TextReaderColours, ClassItemsPartsAndSwatches) {
  const std::string open = zvtr::PathTo(10) + zvtr::Choose(82);
  struct Case {
    std::string name, keys;
    Change change;
    bool leavesScreen = false;  // the keys themselves end the screen
  } cases[] = {
      {"capitals light red by mouse, Hungarian ones included", Click(57, 12) + Click(57, 7) + Click(30, 18),
       ForClasses({CharClass::Capital}, [](uint8_t a) { return Foreground(a, 12); })},
      {"blink on the small letters", Pick(2) + Pick(3),
       ForClasses({CharClass::Small}, [](uint8_t a) { return static_cast<uint8_t>(a ^ 0x80); })},
      {"blink twice restores", Pick(2) + Pick(3) + Pick(2) + Pick(3), [](zv::TextSettings&) {}},
      {"background by key stays in the left column", Pick(5) + Pick(1) + "key Right\nkey Down\nkey Right\nkey Enter\n",
       ForClasses({CharClass::Digit}, [](uint8_t a) { return Background(a, 1); })},
      {"background by mouse: the right column only moves the cursor",
       Pick(5) + Click(57, 6) + Click(30, 15) + "key Enter\n",
       ForClasses({CharClass::Digit}, [](uint8_t a) { return Background(a, 1); })},
      {"others with shades and blocks, code 0 left alone", Pick(11) + Pick(2) + Swatch(4),
       ForClasses({CharClass::Other, CharClass::Shade}, [](uint8_t a) { return Foreground(a, 4); })},
      {"one character from the chart", Pick(1) + "key Down 2\nkey Right\nkey Enter\n" + Pick(2) + Swatch(14),
       [](zv::TextSettings& s) { s.attributeTable['A'] = 14; }},
      {"code 0 from the chart changes nothing", Pick(1) + "key Enter\n" + Pick(2) + Swatch(14),
       [](zv::TextSettings&) {}},
      {"menu highlight", Pick(10) + Swatch(1), [](zv::TextSettings& s) { s.highlightColour = 1; }},
      {"header background", Pick(8) + Pick(1) + Swatch(4),
       [](zv::TextSettings& s) { s.attributeTable[260] = Background(s.attributeTable[260], 4); }},
      {"escape in the part list returns to the class list", Pick(2) + "key Esc\n" + Pick(6) + Pick(2) + Swatch(9),
       ForClasses({CharClass::Greek}, [](uint8_t a) { return Foreground(a, 9); })},
      {"escape in the chart leaves the screen", Pick(1) + "key Esc\n", [](zv::TextSettings&) {}, true},
  };
  for (const Case& c : cases) {
    zvtest::TempDir dir;
    zvtr::WriteIssue(dir, 30);
    // Leave the screen unless the case did, then save from menu 10.
    std::string script = open + c.keys + "wait 20\n" + (c.leavesScreen ? "" : "key Esc\nwait 20\n") + zvtr::Choose(85) +
                         zvtr::Dump(dir, "s.txt");
    zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), script, {"S", "N", "1"});
    zv::TextSettings want;
    want.monoMode = 0;
    zv::DefaultTextSettings(want);
    want.charsetNumber = 1;
    c.change(want);
    auto cfg = zvtest::ReadBytes(dir / "ZV17B.CFG");
    ASSERT_EQ(cfg.size(), 268u) << c.name;
    auto expect = zvtr::ConfigBytes(want);
    for (size_t i = 0; i < cfg.size(); ++i) EXPECT_EQ(cfg[i], expect[i]) << c.name << ", byte " << i;
  }
}

TEST(TextReaderColours, NewHighlightShowsInTheNextMenu) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 30);
  std::string script =
      zvtr::PathTo(10) + zvtr::Choose(82) + Pick(10) + Swatch(1) + "wait 20\nkey Esc\n" + zvtr::Dump(dir, "menu.txt");
  zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), script, {"S", "N", "1"});
  auto s = zvtr::ReadScreen(dir / "menu.txt");
  // "Színbeállítás" is still the marked line of menu 10, now by XOR with 10h.
  int row = 0;
  for (int y = 2; y <= 25 && !row; ++y)
    if (s.Find(y, zvtr::Table().entries[82].caption.view())) row = y;
  ASSERT_NE(row, 0);
  int x = s.Find(row, zvtr::Table().entries[82].caption.view());
  zv::TextSettings d;
  zv::DefaultTextSettings(d);
  EXPECT_EQ(s.Attr(x, row), d.attributeTable[s.Char(x, row)] ^ 0x10);
  EXPECT_EQ(s.Attr(x - 1, row), 0x10);
}

TEST(TextReaderColours, TheChosenPartStaysMarkedWhileItsColourIsPicked) {
  zvtest::TempDir dir;
  zvtr::WriteIssue(dir, 30);
  // "Nagybetűk", then "Előtérszín": the swatches take the keys.
  std::string script = zvtr::PathTo(10) + zvtr::Choose(82) + Pick(3) + Pick(2) + zvtr::Dump(dir, "picking.txt") +
                       "key Esc\n" + zvtr::Dump(dir, "back.txt") + Pick(3) + Pick(2) + Swatch(4) +
                       zvtr::Dump(dir, "done.txt");
  zv::RunHeadless(zv::Zv17bMain, zvtr::In(dir), script, {"S", "N", "1"});
  // Column 49 is a blank of attribute 0 in every row of the lists; the mark XORs in 50h.
  struct Case {
    const char* dump;
    int markedPart;  // row 6-8, 0 for none
    int markedClass;
  } cases[] = {{"picking.txt", 7, 12}, {"back.txt", 0, 12}, {"done.txt", 0, 12}};
  for (const Case& c : cases) {
    zvtr::Screen s = zvtr::ReadScreen(dir / c.dump);
    ASSERT_TRUE(s.ok) << c.dump;
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(s.Attr(49, row), row == c.markedPart ? 0x50 : 0) << c.dump << row;
    EXPECT_EQ(s.Attr(49, c.markedClass), 0x50) << c.dump;
  }
}

}  // namespace
