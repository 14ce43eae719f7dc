// The VGM reader (zvdat opl FILE.vgm) on a file of any bytes; what it accepts is played for at
// most a tenth of a second of samples through the synthesiser.
#include <vector>

#include "formats/vgm.h"
#include "pc/opl2/write_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zv::VgmFile file;
  try {
    file = zv::ReadVgm({data, size});
  } catch (const zv::VgmError&) {
    return 0;
  }
  for (size_t i = 1; i < file.log.writes.size(); ++i)
    if (file.log.writes[i].sample < file.log.writes[i - 1].sample) __builtin_trap();
  if (file.log.lengthSamples > zv::opl2::kMaxLogSamples) __builtin_trap();
  zv::opl2::LogPlayer player;
  zv::opl2::StartLog(player, file.log);
  std::vector<int16_t> out(zv::opl2::kSampleRate / 10);
  zv::opl2::RenderLog(player, out.data(), out.size());
  return 0;
}
