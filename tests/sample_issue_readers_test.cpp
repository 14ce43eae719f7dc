// The built sample issue in both readers: every article opens from its menu by keys and shows
// its first lines, and three pages with pictures (left, right, centre) are photographed into
// <build>/screens, as are zv17b's pictures and the two credits pictures. Fails while the issue is
// not built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/content_table.h"
#include "content/text_content.h"
#include "formats/pcx.h"
#include "gfx/text.h"
#include "host/common/png_writer.h"
#include "host/headless/headless_host.h"
#include "pc/pc.h"
#include "reader/zv17.h"
#include "test_support.h"
#include "textreader/text_viewer.h"
#include "textreader/zv17b.h"
#include "textreader_fixture.h"
#include "zvdat/lib/archive_file.h"

namespace {

const std::filesystem::path kArchive = std::filesystem::path(ZV_BUILD_DIR) / "issue" / "ZV17.DAT";
const std::filesystem::path kScripts = std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "scripts";
const std::filesystem::path kScreens = std::filesystem::path(ZV_BUILD_DIR) / "screens";

bool IsArticle(zv::EntryKind kind) { return kind == zv::EntryKind::Article || kind == zv::EntryKind::ArticleNoExport; }
bool IsArticle(zv::TextEntryKind kind) {
  return kind == zv::TextEntryKind::Article || kind == zv::TextEntryKind::ArticleNoExport;
}

// The member a zv17b entry opens as an article, or "" for an entry of another kind.
std::string TextModeArticle(const zv::TextContentEntry& e) {
  if (e.kind == zv::TextEntryKind::ArticleWithSuffix) return e.target.str() + "1";
  return IsArticle(e.kind) ? e.target.str() : "";
}

constexpr int kPageRows = 16;  // text rows on a page of the graphical reader

// The position line above a page from `topLine` of an article of `count` lines: the last line
// shown and the count in fields of four, the share shown so far in whole percent (a half up) in a
// field of three.
std::string PositionLine(int topLine, int count) {
  const int last = std::min(topLine + kPageRows - 1, count);
  char text[64];
  std::snprintf(text, sizeof text, "Sor :  %4d / %4d  (%3d%%)", last, count, (200 * last + count) / (2 * count));
  return text;
}

uint32_t At(const zv::Frame& f, int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; }

// Checks that `text` (ZOZ-2) stands at (x, y) of the shot in the glyphs of `font`: in every cell
// of a character that is not a blank, ink pixels in one colour and the others in another. Blank
// cells are not looked at, since a picture may lie over them.
void ExpectTextInShot(const zv::Frame& f, const zvdat::Bytes& font, int x, int y, std::string_view text,
                      const std::string& what) {
  bool haveInk = false, haveGround = false;
  uint32_t ink = 0, ground = 0;
  int wrong = 0;
  for (size_t i = 0; i < text.size() && x + 8 * static_cast<int>(i) + 7 < f.width; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == ' ') continue;
    for (int gy = 0; gy < 16; ++gy)
      for (int gx = 0; gx < 8; ++gx) {
        bool on = font[c * 16u + gy] & (0x80 >> gx);
        uint32_t p = At(f, x + 8 * static_cast<int>(i) + gx, y + gy);
        bool& have = on ? haveInk : haveGround;
        uint32_t& colour = on ? ink : ground;
        if (!have) {
          have = true;
          colour = p;
        }
        wrong += p != colour;
      }
  }
  EXPECT_EQ(wrong, 0) << what << " at " << x << "," << y;
  if (haveInk && haveGround) {
    EXPECT_NE(ink, ground) << what;
  }
}

// Script lines that move a menu's highlight from row 1 to row `row` and choose it; keys one by
// one with a pause, so that none waits behind another.
std::string ChooseRow(int row) {
  std::string s = "key Home\nwait 20\n";
  for (int r = 1; r < row; ++r) s += "key Down\nwait 20\n";
  return s + "key Enter\nwait 300\n";
}

// The row of `slot` in its menu: its place among the slots of that menu, in slot order.
int RowOf(const zv::ContentTable& table, int slot) {
  int row = 0;
  for (int s = 1; s <= slot; ++s) row += table.slots[s].menu == table.slots[slot].menu;
  return row;
}

