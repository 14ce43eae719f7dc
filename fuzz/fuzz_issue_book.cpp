// The issue as a book: an article of any stored form beside its pictures, joined into
// paragraphs, every picture placed once, and written as the markup of a chapter.
#include "content/content_table.h"
#include "fuzz_support.h"
#include "zvdat/lib/issue_document.h"
#include "zvdat/lib/issue_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static zv::ContentTable table = [] {
    zv::ContentTable t;
    zv::BuildContentTable(t);
    return t;
  }();
  constexpr int kSlot = 41;  // the article with the most pictures
  // The first byte sets the pictures' width, so the text flows beside them or waits below.
  int width = 2 + data[0] % 160 * 2;
  std::vector<zvdat::Member> members = {{table.slots[kSlot].target.str(), zvfuzz::Span(data + 1, size - 1)}};
  for (int n = 1; n <= zv::kPictures; ++n)
    if (table.pictureTable[n].slot == kSlot)
      members.push_back({std::to_string(n) + ".PCX", zvfuzz::SmallPcx(width, 2)});  // the record gives its lines
  zvfuzz::Clear();
  zvdat::Bytes archive = zvdat::BuildArchive(members);
  zvfuzz::Put("ZV17.DAT", archive.data(), archive.size());
  zvdat::IssueDocument doc = zvdat::ReadIssueDocument(zvdat::ReadArchive(zvfuzz::Dir() / "ZV17.DAT"), "ZV17.DAT");
  if (doc.chapters.size() != 1) __builtin_trap();
  const zvdat::DocChapter& c = doc.chapters[0];
  std::vector<int> seen(c.pictures.size(), 0);
  for (const zvdat::DocBlock& b : c.blocks)
    for (const zvdat::DocSpan& s : b.spans)
      if (s.picture >= 0) ++seen.at(static_cast<size_t>(s.picture));
  for (int n : seen)
    if (n != 1) __builtin_trap();
  std::string markup = zvdat::ArticleMarkup(c, "images/");
  // Every '<' in the markup opens one of the elements it writes, never one of the text.
  for (size_t at = markup.find('<'); at != std::string::npos; at = markup.find('<', at + 1)) {
    std::string_view tag = std::string_view(markup).substr(at + 1, 8);
    bool ours = false;
    for (std::string_view t : {"p ", "/p>", "pre ", "/pre>", "h1>", "/h1>", "h2 ", "/h2>", "img ", "figure ",
                               "/figure>", "header ", "/header>"})
      ours = ours || tag.substr(0, t.size()) == t;
    if (!ours) __builtin_trap();
  }
  return 0;
}
