#include "host/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "formats/vgm.h"
#include "formats/wav.h"
#include "pc/pc.h"

namespace zv {
namespace {

// A file written whole at the end: made at once under a temporary name in its own folder (so a
// path that cannot be written is found before the run), renamed over `path` by Commit, and
// removed if it never is.
class PendingFile {
 public:
  explicit PendingFile(std::string path) : path_(std::move(path)) {
    std::string pattern = path_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    temp_ = name.data();
    // mkstemp makes the file private; give it the permissions a newly created file would have.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  ~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  void Commit(std::span<const uint8_t> bytes) {
    for (size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("cannot write " + path_);
      done += static_cast<size_t>(n);
    }
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) Fail("cannot write " + path_);
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) Fail("cannot put " + path_ + " in place");
    temp_.clear();
  }

 private:
  [[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

  std::string path_, temp_;
  int fd_ = -1;
};

}  // namespace

struct Recording::Files {
  std::unique_ptr<WavFileWriter> wav;
  std::unique_ptr<PendingFile> logFile, vgmFile;
  std::string log;
  VgmWriter vgm;
  uint64_t writes = 0;
};

Recording::Recording(Pc& pc, const RecordingPaths& paths) : pc_(pc), files_(std::make_unique<Files>()) {
  Files& f = *files_;
  if (paths.wav) f.wav = std::make_unique<WavFileWriter>(*paths.wav, opl2::kSampleRate);
  if (paths.oplLog) f.logFile = std::make_unique<PendingFile>(*paths.oplLog);
  if (paths.vgm) f.vgmFile = std::make_unique<PendingFile>(*paths.vgm);
  if (f.logFile) f.log = "# AdLib register writes: SAMPLE (at 49716 Hz from power-on) REG VALUE\n";
  std::lock_guard lock(pc_.InterruptLock());
  if (f.wav) pc_.audio.SetSampleTap([&f](std::span<const int16_t> s) { f.wav->Append(s); });
  pc_.audio.SetWriteTap([&f](uint64_t sample, uint8_t reg, uint8_t value) {
    ++f.writes;
    if (f.logFile) {
      char line[48];
      int n = std::snprintf(line, sizeof line, "%llu %02X %02X\n", static_cast<unsigned long long>(sample), reg, value);
      f.log.append(line, static_cast<size_t>(n));
    }
    if (f.vgmFile) f.vgm.Write(sample, reg, value);
  });
}

Recording::~Recording() {
  std::lock_guard lock(pc_.InterruptLock());
  pc_.audio.SetSampleTap(nullptr);
  pc_.audio.SetWriteTap(nullptr);
}

bool Recording::WorthKeeping(int exitCode) const {
  std::lock_guard lock(pc_.InterruptLock());
  return exitCode == 0 || files_->writes > 0;
}

void Recording::Finish() {
  Files& f = *files_;
  uint64_t length;
  {
    std::lock_guard lock(pc_.InterruptLock());
    length = pc_.audio.Made();
    if (!pc_.TicksFromAudio()) {
      // Without a WAV nothing listens to the chip in virtual time, so nothing was made: the
      // run's length is the clock's.
      uint64_t now = Opl2Audio::SampleAt(pc_.Now());
      pc_.audio.CatchUpTo(now);
      length = std::max(pc_.audio.Made(), now);
    }
    pc_.audio.SetSampleTap(nullptr);
    pc_.audio.SetWriteTap(nullptr);
  }
  if (f.wav) f.wav->Commit();
  if (f.logFile) {
    f.log += "# length_samples " + std::to_string(length) + "\n";
    f.logFile->Commit({reinterpret_cast<const uint8_t*>(f.log.data()), f.log.size()});
  }
  if (f.vgmFile) {
    VgmTags tags;
    tags.title = "A session of the reader";
    f.vgmFile->Commit(f.vgm.Finish(length, tags));
  }
}

}  // namespace zv
