// zvdat build on a damaged issue directory: an article source and a picture member of any bytes.
#include <exception>
#include <filesystem>

#include "content/content_table.h"
#include "fuzz_support.h"
#include "zvdat/lib/issue_build.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static zv::ContentTable table = [] {
    zv::ContentTable t;
    zv::BuildContentTable(t);
    return t;
  }();
  fs::path issue = zvfuzz::Dir() / "issue", members = zvfuzz::Dir() / "members";
  fs::create_directories(issue / "articles");
  fs::create_directories(members);
  // The bytes split in two: the text of an article that has pictures, and its first picture.
  size_t half = size / 2;
  std::string article = table.slots[52].target.str();
  zvfuzz::Put("issue/articles/" + article.substr(0, article.rfind('.')) + ".txt", data, half);
  zvfuzz::Put("members/18.PCX", data + half, size - half);
  try {
    zvdat::IssueBuild build = zvdat::CollectIssue(issue, {members});
    zvdat::BuildArchive(build.members);
  } catch (const std::exception&) {
  }
  return 0;
}
