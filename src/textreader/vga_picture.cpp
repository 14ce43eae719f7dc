// ShowVgaPicture: a PCX member of the archive in mode 13h, clipped to 320x200.
#include <vector>

#include "pc/pc.h"
#include "rtl/keys.h"
#include "rtl/palette.h"
#include "rtl/pcx_runs.h"
#include "textreader/text_reader.h"
#include "textreader/text_viewer.h"

namespace zv {

namespace {

void BlackPalette(Pc& pc) {
  for (int i = 0; i < 256; ++i) SetDacEntry(pc, static_cast<uint8_t>(i), 0, 0, 0);
}

int Word(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

}  // namespace

void ShowVgaPicture(const TextScreen& screen, const Archive& archive, std::string_view member, bool inColour) {
  Pc& pc = screen.pc;
  Dos::Handle file;
  int index = OpenMember(pc, archive, file, member);
  if (index == 0) EndOnMissingMember(pc, member);
  uint32_t remaining = static_cast<uint32_t>(archive.directory[index].length);
  std::vector<uint8_t> bytes;
  bytes.reserve(remaining);
  bool modeSet = false;
  while (remaining > 0) {
    uint8_t block[4096];
    uint32_t want = remaining < 4096 ? remaining : 4096, got = 0;
    int error = pc.dos.Read(file, block, want, got);
    if (error != doserr::kOk) {
      pc.dos.Close(file);
      EndOnRuntimeError(pc, error);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), block, block + got);
    remaining -= got;
    if (!modeSet) {
      pc.video.BiosSetMode(0x13);
      BlackPalette(pc);
      modeSet = true;
    }
  }
  pc.dos.Close(file);
  if (!modeSet) {
    pc.video.BiosSetMode(0x13);
    BlackPalette(pc);
  }

  if (bytes.size() >= 128) {
    int w = Word(bytes, 8) - Word(bytes, 4) + 1;
    int h = Word(bytes, 10) - Word(bytes, 6) + 1;
    if (w < 1) w = 1;
    if (w % 2) ++w;
    if (h < 0) h = 0;
    // Wider pictures show their left 320 columns, taller ones their top 200 rows.
    int x0 = w < 320 ? (320 - w) / 2 : 0;
    uint8_t* pixels = pc.video.SegmentA000();
    std::vector<uint8_t> row(static_cast<size_t>(w), 0);
    size_t at = 128;
    int column = 0, rowNumber = 0;
    PcxRunDecoder runs{PcxC0::Pixel};
    // A run the last row cuts short leaves its value byte unused (`at` stays on it).
    while (rowNumber < h && at < bytes.size()) {
      PcxRun run = runs.Feed(bytes[at]);
      int stored = 0;
      for (; stored < run.count && rowNumber < h; ++stored) {
        row[static_cast<size_t>(column++)] = run.value;
        if (column == w) {
          if (rowNumber < 200) {
            uint8_t* line = pixels + 320 * rowNumber;
            for (int x = 0; x < 320; ++x) line[x] = 0;
            for (int x = 0; x < w && x0 + x < 320; ++x) line[x0 + x] = row[static_cast<size_t>(x)];
          }
          column = 0;
          ++rowNumber;
        }
      }
      if (stored < run.count) break;
      ++at;
    }
    size_t tail = bytes.size() - at;
    if (rowNumber == h && tail >= 768) {
      const uint8_t* p = bytes.data() + bytes.size() - 768;
      for (int i = 0; i < 256; ++i) {
        int red = p[i * 3], green = p[i * 3 + 1], blue = p[i * 3 + 2];
        if (!inColour) red = green = blue = (red + green + blue + 1) / 3;
        SetDacEntry(pc, static_cast<uint8_t>(i), static_cast<uint8_t>(red / 4), static_cast<uint8_t>(green / 4),
                    static_cast<uint8_t>(blue / 4));
      }
    }
  }

  // A click is one screen's: the press that opened the picture does not close it, and the one
  // that closes it does not fall through to the menu or viewer underneath once the mode is back.
  bool armed = !screen.mousePresent || !PollMouse(screen).left;
  while (!pc.keyboard.KeyPressed()) {
    if (!screen.mousePresent) continue;
    bool left = PollMouse(screen).left;
    if (left && armed) break;
    armed = armed || !left;
  }
  FlushKeys(pc);
  if (screen.mousePresent) WaitButtonsReleased(screen);
  BlackPalette(pc);
  pc.video.BiosSetMode(3);
}

}  // namespace zv
