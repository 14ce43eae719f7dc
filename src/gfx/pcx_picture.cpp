/*
 * Streams one PCX member from the archive to the screen in 4,096-byte blocks. ShowPicture reads
 * the size from the header, sets the mode, blackens the palette and hands each block to Decode,
 * which passes pixels through Store to OutputRow. The Decoder carries the run, column and row
 * across blocks. The bytes after the last row are kept as a tail, and its final 768 become the
 * palette, so drawing stays unseen until it is finished.
 */
#include "gfx/pcx_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "gfx/fatal.h"
#include "gfx/mouse.h"
#include "pc/pc.h"
#include "rtl/keys.h"
#include "rtl/palette.h"
#include "rtl/pcx_runs.h"

namespace zv {

namespace {

constexpr uint32_t kBlockBytes = 4096;
constexpr int kHeaderBytes = 128;
constexpr int kMaxRow = 640;
constexpr int kPaletteBytes = 768;

void BlackPalette(Pc& pc) {
  for (int i = 0; i < 256; ++i) SetDacEntry(pc, static_cast<uint8_t>(i), 0, 0, 0);
}

int ScreenRows(uint8_t mode) {
  return mode == picture_mode::kVga320x200 ? 200 : mode == picture_mode::kVbe640x400 ? 400 : 480;
}

// One call's decoding state: the run counter and the column survive block and row ends.
struct Decoder {
  // W is the even row length and H the row count. X0 is the left edge and goes negative when W
  // exceeds the screen width.
  int W = 0, H = 0, X0 = 0;
  uint8_t mode = 0;
  int rowsDone = 0;
  int column = 0;  // 0-based here; pixels beyond 640 are counted but not kept
  PcxRunDecoder runs{PcxC0::Pixel};
  // The pixels start after room for an Image header, so OutputRow can pass the buffer to PutImage
  // without copying it.
  std::array<uint8_t, kImageHeaderBytes + kMaxRow> row{};
};

void OutputRow(Pc& pc, Display& display, Decoder& d) {
  const int r = d.rowsDone;
  if (r >= ScreenRows(d.mode)) return;  // no place on this mode's screen
  const int kept = std::min(d.W, kMaxRow);
  if (d.mode == picture_mode::kVga320x200) {
    // W <= 320 here, so X0 >= 0 and the row fits the 320 bytes.
    uint8_t* line = pc.video.SegmentA000() + 320 * r;
    // X0 is 0 only for W = 320 because W is even, so the full line is overwritten and needs no
    // clearing first.
    if (d.X0 == 0) {
      std::memcpy(line, d.row.data() + kImageHeaderBytes, 320);
    } else {
      std::memset(line, 0, 320);
      std::memcpy(line + d.X0, d.row.data() + kImageHeaderBytes, d.W);
    }
    return;
  }
  SetImageSize(d.row.data(), static_cast<uint16_t>(kept), 1);
  // A row wider than the screen starts at column 0: W = 800 gives X0 = -80, and the leftmost 640
  // pixels are shown.
  PutImage(pc, display, static_cast<int16_t>(std::max(d.X0, 0)), static_cast<int16_t>(r), d.row.data());
}

void Store(Pc& pc, Display& display, Decoder& d, uint8_t pixel) {
  // The column keeps counting past 640 so that the row still ends at W and the next one starts in
  // step.
  if (d.column < kMaxRow) d.row[kImageHeaderBytes + d.column] = pixel;
  if (++d.column == d.W) {
    OutputRow(pc, display, d);
    ++d.rowsDone;
    d.column = 0;
  }
}

// Decodes from block[pos] on; returns the position of the first byte not used. A run the
// picture's last row cuts short leaves its value byte unused.
uint32_t Decode(Pc& pc, Display& display, Decoder& d, const uint8_t* block, uint32_t pos, uint32_t end) {
  while (pos < end && d.rowsDone < d.H) {
    PcxRun run = d.runs.Feed(block[pos]);
    int stored = 0;
    // A count of 0 skips this loop and just consumes the byte. The row test stops a run that would
    // go past the picture's last row.
    while (stored < run.count && d.rowsDone < d.H) {
      Store(pc, display, d, run.value);
      ++stored;
    }
    // Leaving before the increment puts the value byte into the tail, which does no harm because
    // the palette is taken from the tail's end.
    if (stored < run.count) break;
    ++pos;
  }
  return pos;
}

void SetPictureMode(Pc& pc, Display& display, uint8_t mode, uint8_t& pictureMode, const ShutdownHook& shutdown) {
  // With the mode unchanged the screen is not cleared, so the earlier picture's pixels stay in
  // video memory until rows overwrite them.
  if (pictureMode == mode) return;
  pictureMode = mode;
  WaitRetrace(pc, display);
  if (mode == picture_mode::kVga320x200) {
    pc.video.BiosSetMode(0x13);
    return;
  }
  uint16_t vbeMode = mode == picture_mode::kVbe640x400 ? vbe::kMode640x400 : vbe::kMode640x480;
  if (VesaSetMode(pc, display, vbeMode, true) != 0) EndProgram(pc, shutdown);
}

}  // namespace

uint8_t PictureModeFor(int w, int h) {
  // Up to 320 rows select the 200-line mode: a 320x240 picture is decoded whole, but OutputRow
  // drops rows 200 to 239.
  if (w <= 320 && h <= 320) return picture_mode::kVga320x200;
  return h <= 400 ? picture_mode::kVbe640x400 : picture_mode::kVbe640x480;
}

int PictureX0(uint8_t mode, int w) {
  int screen = mode == picture_mode::kVga320x200 ? 320 : 640;
  return (screen - w) / 2;
}

void ShowPicture(Pc& pc, Display& display, const Archive& archive, const Mouse& mouse, std::string_view name,
                 bool colour, uint8_t& pictureMode, const ShutdownHook& shutdown) {
  const int index = FindMember(archive, name);
  if (index == 0) EndProgram(pc, shutdown);
  const ArchiveEntry& entry = archive.directory[index];
  Dos::Handle file{};
  if (int e = pc.dos.Open(kArchiveFileName, Dos::Access::Read, file); e != doserr::kOk) EndOnIoError(pc, shutdown, e);
  if (int e = pc.dos.Seek(file, static_cast<uint32_t>(entry.offset)); e != doserr::kOk) {
    pc.dos.Close(file);
    EndOnIoError(pc, shutdown, e);
  }
  uint32_t remaining = static_cast<uint32_t>(std::max(0, entry.length));
  // The file is closed before EndOnIoError because that call does not return.
  auto read = [&](uint8_t* into, uint32_t count) {
    uint32_t got = 0;
    if (int e = pc.dos.Read(file, into, count, got); e != doserr::kOk) {
      pc.dos.Close(file);
      EndOnIoError(pc, shutdown, e);
    }
    return std::min(got, count);
  };

  std::vector<uint8_t> block(kBlockBytes);
  Decoder d;
  // One row is assumed so that the loop starts. An empty member never enters it and leaves mode
  // and palette alone until the closing blackout.
  d.H = 1;  // until the header is read
  bool first = true;
  uint32_t got = 0, pos = 0;
  while (d.rowsDone < d.H && remaining > 0) {
    got = read(block.data(), std::min(kBlockBytes, remaining));
    if (got == 0) break;
    remaining -= got;
    pos = 0;
    if (first) {
      first = false;
      // A member shorter than its header reads the missing fields as 0.
      std::array<uint8_t, kHeaderBytes> header{};
      std::memcpy(header.data(), block.data(), std::min<uint32_t>(got, kHeaderBytes));
      const int xmax = header[8] | header[9] << 8, ymax = header[10] | header[11] << 8;
      // Rounds the row length up to even: xmax 318 gives 319 + 1 = 320, and xmax 319 stays at 320.
      d.W = xmax + 1 + ((xmax + 1) & 1);
      d.H = ymax + 1;
      d.mode = PictureModeFor(d.W, d.H);
      SetPictureMode(pc, display, d.mode, pictureMode, shutdown);
      BlackPalette(pc);
      d.X0 = PictureX0(d.mode, d.W);
      pos = std::min<uint32_t>(got, kHeaderBytes);
    }
    pos = Decode(pc, display, d, block.data(), pos, got);
  }

  std::vector<uint8_t> tail;
  // The tail exists only when all rows were decoded. It joins the unused part of the last block to
  // the unread rest of the member; a picture cut short has none and stays black.
  if (d.rowsDone >= d.H) {
    tail.assign(block.begin() + pos, block.begin() + got);
    size_t had = tail.size();
    tail.resize(had + remaining);
    tail.resize(had + read(tail.data() + had, remaining));
  }
  if (int e = pc.dos.Close(file); e != doserr::kOk) EndOnIoError(pc, shutdown, e);

  if (tail.size() >= kPaletteBytes) {
    std::array<uint8_t, kPaletteBytes> palette{};
    std::copy(tail.end() - kPaletteBytes, tail.end(), palette.begin());
    if (!colour)
      for (int i = 0; i < 256; ++i) {
        // Adding 1 before dividing rounds the mean to the nearest value: 10, 20, 31 gives 62 / 3 =
        // 20. The largest sum, 766, still gives 255.
        uint8_t g = static_cast<uint8_t>((palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2] + 1) / 3);
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = g;
      }
    // The palette is loaded from the start of a retrace, with the components divided by 4 to fit
    // the DAC's 6 bits, so 255 becomes 63.
    WaitRetrace(pc, display);
    for (int i = 0; i < 256; ++i)
      SetDacEntry(pc, static_cast<uint8_t>(i), palette[3 * i] / 4, palette[3 * i + 1] / 4, palette[3 * i + 2] / 4);
  }

  while (!pc.keyboard.KeyPressed() && !(mouse.MousePresent && LeftButton(pc))) {
  }
  FlushKeys(pc);
  // The click that closes the picture is the picture's, as the keys are: the screen coming
  // back must not take the button still held as a click of its own.
  while (mouse.MousePresent && LeftButton(pc)) {
  }

  WaitRetrace(pc, display);
  BlackPalette(pc);
  // Waiting for another retrace keeps the black palette up for a frame before the caller goes on.
  WaitRetrace(pc, display);
}

}  // namespace zv
