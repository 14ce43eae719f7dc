/*
 * Builds 16-bit mono WAV data, either whole in memory or streamed to disk. Both ways share
 * WavHeader and PutSamples, so they produce the same bytes. The streaming writer starts with a
 * header for zero samples, appends blocks while counting them in samples_, and on Commit goes back
 * to write the real header before the rename. An open file_ means that the writer still accepts
 * samples, and a non-empty tempPath_ means that a temporary file is still to be removed.
 */
#include "formats/wav.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zv {
namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

// Appends to `out`, keeping what is there: EncodeWav relies on this to put the samples behind the
// header.
void PutSamples(std::span<const int16_t> samples, std::vector<uint8_t>& out) {
  size_t at = out.size();
  out.resize(at + samples.size() * 2);
  for (int16_t s : samples) {
    Put16(&out[at], static_cast<uint16_t>(s));
    at += 2;
  }
}

std::string SystemError() { return std::strerror(errno); }

}  // namespace

std::array<uint8_t, kWavHeaderSize> WavHeader(uint64_t sampleCount, int sampleRate) {
  if (sampleCount > kWavMaxSamples) throw std::invalid_argument("too many samples for a WAV file");
  if (sampleRate <= 0) throw std::invalid_argument("sample rate must be positive");
  constexpr int kChannels = 1, kBytesPerSample = 2;
  uint32_t dataBytes = static_cast<uint32_t>(sampleCount * kBytesPerSample);
  std::array<uint8_t, kWavHeaderSize> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes, a RIFF size
  // of 2036 and a file of 2044.
  Put32(&h[4], dataBytes + kWavHeaderSize - 8);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  Put32(&h[16], 16);  // size of the format chunk
  Put16(&h[20], 1);   // PCM
  Put16(&h[22], kChannels);
  Put32(&h[24], static_cast<uint32_t>(sampleRate));
  Put32(&h[28], static_cast<uint32_t>(sampleRate) * kChannels * kBytesPerSample);
  Put16(&h[32], kChannels * kBytesPerSample);
  Put16(&h[34], 8 * kBytesPerSample);
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataBytes);
  return h;
}

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sampleRate) {
  std::array<uint8_t, kWavHeaderSize> header = WavHeader(samples.size(), sampleRate);
  std::vector<uint8_t> out(header.begin(), header.end());
  PutSamples(samples, out);
  return out;
}

WavFileWriter::WavFileWriter(std::string path, int sampleRate) : path_(std::move(path)), sampleRate_(sampleRate) {
  WavHeader(0, sampleRate);  // checks the rate before anything is created
  // The temporary name lies in the same directory as the target, because rename cannot move a file
  // across file systems.
  std::string pattern = path_ + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("cannot create a temporary file beside " + path_ + ": " + SystemError());
  tempPath_ = name.data();
  // mkstemp makes the file private; give it the permissions a newly created file would have.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    // Without a stream, Fail has nothing to close, so the descriptor must be closed here.
    close(fd);
    Fail("cannot open " + tempPath_);
  }
  // Reserves the header's 44 bytes so that samples land behind them; Commit overwrites them.
  std::array<uint8_t, kWavHeaderSize> placeholder = WavHeader(0, sampleRate);
  if (std::fwrite(placeholder.data(), 1, placeholder.size(), file_) != placeholder.size())
    Fail("cannot write " + tempPath_);
}

WavFileWriter::~WavFileWriter() {
  if (file_) std::fclose(file_);
  if (!tempPath_.empty()) std::remove(tempPath_.c_str());
}

// Does its own cleanup because the destructor does not run when the constructor throws. Clearing
// file_ and tempPath_ makes later Append and Commit calls throw and leaves the destructor nothing
// to do.
void WavFileWriter::Fail(const std::string& what) {
  // The message is built first, since fclose and remove may change errno.
  std::string message = what + ": " + SystemError();
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!tempPath_.empty()) std::remove(tempPath_.c_str());
  tempPath_.clear();
  throw std::runtime_error(message);
}

void WavFileWriter::Append(std::span<const int16_t> samples) {
  if (!file_) throw std::logic_error("WAV file already committed or failed");
  // Checked before anything is written, so samples_ always fits the header that Commit builds.
  if (samples_ + samples.size() > kWavMaxSamples) Fail("too many samples for a WAV file " + path_);
  buffer_.clear();
  PutSamples(samples, buffer_);
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Fail("cannot write " + tempPath_);
  samples_ += samples.size();
}

void WavFileWriter::Commit() {
  if (!file_) throw std::logic_error("WAV file already committed or failed");
  std::array<uint8_t, kWavHeaderSize> header = WavHeader(samples_, sampleRate_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size() ||
      std::fflush(file_) != 0) {
    Fail("cannot write " + tempPath_);
  }
  // fclose can still report a failed write, so its result counts. file_ is cleared before that
  // result is looked at, or Fail would close the stream a second time.
  int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) Fail("cannot write " + tempPath_);
  if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) Fail("cannot rename " + tempPath_ + " to " + path_);
  // The file now bears its final name; with the path cleared, the destructor removes nothing.
  tempPath_.clear();
}

void WriteWavFile(const std::string& path, std::span<const int16_t> samples, int sampleRate) {
  WavFileWriter writer(path, sampleRate);
  writer.Append(samples);
  writer.Commit();
}

}  // namespace zv
