// Finding the page's picture and decoding its member into strips.
#include "reader/inline_picture_loader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "content/content_table.h"
#include "pc/pc.h"
#include "reader/inline_picture.h"
#include "reader/member_reader.h"
#include "reader/memory_guard.h"

namespace zv {

void SelectPagePicture(const InlinePictureParts& parts, uint8_t slot, int16_t topLine) {
  int found = 0;
  for (int n = 1; n <= kPictures; ++n) {
    const PictureRecord& p = parts.content.pictureTable[n];
    if (p.slot == slot && p.first - 15 <= topLine && topLine <= p.first + p.height - 1) found = n;
  }
  InlinePicture& pic = parts.picture;
  // Set on each call, even when nothing is loaded, so it describes the current page and not the
  // picture still in memory.
  pic.largePictureAvailable = found > 0 && parts.content.pictureTable[found].large != 0;
  if (found > 0 && found != pic.loadedPicture) LoadInlinePicture(parts, static_cast<uint8_t>(found));
}

void LoadInlinePicture(const InlinePictureParts& parts, uint8_t n) {
  Pc& pc = parts.pc;
  InlinePicture& pic = parts.picture;
  // Must run before the fields below change, because the block sizes are worked out from the old
  // width, strip count and last height. It also gives the memory back before the new strips are
  // allocated.
  if (pic.loadedPicture > 0) FreeInlinePicture(pc, pic);
  const PictureRecord& record = parts.content.pictureTable[n];
  Dos::Handle file = 0;
  int index = RequireMember(pc, parts.archive, parts.shutdown, file, std::to_string(n) + ".PCX");
  uint32_t remaining = static_cast<uint32_t>(parts.archive.directory[index].length);

  // The strips and the screen bound what is kept: 320 columns, 13 rows of strips, the page's
  // right edge, and the record's own height.
  int room = record.x >= 0 && record.x < 640 ? 640 - record.x : 0;
  InlinePictureDecoder decoder(record.height, std::min(room, kMaxPictureWidth),
                               [&](int j, const uint8_t* image, uint32_t bytes) {
                                 // The decoder reuses its buffer after this call, so each strip
                                 // needs its own copy.
                                 pic.pictureStrips[j] = AllocGuarded(pc, parts.shutdown, bytes);
                                 std::memcpy(pic.pictureStrips[j], image, bytes);
                               });
  std::array<uint8_t, kBlockBytes>& buffer = parts.blockBuffer;
  while (remaining > 0 && !decoder.Done()) {
    uint32_t before = remaining;
    ReadMemberBytes(pc, parts.shutdown, file, buffer.data(), kBlockBytes, remaining);
    uint32_t got = before - remaining;
    // Without progress, remaining would never reach 0 and the loop would not end.
    if (got == 0) break;
    decoder.Feed(buffer.data(), got);
  }
  decoder.Finish();
  pc.dos.Close(file);

  // Scales 8-bit palette values to the DAC's six bits, 255 becoming 63. If the member ended early,
  // only the bytes that arrived replace old entries.
  for (int i = 0; i < decoder.PaletteBytes(); ++i)
    parts.workingPalette[3 * kPictureBandFirst + i] = static_cast<uint8_t>(decoder.Palette()[i] / 4);
  WritePictureBand(pc, parts.workingPalette);

  pic.loadedPicture = n;
  pic.stripCount = static_cast<uint8_t>(decoder.StripsEmitted());
  pic.firstLine = record.first;
  pic.x = record.x;
  pic.width = static_cast<int16_t>(decoder.KeptWidth());
  // Taken from the number of strips really emitted: if a member breaks off early, its last strip
  // may be a full 16 rows, and FreeInlinePicture needs that exact height.
  pic.lastStripHeight = static_cast<uint8_t>(pic.stripCount > 0 ? decoder.StripHeight(pic.stripCount) : 0);
  ++pic.decodeCount;
}

}  // namespace zv
