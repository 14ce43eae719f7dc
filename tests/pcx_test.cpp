// The toolkit's PCX writer and reader, and the issue's in-article pictures against their records.
#include "formats/pcx.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "zvdat/lib/archive_file.h"

namespace {

using zvdat::PcxImage;

PcxImage MakeImage(int w, int h, std::vector<uint8_t> pixels) {
  PcxImage image;
  image.width = w;
  image.height = h;
  image.pixels = std::move(pixels);
  for (int i = 0; i < 768; ++i) image.palette[i] = static_cast<uint8_t>(i * 7 + 3);
  return image;
}

int Word(const std::vector<uint8_t>& f, size_t at) { return f[at] | (f[at + 1] << 8); }

// The encoded scan-line bytes between the header and the palette marker.
std::vector<uint8_t> Data(const std::vector<uint8_t>& f) { return {f.begin() + 128, f.end() - 769}; }

TEST(Pcx, SmallPictureHeaderAndRoundTrip) {
  PcxImage image = MakeImage(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<uint8_t> f = zvdat::WritePcx(image);
  ASSERT_EQ(f.size(), 128u + 8 + 769);
  EXPECT_EQ(f[0], 0x0A);
  EXPECT_EQ(f[1], 5);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 8);
  EXPECT_EQ(Word(f, 4), 0);
  EXPECT_EQ(Word(f, 6), 0);
  EXPECT_EQ(Word(f, 8), 3);
  EXPECT_EQ(Word(f, 10), 1);
  EXPECT_EQ(f[65], 1);
  EXPECT_EQ(Word(f, 66), 4);
  EXPECT_EQ(f[f.size() - 769], 0x0C);
  EXPECT_TRUE(std::equal(image.palette.begin(), image.palette.end(), f.end() - 768));

  PcxImage back = zvdat::ReadPcx(f);
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
  EXPECT_EQ(back.palette, image.palette);
}

TEST(Pcx, OddWidthGetsOneFillBytePerLine) {
  // 3×2: each line is coded as 4 bytes, the reader gives back 3 pixels per row.
  PcxImage image = MakeImage(3, 2, {10, 11, 12, 13, 14, 15});
  std::vector<uint8_t> f = zvdat::WritePcx(image);
  EXPECT_EQ(Word(f, 8), 2);
  EXPECT_EQ(Word(f, 66), 4);
  EXPECT_EQ(Data(f), (std::vector<uint8_t>{10, 11, 12, 0, 13, 14, 15, 0}));
  PcxImage back = zvdat::ReadPcx(f);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(Pcx, RunCoding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> line;  // one scan line, even length
    std::vector<uint8_t> coded;
  };
  const std::vector<Case> cases = {
      {"plain bytes below C0h", {0, 1, 0xBF, 2}, {0, 1, 0xBF, 2}},
      {"C0h and above as runs of one", {0xC0, 0xC1, 0xFF, 5}, {0xC1, 0xC0, 0xC1, 0xC1, 0xC1, 0xFF, 5}},
      {"a pair", {7, 7, 8, 9}, {0xC2, 7, 8, 9}},
      {"a run of C0h", {0xC0, 0xC0, 0xC0, 0xC0}, {0xC4, 0xC0}},
      {"63 is the longest run", std::vector<uint8_t>(64, 3), {0xFF, 3, 3}},
      {"long runs split", std::vector<uint8_t>(130, 0xE0), {0xFF, 0xE0, 0xFF, 0xE0, 0xC4, 0xE0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcxImage image = MakeImage(static_cast<int>(c.line.size()), 1, c.line);
    std::vector<uint8_t> f = zvdat::WritePcx(image);
    EXPECT_EQ(Data(f), c.coded);
    EXPECT_EQ(zvdat::ReadPcx(f).pixels, c.line);
  }
}

TEST(Pcx, RunsStopAtLineEnds) {
  // Two rows of one value: a run per row, so a reader decoding row by row never overruns.
  PcxImage image = MakeImage(6, 2, std::vector<uint8_t>(12, 0xD0));
  EXPECT_EQ(Data(zvdat::WritePcx(image)), (std::vector<uint8_t>{0xC6, 0xD0, 0xC6, 0xD0}));
}

// A file as another program might have written it: our header with the size and bytes per
// line patched, then the given coded data and the palette.
std::vector<uint8_t> ForeignPcx(int w, int h, int bytes_per_line, const std::vector<uint8_t>& coded) {
  std::vector<uint8_t> f = zvdat::WritePcx(MakeImage(2, 1, {0, 0}));
  std::vector<uint8_t> out(f.begin(), f.begin() + 128);
  out[8] = static_cast<uint8_t>(w - 1);
  out[10] = static_cast<uint8_t>(h - 1);
  out[66] = static_cast<uint8_t>(bytes_per_line);
  out.insert(out.end(), coded.begin(), coded.end());
  out.insert(out.end(), f.end() - 769, f.end());
  return out;
}

TEST(Pcx, ReaderTakesOtherWritersLayouts) {
  struct Case {
    const char* what;
    int w, h, bytes_per_line;
    std::vector<uint8_t> coded, pixels;
  };
  const std::vector<Case> cases = {
      {"a run crossing the end of a line", 4, 2, 4, {0xC6, 9, 1, 2}, {9, 9, 9, 9, 9, 9, 1, 2}},
      {"two fill bytes per line", 4, 2, 6, {1, 2, 3, 4, 0xC2, 0, 5, 6, 7, 8, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"an empty run codes nothing", 2, 1, 2, {0xC0, 7, 3, 4}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcxImage image = zvdat::ReadPcx(ForeignPcx(c.w, c.h, c.bytes_per_line, c.coded));
    EXPECT_EQ(image.width, c.w);
    EXPECT_EQ(image.height, c.h);
    EXPECT_EQ(image.pixels, c.pixels);
  }
}

TEST(Pcx, RoundTripOfBusyPicture) {
  const int w = 320, h = 208;
  std::vector<uint8_t> pixels(w * h);
  uint32_t seed = 12345;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Stretches of noise, of constant values and of high bytes.
    int band = (i / 97) % 3;
    pixels[i] = band == 0   ? static_cast<uint8_t>(seed >> 24)
                : band == 1 ? static_cast<uint8_t>(0xC0 + (i / 500) % 64)
                            : static_cast<uint8_t>(i / 3000);
  }
  PcxImage image = MakeImage(w, h, pixels);
  PcxImage back = zvdat::ReadPcx(zvdat::WritePcx(image));
  EXPECT_EQ(back.width, w);
  EXPECT_EQ(back.height, h);
  EXPECT_EQ(back.pixels, pixels);
  EXPECT_EQ(back.palette, image.palette);
}

TEST(Pcx, ReaderRefusesDamagedFiles) {
  const std::vector<uint8_t> good = zvdat::WritePcx(MakeImage(4, 4, std::vector<uint8_t>(16, 1)));
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  cases.push_back({"too short", std::vector<uint8_t>(good.begin(), good.begin() + 300)});
  std::vector<uint8_t> f = good;
  f[0] = 0x0B;
  cases.push_back({"not ZSoft", f});
  f = good;
  f[3] = 4;
  cases.push_back({"4 bits", f});
  f = good;
  f[good.size() - 769] = 0;
  cases.push_back({"no palette marker", f});
  f = good;
  f[10] = 50;  // 51 rows claimed, 4 coded
  cases.push_back({"data ends early", f});
  f = good;
  f[8] = 0xFF;
  f[9] = 0xFF;
  cases.push_back({"huge width", f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(zvdat::ReadPcx(c.file), std::runtime_error);
  }
  EXPECT_THROW(zvdat::WritePcx(MakeImage(4, 4, std::vector<uint8_t>(15))), std::invalid_argument);
  EXPECT_THROW(zvdat::WritePcx(MakeImage(0, 4, {})), std::invalid_argument);
}

TEST(Pcx, PngShowsThePictureInItsColours) {
  // 3×2 with an odd width, so the fill byte of each scan line must not reach the PNG.
  PcxImage image = MakeImage(3, 2, {0, 1, 2, 200, 255, 7});
  std::vector<uint8_t> png = zvdat::PcxToPng(zvdat::WritePcx(image));
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[25], 3);  // colour type: palette

  png_image decoded{};
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()));
  decoded.format = PNG_FORMAT_RGB;
  ASSERT_EQ(decoded.width, 3u);
  ASSERT_EQ(decoded.height, 2u);
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(decoded));
  ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, rgb.data(), 0, nullptr));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rgb[3 * i + k], image.palette[3 * image.pixels[i] + k]);
  }
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// zvdat png on the built sample issue gives the in-article picture 18 as zv17 shows it on the
// page (its colours shifted into the band 160-230). The generator makes every in-article
// picture so that this and the standard reading (zv17b's, full screen) show the same colours.
TEST(IssuePictures, ZvdatPngConvertsAMemberOfTheIssue) {
  const std::string build = ZV_BUILD_DIR;
  const std::string out = testing::TempDir() + "zv_png_test.png";
  std::remove(out.c_str());
  const std::string command =
      "'" + build + "/tools/zvdat/zvdat' png '" + build + "/issue/ZV17.DAT' 18.PCX '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<uint8_t> png = ReadBytes(out);
  const std::vector<uint8_t> member = ReadBytes(build + "/issue/members/18.PCX");
  EXPECT_EQ(png, zvdat::EncodePng(zvdat::ReadPcxMember(member, zvdat::PictureRole::InArticle)));
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> file = ReadBytes(build + "/issue/members/" + std::to_string(n) + ".PCX");
    std::vector<std::string> warnings;
    const PcxImage inArticle = zvdat::ReadPcxMember(file, zvdat::PictureRole::InArticle, &warnings);
    const PcxImage standard = zvdat::ReadPcx(file);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_EQ(inArticle.width, standard.width);
    ASSERT_EQ(inArticle.pixels.size(), standard.pixels.size());
    for (size_t i = 0; i < standard.pixels.size(); ++i)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(inArticle.palette[3 * inArticle.pixels[i] + k], standard.palette[3 * standard.pixels[i] + k]) << i;
  }
  const std::string missing =
      "'" + build + "/tools/zvdat/zvdat' png '" + build + "/issue/ZV17.DAT' NOSUCH.PCX '" + out + "' 2>/dev/null";
  EXPECT_NE(std::system(missing.c_str()), 0);
  std::remove(out.c_str());
}

