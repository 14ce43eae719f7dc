// zvdat wav: an AMD module played through the reader's engine and the synthesiser into a WAV.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "formats/file_io.h"
#include "formats/wav.h"
#include "pc/opl2/opl2.h"
#include "zvdat/commands.h"
#include "zvdat/lib/amd_render.h"
#include "zvdat/lib/command_line.h"

namespace zvdat {

// Shared with zvdat vgm.
double ParseSongSeconds(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  double s = std::strtod(text.c_str(), &end);
  // A WAV holds at most about 12 hours of these samples; a day is far past any song.
  if (text.empty() || *end != '\0' || errno != 0 || !(s > 0) || s > 3600)
    throw std::invalid_argument("SECONDS must be a number above 0 and at most 3600, not '" + text + "'");
  return s;
}

int CmdWav(const Args& args) {
  if (args.size() != 3 && args.size() != 4) throw UsageError("");
  const std::string& outPath = args.back();
  double seconds = ParseSongSeconds(args[args.size() - 2]);
  Input in = ReadInput(std::span(args).first(args.size() - 2));
  zv::WavFileWriter wav(outPath, zv::opl2::kSampleRate);
  bool showProgress = isatty(STDERR_FILENO) && seconds > 30;
  const uint64_t total = static_cast<uint64_t>(seconds * zv::opl2::kSampleRate);
  int shown = -1;
  RenderAmd(in.bytes, seconds, [&](std::span<const int16_t> samples) {
    wav.Append(samples);
    int percent = static_cast<int>(wav.SampleCount() * 100 / std::max<uint64_t>(total, 1));
    if (showProgress && percent != shown) {
      std::fprintf(stderr, "\rzvdat wav: rendering %d%%", percent);
      shown = percent;
    }
  });
  if (showProgress) std::fprintf(stderr, "\r\033[K");
  wav.Commit();
  std::printf("%s: %.2f s at %d Hz from %s\n", outPath.c_str(),
              static_cast<double>(wav.SampleCount()) / zv::opl2::kSampleRate, zv::opl2::kSampleRate, in.label.c_str());
  return 0;
}

}  // namespace zvdat
