// zvdat png: a picture, a member of an archive or a PCX file, as a PNG file.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "content/content_table.h"
#include "formats/pcx.h"
#include "zvdat/commands.h"
#include "zvdat/lib/archive_file.h"
#include "zvdat/lib/command_line.h"

namespace zvdat {
namespace {

// The members zv17 opens for the pictures inside its articles: "1.PCX" to "20.PCX", named as it
// names them; zv17b's own title pictures; everything else zv17 shows full screen.
PictureRole RoleOfMember(const std::string& name) {
  for (int n = 1; n <= zv::kPictures; ++n)
    if (name == std::to_string(n) + ".PCX") return PictureRole::InArticle;
  if (name == "ZV17KIS.PCX" || name == "ZV17320.PCX") return PictureRole::Vga;
  return PictureRole::FullScreen;
}

PictureRole ParseRole(const std::string& word) {
  if (word == "inline") return PictureRole::InArticle;
  if (word == "full") return PictureRole::FullScreen;
  if (word == "vga") return PictureRole::Vga;
  throw UsageError("--as takes inline, full or vga, not '" + word + "'");
}

}  // namespace

int CmdPng(const Args& args) {
  Args positional;
  std::optional<PictureRole> as;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--as") {
      if (i + 1 >= args.size()) throw UsageError("--as needs inline, full or vga");
      as = ParseRole(args[++i]);
    } else if (args[i].rfind("--as=", 0) == 0) {
      as = ParseRole(args[i].substr(5));
    } else if (args[i].rfind("--", 0) == 0) {
      throw UsageError("unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() < 2) throw UsageError("");
  Input in = ReadInput(std::span(positional).first(positional.size() - 1));
  const std::string& name = in.memberName.empty() ? in.label : in.memberName;
  Bytes png;
  std::vector<std::string> warnings;
  try {
    // A member of an archive as the readers show it; a file of its own as PCX has it, unless
    // --as asks for a reader's reading.
    if (in.memberName.empty() && !as) png = PcxToPng(in.bytes);
    else png = EncodePng(ReadPcxMember(in.bytes, as.value_or(RoleOfMember(in.memberName)), &warnings));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(name + " is not a picture: " + e.what());
  }
  for (const std::string& d : warnings)
    std::fprintf(stderr, "zvdat png: warning: %s: %s\n", in.label.c_str(), d.c_str());
  WriteFileAtomic(positional.back(), png);
  return 0;
}

}  // namespace zvdat