// Byte C0h where a count could stand: the readers take it as a pixel of that colour, the
// standard as an empty run; zvdat png shows an archive member as the readers do and a file of
// its own as the standard has it.
TEST(Pcx, ByteC0hAsTheReadersAndAsTheStandardReadIt) {
  std::vector<uint8_t> file = zvdat::WritePcx(MakeImage(2, 1, {5, 6}));
  ASSERT_EQ(file[128], 5);
  ASSERT_EQ(file[129], 6);
  file[128] = 0xC0;  // the two pixels C0h and 7, or an empty run of 7 and nothing after it
  file[129] = 7;
  EXPECT_EQ(zvdat::ReadPcx(file, zv::PcxC0::Pixel).pixels, (std::vector<uint8_t>{0xC0, 7}));
  EXPECT_THROW(zvdat::ReadPcx(file), std::runtime_error);

  const std::string dir = testing::TempDir(), zvdat = "'" + std::string(ZV_BUILD_DIR) + "/tools/zvdat/zvdat' png ";
  const std::string archive = dir + "zv_c0_test.dat", single = dir + "zv_c0_test.pcx";
  const std::string fromMember = dir + "zv_c0_member.png", fromFile = dir + "zv_c0_file.png";
  std::vector<uint8_t> dat = zvdat::BuildArchive({{"C0.PCX", file}});
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(dat.data()), static_cast<std::streamsize>(dat.size()));
  std::ofstream(single, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_EQ(std::system((zvdat + "'" + archive + "' C0.PCX '" + fromMember + "'").c_str()), 0);
  EXPECT_NE(std::system((zvdat + "'" + single + "' '" + fromFile + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(ReadBytes(fromMember), zvdat::PcxToPng(file, zv::PcxC0::Pixel));
  for (const std::string& f : {archive, single, fromMember, fromFile}) std::remove(f.c_str());
}

// The built in-article pictures against their records: n, height in strips, x.
TEST(IssuePictures, InArticlePicturesFitTheirRecords) {
  struct Record {
    int n, strips, x;
  };
  const Record records[] = {
      {1, 13, 0},   {2, 13, 477},  {3, 13, 5},    {4, 13, 233},  {5, 13, 3},  {6, 13, 492},  {7, 13, 485},
      {8, 13, 237}, {9, 13, 237},  {10, 13, 478}, {11, 13, 3},   {12, 12, 2}, {13, 12, 477}, {14, 13, 470},
      {15, 13, 1},  {16, 12, 494}, {17, 13, 240}, {18, 12, 317}, {19, 13, 3}, {20, 7, 160},
  };
  for (const Record& r : records) {
    const std::string path = std::string(ZV_BUILD_DIR) + "/issue/members/" + std::to_string(r.n) + ".PCX";
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "picture not built";
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PcxImage image = zvdat::ReadPcx(file);
    EXPECT_EQ((image.height + 15) / 16, r.strips);
    EXPECT_LE(image.width, 320);
    EXPECT_LE(image.height, 208);
    EXPECT_EQ(image.width % 2, 0);
    EXPECT_LE(r.x + image.width, 640);
    std::set<uint8_t> used(image.pixels.begin(), image.pixels.end());
    EXPECT_LE(*used.rbegin(), 70);
    // The in-article decoder takes no fill bytes: the coded line must be the row itself.
    EXPECT_EQ(file[66] | (file[67] << 8), image.width);
  }
}

}  // namespace
