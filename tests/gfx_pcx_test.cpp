// The PCX loader on archives built by the toolkit: mode choice and centring, the run counter
// across blocks and rows, grey conversion, the palette while shown and the keyboard flush, and
// the toolkit reading a member as the loader shows it.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "archive/archive.h"
#include "formats/pcx.h"
#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/pcx_picture.h"
#include "pc/pc.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace {

// Presses Enter once the picture's palette is up, keeping a copy of what the DAC held then.
struct KeyWhenShown : zv::HostLink {
  zv::Pc* pc = nullptr;
  std::array<uint8_t, 768> dac{};
  int idles = 0;
  bool pressed = false;   // one key per picture
  bool sawBlack = false;  // the loader blacks the palette before drawing
  void Idle(int64_t deadline) override {
    const uint8_t* d = pc->video.Dac();
    bool lit = std::any_of(d, d + 768, [](uint8_t v) { return v != 0; });
    if (!lit) sawBlack = true;
    if (!pressed && ((sawBlack && lit) || ++idles > 2000)) {
      pressed = true;
      std::copy(d, d + 768, dac.begin());
      pc->keyboard.Push(13, 28);
    }
    pc->AdvanceTo(deadline == zv::kNoDeadline ? pc->Now() + 1'000'000 : std::max(deadline, pc->Now() + 1));
  }
};

struct PcxFixture : ::testing::Test {
  zvtest::TempDir dir;
  zv::Archive archive;
  zv::Display display;
  zv::Mouse mouse;
  KeyWhenShown host;
  std::unique_ptr<zv::Pc> pc;

  void Open(const std::vector<zvdat::Member>& members) {
    zvdat::WriteFileAtomic(dir / "ZV17.DAT", zvdat::BuildArchive(members));
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    pc = std::make_unique<zv::Pc>(o);
    host.pc = pc.get();
    pc->AttachHost(&host);
    ASSERT_EQ(zv::OpenArchive(*pc, archive), zv::ArchiveStatus::Ok);
  }
  // Returns the exit code when the loader ended the program, -1 when it returned.
  int Show(std::string_view name, bool colour, uint8_t& mode) {
    host.pressed = false;
    host.sawBlack = false;
    host.idles = 0;
    try {
      zv::ShowPicture(*pc, display, archive, mouse, name, colour, mode, [this] { shutdownRan = true; });
    } catch (const zv::HaltException& h) {
      return h.code;
    }
    return -1;
  }
  bool shutdownRan = false;
};

zvdat::PcxImage Picture(int w, int h) {
  zvdat::PcxImage p;
  p.width = w;
  p.height = h;
  p.pixels.resize(size_t(w) * h);
  for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>(1 + i % 200);
  for (int i = 0; i < 768; ++i) p.palette[i] = static_cast<uint8_t>(i % 256);
  return p;
}

// A hand-made member: header with Xmax/Ymax, the given encoded bytes, marker and palette.
zvdat::Bytes RawPcx(int xmax, int ymax, const zvdat::Bytes& data, const std::array<uint8_t, 768>& palette) {
  zvdat::Bytes b;
  b.reserve(128 + data.size() + 1 + palette.size());
  b.resize(128, 0);
  b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
  b[8] = static_cast<uint8_t>(xmax), b[9] = static_cast<uint8_t>(xmax >> 8);
  b[10] = static_cast<uint8_t>(ymax), b[11] = static_cast<uint8_t>(ymax >> 8);
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(0x0C);
  b.insert(b.end(), palette.begin(), palette.end());
  return b;
}

TEST(PictureModeFor, ChoosesByTheEvenedRowAndTheHeight) {
  struct Case {
    int w, h;
    uint8_t mode;
    int x0;
  };
  for (const Case& c : {Case{640, 400, 2, 0}, Case{640, 480, 3, 0}, Case{320, 200, 1, 0}, Case{300, 200, 1, 10},
                        Case{400, 300, 2, 120}, Case{320, 320, 1, 0}, Case{320, 321, 2, 160}, Case{322, 100, 2, 159}}) {
    EXPECT_EQ(zv::PictureModeFor(c.w, c.h), c.mode) << c.w << "x" << c.h;
    EXPECT_EQ(zv::PictureX0(c.mode, c.w), c.x0) << c.w << "x" << c.h;
  }
}

