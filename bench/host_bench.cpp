// What the hosts pay per frame: RenderFrame of a 640x400 graphics frame (the banked mode through
// the DAC) and of the 80x25 text screen (glyphs, attributes, blink, cursor), the window's
// nearest-neighbour prescale to a 1920x1080 desktop and its sharp stretch, the terminal's text output and picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "host/common/frame.h"
#include "host/sdl/view_layout.h"
#include "host/term/term_picture.h"
#include "host/term/term_screen.h"
#include "pc/pc.h"

namespace {

void FillGraphics(zv::Pc& pc) {
  uint16_t set = pc.video.VbeSetMode(zv::vbe::kMode640x400);
  if (set != zv::vbe::kOk) return;
  uint8_t* vram = pc.video.VramForTests();
  for (uint32_t i = 0; i < 640u * 400u; ++i) vram[i] = static_cast<uint8_t>(i * 7 + i / 640);
}

void FillText(zv::Pc& pc) {
  uint8_t* mem = pc.video.TextSegment(0xB800);
  for (int i = 0; i < 80 * 25; ++i) {
    mem[i * 2] = static_cast<uint8_t>(32 + i % 200);
    mem[i * 2 + 1] = static_cast<uint8_t>(i % 256);  // every colour, some blinking
  }
}

void BM_RenderFrameGraphics640x400(benchmark::State& state) {
  zv::Pc pc;
  FillGraphics(pc);
  zv::Frame frame;
  for (auto _ : state) {
    zv::RenderFrame(pc, 0, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderFrameGraphics640x400);

void BM_RenderFrameText(benchmark::State& state) {
  zv::Pc pc;
  FillText(pc);
  zv::Frame frame;
  for (auto _ : state) {
    zv::RenderFrame(pc, 0, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderFrameText);

// The window on a 1920x1080 desktop: 640x400 prescaled 2x2 before the smooth final scale.
void BM_WindowPrescale(benchmark::State& state) {
  zv::Pc pc;
  FillGraphics(pc);
  zv::Frame frame;
  zv::RenderFrame(pc, 0, frame);
  zv::ViewLayout layout = zv::FitPicture(frame.width, frame.height, frame.aspectX, frame.aspectY, true, 1920, 1080);
  std::vector<uint32_t> scaled;
  for (auto _ : state) {
    zv::ScaleNearest(frame, layout.prescaleX, layout.prescaleY, scaled);
    benchmark::DoNotOptimize(scaled.data());
  }
  state.counters["prescale"] = layout.prescaleX;
}
BENCHMARK(BM_WindowPrescale);

zv::Frame GraphicsFrame() {
  zv::Pc pc;
  FillGraphics(pc);
  zv::Frame frame;
  zv::RenderFrame(pc, 0, frame);
  return frame;
}

// The window's sharp stretch of a 640x400 frame: the 2x window of a 1280x1024 desktop
// (1280x960), 1080p fullscreen (1440x1080) and 4K fullscreen (2880x2160).
void BM_WindowSharpStretch(benchmark::State& state) {
  const zv::Frame frame = GraphicsFrame();
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  std::vector<uint32_t> scaled;
  for (auto _ : state) {
    zv::ScaleSharp(frame, w, h, scaled);
    benchmark::DoNotOptimize(scaled.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_WindowSharpStretch)->Arg(1280)->Arg(1440)->Arg(2880);

// A frame in which only a 16x16 cursor moved, through the window's kept picture (SharpView):
// the frame comparison and the few rows it reaches.
void BM_WindowSharpCursorMove(benchmark::State& state) {
  zv::Frame frame = GraphicsFrame();
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  zv::SharpView view;
  view.Update(frame, w, h);
  int step = 0;
  for (auto _ : state) {
    const int y0 = 8 + (step++ % 360);
    for (int y = y0; y < y0 + 16; ++y) frame.pixels[static_cast<size_t>(y) * 640 + 320] ^= 0xFFFFFF;
    benchmark::DoNotOptimize(view.Update(frame, w, h));
  }
}
BENCHMARK(BM_WindowSharpCursorMove)->Arg(1280)->Arg(2880);

// The terminal: a whole text screen the first time, then the blink's redraw of changed cells.
void BM_TerminalTextScreen(benchmark::State& state) {
  zv::Pc pc;
  FillText(pc);
  bool whole = state.range(0) != 0;
  zv::TermScreen screen(zv::TermColours::TrueColour);
  std::string out;
  int64_t phase = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    if (whole) screen.Forget();
    out.clear();
    phase += 16 * zv::VideoCard::kFrameNs;
    screen.Draw(pc, phase, 0, 0, out);
    bytes += out.size();
  }
  state.counters["bytes_per_draw"] = benchmark::Counter(static_cast<double>(bytes) / state.iterations());
}
BENCHMARK(BM_TerminalTextScreen)->Arg(1)->Arg(0);

// A mode 13h picture in half blocks over 80x25 cells.
void BM_TerminalPicture(benchmark::State& state) {
  zv::Pc pc;
  pc.video.BiosSetMode(0x13);
  uint8_t* a000 = pc.video.SegmentA000();
  for (int i = 0; i < 320 * 200; ++i) a000[i] = static_cast<uint8_t>(i % 320 + i / 320);
  zv::Frame frame;
  zv::RenderFrame(pc, 0, frame);
  zv::TermPicture picture;
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture.Draw(frame, zv::PictureStyle::HalfBlocks, zv::TermColours::TrueColour, 0, 0, 80, 25, 0, 0, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TerminalPicture);

}  // namespace
