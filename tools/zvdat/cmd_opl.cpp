// zvdat opl: renders a register-write log (text, or a VGM file) through the synthesiser into a
// WAV file.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "formats/vgm.h"
#include "formats/wav.h"
#include "pc/opl2/write_log.h"
#include "zvdat/commands.h"
#include "zvdat/lib/command_line.h"

namespace zvdat {
namespace {

std::string ReadText(const std::string& path) {
  // Binary mode because the file may be a VGM, whose bytes must arrive unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return text.str();
}

}  // namespace

int CmdOpl(const Args& args) {
  if (args.size() != 2) throw UsageError("");
  const std::string& logPath = args[0];
  const std::string& outPath = args[1];

  zv::opl2::WriteLog log;
  std::string text = ReadText(logPath);
  // A view into `text`, not a copy, so `text` must outlive it.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The contents decide the format; the file's extension plays no part.
  if (zv::LooksLikeVgm(bytes)) {
    try {
      log = zv::ReadVgm(bytes).log;
    } catch (const zv::VgmError& e) {
      throw std::runtime_error(logPath + ": " + e.what());
    }
  } else {
    try {
      log = zv::opl2::ParseWriteLog(text);
    } catch (const zv::opl2::WriteLogError& e) {
      // A text log has lines, so the message can point at one, as in "song.log:12: ...".
      throw std::runtime_error(logPath + ":" + std::to_string(e.Line()) + ": " + e.Message());
    }
  }

  zv::WavFileWriter wav(outPath, zv::opl2::kSampleRate);
  zv::opl2::LogPlayer player;
  zv::opl2::StartLog(player, log);
  // One second of samples a block, which bounds the memory however long the log is.
  std::vector<int16_t> block(zv::opl2::kSampleRate);
  // Progress appears only on a terminal and only for logs of more than a minute, so redirected
  // output gets no carriage returns. The 64-bit 60 makes the product 64 bits wide as well.
  bool showProgress = isatty(STDERR_FILENO) && log.lengthSamples > uint64_t{60} * zv::opl2::kSampleRate;
  int shown = -1;
  while (size_t n = zv::opl2::RenderLog(player, block.data(), block.size())) {
    wav.Append({block.data(), n});
    int percent = static_cast<int>(player.position * 100 / log.lengthSamples);
    // `shown` starts at -1 so that 0% is printed too; after that a line is written only when the
    // whole percentage changes.
    if (showProgress && percent != shown) {
      std::fprintf(stderr, "\rzvdat opl: rendering %d%%", percent);
      shown = percent;
    }
  }
  // Wipes the progress line so the summary does not land on its remains.
  if (showProgress) std::fprintf(stderr, "\r\033[K");
  // Reached only when rendering ran to its end; an exception on the way leaves the WAV
  // uncommitted.
  wav.Commit();
  std::printf("%s: %llu samples (%.2f s) at %d Hz from %zu register writes\n", outPath.c_str(),
              static_cast<unsigned long long>(wav.SampleCount()),
              static_cast<double>(wav.SampleCount()) / zv::opl2::kSampleRate, zv::opl2::kSampleRate, log.writes.size());
  return 0;
}

}  // namespace zvdat
