// The page's program: zv17 or zv17b, chosen by the first argument, the host options and the DOS
// command line after it, as the page builds them from its URL.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "host/host_options.h"
#include "host/web/web_archive.h"
#include "host/web/web_host.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "pc/zoz2.h"
#include "reader/zv17.h"
#include "textreader/zv17b.h"

// The length is passed because a string_view need not end in a zero byte.
EM_JS(void, zv_web_console, (const char* text, int n), { Module.zv.console(UTF8ToString(text, n)); });
EM_JS(void, zv_web_failed, (const char* kind, const char* text),
      { Module.zv.failed(UTF8ToString(kind), UTF8ToString(text)); });
EM_JS(void, zv_web_exited, (int code, int endedByHost, const char* errors),
      { Module.zv.exited(code, endedByHost, UTF8ToString(errors)); });
EM_JS(void, zv_web_zoz2, (int code, const char* utf8), { Module.zv.zoz2[code] = UTF8ToString(utf8); });

namespace {

// The page converts exports to UTF-8 with the PC's own ZOZ-2 table.
void SendZoz2Table() {
  for (int c = 0; c < 256; ++c) zv_web_zoz2(c, zv::Zoz2ToUtf8(std::string(1, static_cast<char>(c))).c_str());
}

// Returns the exit code 1, so that main can report a failure and leave in one statement.
int Fail(const char* kind, const std::string& text) {
  zv_web_failed(kind, text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  SendZoz2Table();
  if (argc < 2) return Fail("usage", "no program named");
  const std::string name = argv[1];
  zv::ProgramEntry entry;
  bool textMode;
  if (name == "zv17") entry = zv::Zv17Main, textMode = false;
  else if (name == "zv17b") entry = zv::Zv17bMain, textMode = true;
  else return Fail("usage", "unknown program " + name);

  zv::HostOptions o;
  std::string error;
  // Shifted by one, so that the program's name stands where a parser expects argv[0] and the
  // options follow it.
  if (!zv::ParseHostOptions(argc - 1, argv + 1, textMode, o, error)) return Fail("usage", error);
  std::optional<zv::Script> script;
  if (o.scriptPath) {
    std::ifstream in(*o.scriptPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    script = zv::ParseScript(text.str(), error);
    // The stream is tested first: a file that could not be opened is reported as unreadable,
    // whatever the parser made of the empty text.
    if (!in || !script) return Fail("script", *o.scriptPath + ": " + (in ? error : "cannot read"));
  }

  zv::Pc pc(o.pc);
  // Must come before OpenArchive, whose reads may already ask for bytes that have not arrived.
  zv::HoldReadsUntilArrived(pc);
  {
    // The programs leave silently on a missing, foreign or cut-off archive; the page says why.
    zv::Archive archive;
    zv::ArchiveStatus status = zv::OpenArchive(pc, archive);
    if (status == zv::ArchiveStatus::Missing) return Fail("archive", "ZV17.DAT is missing.");
    if (status != zv::ArchiveStatus::Ok || archive.entryCount <= 0)
      return Fail("archive", "ZV17.DAT is damaged: it is not an archive of this magazine.");
    // A download cut short can still have a whole directory, so the size the directory calls for
    // is compared with the size of the file.
    if (archive.neededSize > archive.fileSize)
      return Fail("archive", "ZV17.DAT is incomplete: it has " + std::to_string(archive.fileSize) +
                                 " bytes, and its directory needs " + std::to_string(archive.neededSize) +
                                 ". The copy on the server, or its download, was cut short.");
    std::vector<int> extents;
    // Directory entries count from 1. Each adds two ints, so three members give six ints, while
    // AnnounceMembers gets the number of pairs, 3.
    for (int i = 1; i <= archive.entryCount; ++i)
      extents.insert(extents.end(), {archive.directory[i].offset, archive.directory[i].length});
    zv::AnnounceMembers(extents.data(), archive.entryCount);
  }
  pc.console.SetMirror([](std::string_view s) { zv_web_console(s.data(), static_cast<int>(s.size())); });
  zv::ProgramResult result;
  std::string errors;
  if (script) {
    // The host attaches itself to the PC when constructed, so it must exist before RunProgram. The
    // last picture and the script's errors are taken inside this block, because the host is gone
    // after it.
    zv::WebScriptHost host(pc, std::move(*script));
    result = zv::RunProgram(pc, entry, o.commandLine);
    host.Finish();
    for (const std::string& line : host.Errors()) errors += line + "\n";
  } else {
    // Without a script the page's clock drives the program, and errors stays empty.
    zv::WebHost host(pc);
    result = zv::RunProgram(pc, entry, o.commandLine);
    host.Finish();
  }
  // Reached only when the program has run; the earlier failures go through Fail and never report
  // an exit.
  zv_web_exited(result.exitCode, result.endedByHost, errors.c_str());
  return result.exitCode;
}