// The ZV17 keys from menu 1 into menu m, through the submenu rows of its ancestors.
std::string Zv17PathTo(const zv::ContentTable& table, uint8_t m) {
  if (m == 1) return {};
  uint8_t parent = table.menuParent[m];
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    if (e.menu == parent && e.kind == zv::EntryKind::Submenu && zv::MenuNumber(e.target.view()) == m)
      return Zv17PathTo(table, parent) + ChooseRow(RowOf(table, s));
  }
  ADD_FAILURE() << "no row leads to menu " << int{m};
  return {};
}

// A page of an article with its picture, shot by a script.
struct PicturePage {
  const char* shot;
  int picture;
  int topLine;
};

class SampleIssueReaders : public ::testing::Test {
 protected:
  // Runs the script (its shots go to the screens directory) and checks each page: its text rows
  // as the article holds them, and its picture whole on its lines.
  void ExpectPicturePages(const char* scriptName, const std::vector<PicturePage>& pages);
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kArchive)) << kArchive << " is missing (the build makes it: target issue_dat)";
    archive = zvdat::ReadArchive(kArchive);
    zv::BuildContentTable(table);
    std::filesystem::copy_file(kArchive, dos / "ZV17.DAT");
    const auto* charset = archive.Find("ZVCHARS2.DAT");  // the graphical reader's charset by default
    ASSERT_NE(charset, nullptr);
    font = archive.MemberBytes(*charset);
    font.resize(zv::kFontTableBytes);
  }
  std::vector<std::string> Lines(std::string_view member) const {
    const auto* e = archive.Find(member);
    return e ? zvdat::ArticleLines(archive.MemberBytes(*e)) : std::vector<std::string>{};
  }
  zv::PcOptions Options() const {
    zv::PcOptions o;
    o.dosDirectory = dos.path();
    o.adlib = false;
    o.clockSeed = 1;
    return o;
  }
  // The run ended the normal way and said nothing of a failure.
  static void ExpectCleanExit(const zv::HeadlessRun& run, const std::string& what) {
    EXPECT_TRUE(run.errors.empty()) << what << ": " << run.errors.front();
    EXPECT_FALSE(run.result.endedByHost) << what;
    EXPECT_EQ(run.result.exitCode, 0) << what << run.console << run.standardError;
    EXPECT_EQ(run.standardError, "") << what;
  }

  zvdat::ArchiveListing archive;
  zv::ContentTable table;
  zvtest::TempDir dos;
  zvdat::Bytes font;
};

TEST_F(SampleIssueReaders, EveryArticleOpensInTheGraphicalReader) {
  zvtest::TempDir out;
  int opened = 0;
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = table.slots[s];
    if (!IsArticle(e.kind)) continue;
    const std::string what = "slot " + std::to_string(s) + " " + e.target.str();
    const std::vector<std::string> lines = Lines(e.target.view());
    ASSERT_FALSE(lines.empty()) << what;
    const std::filesystem::path shot = out / ("slot" + std::to_string(s) + ".png");
    // The cursor goes down to the bottom bar, off the text, before the shot.
    std::string script = "wait 500\nkey Space\nwait 300\n" + Zv17PathTo(table, e.menu) + ChooseRow(RowOf(table, s)) +
                         "wait 200\nmove 400 395\nwait 50\nshot " + shot.string() + "\nkey Esc\nwait 300\nquit\n";
    auto run = zv::RunHeadless(zv::Zv17Main, Options(), script);
    ExpectCleanExit(run, what);
    EXPECT_NE(run.console.find("Exiting..."), std::string::npos) << what << run.console;
    zv::Frame f;
    ASSERT_TRUE(zv::ReadPng(shot.string(), f)) << what;
    ASSERT_EQ(f.width, 640) << what;
    ASSERT_EQ(f.height, 400) << what;
    // The first two lines in text rows 1 and 2, the position line above, the title in the header.
    ExpectTextInShot(f, font, 0, 72, lines[0], what + " line 1");
    if (lines.size() > 1) ExpectTextInShot(f, font, 0, 88, lines[1], what + " line 2");
    ExpectTextInShot(f, font, 24, 5, PositionLine(1, static_cast<int>(lines.size())), what + " position");
    ExpectTextInShot(f, font, 328, 48, e.title.view(), what + " title");
    ++opened;
  }
  EXPECT_EQ(opened, 46);
}

