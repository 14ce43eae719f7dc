// Register-write logs (parsing, playing) and the WAV writer that `zvdat opl` puts them into.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/wav.h"
#include "pc/opl2/opl2.h"
#include "pc/opl2/voice.h"
#include "pc/opl2/write_log.h"

namespace {

using zv::opl2::ParseWriteLog;
using zv::opl2::WriteLog;
using zv::opl2::WriteLogError;

// Only the top byte needs the cast: the others fit after promotion to int, but 0x80 shifted left
// by 24 would run into the sign bit. There is no bounds check, so callers assert the size first.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

TEST(Wav, HeaderAndSamplesOfAMonoSixteenBitFile) {
  const int16_t samples[] = {0, 1, -2, 32767, -32768};
  std::vector<uint8_t> f = zv::EncodeWav(samples, 49716);
  // Fatal on a mismatch, because the checks below read fixed offsets up to byte 53. Five samples
  // of two bytes follow the 44-byte header.
  ASSERT_EQ(f.size(), 44u + 10);
  EXPECT_EQ(Tag(f, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field, so this 54-byte file stores 46.
  EXPECT_EQ(Le32(f, 4), f.size() - 8);
  EXPECT_EQ(Tag(f, 8), "WAVE");
  EXPECT_EQ(Tag(f, 12), "fmt ");
  EXPECT_EQ(Le32(f, 16), 16u);
  EXPECT_EQ(Le16(f, 20), 1);  // PCM
  EXPECT_EQ(Le16(f, 22), 1);  // mono
  EXPECT_EQ(Le32(f, 24), 49716u);
  EXPECT_EQ(Le32(f, 28), 49716u * 2);  // bytes a second
  EXPECT_EQ(Le16(f, 32), 2);           // bytes a frame
  EXPECT_EQ(Le16(f, 34), 16);
  EXPECT_EQ(Tag(f, 36), "data");
  EXPECT_EQ(Le32(f, 40), 10u);
  // Two's complement, low byte first: -2 is FFFE and is stored as FE FF, -32768 is 8000 and is
  // stored as 00 80.
  const uint8_t data[] = {0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
  EXPECT_TRUE(std::equal(std::begin(data), std::end(data), f.begin() + 44));
  EXPECT_THROW(zv::WavHeader(zv::kWavMaxSamples + 1, 49716), std::invalid_argument);
  EXPECT_THROW(zv::WavHeader(1, 0), std::invalid_argument);
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv_wav_XXXXXX").string();
    // mkdtemp overwrites the six X's in place, which is why the pattern is a mutable local string.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  // Counts every entry whatever its name, so a temporary file left by the writer shows up too.
  size_t Files() const { return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path), {})); }
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Wav, FileWriterPutsTheFileInPlaceOnlyWhenComplete) {
  TempDir dir;
  std::string out = (dir.path / "song.wav").string();
  std::vector<int16_t> a = {1, 2, 3}, b = {-4, -5};
  {
    zv::WavFileWriter w(out, 22050);
    w.Append(a);
    EXPECT_FALSE(std::filesystem::exists(out));
  }  // abandoned: nothing is left behind
  EXPECT_EQ(dir.Files(), 0u);

  zv::WavFileWriter w(out, 22050);
  w.Append(a);
  w.Append(b);
  w.Commit();
  std::vector<int16_t> all = {1, 2, 3, -4, -5};
  // Two appends must equal one encoding of all five samples, which also proves that the header
  // sizes cover both pieces.
  EXPECT_EQ(ReadBytes(out), zv::EncodeWav(all, 22050));
  EXPECT_EQ(dir.Files(), 1u);

  EXPECT_THROW(zv::WavFileWriter((dir.path / "missing" / "x.wav").string(), 22050), std::runtime_error);
}

// The expected line is counted from 1, and the expected text need only occur somewhere in the
// message.
struct BadLog {
  const char* text;
  int line;
  const char* says;
};

TEST(Opl2Log, BadLinesAreNamedWithTheirNumbers) {
  // Blank and comment lines count towards the number. A length that is too short is reported at
  // the length line, not at the write that passes it.
  const BadLog cases[] = {
      {"0 20 01\n10 20\n", 2, "expected 'SAMPLE REG VALUE'"},
      {"0 20 01 02\n", 1, "expected 'SAMPLE REG VALUE'"},
      {"# fine\n\nx 20 01\n", 3, "sample offset 'x'"},
      {"-5 20 01\n", 1, "sample offset '-5'"},
      {"0 G0 01\n", 1, "register 'G0'"},
      {"0 100 01\n", 1, "register '100' is above FF"},
      {"0 20 1FF\n", 1, "value '1FF' is above FF"},
      {"10 20 01\n5 20 02\n", 2, "before the previous write's 10"},
      {"# length_samples\n", 1, "length_samples N"},
      {"# length_samples 12x\n", 1, "length_samples N"},
      {"# length_samples 10\n# length_samples 20\n", 2, "second length line"},
      {"# length_samples 100\n0 20 01\n200 20 02\n", 1, "ends before the write at sample 200"},
      {"# length_samples 99999999999999\n", 1, "above the limit"},
      {"99999999999999 20 01\n", 1, "above the limit"},
  };
  for (const BadLog& c : cases) {
    try {
      ParseWriteLog(c.text);
      // Non-fatal, so one wrongly accepted log does not hide the remaining cases.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const WriteLogError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text;
      EXPECT_NE(e.Message().find(c.says), std::string::npos) << c.text << " -> " << e.Message();
    }
  }
}

TEST(Opl2Log, CommentsHexFormsAndLength) {
  // Sample offsets are decimal while registers and values are hex, with or without 0x and in
  // either case. The length line may stand between writes.
  WriteLog log = ParseWriteLog(
      "# a register log\r\n"
      "0 01 20\n"
      "  0\t0x20 0x21   # trailing comment\n"
      "\n"
      "#   length_samples   500\n"
      "300 b0 3F\n");
  ASSERT_EQ(log.writes.size(), 3u);
  EXPECT_EQ(log.writes[1].reg, 0x20);
  EXPECT_EQ(log.writes[1].value, 0x21);
  EXPECT_EQ(log.writes[2].sample, 300u);
  EXPECT_EQ(log.writes[2].reg, 0xB0);
  EXPECT_EQ(log.writes[2].value, 0x3F);
  EXPECT_EQ(log.lengthSamples, 500u);
  // Without a length line the sound runs a second past the last write.
  EXPECT_EQ(ParseWriteLog("7 20 01\n").lengthSamples, 7u + zv::opl2::kSampleRate);
  // With no writes at all the last write counts as sample 0, leaving just the one second.
  EXPECT_EQ(ParseWriteLog("").lengthSamples, static_cast<uint64_t>(zv::opl2::kSampleRate));
}

TEST(Opl2Log, WritesTakeEffectAtTheirSample) {
  // A note keyed on at sample 1000 and off at 3000, rendered through the log in odd-sized blocks,
  // against the same writes made directly between renders.
  std::string text = "# length_samples 6000\n0 01 20\n";
  zv::opl2::Chip direct;
  zv::opl2::Reset(direct);
  zv::opl2::Write(direct, 0x01, 0x20);
  zv::opl2::Voice v;
  v.modulator.levels = 0x20;
  zv::opl2::LoadVoice(direct, 2, v);
  // The same voice as log lines, read back from the chip's writes.
  const uint8_t regs[] = {0x22, 0x42, 0x62, 0x82, 0xE2, 0x25, 0x45, 0x65, 0x85, 0xE5, 0xC2};
  // Paired with regs by index. Only the 0x20 for register 42h is set on the Voice above; the rest
  // must agree with the Voice defaults, or the two renders differ.
  const uint8_t vals[] = {0x01, 0x20, 0xF0, 0x0F, 0x00, 0x01, 0x00, 0xF0, 0x0F, 0x00, 0x00};
  char line[64];
  for (size_t i = 0; i < std::size(regs); ++i) {
    std::snprintf(line, sizeof line, "0 %02X %02X\n", regs[i], vals[i]);
    text += line;
  }
  // B2h value 32h is key-on (20h), block 4 (10h) and the F-number's top bits 2; with 41h in A2h
  // that makes 0x241, as in the direct KeyOn. 12h is the same with the key bit clear.
  text += "1000 A2 41\n1000 B2 32\n3000 B2 12\n";
  WriteLog log = ParseWriteLog(text);

  std::vector<int16_t> expected(6000);
  zv::opl2::Render(direct, expected.data(), 1000);
  zv::opl2::KeyOn(direct, 2, 4, 0x241);
  zv::opl2::Render(direct, expected.data() + 1000, 2000);
  zv::opl2::KeyOff(direct, 2);
  zv::opl2::Render(direct, expected.data() + 3000, 3000);

  zv::opl2::LogPlayer player;
  zv::opl2::StartLog(player, log);
  std::vector<int16_t> got;
  // 777 puts both key writes inside a block: sample 1000 is at offset 223 of the second, 3000 at
  // offset 669 of the fourth. The last block comes back short, with 561 samples.
  std::vector<int16_t> block(777);
  while (size_t n = zv::opl2::RenderLog(player, block.data(), block.size()))
    got.insert(got.end(), block.begin(), block.begin() + n);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(std::all_of(got.begin(), got.begin() + 1000, [](int16_t s) { return s == 0; }));
  // Equality alone would also hold if both renders were silent, so this makes sure the note is
  // heard soon after its key-on.
  EXPECT_NE(got[1010], 0);
}

}  // namespace
