// In-article pictures: the strip decoder fed block by block, clipping of pictures that break
// the table's limits, and the pictures on the viewer's pages, with their palette band.
#include <gtest/gtest.h>

#include "article_fixture.h"
#include "reader/inline_picture.h"
#include "reader/inline_picture_decoder.h"
#include "reader/menu_frame.h"

namespace {

using namespace articletest;

struct Decoded {
  std::vector<Bytes> strips;  // each a whole Image
  std::array<uint8_t, zv::kPictureBandBytes> palette{};
  int paletteBytes = 0, keptWidth = 0;
  bool done = false;
};

// Feeds `file` in pieces that end at the given offsets (and at its end).
Decoded Decode(const Bytes& file, int maxStrips, int maxWidth, std::vector<size_t> cuts = {}) {
  Decoded d;
  zv::InlinePictureDecoder decoder(maxStrips, maxWidth, [&](int j, const uint8_t* image, uint32_t bytes) {
    EXPECT_EQ(j, static_cast<int>(d.strips.size()) + 1);
    d.strips.emplace_back(image, image + bytes);
  });
  cuts.push_back(file.size());
  size_t at = 0;
  for (size_t cut : cuts) {
    decoder.Feed(file.data() + at, cut - at);
    at = cut;
  }
  decoder.Finish();
  d.palette = decoder.Palette();
  d.paletteBytes = decoder.PaletteBytes();
  d.keptWidth = decoder.KeptWidth();
  d.done = decoder.Done();
  return d;
}

// A PCX file from raw image bytes, as a picture editor may have coded it.
Bytes RawPcx(int w, int h, const Bytes& data, uint8_t paletteByte = 40) {
  Bytes f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
  f[8] = static_cast<uint8_t>(w - 1), f[9] = static_cast<uint8_t>((w - 1) >> 8);
  f[10] = static_cast<uint8_t>(h - 1), f[11] = static_cast<uint8_t>((h - 1) >> 8);
  for (uint8_t b : data) f.push_back(b);
  f.push_back(0x0C);
  for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(paletteByte + i % 3));
  return f;
}

uint8_t Pixel(const Bytes& strip, int x, int y) { return strip[4 + y * zv::ImageWidth(strip.data()) + x]; }

TEST(ArticlePictureDecoder, StripsAndPaletteOfAGradient) {
  Bytes file = zvdat::WritePcx(Gradient(64, 200));
  Decoded d = Decode(file, 13, 320);
  ASSERT_EQ(d.strips.size(), 13u);  // 200 rows: 12 strips of 16 and one of 8
  for (size_t j = 0; j < 13; ++j) {
    EXPECT_EQ(zv::ImageWidth(d.strips[j].data()), 64);
    EXPECT_EQ(zv::ImageHeight(d.strips[j].data()), j < 12 ? 16 : 8);
  }
  EXPECT_EQ(Pixel(d.strips[0], 0, 0), 160);
  EXPECT_EQ(Pixel(d.strips[2], 5, 3), 160 + (5 + 35) % 71);
  EXPECT_EQ(Pixel(d.strips[12], 63, 7), 160 + (63 + 199) % 71);
  EXPECT_TRUE(d.done);
  EXPECT_EQ(d.paletteBytes, 213);
  EXPECT_EQ(d.palette[3 * 70], 210);
  EXPECT_EQ(d.palette[3 * 70 + 2], 70);
}

TEST(ArticlePictureDecoder, BlockBoundariesAnywhereGiveTheSamePicture) {
  // Runs, the palette marker and the palette bytes all fall on a boundary at some cut.
  Bytes file = zvdat::WritePcx(Gradient(48, 40));
  Decoded whole = Decode(file, 13, 320);
  for (size_t cut = 1; cut < file.size(); ++cut) {
    Decoded split = Decode(file, 13, 320, {cut});
    ASSERT_EQ(split.strips, whole.strips) << cut;
    ASSERT_EQ(split.palette, whole.palette) << cut;
  }
  // A run whose marker is the last byte of a 4096-byte block and its value the next one's first.
  Bytes data(4096 - 128 - 1, 7);
  data.push_back(0xC3);  // a run of 3
  data.push_back(9);
  Bytes runFile = RawPcx(2, (4096 - 128 - 1 + 3) / 2, data);
  Decoded runs = Decode(runFile, 13, 320, {4096});
  Decoded runsWhole = Decode(runFile, 13, 320);
  EXPECT_EQ(runs.strips, runsWhole.strips);
  EXPECT_EQ(runs.palette, runsWhole.palette);
}

