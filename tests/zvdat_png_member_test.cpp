// The toolkit's reading of a picture member against what the readers show: zv17's in-article
// pictures (the pixels where the strips lie and the colours of the picture band) and zv17b's
// 320 x 200 pictures, for members where the standard PCX reading shows something else. (zv17's
// full-screen loader: tests/gfx_pcx_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "article_fixture.h"
#include "pc/program.h"
#include "textreader/text_reader.h"
#include "textreader/text_viewer.h"

namespace {

using namespace articletest;

constexpr int kH = 40;  // 3 strips
constexpr int kX = 40, kTop = 228;
constexpr int kFirstRowY = 72;  // the page's first text row, where the picture starts at kTop

// The end of the writer's first `rows` rows of a w-pixel picture (its runs never cross rows).
size_t RowsEnd(const Bytes& file, int w, int rows) {
  zv::PcxRunDecoder runs;
  size_t at = 128;
  for (int done = 0; done < rows * (w + (w & 1));) done += runs.Feed(file[at++]).count;
  return at;
}

TEST(ZvdatPngMember, InArticleReadingIsWhatTheReaderShows) {
  struct Case {
    const char* name;
    int w;  // of the picture written
    void (*patch)(Bytes&);
    int width;         // of the reader's rows
    int shownRows;     // rows of the picture the reader draws (whole strips)
    int pixelRows;     // rows the member's data reaches
    int bandColours;   // colours of the band it gives
    const char* says;  // what the toolkit warns of; "" for nothing
  };
  const Case cases[] = {
      // The reader's rows are 37 pixels: each fill byte starts the next row, which slants, and
      // the band's colours are read 40 bytes early, from the pixel data.
      {"odd width", 37, [](Bytes&) {}, 37, kH, kH, 71, "rows of 37 pixels where the file's hold 38 bytes"},
      // Xmin 3: rows of 33 pixels.
      {"Xmin", 36, [](Bytes& b) { b[4] = 3; }, 33, kH, kH, 71, "rows of 33 pixels where the file's hold 36 bytes"},
      // Values past the band's 71: 100 wraps to colour 4, 90 lands on 250.
      {"beyond the band", 36, [](Bytes& b) { b[128] = 0xC2, b[129] = 100, b[130] = 90; }, 36, kH, kH, 71,
       "3 pixel(s) have values above 70"},
      // The data ends 5 pixels before the end of row 20: strips 1 and 2 are drawn, the rest of
      // strip 2 black.
      {"cut in the pixels", 36, [](Bytes& b) { b.resize(RowsEnd(b, 36, 20) - 5); }, 36, 32, 20, 0,
       "ends in row 20 of 40"},
      // The data whole, the band's colours cut after 30.
      {"cut in the palette", 36, [](Bytes& b) { b.resize(RowsEnd(b, 36, kH) + 1 + 90); }, 36, kH, kH, 30,
       "holds 30 of the 71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = zvdat::WritePcx(Gradient(c.w, kH));
    c.patch(file);
    std::vector<std::string> warnings;
    const zvdat::PcxImage read = zvdat::ReadPcxMember(file, zvdat::PictureRole::InArticle, &warnings);

    Issue issue(400);
    issue.Add("3.PCX", file);
    const zv::PictureRecord record{kArticleSlot, 3, kTop, kX, 0};
    ArticleRun run(issue, "wait 50\n", [&](zv::Zv17& z) {
      for (int n = 1; n <= zv::kPictures; ++n) z.content.pictureTable[n] = {};
      z.content.pictureTable[3] = record;
      OpenArticle(kTop)(z);
    });
    ASSERT_EQ(run.z->picture.loadedPicture, 3);

    ASSERT_EQ(read.width, c.width);
    ASSERT_EQ(read.height, kH);
    for (int y = 0; y < c.shownRows; ++y)
      for (int x = 0; x < read.width; ++x)
        ASSERT_EQ(run.Shown(kX + x, kFirstRowY + y), read.pixels[size_t(y) * read.width + x]) << x << "," << y;
    for (int y = c.pixelRows; y < kH; ++y)
      for (int x = 0; x < read.width; ++x) ASSERT_EQ(read.pixels[size_t(y) * read.width + x], 0) << x << "," << y;
    for (int k = 0; k < 71; ++k) {
      const uint8_t* rgb = &read.palette[3 * (160 + k)];
      if (k < c.bandColours) {
        const std::array<uint8_t, 3> dac = {uint8_t(rgb[0] / 4), uint8_t(rgb[1] / 4), uint8_t(rgb[2] / 4)};
        EXPECT_EQ(run.Dac(160 + k), dac) << k;
        if (c.w == c.width && c.w % 2 == 0) {  // rows as written: the band is the member's colours
          EXPECT_EQ(rgb[0], 3 * k) << k;
        }
      } else {
        EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0) << k;
      }
    }
    for (int i = 0; i < 256; ++i)
      if (i < 160 || i > 230) {
        EXPECT_EQ(read.palette[3 * i] | read.palette[3 * i + 1] | read.palette[3 * i + 2], 0) << i;
      }

    std::string said;
    for (const std::string& d : warnings) said += d + "\n";
    if (*c.says) {
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
  }
}

// zv17b shows member P.PCX of the archive in `dir`; the PC is kept as the picture waits for its key.
std::unique_ptr<zv::Pc> ShownByZv17b(const zvtest::TempDir& dir) {
  zv::PcOptions options;
  options.dosDirectory = dir.path();
  options.clockSeed = 1;
  auto pc = std::make_unique<zv::Pc>(options);
  std::string error;
  auto script = zv::ParseScript("wait 100\ntext /dev/null\n", error);
  zv::HeadlessHost host(*pc, std::move(*script));
  zv::RunProgram(*pc,
                 [](zv::Pc& p, const std::vector<std::string>&) {
                   auto r = std::make_unique<zv::TextReader>(p);
                   zv::OpenArchive(p, r->archive);
                   zv::ShowVgaPicture(zv::TextScreenOf(*r), r->archive, "P.PCX", true);
                 },
                 {});
  return pc;
}

// zv17b's pictures: rows from Xmin to Xmax rounded up to even, Ymin to Ymax of them, centred in
// 320 columns; zv17's loader reads the same member as 38 x 40 from column and row 0.
TEST(ZvdatPngMember, VgaReadingIsWhatTheTextModeReaderShows) {
  Bytes file = zvdat::WritePcx(Gradient(37, kH));
  file[4] = 2;  // Xmin: rows of 35 pixels and a fill byte
  file[6] = 3;  // Ymin: 37 rows
  zvtest::TempDir dir;
  zvtest::WriteBytes(dir / "ZV17.DAT", zvdat::BuildArchive({{"P.PCX", file}}));
  const std::unique_ptr<zv::Pc> pc = ShownByZv17b(dir);
  std::vector<std::string> warnings;
  const zvdat::PcxImage read = zvdat::ReadPcxMember(file, zvdat::PictureRole::Vga, &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("rows of 36 pixels where the file's hold 38 bytes"), std::string::npos) << warnings[0];
  ASSERT_EQ(read.width, 36);
  ASSERT_EQ(read.height, 37);
  const uint8_t* screen = pc->video.SegmentA000();
  const int x0 = (320 - read.width) / 2;
  for (int y = 0; y < read.height; ++y)
    for (int x = 0; x < read.width; ++x)
      ASSERT_EQ(screen[320 * y + x0 + x], read.pixels[size_t(y) * read.width + x]) << x << "," << y;
  EXPECT_EQ(screen[320 * read.height + x0], 0) << "below the picture";
  for (int i = 0; i < 768; ++i) EXPECT_EQ(pc->video.Dac()[i], read.palette[i] / 4) << i;
  const zvdat::PcxImage zv17 = zvdat::ReadPcxMember(file, zvdat::PictureRole::FullScreen);
  EXPECT_EQ(zv17.width, 38);
  EXPECT_EQ(zv17.height, 40);
}

// The full-screen reading of a member that ends early: no longer refused, the rest black, and
// the palette black, as the loaders leave the screen.
TEST(ZvdatPngMember, FullScreenReadingOfAShortMember) {
  Bytes file = zvdat::WritePcx(Gradient(37, kH));
  file.resize(RowsEnd(file, 37, 10));
  std::vector<std::string> warnings;
  const zvdat::PcxImage read = zvdat::ReadPcxMember(file, zvdat::PictureRole::FullScreen, &warnings);
  ASSERT_EQ(read.width, 38);
  ASSERT_EQ(read.height, kH);
  EXPECT_EQ(read.pixels[size_t(9) * read.width + 5], (5 + 9) % 71);
  EXPECT_TRUE(std::all_of(read.pixels.begin() + 10 * read.width, read.pixels.end(), [](uint8_t p) { return p == 0; }));
  EXPECT_TRUE(std::all_of(read.palette.begin(), read.palette.end(), [](uint8_t p) { return p == 0; }));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("ends in row 11 of 40"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("the whole picture black"), std::string::npos) << warnings[1];
  // What is no picture at all is still refused.
  EXPECT_THROW(zvdat::ReadPcxMember(Bytes(file.begin(), file.begin() + 100), zvdat::PictureRole::InArticle),
               std::runtime_error);
  Bytes reversed = zvdat::WritePcx(Gradient(37, kH));
  reversed[4] = 200;  // Xmin right of Xmax
  EXPECT_THROW(zvdat::ReadPcxMember(reversed, zvdat::PictureRole::InArticle), std::runtime_error);
}

}  // namespace
