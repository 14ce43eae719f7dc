// 16-bit mono PCM WAV files: the header, whole files in memory, and a file writer that streams
// samples and only puts the file in place once it is complete.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace zv {

inline constexpr int kWavHeaderSize = 44;
// The RIFF sizes are 32-bit: at most this many 16-bit samples fit in one file.
inline constexpr uint64_t kWavMaxSamples = (uint64_t{0xFFFFFFFF} - (kWavHeaderSize - 8)) / 2;

// The RIFF/WAVE header ("fmt " chunk: PCM, one channel, 16 bits) for `sampleCount` samples.
// Throws std::invalid_argument for a count above kWavMaxSamples or a rate that is not positive.
std::array<uint8_t, kWavHeaderSize> WavHeader(uint64_t sampleCount, int sampleRate);

// A whole file: header and little-endian samples.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int sampleRate);

// Writes a WAV file sample block by sample block into a temporary file beside `path`, and
// renames it to `path` on Commit, so that a failure never leaves a half-written file under the
// final name. Without Commit (an error on the way) the temporary file is removed.
class WavFileWriter {
 public:
  // Throws std::runtime_error naming the path when the temporary file cannot be made.
  WavFileWriter(std::string path, int sampleRate);
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  void Append(std::span<const int16_t> samples);
  // Writes the final header, closes the file and renames it into place.
  void Commit();

  uint64_t SampleCount() const { return samples_; }

 private:
  void Fail(const std::string& what);

  std::string path_;
  std::string tempPath_;
  int sampleRate_;
  std::FILE* file_ = nullptr;
  uint64_t samples_ = 0;
  std::vector<uint8_t> buffer_;
};

// EncodeWav written to `path` through a WavFileWriter.
void WriteWavFile(const std::string& path, std::span<const int16_t> samples, int sampleRate);

}  // namespace zv
