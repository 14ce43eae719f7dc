#include "reader/inline_picture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc/pc.h"
#include "reader/article_store.h"
#include "reader/memory_guard.h"
#include "reader/startup.h"
#include "reader/zv17_state.h"
#include "rtl/palette.h"

namespace zv {

namespace {

int16_t TextRowY(int r) { return static_cast<int16_t>(56 + 16 * r); }

uint32_t StripBytes(int width, int rows) { return static_cast<uint32_t>(width * rows + kImageHeaderBytes); }

}  // namespace

void WritePictureBand(Pc& pc, const std::array<uint8_t, 768>& workingPalette) {
  for (int e = kPictureBandFirst; e < kPictureBandFirst + kPictureBandColours; ++e) {
    const uint8_t* c = workingPalette.data() + 3 * e;
    SetDacEntry(pc, static_cast<uint8_t>(e), std::min<uint8_t>(c[0], 63), std::min<uint8_t>(c[1], 63),
                std::min<uint8_t>(c[2], 63));
  }
}

void SelectPagePicture(Zv17& z, uint8_t slot, int16_t topLine) {
  int found = 0;
  for (int n = 1; n <= kPictures; ++n) {
    const PictureRecord& p = z.content.pictureTable[n];
    if (p.slot == slot && p.first - 15 <= topLine && topLine <= p.first + p.height - 1) found = n;
  }
  InlinePicture& pic = z.picture;
  pic.largePictureAvailable = found > 0 && z.content.pictureTable[found].large != 0;
  if (found > 0 && found != pic.loadedPicture) LoadInlinePicture(z, static_cast<uint8_t>(found));
}

void LoadInlinePicture(Zv17& z, uint8_t n) {
  InlinePicture& pic = z.picture;
  if (pic.loadedPicture > 0) FreeInlinePicture(z.pc, z.picture);
  const PictureRecord& record = z.content.pictureTable[n];
  Dos::Handle file = 0;
  int index = RequireMember(z, file, std::to_string(n) + ".PCX");
  uint32_t remaining = static_cast<uint32_t>(z.archive.directory[index].length);

  // The strips and the screen bound what is kept: 320 columns, 13 rows of strips, the page's
  // right edge, and the record's own height.
  int room = record.x >= 0 && record.x < 640 ? 640 - record.x : 0;
  InlinePictureDecoder decoder(record.height, std::min(room, kMaxPictureWidth),
                               [&](int j, const uint8_t* image, uint32_t bytes) {
                                 pic.pictureStrips[j] = AllocGuarded(z.pc, z.shutdown, bytes);
                                 std::memcpy(pic.pictureStrips[j], image, bytes);
                               });
  ArticleStore& store = z.article;
  while (remaining > 0 && !decoder.Done()) {
    uint32_t before = remaining;
    ReadMemberBytes(z, file, store.blockBuffer.data(), kBlockBytes, remaining);
    uint32_t got = before - remaining;
    if (got == 0) break;
    decoder.Feed(store.blockBuffer.data(), got);
  }
  decoder.Finish();
  z.pc.dos.Close(file);

  for (int i = 0; i < decoder.PaletteBytes(); ++i)
    z.workingPalette[3 * kPictureBandFirst + i] = static_cast<uint8_t>(decoder.Palette()[i] / 4);
  WritePictureBand(z.pc, z.workingPalette);

  pic.loadedPicture = n;
  pic.stripCount = static_cast<uint8_t>(decoder.StripsEmitted());
  pic.firstLine = record.first;
  pic.x = record.x;
  pic.width = static_cast<int16_t>(decoder.KeptWidth());
  pic.lastStripHeight = static_cast<uint8_t>(pic.stripCount > 0 ? decoder.StripHeight(pic.stripCount) : 0);
  ++pic.decodeCount;
}

void DrawPictureStrips(Pc& pc, Display& display, const InlinePicture& pic, int16_t topLine) {
  if (pic.loadedPicture == 0) return;
  for (int r = 1; r <= 16; ++r) {
    int line = topLine + r - 1;
    if (pic.firstLine <= line && line <= pic.firstLine + pic.stripCount - 1)
      PutImage(pc, display, pic.x, TextRowY(r), pic.pictureStrips[line - pic.firstLine + 1]);
  }
}

void FreeInlinePicture(Pc& pc, InlinePicture& pic) {
  if (pic.loadedPicture == 0) return;
  for (int j = 1; j <= pic.stripCount; ++j) {
    int rows = j < pic.stripCount ? kStripRows : pic.lastStripHeight;
    FreeGuarded(pc, pic.pictureStrips[j], StripBytes(pic.width, rows));
  }
  pic.stripCount = 0;
  pic.loadedPicture = 0;
}

}  // namespace zv
