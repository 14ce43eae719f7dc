// make_zvthings: draws the interface graphics and writes the archive member ZVTHINGS.DAT,
// and on request a preview of a menu screen as PNG.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "formats/file_io.h"
#include "formats/pcx.h"
#include "preview.h"
#include "things_file.h"

namespace {

constexpr const char* kUsage =
    "usage: make_zvthings OUT.DAT [--preview FILE.png] [--sheet FILE.png] [--settings FILE.png]\n"
    "                     [--scale N] [--font ZVCHARSn.DAT]\n"
    "Draws the reader's interface graphics into OUT.DAT. --preview also writes a menu screen\n"
    "made of them, --sheet the viewer's help screen with every key in both looks, --settings\n"
    "the settings screen; --scale enlarges these pictures, --font writes their texts in that\n"
    "charset.\n";

}  // namespace

// Reads the whole command line before drawing, so a usage error writes no file. Returns 2 for a
// bad command line, 1 when drawing, reading or writing throws, and 0 otherwise.
int main(int argc, char** argv) {
  // An empty string means the option was not given.
  std::string out, preview, sheet, settings, font;
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last fails its test below and ends in the usage
    // message.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--preview" && hasValue) {
      preview = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      settings = argv[++i];
    } else if (arg == "--sheet" && hasValue) {
      sheet = argv[++i];
    } else if (arg == "--font" && hasValue) {
      font = argv[++i];
    } else if (arg == "--scale" && hasValue) {
      try {
        scale = std::stoi(argv[++i]);
      } catch (const std::exception&) {
        // Text that is no number, or one too large for int, becomes 0, so the range check below
        // reports it like any other bad scale.
        scale = 0;
      }
      if (scale < 1 || scale > 8) {
        std::fprintf(stderr, "make_zvthings: --scale takes a number from 1 to 8\n");
        return 2;
      }
    } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
      // Only the first plain argument is taken as the output; a second one falls through to the
      // usage error.
      out = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    const things::Things drawn = things::DrawThings();
    // Written before the charset is read, so a bad --font file still leaves a finished OUT.DAT
    // behind, although the program returns 1.
    zvdat::WriteFileAtomic(out, things::EncodeThings(drawn));
    // Stays empty without --font, and the Compose functions are passed it in that state.
    std::optional<std::vector<uint8_t>> charset;
    if (!font.empty()) {
      charset = zvdat::ReadFile(font);
      // Checked even when no picture was asked for, so a wrong --font is reported in any case.
      if (charset->size() != 4096) throw std::runtime_error(font + " is not a 4,096-byte charset");
    }
    if (!preview.empty()) zvdat::WriteFileAtomic(preview, PreviewPng(ComposeMenuScreen(drawn, charset), scale));
    if (!sheet.empty()) zvdat::WriteFileAtomic(sheet, PreviewPng(ComposeKeySheet(drawn, charset), scale));
    if (!settings.empty()) zvdat::WriteFileAtomic(settings, PreviewPng(ComposeSettingsScreen(drawn, charset), scale));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_zvthings: %s\n", e.what());
    return 1;
  }
  return 0;
}