TEST_F(SampleIssueReaders, EveryArticleOpensInTheTextModeReader) {
  zv::TextContentTable text;
  zv::BuildTextContentTable(text);
  int opened = 0;
  for (int s = 1; s <= 100; ++s) {
    const zv::TextContentEntry& e = text.entries[s];
    const std::string member = TextModeArticle(e);
    if (member.empty()) continue;
    const std::string what = "entry " + std::to_string(s) + " " + member;
    const std::vector<std::string> lines = Lines(member);
    ASSERT_FALSE(lines.empty()) << what;
    // Colour, no VGA; the charset question answered with the adapter's own font.
    std::string script = "key 0\nwait 100\nmove 80 1\nwait 20\n" + zvtr::PathTo(e.menu) + zvtr::Choose(s) +
                         zvtr::Dump(dos, "page.txt") + "key Esc\nwait 50\nquit\n";
    auto run = zv::RunHeadless(zv::Zv17bMain, Options(), script, {"S", "N"});
    ExpectCleanExit(run, what);
    zvtr::Screen screen = zvtr::ReadScreen(dos / "page.txt");
    ASSERT_TRUE(screen.ok) << what;
    // Rows 2 to 24 hold the article's first 23 lines, each padded with blanks to 80 columns.
    for (int row = 2; row <= 24; ++row) {
      size_t n = static_cast<size_t>(row - 2);
      std::string expected = n < lines.size() ? lines[n] : "";
      expected.resize(80, ' ');
      EXPECT_EQ(screen.Row(row), expected) << what << " row " << row;
      if (screen.Row(row) != expected) break;  // one wrong row says enough of this page
    }
    EXPECT_NE(screen.Find(25, "Sor:"), 0) << what;
    ++opened;
  }
  EXPECT_EQ(opened, 46);
}

// The script's shots sent to `dir`.
std::string ScriptInto(const std::filesystem::path& script, const std::filesystem::path& dir) {
  std::ifstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("shot ", 0) == 0) line = "shot " + (dir / line.substr(5)).string();
    out += line + "\n";
  }
  return out;
}

void SampleIssueReaders::ExpectPicturePages(const char* scriptName, const std::vector<PicturePage>& pages) {
  const std::filesystem::path script = kScripts / scriptName;
  ASSERT_TRUE(std::filesystem::exists(script));
  std::filesystem::create_directories(kScreens);
  auto run = zv::RunHeadless(zv::Zv17Main, Options(), ScriptInto(script, kScreens));
  ExpectCleanExit(run, scriptName);
  EXPECT_NE(run.console.find("Exiting..."), std::string::npos) << run.console;
  for (const PicturePage& page : pages) {
    const zv::PictureRecord& r = table.pictureTable[page.picture];
    const zv::ContentEntry& e = table.slots[r.slot];
    const std::string what = page.shot;
    ASSERT_TRUE(page.topLine <= r.first && r.first + r.height - 1 <= page.topLine + kPageRows - 1) << what;
    zv::Frame f;
    ASSERT_TRUE(zv::ReadPng((kScreens / page.shot).string(), f)) << what;
    ASSERT_EQ(f.width, 640) << what;
    const std::vector<std::string> lines = Lines(e.target.view());
    ASSERT_GE(lines.size(), static_cast<size_t>(page.topLine + 15)) << what;
    ExpectTextInShot(f, font, 24, 5, PositionLine(page.topLine, static_cast<int>(lines.size())), what + " position");
    for (int row = 1; row <= kPageRows; ++row)
      ExpectTextInShot(f, font, 0, 56 + 16 * row, lines[static_cast<size_t>(page.topLine + row - 2)],
                       what + " row " + std::to_string(row));
    // The picture whole, on the rows of its lines: its pixels map through one colour per palette
    // index, so no ink, cursor or other row lies over it, and it has colours enough to be the picture.
    const int top = 56 + 16 * (r.first - page.topLine + 1);
    const auto* member = archive.Find(std::to_string(page.picture) + ".PCX");
    ASSERT_NE(member, nullptr) << what;
    zvdat::PcxImage image = zvdat::ReadPcx(archive.MemberBytes(*member));
    std::map<uint8_t, uint32_t> colourOf;
    std::set<uint32_t> colours;
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        uint8_t index = image.pixels[static_cast<size_t>(y) * image.width + x];
        uint32_t p = At(f, r.x + x, top + y);
        auto [it, added] = colourOf.emplace(index, p);
        wrong += it->second != p;
        colours.insert(p);
      }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_GE(colours.size(), 8u) << what;
  }
}

