/*
 * Copies instrument registers out of a module and finds where its tracks start. IndexTracks relies
 * on TrackEnd to walk each track's tokens, because the next record begins where they stop.
 */
#include "music/amd_module.h"

namespace zv {

std::array<uint8_t, amd::kInstrumentBytes> AmdView::Instrument(int number) const {
  std::array<uint8_t, amd::kInstrumentBytes> bytes{};
  if (number < 1 || number > amd::kInstrumentCount) return bytes;
  // Numbers start at 1: instrument 1 is read from 48 + 0 + 23 = 71, instrument 2 from 105.
  uint32_t at = amd::kInstrumentsOffset + amd::kInstrumentStride * (number - 1) + amd::kInstrumentRegisterSkip;
  for (int i = 0; i < amd::kInstrumentBytes; ++i) bytes[i] = Byte(at + i);
  return bytes;
}

uint32_t TrackEnd(const AmdView& module, uint32_t offset) {
  int rows = 0;
  while (rows < amd::kRows && offset < module.Size()) {
    uint8_t b = module.Byte(offset);
    if (IsSkipToken(b)) {
      // 0x85 covers five rows in one byte; an event covers one row in three.
      rows += b - 0x80;
      offset += 1;
    } else {
      rows += 1;
      offset += 3;
    }
  }
  return offset;
}

void IndexTracks(const AmdView& module, std::span<uint16_t, amd::kMaxTracks> pointers) {
  uint32_t at = module.TrackCountOffset();
  if (!module.Has(at, 2)) return;
  int count = module.Word(at);
  at += 2;
  for (int i = 0; i < count && module.Has(at, 2); ++i) {
    uint16_t number = module.Word(at);
    // If a number occurs twice, the later record wins.
    at += 2;
    // Offset 0 is the module's header, never a token: it stands for "no track".
    if (number < amd::kMaxTracks && at < module.Size()) pointers[number] = static_cast<uint16_t>(at);
    at = TrackEnd(module, at);
  }
}

}  // namespace zv
