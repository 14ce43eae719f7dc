/*
 * Records the sound card by hooking two taps into the PC's audio, one for samples and one for
 * register writes. Samples go to the WAV writer as they come, while both logs grow in memory until
 * Finish writes them. Finish must be called for the files to appear; the destructor only removes
 * the taps.
 */
#include "host/recording.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "formats/file_io.h"
#include "formats/wav.h"
#include "pc/pc.h"
#include "zvdat/lib/vgm.h"

namespace zv {

struct Recording::Files {
  std::unique_ptr<zvdat::WavFileWriter> wav;
  std::optional<std::string> logPath, vgmPath;
  std::string log;
  zvdat::VgmWriter vgm;
  uint64_t writes = 0;
};

Recording::Recording(Pc& pc, const RecordingPaths& paths) : pc_(pc), files_(std::make_unique<Files>()) {
  Files& f = *files_;
  if (paths.wav) f.wav = std::make_unique<zvdat::WavFileWriter>(*paths.wav, opl2::kSampleRate);
  // The logs are written at the end: a directory that is not there is found now, not after the run.
  for (const auto& path : {paths.oplLog, paths.vgm}) {
    if (!path) continue;
    std::filesystem::path dir = std::filesystem::absolute(*path).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw std::runtime_error("cannot write " + *path + ": no directory " + dir.string());
  }
  f.logPath = paths.oplLog;
  f.vgmPath = paths.vgm;
  if (f.logPath) f.log = "# AdLib register writes: SAMPLE (at 49716 Hz from power-on) REG VALUE\n";
  // The taps are changed under the interrupt lock, here and wherever they are removed, so audio
  // work done under that lock never meets a half-changed tap.
  std::lock_guard lock(pc_.InterruptLock());
  // The reference stays valid because Files lives on the heap until the recording is destroyed,
  // after the taps are gone.
  if (f.wav) pc_.audio.SetSampleTap([&f](std::span<const int16_t> s) { f.wav->Append(s); });
  if (f.logPath || f.vgmPath) {
    pc_.audio.SetWriteTap([&f](uint64_t sample, uint8_t reg, uint8_t value) {
      ++f.writes;
      if (f.logPath) {
        char line[48];
        // The longest line is 27 characters, with a 20-digit sample number, so 48 bytes always
        // hold it.
        int n = std::snprintf(line, sizeof line, "%llu %02X %02X\n", static_cast<unsigned long long>(sample), reg, value);
        f.log.append(line, static_cast<size_t>(n));
      }
      if (f.vgmPath) f.vgm.Write(sample, reg, value);
    });
  }
}

Recording::~Recording() {
  std::lock_guard lock(pc_.InterruptLock());
  pc_.audio.SetSampleTap(nullptr);
  pc_.audio.SetWriteTap(nullptr);
}

void Recording::Finish() {
  Files& f = *files_;
  uint64_t length;
  {
    std::lock_guard lock(pc_.InterruptLock());
    // Catching up comes before the length is read and the taps go, so the last stretch of sound is
    // still recorded and counted.
    if (!pc_.TicksFromAudio()) pc_.audio.CatchUpTo(Opl2Audio::SampleAt(pc_.Now()));
    length = pc_.audio.Made();
    pc_.audio.SetSampleTap(nullptr);
    pc_.audio.SetWriteTap(nullptr);
  }
  // File work waits until the lock is released, so a slow disk does not hold it.
  if (f.wav) f.wav->Commit();
  if (f.logPath) {
    f.log += "# length_samples " + std::to_string(length) + "\n";
    zvdat::WriteFileAtomic(*f.logPath, {reinterpret_cast<const uint8_t*>(f.log.data()), f.log.size()});
  }
  if (f.vgmPath) {
    zvdat::VgmTags tags;
    tags.title = "A session of the reader";
    zvdat::WriteFileAtomic(*f.vgmPath, f.vgm.Finish(length, tags));
  }
}

}  // namespace zv
