// zvdat pack, list, extract, cat and utf8.
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "pc/zoz2.h"
#include "zvdat/commands.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/article_source.h"
#include "zvdat/lib/command_line.h"

namespace zvdat {
namespace {

// Why `stored` is not an article the readers could show, or an empty text when it may be one.
std::string NotAnArticle(const std::string& name, const Bytes& stored) {
  // Both formats are recognised before the line checks, so binary data gets a message naming what
  // it is instead of a complaint about long lines. The size test comes first because bytes 0 and 2
  // are read only when four bytes exist.
  if (stored.size() >= 4 && stored[0] == 0x0A && stored[2] == 1) return "it is a PCX picture ('zvdat png' converts it)";
  if (name.size() > 4 && (name.ends_with(".AMD") || name.ends_with(".amd")))
    return "it is an AMD song ('zvdat wav' plays it)";
  std::vector<std::string> lines = ArticleLines(stored);
  // A line of exactly 80 bytes passes and one of 81 is refused. The message counts lines from 1,
  // hence n + 1.
  for (size_t n = 0; n < lines.size(); ++n)
    if (lines[n].size() > 80)
      return "its line " + std::to_string(n + 1) + " is " + std::to_string(lines[n].size()) +
             " bytes long, and an article's lines are at most 80 characters";
  // An empty member skips this test, since back() needs at least one byte, and so passes as an
  // article.
  if (!stored.empty() && stored.back() != 10 && stored.back() != 13)
    return "it is not lines of text (it does not end with a line end)";
  return {};
}

}  // namespace

int CmdPack(const Args& args) {
  if (args.size() < 2) throw UsageError("");
  std::vector<Member> members;
  // args[0] is the archive to write, so the members start at 1. They are all read before
  // WriteFileAtomic runs, and a file that cannot be read stops the command with no archive
  // written.
  for (size_t i = 1; i < args.size(); ++i) {
    // The first '=' splits the word, so the file name may hold more of them: "A.TXT=b=c.txt"
    // stores b=c.txt as A.TXT.
    size_t eq = args[i].find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("'" + args[i] + "' is not NAME=FILE");
    Member m;
    m.name = args[i].substr(0, eq);
    std::string file = args[i].substr(eq + 1);
    // Only the 8 characters of "article:" are cut off; the bare file name is then both read and
    // handed to ZozLines.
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
  if (args.size() != 1) throw UsageError("");
  ArchiveListing a = OpenArchiveArgument(args[0]);
  std::printf("  #  %-12s  %9s  %9s\n", "NAME", "OFFSET", "LENGTH");
  for (const auto& e : a.entries) std::printf("%3d  %-12s  %9d  %9d\n", e.index, e.name.c_str(), e.offset, e.length);
  return 0;
}

int CmdExtract(const Args& args) {
  if (args.size() < 2 || args.size() > 3) throw UsageError("");
  ArchiveListing a = OpenArchiveArgument(args[0]);
  Bytes data = a.MemberBytes(MemberNamed(a, args[0], args[1]));
  if (args.size() == 3 && args[2] != "-") {
    WriteFileAtomic(args[2], data);
  } else {
    // Nothing else goes to standard output here, so the member's bytes can be piped unchanged.
    std::fwrite(data.data(), 1, data.size(), stdout);
  }
  return 0;
}

int CmdCat(const Args& args) {
  if (args.size() != 2) throw UsageError("");
  ArchiveListing a = OpenArchiveArgument(args[0]);
  const ArchiveListing::Entry& e = MemberNamed(a, args[0], args[1]);
  Bytes stored = a.MemberBytes(e);
  if (std::string why = NotAnArticle(e.name, stored); !why.empty())
    throw std::runtime_error(e.name + " is not an article: " + why);
  for (const std::string& line : ArticleLines(stored)) std::cout << zv::GlyphsToUtf8(line) << '\n';
  return 0;
}

int CmdUtf8(const Args& args) {
  if (args.empty() || args.size() > 2) throw UsageError("");
  Bytes text = ReadFile(args[0]);
  std::string out;
  // Only a first guess at the size, half as much again as the input; the string still grows if the
  // UTF-8 needs more.
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = text[i];
    if (b == 13) {
      // Steps over the LF of a CR LF pair so that it gives one line end: the bytes 65 13 10 66
      // become "A", one newline, "B". A CR alone also ends a line.
      if (i + 1 < text.size() && text[i + 1] == 10) ++i;
      out += '\n';
    } else if (b == 10) {
      out += '\n';
    } else if (b == 0x1A && i + 1 == text.size()) {
      break;  // the DOS end-of-file mark
    } else {
      // A 0x1A anywhere but in the last place arrives here too and is converted like the other
      // bytes.
      out += zv::Zoz2ToUtf8(std::string_view(reinterpret_cast<const char*>(&text[i]), 1));
    }
  }
  if (args.size() == 2 && args[1] != "-") {
    WriteFileAtomic(args[1], std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
  } else {
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}

}  // namespace zvdat