TEST(ArticlePictureDecoder, LiteralBytesAndColourOffset) {
  // 192 is a pixel of its own (index 96), 193 a run of one.
  Decoded d = Decode(RawPcx(4, 1, {192, 193, 5, 0, 100}), 13, 320);
  ASSERT_EQ(d.strips.size(), 1u);
  EXPECT_EQ(Pixel(d.strips[0], 0, 0), 96);
  EXPECT_EQ(Pixel(d.strips[0], 1, 0), 165);
  EXPECT_EQ(Pixel(d.strips[0], 2, 0), 160);
  EXPECT_EQ(Pixel(d.strips[0], 3, 0), 4);  // 100 + 160 - 256
  EXPECT_EQ(d.palette[0], 40);
  EXPECT_EQ(d.palette[2], 42);
}

TEST(ArticlePictureDecoder, PicturesBeyondTheLimitsAreClipped) {
  struct Case {
    const char* name;
    int w, h, maxStrips, maxWidth;
    size_t strips;
    int keptWidth, lastRows;
  };
  const Case cases[] = {
      {"wider than 320", 400, 32, 13, 320, 2, 320, 16},
      {"past the right edge", 200, 32, 13, 140, 2, 140, 16},
      {"taller than 208", 64, 300, 13, 320, 13, 64, 16},
      {"record shorter than the picture", 64, 200, 5, 320, 5, 64, 16},
      {"record taller than the picture", 64, 20, 13, 320, 2, 64, 4},
      {"a record of more than 13", 64, 300, 40, 320, 13, 64, 16},
  };
  for (const Case& c : cases) {
    Bytes file = zvdat::WritePcx(Gradient(c.w, c.h));
    Decoded d = Decode(file, c.maxStrips, c.maxWidth);
    ASSERT_EQ(d.strips.size(), c.strips) << c.name;
    EXPECT_EQ(d.keptWidth, c.keptWidth) << c.name;
    EXPECT_EQ(zv::ImageHeight(d.strips.back().data()), c.lastRows) << c.name;
    for (const Bytes& s : d.strips) EXPECT_EQ(s.size(), 4u + zv::ImageWidth(s.data()) * zv::ImageHeight(s.data()));
    // The kept pixels are the picture's own, and the palette after all its rows is found.
    EXPECT_EQ(Pixel(d.strips.back(), c.keptWidth - 1, 0), 160 + (c.keptWidth - 1 + 16 * (c.strips - 1)) % 71) << c.name;
    EXPECT_TRUE(d.done) << c.name;
    EXPECT_EQ(d.palette[3], 3) << c.name;
  }
}

TEST(ArticlePictureDecoder, ShortOrBrokenMembers) {
  // The member ends in strip 2: strip 1 whole, strip 2 handed over as far as it came.
  Bytes file = zvdat::WritePcx(Gradient(32, 64));
  Bytes cut(file.begin(), file.begin() + 128 + 32 * 20);
  Decoded d = Decode(cut, 13, 320);
  EXPECT_EQ(d.strips.size(), 2u);
  EXPECT_FALSE(d.done);
  EXPECT_EQ(d.paletteBytes, 0);
  // A header whose right edge lies left of its left edge: no picture, nothing read past it.
  Bytes bad = RawPcx(4, 4, Bytes(16, 1));
  bad[4] = 9;
  Decoded none = Decode(bad, 13, 320);
  EXPECT_TRUE(none.strips.empty());
  // A header shorter than 128 bytes.
  Decoded tiny = Decode(Bytes(20, 0), 13, 320);
  EXPECT_TRUE(tiny.strips.empty());
}

