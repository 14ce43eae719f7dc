// zvdat pack, list, extract and cat.
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "pc/zoz2.h"
#include "zvdat/commands.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/article_source.h"

namespace zvdat {
namespace {

void Usage(const char* usage) { throw std::invalid_argument(std::string("usage: zvdat ") + usage); }

const ArchiveListing::Entry& Need(const ArchiveListing& a, const std::string& archive, const std::string& name) {
  const ArchiveListing::Entry* e = a.Find(name);
  if (!e) throw std::runtime_error(archive + ": no member named " + name);
  return *e;
}

}  // namespace

int CmdPack(const Args& args) {
  if (args.size() < 2) Usage("pack OUT.DAT NAME=FILE|NAME=article:FILE ...");
  std::vector<Member> members;
  for (size_t i = 1; i < args.size(); ++i) {
    size_t eq = args[i].find('=');
    if (eq == std::string::npos || eq == 0) throw std::invalid_argument("'" + args[i] + "' is not NAME=FILE");
    Member m;
    m.name = args[i].substr(0, eq);
    std::string file = args[i].substr(eq + 1);
    if (file.rfind("article:", 0) == 0) {
      file = file.substr(8);
      Bytes text = ReadFile(file);
      m.data = StoredArticle(ZozLines(std::string(text.begin(), text.end()), file));
    } else {
      m.data = ReadFile(file);
    }
    members.push_back(std::move(m));
  }
  WriteFileAtomic(args[0], BuildArchive(members));
  return 0;
}

int CmdList(const Args& args) {
  if (args.size() != 1) Usage("list ARCHIVE");
  ArchiveListing a = ReadArchive(args[0]);
  for (const auto& e : a.entries) std::printf("%3d  %-12s  %9d  %9d\n", e.index, e.name.c_str(), e.offset, e.length);
  return 0;
}

int CmdExtract(const Args& args) {
  if (args.size() < 2 || args.size() > 3) Usage("extract ARCHIVE NAME [OUT]");
  ArchiveListing a = ReadArchive(args[0]);
  Bytes data = a.MemberBytes(Need(a, args[0], args[1]));
  if (args.size() == 3 && args[2] != "-") {
    WriteFileAtomic(args[2], data);
  } else {
    std::fwrite(data.data(), 1, data.size(), stdout);
  }
  return 0;
}

int CmdCat(const Args& args) {
  if (args.size() != 2) Usage("cat ARCHIVE NAME");
  ArchiveListing a = ReadArchive(args[0]);
  for (const std::string& line : ArticleLines(a.MemberBytes(Need(a, args[0], args[1]))))
    std::cout << zv::GlyphsToUtf8(line) << '\n';
  return 0;
}

}  // namespace zvdat
