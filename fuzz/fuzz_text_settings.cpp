// ZV17B.CFG and ZV17.KJL of any bytes (the first byte says where the input splits): read,
// saved and read back unchanged; then ZV17B runs with them and recalls every bookmark.
#include "fuzz_small_issue.h"
#include "textreader/text_settings.h"
#include "textreader/zv17b.h"

namespace {

// The saved and reread settings are compared field by field, so a field added to TextSettings is
// checked only once it is listed here.
bool Same(const zv::TextSettings& a, const zv::TextSettings& b) {
  return a.attributeTable == b.attributeTable && a.monoMode == b.monoMode && a.highlightColour == b.highlightColour &&
         a.alignment == b.alignment && a.backgroundStyle == b.backgroundStyle && a.vgaMode == b.vgaMode &&
         a.charsetNumber == b.charsetNumber;
}

std::string Script() {
  std::string s = "wait 50\nkey m\nkey n\nkey 0\nwait 50\nkey Space\nwait 50\n";
  for (int n = 1; n <= 10; ++n) s += "key Alt-F" + std::to_string(n) + "\nwait 20\nkey PgDn\nkey Esc\nwait 20\n";
  return s + "quit\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::Split in = zvfuzz::SplitHead(data, size);
  // The first byte gives the settings file up to 510 bytes, capped at what there is: a head of 3
  // over a payload of 100 bytes makes 6 for the settings and 94 for the bookmarks.
  size_t configBytes = std::min<size_t>(in.size, static_cast<size_t>(in.head) * 2);
  auto put = [&] {
    zvfuzz::Put(std::string(zv::kTextConfigName), in.data, configBytes);
    zvfuzz::Put(std::string(zv::kBookmarkFileName), in.data + configBytes, in.size - configBytes);
  };
  zvfuzz::PutArchive(zvfuzz::SmallIssue());
  put();
  {
    zv::Pc pc(zvfuzz::Options());
    zv::TextSettings read;
    bool missing = false;
    bool whole = zv::ReadTextConfig(pc, read, missing);
    if (whole && missing) __builtin_trap();
    // A damaged file that was only partly read is still saved, and that saved copy must then read
    // back whole and equal.
    if (!missing) {
      zv::WriteTextConfig(pc, read);
      zv::TextSettings again;
      bool missingAgain = false;
      if (!zv::ReadTextConfig(pc, again, missingAgain) || !Same(read, again)) __builtin_trap();
    }
    zv::Bookmarks marks{};
    zv::ReadBookmarks(pc, marks);
    zv::WriteBookmarks(pc, marks);
    zv::Bookmarks back{};
    zv::ReadBookmarks(pc, back);
    // Bookmarks are numbered from 1 to 10, like the Alt-F keys of the script.
    for (int n = 1; n <= 10; ++n)
      if (marks[n].slot != back[n].slot || marks[n].line != back[n].line) __builtin_trap();
  }
  // The round trip above has overwritten both files, so the raw bytes go back for ZV17B itself to
  // read.
  put();
  static const std::string script = Script();
  zvfuzz::Run(zv::Zv17bMain, script);
  return 0;
}