// An article of 400 lines in slot 7 with the pictures of `records`, each a gradient of the
// record's height.
struct PictureIssue : Issue {
  explicit PictureIssue(std::vector<std::pair<int, zv::PictureRecord>> recs, int width = 64)
      : Issue(400), records(recs) {
    for (auto& [n, r] : records) Add(std::to_string(n) + ".PCX", zvdat::WritePcx(Gradient(width, r.height * 16)));
  }
  std::function<void(zv::Zv17&)> Open(int16_t start, std::function<void(zv::Zv17&)> before = {}) const {
    return [=, this](zv::Zv17& z) {
      for (int n = 1; n <= zv::kPictures; ++n) z.content.pictureTable[n] = {};
      for (auto& [n, r] : records) z.content.pictureTable[n] = r;
      if (before) before(z);
      OpenArticle(start)(z);
    };
  }
  std::vector<std::pair<int, zv::PictureRecord>> records;
};

TEST(ArticlePicture, StripsLieOnTheRowsTheyCover) {
  PictureIssue issue({{3, {kArticleSlot, 13, 228, 40, 0}}});
  struct Case {
    int16_t top;
    int firstRow, lastRow;  // rows showing the picture; 0: none
  };
  const Case cases[] = {{212, 0, 0}, {213, 16, 16}, {228, 1, 13}, {220, 9, 16}, {240, 1, 1}, {241, 0, 0}};
  for (const Case& c : cases) {
    ArticleRun run(issue, "wait 50\n", issue.Open(c.top));
    for (int r = 1; r <= 16; ++r) {
      bool picture = c.firstRow && r >= c.firstRow && r <= c.lastRow;
      int y = 56 + 16 * r;
      int pictureRow = (c.top + r - 1 - 228) * 16;
      if (picture) {
        EXPECT_EQ(run.Shown(40, y), 160 + pictureRow % 71) << c.top << " row " << r;
        EXPECT_EQ(run.Shown(103, y + 15), 160 + (63 + pictureRow + 15) % 71) << c.top << " row " << r;
      } else {
        EXPECT_LT(run.Shown(40, y), 160) << c.top << " row " << r;
      }
      EXPECT_EQ(run.Shown(104, y + 3) == 0 || run.Shown(104, y + 3) == 255, true);
    }
    EXPECT_EQ(run.z->picture.loadedPicture, c.firstRow ? 3 : 0) << c.top;
  }
}

TEST(ArticlePicture, HighestMatchingNumberWinsAndBandStaysAsStored) {
  // Both meet lines 10-25; picture 5 is drawn. The order 3-2-1 leaves the band alone.
  PictureIssue issue({{2, {kArticleSlot, 4, 12, 0, 0}}, {5, {kArticleSlot, 4, 14, 300, 0}}});
  ArticleRun run(issue, "wait 50\n", issue.Open(10, [](zv::Zv17& z) { z.config.channelOrder = {3, 2, 1}; }));
  EXPECT_EQ(run.z->picture.loadedPicture, 5);
  EXPECT_EQ(run.Shown(300, 56 + 16 * 5), 160);
  EXPECT_LT(run.Shown(0, 56 + 16 * 3), 160);
  for (int k : {0, 1, 35, 70}) {
    std::array<uint8_t, 3> stored = {static_cast<uint8_t>(3 * k / 4), static_cast<uint8_t>(2 * k / 4),
                                     static_cast<uint8_t>(k / 4)};
    EXPECT_EQ(run.Dac(160 + k), stored) << k;
  }
}