TEST_F(PcxFixture, PicturesLandCentredInTheirMode) {
  struct Case {
    int w, h;
    uint8_t mode;
    zv::VideoMode video;
    int x0, stride;
  };
  const Case cases[] = {
      {640, 400, 2, zv::VideoMode::Vbe640x400, 0, 640},   {640, 480, 3, zv::VideoMode::Vbe640x480, 0, 640},
      {320, 200, 1, zv::VideoMode::Vga320x200, 0, 320},   {300, 200, 1, zv::VideoMode::Vga320x200, 10, 320},
      {400, 300, 2, zv::VideoMode::Vbe640x400, 120, 640}, {319, 10, 1, zv::VideoMode::Vga320x200, 0, 320}};
  std::vector<zvdat::Member> members;
  for (const Case& c : cases)
    members.push_back(
        {"P" + std::to_string(c.w) + "_" + std::to_string(c.h) + ".PCX", zvdat::WritePcx(Picture(c.w, c.h))});
  Open(members);
  for (const Case& c : cases) {
    uint8_t mode = 0;
    ASSERT_EQ(Show("P" + std::to_string(c.w) + "_" + std::to_string(c.h) + ".PCX", true, mode), -1);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(pc->video.Mode(), c.video);
    const uint8_t* vram = pc->video.Vram();
    auto expected = Picture(c.w, c.h);
    int last = c.h - 1;
    EXPECT_EQ(vram[c.x0], expected.pixels[0]) << c.w;
    EXPECT_EQ(vram[last * c.stride + c.x0 + c.w - 1], expected.pixels[size_t(last) * c.w + c.w - 1]) << c.w;
    if (c.x0 > 0) {
      EXPECT_EQ(vram[c.x0 - 1], 0) << c.w;
    }
    // Shown in its own colours, black again afterwards.
    EXPECT_EQ(host.dac[150], 150 / 4);
    EXPECT_TRUE(std::all_of(pc->video.Dac(), pc->video.Dac() + 768, [](uint8_t v) { return v == 0; }));
  }
}

TEST_F(PcxFixture, RunsCrossBlocksAndRowsAndC0IsALiteral) {
  // Rows of 40 (Xmax 39). The data puts a count byte as the 4,096th byte of the member, and
  // runs that cross row ends.
  std::array<uint8_t, 768> palette{};
  zvdat::Bytes data;
  const int filler = 4096 - 128 - 1;  // literal pixels before the count byte
  for (int i = 0; i < filler; ++i) data.push_back(static_cast<uint8_t>(1 + i % 100));
  data.push_back(0xC6);                        // last byte of the first block: a run of 6...
  data.push_back(0x55);                        // ...of 55h, in the next block
  data.push_back(0xC0);                        // a literal C0h
  data.push_back(0xC1), data.push_back(0xC0);  // a one-byte run of C0h
  int pixels = filler + 6 + 1 + 1;
  while (pixels % 40) data.push_back(7), ++pixels;
  Open({{"RUNS.PCX", RawPcx(39, pixels / 40 - 1, data, palette)}});
  uint8_t mode = 1;  // already in mode 1: no mode set, drawn over what is there
  pc->video.BiosSetMode(0x13);
  ASSERT_EQ(Show("RUNS.PCX", true, mode), -1);
  // 40-pixel rows in mode 1 at X0 = 140, 320 bytes a row.
  auto at = [&](int p) { return pc->video.Vram()[(p / 40) * 320 + 140 + p % 40]; };
  for (int i = 0; i < filler; i += 997) EXPECT_EQ(at(i), 1 + i % 100);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at(filler + i), 0x55) << i;
  EXPECT_EQ(at(filler + 6), 0xC0);
  EXPECT_EQ(at(filler + 7), 0xC0);
}

TEST_F(PcxFixture, GreyRoundsToTheNearestAndTheKeysAreFlushed) {
  auto p = Picture(16, 16);
  const std::array<std::array<uint8_t, 3>, 4> colours{{{10, 20, 31}, {10, 20, 32}, {40, 80, 130}, {40, 80, 131}}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) p.palette[3 * (1 + i) + k] = colours[i][k];
  Open({{"GREY.PCX", zvdat::WritePcx(p)}});
  pc->keyboard.Push('a', 30);
  pc->keyboard.Push(0, 72);
  uint8_t mode = 0;
  ASSERT_EQ(Show("GREY.PCX", false, mode), -1);
  // Grey 20, 21, 83, 84 in 6 bits: 5, 5, 20, 21.
  const int expected[] = {5, 5, 20, 21};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(host.dac[3 * (1 + i) + k], expected[i]) << i;
  EXPECT_FALSE(pc->keyboard.KeyPressed());
}

