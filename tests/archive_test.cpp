// The archive directory and member access, against archives built with the toolkit's writer.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/article_lines.h"
#include "pc/pc.h"
#include "test_support.h"
#include "zvdat/lib/archive_file.h"

namespace {

using zvdat::Bytes;
using zvdat::Member;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Each test gets its own directory, and each Open a new Pc. The archive object is reused, so a
// second Open in one test also checks that the old directory is replaced.
struct ArchiveFixture : ::testing::Test {
  zvtest::TempDir dir;
  zv::Archive archive;

  zv::ArchiveStatus Open(const Bytes& file) {
    zvtest::WriteBytes(dir / "ZV17.DAT", file);
    zv::PcOptions o;
    o.dosDirectory = dir.path();
    pc = std::make_unique<zv::Pc>(o);
    return zv::OpenArchive(*pc, archive);
  }
  // Gives at most `count` bytes, cut to what was really read. An absent member and an empty one
  // both come back empty, so tests of absence ask FindMember instead. Open must have run first, as
  // it creates `pc`.
  Bytes ReadMember(std::string_view name, uint32_t count) {
    zv::Dos::Handle h;
    int index = zv::OpenMember(*pc, archive, h, name);
    if (index == 0) return {};
    Bytes out(count);
    uint32_t got;
    pc->dos.Read(h, out.data(), count, got);
    pc->dos.Close(h);
    out.resize(got);
    return out;
  }
  // Declared last and so destroyed first, before the directory its files live in.
  std::unique_ptr<zv::Pc> pc;
};

TEST(SubstitutionTable, IsAPermutationOfTheNonzeroBytesKeepingLineBreaks) {
  std::array<bool, 256> seen{};
  for (int b = 0; b < 256; ++b) seen[zv::kSubstitutionTable[b]] = true;
  // 256 inputs that reach all 256 values can't share any, so this proves a permutation.
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(seen[b]) << b;
  EXPECT_EQ(zv::kSubstitutionTable[0], 0);
  EXPECT_EQ(zv::kSubstitutionTable[10], 10);
  EXPECT_EQ(zv::kSubstitutionTable[13], 13);
  // A table that changes nothing would pass the checks above; this one asks that more than 200 of
  // the 255 nonzero bytes move.
  int moved = 0;
  for (int b = 1; b < 256; ++b) moved += zv::kSubstitutionTable[b] != b;
  EXPECT_GT(moved, 200);
}

TEST(DescrambleText, WalksTheStoredBytesBackwardsAndKeepsEighty) {
  zv::Archive a;
  a.SubstitutionTable = zv::kSubstitutionTable;
  EXPECT_EQ(zv::DescrambleText(a, "").str(), "");
  // The scramble table must be the inverse of the substitution table: its byte for 'Q' has to come
  // back as 'Q'.
  std::string one(1, static_cast<char>(zv::kScrambleTable['Q']));
  EXPECT_EQ(zv::DescrambleText(a, one).str(), "Q");
  std::string plain;
  for (int i = 0; i < 100; ++i) plain += static_cast<char>('A' + i % 26);
  std::string stored = zvdat::ScrambleText(plain);
  // Cutting has to happen while walking from the end. Keeping the first 80 stored bytes instead
  // would give the tail of the text, not its beginning.
  EXPECT_EQ(zv::DescrambleText(a, stored).str(), plain.substr(0, 80));
  EXPECT_EQ(zv::DescrambleText(a, zvdat::ScrambleText("ZVTHINGS.DAT")).str(), "ZVTHINGS.DAT");
}

TEST_F(ArchiveFixture, OpensMembersAtTheirOffsetAndNothingOfTheirNeighbours) {
  ASSERT_EQ(Open(zvdat::BuildArchive({{"ONE.DAT", B("first")}, {"ZVTHINGS.DAT", B("second!")}, {"X", B("")}})),
            zv::ArchiveStatus::Ok);
  EXPECT_EQ(archive.entryCount, 3);
  // The directory counts from 1, so index 2 is the second member; 0 is left to mean "not found".
  EXPECT_EQ(archive.directory[2].name.str(), "ZVTHINGS.DAT");
  EXPECT_EQ(ReadMember("ZVTHINGS.DAT", 7), B("second!"));
  EXPECT_EQ(ReadMember("ONE.DAT", 5), B("first"));
  EXPECT_EQ(ReadMember("X", 10), B(""));
}

TEST_F(ArchiveFixture, LookupIsExactAndTheHighestIndexWins) {
  // Two members of one name: the writer refuses that, so build the directory by hand.
  Bytes file = zvdat::BuildArchive({{"DUP.DAT", B("old")}, {"DUQ.DAT", B("new")}});
  // Rename entry 2 to DUP.DAT in place (same length).
  std::string stored = zvdat::ScrambleText("DUP.DAT");
  // The header takes 17 bytes and each entry 21, and an entry starts with its name length. So the
  // second name starts at 17 + 21 + 1 = 39. Both names have 7 characters, so the length byte can
  // stay.
  std::copy(stored.begin(), stored.end(), file.begin() + 17 + 21 + 1);
  ASSERT_EQ(Open(file), zv::ArchiveStatus::Ok);
  EXPECT_EQ(zv::FindMember(archive, "DUP.DAT"), 2);
  EXPECT_EQ(ReadMember("DUP.DAT", 3), B("new"));
  // Neither case nor a trailing space is forgiven.
  EXPECT_EQ(zv::FindMember(archive, "dup.dat"), 0);
  EXPECT_EQ(zv::FindMember(archive, "DUP.DAT "), 0);
  EXPECT_EQ(zv::FindMember(archive, ""), 0);
}

TEST_F(ArchiveFixture, EmptyNamesMatchNoLookup) {
  Bytes file = zvdat::BuildArchive({{"A", B("x")}});
  // Byte 17 is the name length of entry 1, right after the header. The entry stays in the
  // directory, only without a name.
  file[17] = 0;  // name length 0
  ASSERT_EQ(Open(file), zv::ArchiveStatus::Ok);
  EXPECT_EQ(archive.directory[1].name.str(), "");
  EXPECT_EQ(zv::FindMember(archive, "A"), 0);
}

TEST_F(ArchiveFixture, RefusesAMissingFileAndAWrongMagic) {
  zv::PcOptions o;
  o.dosDirectory = dir.path();
  // Nothing has been written to the directory yet, so this must come before the first Open.
  zv::Pc bare(o);
  EXPECT_EQ(zv::OpenArchive(bare, archive), zv::ArchiveStatus::Missing);
  Bytes file = zvdat::BuildArchive({{"A", B("x")}});
  // Ten bytes end inside the 17-byte header.
  Bytes oneByteOff = file, lowerCase = file, tooShort(file.begin(), file.begin() + 10);
  oneByteOff[3] ^= 0x01;
  lowerCase[0] = 'z';
  for (const Bytes& bad : {oneByteOff, lowerCase, tooShort}) EXPECT_EQ(Open(bad), zv::ArchiveStatus::BadMagic);
}

// Counts above 100 are cut to 100, while zero and negative counts are kept as they are and find
// nothing. With 32767 the file holds one real entry, which must still be found.
TEST_F(ArchiveFixture, BadCountsAndShortFilesStayInsideTheBuffer) {
  struct Case {
    int count;
    int expectEntries;
  } cases[] = {{0, 0}, {-1, -1}, {-32768, -32768}, {101, 100}, {32767, 100}};
  for (const Case& c : cases) {
    Bytes file = zvdat::BuildArchive({{"A", B("abc")}});
    // The count is stored XORed with a mask, low byte first, in bytes 15 and 16; -1 is 0xFFFF
    // before masking.
    uint16_t masked = static_cast<uint16_t>(c.count) ^ zv::kCountMask;
    file[15] = static_cast<uint8_t>(masked), file[16] = static_cast<uint8_t>(masked >> 8);
    ASSERT_EQ(Open(file), zv::ArchiveStatus::Ok) << c.count;
    EXPECT_EQ(archive.entryCount, c.expectEntries) << c.count;
    EXPECT_EQ(zv::FindMember(archive, "A"), c.count >= 1 ? 1 : 0) << c.count;
    EXPECT_EQ(zv::FindMember(archive, "B"), 0);
  }
}

TEST_F(ArchiveFixture, OffsetsAndLengthsBeyondTheFileAreCutToIt) {
  Bytes file = zvdat::BuildArchive({{"A", B("abc")}, {"B", B("defg")}});
  // Writes the value low byte first. Within an entry the offset lies at 13, after the length byte
  // and 12 name characters, and the length at 17.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(17 + 17, 0x7FFFFFFF);       // entry 1 length far past the end
  put32(17 + 21 + 13, 0xFFFFFFF0);  // entry 2 negative offset
  ASSERT_EQ(Open(file), zv::ArchiveStatus::Ok);
  const auto& a = archive.directory[1];
  // The length is cut so that the member ends with the file. A negative offset, here -16, becomes
  // 0.
  EXPECT_EQ(a.offset + a.length, static_cast<int32_t>(file.size()));
  EXPECT_EQ(archive.directory[2].offset, 0);
  EXPECT_EQ(ReadMember("A", 100).size(), static_cast<size_t>(a.length));
}

TEST_F(ArchiveFixture, TellsHowLongTheFileShouldBe) {
  Bytes whole = zvdat::BuildArchive({{"A", B("abc")}, {"B", B("defg")}});
  // The whole file is 17 + 2 * 21 + 7 = 66 bytes. Cut to 65 it still has its full directory of 59
  // bytes, so 66 is known to be needed; cut to 30 only the 59 can be told.
  struct Case {
    const char* name;
    size_t keep;
  } cases[] = {{"whole", whole.size()}, {"last member cut", whole.size() - 1}, {"inside the directory", 30}};
  for (const Case& c : cases) {
    ASSERT_EQ(Open(Bytes(whole.begin(), whole.begin() + static_cast<long>(c.keep))), zv::ArchiveStatus::Ok) << c.name;
    EXPECT_EQ(archive.fileSize, c.keep) << c.name;
    // Cut inside the directory, only the directory's own end is known.
    EXPECT_EQ(archive.neededSize, c.keep >= 17 + 2 * 21 ? static_cast<int64_t>(whole.size()) : 17 + 2 * 21) << c.name;
  }
}

TEST_F(ArchiveFixture, EveryReadPassesTheGateWithItsPosition) {
  ASSERT_EQ(Open(zvdat::BuildArchive({{"A", B("abc")}, {"B", B("defg")}})), zv::ArchiveStatus::Ok);
  std::vector<std::pair<uint64_t, uint32_t>> asked;
  // Set after Open, which makes a new Pc; the reads of the header and directory are therefore not
  // recorded.
  pc->dos.SetReadGate([&](int, uint64_t at, uint32_t n) { asked.emplace_back(at, n); });
  EXPECT_EQ(ReadMember("B", 4), B("defg"));
  ASSERT_EQ(asked.size(), 1u);
  // The gate sees the position in the whole archive file, not within the member.
  EXPECT_EQ(asked[0].first, static_cast<uint64_t>(archive.directory[2].offset));
  EXPECT_EQ(asked[0].second, 4u);
}

TEST(ArticleLineCutter, CutsAtCarriageReturnsWhateverTheBlocks) {
  struct Case {
    const char* name;
    std::string stored;
    std::vector<std::string> lines;
  } cases[] = {
      {"two lines", "A\r\nB\r\n", {"A", "B"}},
      {"many LFs after CR", "A\r\n\n\nB", {"A", "B"}},
      {"CR CR LF is an empty line", "A\r\r\nB", {"A", "", "B"}},
      {"lone LF is text", "A\nB", {"A\nB"}},
      {"no CR at the end", "A\r\nBC", {"A", "BC"}},
      {"one byte last line", "A\r\nZ", {"A", "Z"}},
      {"empty member", "", {}},
  };
  for (const Case& c : cases) {
    // Blocks of 1 and 2 bytes put boundaries between a CR and its LF, so the cutter must remember
    // across calls that it is skipping LFs. 4096 takes each case in one piece.
    for (size_t block : {size_t{1}, size_t{2}, size_t{4096}}) {
      zv::ArticleLineCutter cutter;
      std::vector<std::string> got;
      auto on = [&](const zv::ShortString<255>& s) { got.push_back(s.str()); };
      for (size_t i = 0; i < c.stored.size(); i += block)
        cutter.Feed(reinterpret_cast<const uint8_t*>(c.stored.data()) + i, std::min(block, c.stored.size() - i), on);
      // Hands over a last line that had no CR. After a closing CR LF it must add nothing, or "two
      // lines" would end in an empty third.
      cutter.Finish(on);
      EXPECT_EQ(got, c.lines) << c.name << " in blocks of " << block;
    }
  }
}

TEST(ArticleLineCutter, KeepsAtMost255StoredBytesOfALine) {
  std::string stored(300, 'x');
  zv::ArticleLineCutter cutter;
  std::vector<std::string> got;
  cutter.Feed(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), [&](auto& s) { got.push_back(s.str()); });
  cutter.Finish([&](auto& s) { got.push_back(s.str()); });
  // The 45 bytes over the limit are dropped, not carried into a second line.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 255u);
}

TEST(StoredArticle, RoundTripsThroughTheReadersCutting) {
  // Covers bytes above 127, an empty line in the middle and a line of exactly 80, the longest the
  // writer takes; 81 throws.
  std::vector<std::string> lines = {"Els\x93 sor", "", std::string(80, 'w'), "v\x82ge"};
  EXPECT_EQ(zvdat::ArticleLines(zvdat::StoredArticle(lines)), lines);
  EXPECT_THROW(zvdat::StoredArticle({std::string(81, 'x')}), std::invalid_argument);
}

}  // namespace
