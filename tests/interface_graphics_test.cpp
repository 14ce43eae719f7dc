// The interface graphics member as the build draws it: the block layout the reader reads
// blindly, the palette entries it owns, and images that work as keys, cursors and marks.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kThingsPath = std::string(ZV_BUILD_DIR) + "/issue/members/ZVTHINGS.DAT";

std::vector<uint8_t> LoadThings() {
  std::ifstream in(kThingsPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Block {
  const char* what;
  int offset;
  int width;
  int height;
};

// Every picture block of the member, in file order.
std::vector<Block> Blocks() {
  std::vector<Block> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back({"button", 768 + 1093 * i, 33, 33});
  for (int i = 0; i < 2; ++i) blocks.push_back({"wide button", 22628 + 2215 * i, 67, 33});
  blocks.push_back({"bottom bar", 27058, 640, 71});
  blocks.push_back({"top bar", 72502, 640, 79});
  for (int i = 0; i < 3; ++i) blocks.push_back({"cursor", 123066 + 260 * i, 16, 16});
  blocks.push_back({"radioOff", 123846, 27, 27});
  blocks.push_back({"radioOn", 123846 + 733, 27, 27});
  return blocks;
}

int Word(const std::vector<uint8_t>& d, int at) { return d[at] | d[at + 1] << 8; }

class InterfaceGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    data = LoadThings();
    ASSERT_EQ(data.size(), 125312u) << kThingsPath << " is missing or has the wrong size; build the target "
                                    << "interface_graphics first";
  }
  // Pixel (x, y) of the block, which starts with its two size words.
  uint8_t Pixel(const Block& b, int x, int y) const { return data[b.offset + 4 + y * b.width + x]; }
  std::vector<uint8_t> Pixels(const Block& b) const {
    return {data.begin() + b.offset + 4, data.begin() + b.offset + 4 + b.width * b.height};
  }
  std::vector<uint8_t> data;
};

TEST_F(InterfaceGraphics, EveryBlockStartsWhereTheReaderReadsItAndCarriesItsSize) {
  const std::vector<Block> blocks = Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    SCOPED_TRACE(std::string(b.what) + " at " + std::to_string(b.offset));
    EXPECT_EQ(Word(data, b.offset), b.width);
    EXPECT_EQ(Word(data, b.offset + 2), b.height);
    const int end = b.offset + 4 + b.width * b.height;
    EXPECT_EQ(end, i + 1 < blocks.size() ? blocks[i + 1].offset : 125312);
  }
}

TEST_F(InterfaceGraphics, PaletteHoldsSixBitColoursAndLeavesThePictureEntriesBlack) {
  for (int i = 0; i < 768; ++i) EXPECT_LE(data[i], 63) << "component " << i % 3 << " of entry " << i / 3;
  for (int entry = 160; entry <= 230; ++entry) {
    EXPECT_EQ(data[3 * entry] | data[3 * entry + 1] | data[3 * entry + 2], 0) << "entry " << entry;
  }
  // The label colours and the position line must show on the default background (10, 0, 10).
  for (int entry : {83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 95, 96, 120}) {
    EXPECT_GE(data[3 * entry] + data[3 * entry + 1] + data[3 * entry + 2], 90) << "entry " << entry;
  }
}

// Entries that change at run time (background, in-article pictures, menu rows, text colours)
// or name labels must not appear in the drawings, or the frame would change with them.
TEST_F(InterfaceGraphics, DrawingsUseOnlyTheirOwnPaletteEntries) {
  auto own = [](uint8_t c) {
    return (c >= 1 && c <= 82) || (c >= 97 && c <= 119) || (c >= 121 && c <= 159) || (c >= 247 && c <= 253);
  };
  for (const Block& b : Blocks()) {
    const std::string what = b.what;
    // Colour 0 is the cursors' transparency and the bars' clean fields; keys and marks are
    // opaque and would show the reader's background through a 0.
    const bool zeroAllowed = what == "cursor" || what == "top bar" || what == "bottom bar";
    int foreign = 0;
    for (uint8_t c : Pixels(b)) foreign += !(own(c) || (c == 0 && zeroAllowed));
    EXPECT_EQ(foreign, 0) << what << " at " << b.offset;
  }
}

TEST_F(InterfaceGraphics, EnabledAndDisabledLooksOfEachKeyDiffer) {
  const std::vector<Block> blocks = Blocks();
  for (int pair = 0; pair < 11; ++pair) {
    const Block& disabled = blocks[2 * pair];
    const Block& enabled = blocks[2 * pair + 1];
    int changed = 0;
    const auto a = Pixels(disabled), b = Pixels(enabled);
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    // More than a recoloured outline: the icon itself must look different.
    EXPECT_GT(changed, static_cast<int>(a.size()) / 4) << "images " << 2 * pair + 1 << " and " << 2 * pair + 2;
  }
  const Block& off = blocks[blocks.size() - 2];
  const Block& on = blocks[blocks.size() - 1];
  EXPECT_NE(Pixels(off), Pixels(on)) << "radioOff and radioOn";
}

TEST_F(InterfaceGraphics, CursorsAreTransparentAroundTheirShape) {
  const std::vector<Block> blocks = Blocks();
  for (int shape = 0; shape < 3; ++shape) {
    const Block& c = blocks[24 + shape];
    SCOPED_TRACE("cursor shape " + std::to_string(shape + 1));
    for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_EQ(Pixel(c, x, y), 0) << x << "," << y;
    int ink = 0;
    for (uint8_t p : Pixels(c)) ink += p != 0;
    EXPECT_GT(ink, 30);
  }
  // The arrow's tip is the hot spot (3, 1): the click lands where the arrow points.
  EXPECT_NE(Pixel(blocks[24], 3, 1), 0);
  EXPECT_EQ(Pixel(blocks[24], 2, 1), 0);
  EXPECT_EQ(Pixel(blocks[24], 3, 0), 0);
}

// The screens write into these fields with opaque text on colour 0, and the viewer restores the
// position line's field from a copy of it: they must be clean background panels.
TEST_F(InterfaceGraphics, TopBarFieldsAreCleanBackgroundPanels) {
  const Block top = Blocks()[23];
  struct Field {
    int x1, y1, x2, y2;
  };
  for (const Field f : {Field{24, 5, 231, 20}, Field{0, 45, 135, 70}, Field{320, 45, 639, 70}}) {
    int dirty = 0;
    for (int y = f.y1; y <= f.y2; ++y) {
      for (int x = f.x1; x <= f.x2; ++x) dirty += Pixel(top, x, y) != 0;
    }
    EXPECT_EQ(dirty, 0) << "field (" << f.x1 << ", " << f.y1 << ")";
  }
  // ...while the plate around the position line is drawn.
  EXPECT_NE(Pixel(top, 23, 4), 0);
  EXPECT_NE(Pixel(top, 232, 21), 0);
}

}  // namespace
