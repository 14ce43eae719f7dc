/*
 * Writes the loaded article to a text file through a small writer that remembers its first error.
 * ExportArticle creates the file, puts the heading and two empty lines first, then follows the
 * linked lines from articleHead until the list ends or a write fails. The file is closed in both
 * cases.
 */
#include "reader/export.h"

#include "content/content_table.h"
#include "pc/pc.h"
#include "reader/article_store.h"

namespace zv {

namespace {

constexpr size_t kHeadingWidth = 80;

// A text file's writes as the run-time library does them: the first failure is kept as the
// pending error, and nothing more is written after it.
struct TextOut {
  Pc& pc;
  Dos::Handle file;
  int pending = doserr::kOk;
  void Write(std::string_view s) {
    if (pending != doserr::kOk || s.empty()) return;
    uint32_t written = 0;
    pending = pc.dos.Write(file, s.data(), static_cast<uint32_t>(s.size()), written);
    // DOS reports a full disk as a short count without an error code, so a short write is turned
    // into an error here.
    if (pending == doserr::kOk && written != s.size()) pending = doserr::kWriteFault;
  }
  void WriteLn(std::string_view s) {
    Write(s);
    Write("\r\n");
  }
};

}  // namespace

std::string ExportFileName(uint8_t slot) { return "ZV17#" + std::to_string(slot) + ".TXT"; }

std::string ExportHeading(std::string_view author, std::string_view title) {
  size_t used = author.size() + title.size();
  // The sizes are unsigned, so the comparison must come before the subtraction: 10 and 20
  // characters get 50 spaces, while 50 and 40 get none instead of a wrapped, huge count.
  std::string gap = used < kHeadingWidth ? std::string(kHeadingWidth - used, ' ') : std::string();
  return std::string(author) + gap + std::string(title);
}

void ExportArticle(Pc& pc, const ContentTable& content, const ArticleStore& article, uint8_t slot) {
  const ContentEntry& e = content.slots[slot];
  Dos::Handle file = 0;
  if (pc.dos.Create(ExportFileName(slot), file) != doserr::kOk) return;
  TextOut out{pc, file};
  out.WriteLn(ExportHeading(e.author.view(), e.title.view()));
  out.WriteLn("");
  out.WriteLn("");
  for (uint8_t* line = article.articleHead; line; line = NextLine(line)) {
    out.WriteLn(LineText(line));
    if (out.pending != doserr::kOk) break;
  }
  pc.dos.Close(file);
}

}  // namespace zv
