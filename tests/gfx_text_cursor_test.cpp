// Text drawing from the font table and the program's own mouse cursor, on the card's memory.
#include <gtest/gtest.h>

#include <memory>

#include "archive/archive.h"
#include "gfx/cursor.h"
#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/text.h"
#include "pc/pc.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace {

struct GfxFixture : ::testing::Test {
  zvtest::TempDir dir;
  zv::Archive archive;
  zv::Display display;
  zv::Text text;
  zv::Cursor cursor;
  zv::Mouse mouse;
  std::unique_ptr<zv::Pc> pc;
  void SetUp() override {
    zvdat::Bytes font(4096, 0);
    for (int r = 0; r < 16; ++r) font[16 * 'A' + r] = 0x81;                // columns 0 and 7
    for (int r = 0; r < 16; ++r) font[16 * 0x93 + r] = r == 3 ? 0xFF : 0;  // ő: one full row
    zvdat::WriteFileAtomic(dir / "ZV17.DAT", zvdat::BuildArchive({{"ZVCHARS3.DAT", font}}));
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    pc = std::make_unique<zv::Pc>(o);
    ASSERT_EQ(zv::OpenArchive(*pc, archive), zv::ArchiveStatus::Ok);
    ASSERT_EQ(zv::VesaSetMode(*pc, display, zv::vbe::kMode640x400, true), 0);
  }
  uint8_t At(int x, int y) const { return pc->video.Vram()[(y + display.DrawPage) * 640 + x]; }
};

TEST_F(GfxFixture, TextIsDrawnFromTheLoadedCharset) {
  zv::LoadCharset(*pc, archive, text, 3, {});
  zv::FillBox(*pc, display, 0, 0, 639, 40, 50);
  zv::DrawText(*pc, display, text, 8, 0, "A\x93", 9);
  const int inkA[8] = {9, 0, 0, 0, 0, 0, 0, 9};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(At(8 + k, 5), inkA[k]) << k;
  EXPECT_EQ(At(16, 3), 9);  // upper-half code indexes the table directly
  EXPECT_EQ(At(16, 4), 0);  // opaque: the cell's background is 0
  EXPECT_EQ(At(7, 5), 50);  // outside the box untouched
  EXPECT_EQ(At(24, 5), 50);
  EXPECT_EQ(At(8, 16), 50);
  zv::DrawTextMasked(*pc, display, text, 8, 20, "A", 9);
  EXPECT_EQ(At(8, 25), 9);
  EXPECT_EQ(At(9, 25), 50);  // masked: the picture shows through
  // 80 characters span the whole width.
  std::string line(80, 'A');
  zv::DrawText(*pc, display, text, 0, 100, line, 7);
  EXPECT_EQ(At(0, 100), 7);
  EXPECT_EQ(At(639, 115), 7);
  // Nothing is left allocated; an empty string allocates nothing.
  EXPECT_EQ(pc->heap.BlocksInUse(), 0u);
  int allocs = 0;
  text.memory.alloc = [&](uint32_t size) {
    ++allocs;
    return pc->heap.Alloc(size);
  };
  text.memory.free = [&](uint8_t* b, uint32_t size) { pc->heap.Free(b, size); };
  zv::DrawText(*pc, display, text, 0, 0, "", 7);
  EXPECT_EQ(allocs, 0);
  zv::DrawText(*pc, display, text, 0, 0, "AA", 7);
  EXPECT_EQ(allocs, 1);
}

TEST_F(GfxFixture, ShortMemoryAndMissingCharsetsEndTheProgram) {
  bool shut = false;
  text.memory.shutdown = [&] { shut = true; };
  pc->heap.FailAllocationAt(1);
  // MaxAvail still says yes; the allocation itself failing ends the program the same way.
  try {
    zv::DrawText(*pc, display, text, 0, 0, "A", 7);
    FAIL();
  } catch (const zv::HaltException& h) {
    EXPECT_EQ(h.code, 0);
  }
  EXPECT_TRUE(shut);
  try {
    zv::LoadCharset(*pc, archive, text, 9, {});
    FAIL();
  } catch (const zv::HaltException& h) {
    EXPECT_EQ(h.code, 0);
  }
}

std::array<uint8_t, 260> Shape(uint8_t ink) {
  std::array<uint8_t, 260> s{};
  zv::SetImageSize(s.data(), 16, 16);
  for (int i = 0; i < 16; ++i) s[4 + i * 16 + i] = ink;  // a diagonal; the rest transparent
  return s;
}

