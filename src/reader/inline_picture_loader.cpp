// Finding the page's picture and decoding its member into strips.
#include "reader/inline_picture_loader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc/pc.h"
#include "reader/memory_guard.h"
#include "reader/startup.h"
#include "reader/zv17_state.h"

namespace zv {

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

}  // namespace zv