TEST(ArticlePicture, DecodedOnceWhileScrollingAwayAndBack) {
  PictureIssue issue({{3, {kArticleSlot, 13, 90, 5, 0}}, {4, {kArticleSlot, 5, 390, 5, 0}}});
  ArticleRun back(issue, "key PgDn\nwait 20\nkey PgDn\nwait 20\nkey PgUp\nwait 20\nkey PgUp\nwait 20\n",
                  issue.Open(90));
  EXPECT_EQ(back.z->picture.loadedPicture, 3);
  EXPECT_EQ(back.z->picture.decodeCount, 1u);
  // Another picture in between replaces it: decoded again on the way back.
  ArticleRun replaced(issue,
                      "key End\nwait 20\nkey Home\nwait 20\nkey PgDn\nwait 20\nkey PgDn\nwait 20\nkey PgDn\nwait "
                      "20\nkey PgDn\nwait 20\nkey PgDn\nwait 20\nkey PgDn\nwait 20\n",
                      issue.Open(90));
  EXPECT_EQ(replaced.z->picture.loadedPicture, 3);
  EXPECT_EQ(replaced.z->picture.decodeCount, 3u);
}

TEST(ArticlePicture, NothingLeftOnTheHeapAfterClosing) {
  PictureIssue issue({{3, {kArticleSlot, 13, 90, 5, 0}}}, 320);
  ArticleRun run(issue, "key Esc\nwait 50\n", issue.Open(95));
  EXPECT_TRUE(run.returned);
  EXPECT_EQ(run.z->picture.loadedPicture, 0);
  EXPECT_EQ(run.pc->heap.BlocksInUse(), run.heapBefore);
}

TEST(ArticlePicture, LargeVersionAndTheWayBack) {
  PictureIssue issue({{3, {kArticleSlot, 13, 90, 5, 1}}});
  issue.Add("3NAGY.PCX", SolidPcx(640, 400));
  ArticleRun run(issue, "click left 250 360\nwait 100\nkey Space\nwait 100\n", issue.Open(95));
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.Shown(245, 350), kButtonBase + 20);  // the large-picture button is offered
  EXPECT_EQ(run.PositionLine(), "Sor :   110 /  400  ( 28%)");
  EXPECT_EQ(run.TextAt(328, 48, 2), "TI");
  EXPECT_EQ(run.Dac(160), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(run.Dac(161), (std::array<uint8_t, 3>{0, 0, 0}));  // 3/4, 2/4, 1/4 as stored
  EXPECT_EQ(run.Dac(164), (std::array<uint8_t, 3>{3, 2, 1}));
}

}  // namespace

namespace {

// The stored palette's entry 0 is only the default background: the reader's chosen one
// must survive the large picture as it survives every other screen.
TEST(ArticlePicture, BackgroundColourKeptAfterTheLargePicture) {
  PictureIssue issue({{3, {kArticleSlot, 13, 90, 5, 1}}});
  issue.Add("3NAGY.PCX", SolidPcx(640, 400));
  auto chosenBackground = [](zv::Zv17& z) {
    z.config.interfaceColours[0] = 50;
    z.config.interfaceColours[1] = 20;
    z.config.interfaceColours[2] = 5;
    z.config.channelOrder = {3, 2, 1};
    zv::SetBackground(z.pc, z.display, z.config, 0);
  };
  ArticleRun run(issue, "click left 250 360\nwait 100\nkey Space\nwait 100\n", issue.Open(95, chosenBackground));
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.TextAt(328, 48, 2), "TI");                     // back in the viewer
  EXPECT_EQ(run.Dac(0), (std::array<uint8_t, 3>{5, 20, 50}));  // through the channel order
}

}  // namespace

namespace {

// The click that closes the large picture belongs to it: the viewer, back with the mouse on
// the large-picture button, must not take the button still held as a click of its own.
TEST(ArticlePicture, ClickThatClosesTheLargePictureIsNotTakenAgain) {
  PictureIssue issue({{3, {kArticleSlot, 13, 90, 5, 1}}});
  issue.Add("3NAGY.PCX", SolidPcx(640, 400));
  ArticleRun run(issue, "click left 250 360\nwait 100\nclick left 400 200\nwait 300\n", issue.Open(95));
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(run.TextAt(328, 48, 2), "TI");
  EXPECT_EQ(run.PositionLine(), "Sor :   110 /  400  ( 28%)");
}

}  // namespace