TEST_F(SampleIssueReaders, PagesWithPicturesLeftRightAndCentre) {
  ExpectPicturePages("article_pictures.txt", {{"article_atlantis_left.png", 3, 89},
                                              {"article_vampire_right.png", 10, 37},
                                              {"article_cucc_centre.png", 17, 33}});
}

// The centred pictures, with text in the bands on both sides.
TEST_F(SampleIssueReaders, PagesWithTextBothSidesOfACentredPicture) {
  ExpectPicturePages("article_centred.txt", {{"article_centred_8.png", 8, 1},
                                             {"article_centred_4.png", 4, 287},
                                             {"article_centred_9.png", 9, 1},
                                             {"article_centred_20.png", 20, 4}});
}

// Puts a screenshot into <build>/screens whole: written beside its name, then renamed over it, so
// that two runs at once never see each other's half-written file.
void PublishScreen(const std::vector<uint8_t>& png, const std::string& name) {
  std::filesystem::create_directories(kScreens);
  const std::filesystem::path part = kScreens / (name + "." + std::to_string(::getpid()) + ".part");
  zvtest::WriteBytes(part, png);
  std::filesystem::rename(part, kScreens / name);
}

// Each picture zv17b shows with K, shot through the viewer: the picture's own pixels where it lies,
// and black everywhere else on the 320x200 screen (the screen's fill is the picture's colour 0),
// so no band of some other colour frames or underlines it.
TEST_F(SampleIssueReaders, TextModePicturesStandOnBlack) {
  std::filesystem::create_directories(kScreens);
  zv::TextContentTable text;
  zv::BuildTextContentTable(text);
  int shown = 0;
  for (int s = 1; s <= 100; ++s) {
    const zv::TextContentEntry& e = text.entries[s];
    const std::string member = TextModeArticle(e);
    if (member.empty()) continue;
    const std::string picture(zv::PictureOfArticle(member));
    if (picture.empty()) continue;
    const std::string what = member + " " + picture;
    const std::string name = "zv17b_picture_" + picture.substr(0, picture.find('.')) + ".png";
    const std::filesystem::path shot = dos / name;
    // Colour, VGA, charset 1; the title picture first, then the article and its picture.
    std::string script = "wait 100\nkey Space\nwait 100\n" + zvtr::PathTo(e.menu) + zvtr::Choose(s) +
                         "key K\nwait 100\nshot " + shot.string() + "\nkey Space\nwait 100\nkey Esc\nwait 50\nquit\n";
    auto run = zv::RunHeadless(zv::Zv17bMain, Options(), script, {"S", "V", "1"});
    ExpectCleanExit(run, what);
    zv::Frame f;
    ASSERT_TRUE(zv::ReadPng(shot.string(), f)) << what;
    ASSERT_EQ(f.width, 320) << what;
    ASSERT_EQ(f.height, 200) << what;
    const auto* pcx = archive.Find(picture);
    ASSERT_NE(pcx, nullptr) << what;
    zvdat::PcxImage image = zvdat::ReadPcx(archive.MemberBytes(*pcx));
    const int x0 = (320 - image.width) / 2;
    std::map<uint8_t, uint32_t> colourOf;
    int wrong = 0, notBlack = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        uint32_t p = At(f, x, y) & 0xFFFFFF;
        if (x < x0 || x >= x0 + image.width || y >= image.height) {
          notBlack += p != 0;
          continue;
        }
        auto [it, added] = colourOf.emplace(image.pixels[static_cast<size_t>(y) * image.width + (x - x0)], p);
        wrong += it->second != p;
      }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_EQ(notBlack, 0) << what;
    EXPECT_GE(colourOf.size(), 8u) << what;
    PublishScreen(zvtest::ReadBytes(shot), name);
    ++shown;
  }
  EXPECT_EQ(shown, 5);
}

// The credits pictures, which no menu row of this issue opens, as the toolkit reads them.
TEST_F(SampleIssueReaders, CreditsPicturesArePhotographed) {
  std::filesystem::create_directories(kScreens);
  for (const char* name : {"SCROLL2", "SCROLL3"}) {
    const auto* member = archive.Find(std::string(name) + ".PCX");
    ASSERT_NE(member, nullptr) << name;
    zvdat::PcxImage image = zvdat::ReadPcxMember(archive.MemberBytes(*member));
    EXPECT_EQ(image.width, 640) << name;
    EXPECT_EQ(image.height, 400) << name;
    PublishScreen(zvdat::EncodePng(image), "credits_" + std::string(name) + ".png");
  }
}

}  // namespace
