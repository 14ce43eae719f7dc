// Loading an article member into the line store: line breaks, block boundaries, cut lines,
// the empty member, the memory guard, and nothing left on the heap after freeing.
#include <gtest/gtest.h>

#include "article_fixture.h"
#include "reader/article_loader.h"
#include "reader/article_store.h"
#include "reader/memory_guard.h"

namespace {

using namespace articletest;

std::string S(std::string_view plain) { return zvdat::ScrambleText(plain); }

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Loaded {
  std::vector<std::string> lines;
  int16_t lineCount = 0;
  size_t blocksLeft = 0;
};

// Loads `member` on a PC of its own and frees it again.
Loaded Load(const Bytes& member, uint32_t heapBytes = 512 * 1024) {
  Issue issue;
  issue.Add(kArticle, member);
  issue.Write();
  zv::PcOptions o = issue.Options();
  o.heapBytes = heapBytes;
  zv::Pc pc(o);
  auto z = std::make_unique<zv::Zv17>(pc);
  EXPECT_EQ(zv::OpenArchive(pc, z->archive), zv::ArchiveStatus::Ok);
  size_t before = pc.heap.BlocksInUse();
  zv::LoadArticle(z->pc, z->archive, z->shutdown, z->article, kArticle);
  Loaded out;
  out.lineCount = z->article.lineCount;
  for (uint8_t* line = z->article.articleHead; line; line = zv::NextLine(line))
    out.lines.emplace_back(zv::LineText(line));
  EXPECT_EQ(pc.heap.BlocksInUse() - before, out.lines.size());
  EXPECT_EQ(pc.dos.OpenHandles(), 0u);
  zv::FreeArticle(z->pc, z->article);
  out.blocksLeft = pc.heap.BlocksInUse() - before;
  return out;
}

TEST(ArticleStore, LineBreaksAsStored) {
  const std::string a = S("Alma"), b = S("Korte");
  struct Case {
    const char* name;
    std::string stored;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF pairs", a + "\r\n" + b + "\r\n", {"Alma", "Korte"}},
      {"LFs after a CR", a + "\r\n\n\n" + b, {"Alma", "Korte"}},
      {"CR CR LF: an empty line", a + "\r\r\n" + b, {"Alma", "", "Korte"}},
      {"CR LF CR LF", a + "\r\n\r\n" + b + "\r\n", {"Alma", "", "Korte"}},
      {"no CR at the end", a + "\r\n" + b, {"Alma", "Korte"}},
      {"one byte after the last break", a + "\r\n" + S("x"), {"Alma", "x"}},
      {"only CR", "\r", {""}},
      {"empty member", "", {}},
  };
  for (const Case& c : cases) {
    Loaded l = Load(B(c.stored));
    EXPECT_EQ(l.lines, c.lines) << c.name;
    EXPECT_EQ(l.lineCount, static_cast<int16_t>(c.lines.size())) << c.name;
    EXPECT_EQ(l.blocksLeft, 0u) << c.name;
  }
}

TEST(ArticleStore, LineFeedInsideALineIsText) {
  // A LF not right after a CR is a byte of the line: stored reversed, it lands in the text.
  std::string stored = S("ab") + "\n" + S("cd");  // scrambled "dc", LF, "ba"... read back reversed
  Loaded l = Load(B(stored));
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0].size(), 5u);
  EXPECT_EQ(l.lines[0][2], static_cast<char>(zv::kSubstitutionTable[10]));
}

TEST(ArticleStore, BlockBoundariesDoNotCut) {
  // 51 lines of 78 stored bytes and CR LF fill bytes 1-4080.
  std::string filler;
  for (int i = 0; i < 51; ++i) filler += S(std::string(78, 'f')) + "\r\n";
  ASSERT_EQ(filler.size(), 4080u);
  struct Case {
    const char* name;
    std::string tail;
    std::vector<std::string> lines;  // after the 51 filler lines
  };
  const Case cases[] = {
      // A 15-byte line, its CR as byte 4096 and its LF as byte 4097 (the next block's first).
      {"LF opens the next block", S("fifteen-chars!!") + "\r\n" + S("next"), {"fifteen-chars!!", "next"}},
      // A line across bytes 4096 and 4097.
      {"line across the blocks", S("thirty characters across, yes!") + "\r\n", {"thirty characters across, yes!"}},
      // The CR is byte 4096 and several LFs follow in the next block.
      {"LFs in the next block", S("fifteen-chars!!") + "\r\n\n\n" + S("z"), {"fifteen-chars!!", "z"}},
  };
  for (const Case& c : cases) {
    Loaded l = Load(B(filler + c.tail));
    ASSERT_EQ(l.lines.size(), 51 + c.lines.size()) << c.name;
    EXPECT_EQ(l.lines[50], std::string(78, 'f')) << c.name;
    EXPECT_EQ(std::vector<std::string>(l.lines.begin() + 51, l.lines.end()), c.lines) << c.name;
  }
}

TEST(ArticleStore, LongLinesAreCut) {
  std::string text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>('A' + i % 26));
  Loaded l = Load(B(S(text.substr(0, 100))));
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_EQ(l.lines[0], text.substr(0, 80));
  // Of 300 stored bytes (the text reversed) the first 255 are kept: the text's last 255
  // characters; the first 80 of those make the line.
  Loaded cut = Load(B(S(text)));
  ASSERT_EQ(cut.lines.size(), 1u);
  EXPECT_EQ(cut.lines[0], text.substr(45, 80));
}

TEST(ArticleStore, RecordsGoThroughTheMemoryGuard) {
  Issue issue(400);
  issue.Write();
  zv::PcOptions o = issue.Options();
  o.heapBytes = 200 * 88;  // room for fewer records than lines
  zv::Pc pc(o);
  auto z = std::make_unique<zv::Zv17>(pc);
  ASSERT_EQ(zv::OpenArchive(pc, z->archive), zv::ArchiveStatus::Ok);
  bool shutDown = false;
  z->shutdown = [&] { shutDown = true; };
  try {
    zv::LoadArticle(z->pc, z->archive, z->shutdown, z->article, kArticle);
    ADD_FAILURE() << "loaded without memory";
  } catch (const zv::HaltException& halt) {
    EXPECT_EQ(halt.code, zv::kOutOfMemoryExitCode);
  }
  EXPECT_TRUE(shutDown);
  EXPECT_NE(pc.console.Transcript().find("Nincs elég memória a ZV biztonságos futtatásához."), std::string::npos);
}

TEST(ArticleStore, LineAtWalksTheChain) {
  Issue issue(40);
  issue.Write();
  zv::Pc pc(issue.Options());
  auto z = std::make_unique<zv::Zv17>(pc);
  ASSERT_EQ(zv::OpenArchive(pc, z->archive), zv::ArchiveStatus::Ok);
  zv::LoadArticle(z->pc, z->archive, z->shutdown, z->article, kArticle);
  EXPECT_EQ(z->article.lineCount, 40);
  EXPECT_EQ(zv::LineText(zv::LineAt(z->article, 1)), "L001");
  EXPECT_EQ(zv::LineText(zv::LineAt(z->article, 40)), "L040");
  EXPECT_EQ(zv::LineAt(z->article, 41), nullptr);
  EXPECT_EQ(zv::LineAt(z->article, 0), nullptr);
  zv::FreeArticle(z->pc, z->article);
}

}  // namespace