TEST_F(PcxFixture, OversizedAndShortPicturesStayOnTheScreen) {
  std::array<uint8_t, 768> palette{};
  palette[3] = 252;
  // 1,000 columns and 600 rows of runs: mode 3, rows past 480 and columns past 640 dropped.
  zvdat::Bytes big;
  for (int r = 0; r < 600; ++r)
    for (int k = 0; k < 1000 / 50; ++k) big.push_back(0xC0 + 50), big.push_back(1);
  // A whole first row and 5 pixels of the second of a 640 x 10 picture, then the member ends.
  zvdat::Bytes shortData;
  for (int k = 0; k < 20; ++k) shortData.push_back(0xE0), shortData.push_back(9);
  shortData.push_back(0xC5), shortData.push_back(9);
  zvdat::Bytes shortPcx = RawPcx(639, 9, shortData, palette);
  shortPcx.resize(128 + shortData.size());
  Open({{"BIG.PCX", RawPcx(999, 599, big, palette)}, {"SHORT.PCX", shortPcx}, {"TINY.PCX", {1, 2, 3}}});
  uint8_t mode = 0;
  ASSERT_EQ(Show("BIG.PCX", true, mode), -1);
  EXPECT_EQ(mode, 3);
  const uint8_t* vram = pc->video.Vram();
  EXPECT_EQ(vram[479 * 640 + 639], 1);
  EXPECT_EQ(vram[480 * 640], 0);
  EXPECT_EQ(host.dac[3], 63);
  // Short data: the first pixels drawn, the rest of the page as it was, palette black.
  mode = 2;
  ASSERT_EQ(zv::VesaSetMode(*pc, display, zv::vbe::kMode640x400, true), 0);
  zv::FillBox(*pc, display, 0, 0, 639, 9, 4);
  ASSERT_EQ(Show("SHORT.PCX", true, mode), -1);
  EXPECT_EQ(vram[639], 9);
  EXPECT_EQ(vram[640], 4);  // an unfinished row is not drawn
  EXPECT_EQ(vram[9 * 640], 4);
  ASSERT_EQ(Show("TINY.PCX", true, mode), -1);
}

// The toolkit's reading of an archive member against what the loader puts on the screen, for
// members where the standard reading differs: an odd width (the fill byte shows), bytes per line
// and Xmin the loader never reads, a palette without its marker, and too few bytes after the
// pixel data for a palette (black). Each starts as the toolkit's writer makes a 5 x 3 picture.
TEST_F(PcxFixture, ToolkitReadsAMemberAsTheLoaderShowsIt) {
  struct Case {
    const char* name;
    void (*patch)(zvdat::Bytes&);
  };
  const Case cases[] = {
      {"ODD.PCX", [](zvdat::Bytes&) {}},
      {"BPL.PCX", [](zvdat::Bytes& b) { b[66] = 5; }},
      {"XMIN.PCX", [](zvdat::Bytes& b) { b[4] = 1; }},
      {"MARK.PCX", [](zvdat::Bytes& b) { b[b.size() - 769] = 0; }},
      {"CUT.PCX", [](zvdat::Bytes& b) { b.resize(b.size() - 700); }},
  };
  std::vector<zvdat::Member> members;
  for (const Case& c : cases) {
    zvdat::Bytes b = zvdat::WritePcx(Picture(5, 3));
    c.patch(b);
    members.push_back({c.name, b});
  }
  Open(members);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    const zvdat::Bytes& file = members[k].data;
    const zvdat::PcxImage read = zvdat::ReadPcxMember(file);
    // Already in the picture's mode, so the screen is not cleared and the fill column shows.
    uint8_t mode = zv::picture_mode::kVga320x200;
    pc->video.BiosSetMode(0x13);
    std::fill_n(pc->video.SegmentA000(), 320 * 200, uint8_t{0xEE});
    ASSERT_EQ(Show(cases[k].name, true, mode), -1);
    ASSERT_EQ(read.width, 6);
    ASSERT_EQ(read.height, 3);
    const int x0 = zv::PictureX0(mode, read.width);
    for (int y = 0; y < read.height; ++y)
      for (int x = 0; x < read.width; ++x)
        EXPECT_EQ(pc->video.Vram()[y * 320 + x0 + x], read.pixels[size_t(y) * read.width + x]) << x << "," << y;
    for (int i = 0; i < 768; ++i) EXPECT_EQ(host.dac[i], read.palette[i] / 4) << i;
    try {
      const zvdat::PcxImage standard = zvdat::ReadPcx(file);
      EXPECT_TRUE(standard.width != read.width || standard.pixels != read.pixels) << "the standard reading is the same";
    } catch (const std::runtime_error&) {
      // refused: differs too
    }
  }
}

TEST_F(PcxFixture, MissingMembersFailedModesAndIoErrorsEndTheProgram) {
  Open({{"A.PCX", zvdat::WritePcx(Picture(640, 400))}});
  uint8_t mode = 0;
  EXPECT_EQ(Show("B.PCX", true, mode), 0);
  EXPECT_TRUE(shutdownRan);
  shutdownRan = false;
  pc->dos.Faults().readsBeforeFailure = 0;
  EXPECT_EQ(Show("A.PCX", true, mode), zv::doserr::kReadFault);
  EXPECT_TRUE(shutdownRan);
  EXPECT_EQ(pc->dos.OpenHandles(), 0u);
}

}  // namespace