TEST_F(GfxFixture, CursorFollowsTheMouseOnlyWhenVisibleAndLeavesNoTrace) {
  zv::CursorInit(cursor);
  ASSERT_TRUE(zv::MouseReset(*pc, mouse));
  zv::SetMouseRange(*pc, 0, 0, zv::kMouseRangeX, zv::kMouseRangeY);
  zv::InstallCursor(*pc, display, cursor);
  EXPECT_EQ(pc->mouse.MickeyRatioX(), 4);
  auto arrow = Shape(200), edge = Shape(201);
  zv::SetCursorShape(*pc, display, cursor, arrow.data(), 3, 1);
  zv::FillBox(*pc, display, 0, 0, 639, 399, 60);
  zv::SetMousePos(*pc, 1280, 800);
  zv::ShowCursor(*pc, display, cursor);
  EXPECT_EQ(cursor.CursorX, 320);
  EXPECT_EQ(At(320, 200), 200);
  EXPECT_EQ(At(321, 200), 60);
  // Less than one pixel: no redraw; a real move: old place restored, new one drawn.
  pc->mouse.HostMove(1283, 803);
  EXPECT_EQ(cursor.CursorX, 320);
  pc->mouse.HostMove(1300, 820);
  EXPECT_EQ(cursor.CursorX, 325);
  EXPECT_EQ(At(320, 200), 60);
  EXPECT_EQ(At(325, 205), 200);
  // The shape changes in place without a trace of the old one.
  zv::SetCursorShape(*pc, display, cursor, edge.data(), 3, 1);
  EXPECT_EQ(At(325, 205), 201);
  // Hidden: moves change nothing, a second hide restores nothing twice.
  zv::HideCursor(*pc, display, cursor);
  EXPECT_EQ(At(325, 205), 60);
  zv::FillBox(*pc, display, 325, 205, 325, 205, 61);
  zv::HideCursor(*pc, display, cursor);
  EXPECT_EQ(At(325, 205), 61);
  pc->mouse.HostMove(99999, 99999);
  EXPECT_EQ(cursor.CursorX, 325);
  zv::ShowCursor(*pc, display, cursor);
  EXPECT_EQ(cursor.CursorX, 624);
  EXPECT_EQ(cursor.CursorY, 384);
  // The hot spot decides hit tests, borders included.
  cursor.CursorX = 228;
  cursor.CursorY = 360;
  EXPECT_TRUE(zv::MouseIn(cursor, 199, 349, 231, 381));
  cursor.CursorX = 229;
  EXPECT_FALSE(zv::MouseIn(cursor, 199, 349, 231, 381));
}

TEST_F(GfxFixture, FreezeAroundAPageFlipLeavesBothPagesClean) {
  zv::CursorInit(cursor);
  ASSERT_TRUE(zv::MouseReset(*pc, mouse));
  zv::SetMouseRange(*pc, 0, 0, zv::kMouseRangeX, zv::kMouseRangeY);
  zv::InstallCursor(*pc, display, cursor);
  auto arrow = Shape(200);
  zv::SetCursorShape(*pc, display, cursor, arrow.data(), 3, 1);
  zv::FillBox(*pc, display, 0, 0, 639, 399, 60);
  zv::SetMousePos(*pc, 400, 400);
  zv::ShowCursor(*pc, display, cursor);
  zv::BeginCursorFreeze(*pc, display, cursor);
  EXPECT_EQ(display.DrawPage, 400);
  pc->mouse.HostMove(800, 800);  // frozen: the copy on the old page stays put
  EXPECT_EQ(pc->video.Vram()[100 * 640 + 100], 200);
  zv::FillBox(*pc, display, 0, 0, 639, 399, 70);
  zv::EndCursorFreeze(*pc, display, cursor);
  EXPECT_EQ(display.DrawPage, 400);
  EXPECT_EQ(pc->video.DisplayStart(), 400u * 640);
  EXPECT_EQ(pc->video.Vram()[100 * 640 + 100], 60);  // old page: no stale cursor
  EXPECT_EQ(cursor.CursorX, 200);
  EXPECT_EQ(At(200, 200), 200);  // new page: the cursor at the mouse
  zv::RemoveCursor(*pc, display, cursor);
  EXPECT_EQ(At(200, 200), 70);
  EXPECT_FALSE(cursor.CursorInstalled);
}

}  // namespace
