// ZV17.CFG of any bytes: read, saved and read back unchanged; then ZV17 runs with it (charset,
// colour-channel order, colours and the recall of every bookmark from the menu).
#include "fuzz_small_issue.h"
#include "reader/config.h"
#include "reader/zv17.h"

namespace {

bool Same(const zv::Config& a, const zv::Config& b) {
  if (a.charsetNumber != b.charsetNumber || a.channelOrder != b.channelOrder ||
      a.interfaceColours != b.interfaceColours || a.textColours != b.textColours)
    return false;
  for (int n = 1; n <= zv::kBookmarks; ++n)
    if (a.bookmarks[n].slot != b.bookmarks[n].slot || a.bookmarks[n].line != b.bookmarks[n].line) return false;
  return true;
}

std::string Script() {
  std::string s = "wait 50\nkey Space\nwait 50\n";
  for (int n = 1; n <= 10; ++n) s += "key Alt-F" + std::to_string(n) + "\nwait 20\nkey PgDn\nkey Esc\nwait 20\n";
  return s + "quit\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvfuzz::PutArchive(zvfuzz::SmallIssue());
  zvfuzz::Put(zv::kConfigFileName, data, size);
  {
    zv::Pc pc(zvfuzz::Options());
    zv::Config read;
    if (!zv::ReadConfig(pc, read)) {
      // Damaged: set aside whole, and the program goes on from the defaults.
      std::filesystem::path copy = zvfuzz::Dir() / (std::string(zv::kConfigFileName) + ".damaged");
      if (zvtest::ReadBytes(copy) != std::vector<uint8_t>(data, data + size)) __builtin_trap();
      std::filesystem::remove(copy);
      zv::DefaultConfig(read);
    }
    std::array<uint8_t, 768> palette{};
    std::copy(read.textColours.begin(), read.textColours.end(), palette.begin() + 254 * 3);
    zv::Config saved = read;
    zv::WriteConfig(pc, saved, palette);
    zv::Config again;
    if (!zv::ReadConfig(pc, again) || !Same(read, again)) __builtin_trap();
  }
  zvfuzz::Put(zv::kConfigFileName, data, size);
  static const std::string script = Script();
  zvfuzz::Run(zv::Zv17Main, script);
  return 0;
}
