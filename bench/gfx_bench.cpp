// Speed of the display layer and the PCX loader: a full-width PutImage, a page flip, and the
// decode of a 640x400 picture from the archive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "archive/archive.h"
#include "formats/pcx.h"
#include "gfx/display.h"
#include "gfx/mouse.h"
#include "gfx/pcx_picture.h"
#include "pc/pc.h"
#include "zvdat/lib/archive_file.h"

namespace {

// Times three display jobs on an emulated PC set to 640x400: copying an image to the screen,
// filling and flipping pages, and showing a PCX picture from an archive. Mode setting and test
// data are prepared before each timed loop.
void BM_PutImageFullWidth(benchmark::State& state) {
  zv::Pc pc;
  zv::Display display;
  zv::VesaSetMode(pc, display, zv::vbe::kMode640x400, true);
  // The image is a 4-byte size header followed by 640 * 100 pixels; SetImageSize fills in the
  // header.
  std::vector<uint8_t> image(4 + 640 * 100, 7);
  zv::SetImageSize(image.data(), 640, 100);
  for (auto _ : state) zv::PutImage(pc, display, 0, 60, image.data());  // crosses a bank inside line 102
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 100);
}
BENCHMARK(BM_PutImageFullWidth);

void BM_PageFlip(benchmark::State& state) {
  zv::Pc pc;
  zv::Display display;
  zv::VesaSetMode(pc, display, zv::vbe::kMode640x400, true);
  for (auto _ : state) {
    // A DrawPage of 0 becomes 400 and 400 becomes 0. Cast to a byte, these give fill colours 0 and
    // 144, so the two pages differ.
    display.DrawPage = static_cast<uint16_t>(400 - display.DrawPage);
    zv::FillBox(pc, display, 0, 0, 639, 399, static_cast<uint8_t>(display.DrawPage));
    // The start address changes only after the retrace wait, so that the flip does not fall in
    // mid-picture.
    zv::WaitRetrace(pc, display);
    zv::SetDisplayStart(pc, display, 0, display.DrawPage);
  }
}
BENCHMARK(BM_PageFlip);

void BM_PcxDecode640x400(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "zv_gfx_bench";
  std::filesystem::create_directories(dir);
  zvdat::PcxImage p;
  p.width = 640;
  p.height = 400;
  p.pixels.resize(640 * 400);
  // Seven pixels in a row share a value (seven of 0, seven of 13, seven of 26), which gives the
  // PCX run-length coding short runs to work on.
  for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<uint8_t>((i / 7) * 13 % 256);
  zvdat::WriteFileAtomic(dir / "ZV17.DAT", zvdat::BuildArchive({{"BENCH.PCX", zvdat::WritePcx(p)}}));
  zv::PcOptions o;
  o.dosDirectory = dir;
  zv::Pc pc(o);
  zv::Archive archive;
  zv::OpenArchive(pc, archive);
  zv::Display display;
  zv::Mouse mouse;
  uint8_t mode = 0;
  for (auto _ : state) {
    pc.keyboard.Push(13, 28);  // waiting already, so the loader returns once drawn
    zv::ShowPicture(pc, display, archive, mouse, "BENCH.PCX", true, mode, {});
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PcxDecode640x400);

}  // namespace
