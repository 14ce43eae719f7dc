// fontconv: bitmap fonts in, the adapter's ROM font and ZOZ-2 charsets out.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fontconv/commands.h"

namespace {

// The caller picks the stream: requested help is normal output, while a usage mistake is reported
// on stderr.
void Usage(std::FILE* to) {
  std::fputs(
      "usage: fontconv rom FONT OUT.cpp\n"
      "         the first 256 glyphs of an 8x16 font as the adapter's ROM font source\n"
      "       fontconv charset OUT.DAT FONT [--fallback FONT]... [--accents FONT]\n"
      "               [--skip U+XXXX]... [--quiet]\n"
      "         a ZOZ-2 charset: each code's glyph chosen by its Unicode code point;\n"
      "         --fallback fonts complete it, --accents composes missing accented\n"
      "         letters, --skip takes a code point the FONT draws wrongly from the others\n"
      "       fontconv sheet OUT.PNG [--scale N] CHARSET...\n"
      "         all glyphs of the charsets side by side, for looking at them\n"
      "Fonts may be PSF1, PSF2, BDF or PCF, gzipped or not.\n",
      to);
}

}  // namespace

// Exit status is 0 for success or requested help, 1 when a command throws, and 2 when the command
// is absent or unknown.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    Usage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  // The commands get only what follows their name, so index 0 is their own first argument.
  args.erase(args.begin());
  // Commands report failure by throwing; their message gets the program's name in front here and
  // becomes status 1.
  try {
    if (command == "rom") return fontconv::CommandRom(args);
    if (command == "charset") return fontconv::CommandCharset(args);
    if (command == "sheet") return fontconv::CommandSheet(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontconv: %s\n", e.what());
    return 1;
  }
  // Reached only when no name matched, as each matching branch returns and a throw ends in the
  // handler.
  std::fprintf(stderr, "fontconv: unknown command '%s'\n", command.c_str());
  Usage(stderr);
  return 2;
}
