// fontconv sheet: charsets side by side in a PNG.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fontconv/commands.h"
#include "formats/file_io.h"
#include "formats/font_sheet.h"

namespace fontconv {

int CommandSheet(const std::vector<std::string>& args) {
  int scale = 2;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    // The value is consumed here by the increment, so that it doesn't end up among the paths.
    if (args[i] == "--scale" && i + 1 < args.size()) {
      scale = std::atoi(args[++i].c_str());
      // atoi gives 0 for text that is no number, so the lower bound refuses that too.
      if (scale < 1 || scale > 8) throw std::runtime_error("--scale takes 1 to 8");
    } else {
      paths.push_back(args[i]);
    }
  }
  // The first path is the output and the rest are inputs, hence at least two.
  if (paths.size() < 2) throw std::runtime_error("sheet needs OUT.PNG and at least one CHARSET");
  std::vector<zvdat::font::SheetEntry> entries;
  for (size_t i = 1; i < paths.size(); ++i) {
    std::ifstream in(paths[i], std::ios::binary);
    if (!in) throw std::runtime_error(paths[i] + ": cannot open");
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The copy below takes its length from data alone, so the size has to be settled before it.
    if (data.size() != zvdat::font::kCharsetBytes)
      throw std::runtime_error(paths[i] + ": a charset is 4096 bytes, this file has " + std::to_string(data.size()));
    zvdat::font::SheetEntry entry;
    entry.label = std::filesystem::path(paths[i]).filename().string();
    std::copy(data.begin(), data.end(), entry.charset.begin());
    entries.push_back(std::move(entry));
  }
  // Every charset has been read and checked by now, so a bad one leaves an existing PNG untouched.
  zvdat::WriteFileAtomic(paths[0], zvdat::EncodePng(zvdat::font::CharsetSheet(entries, scale)));
  return 0;
}

}  // namespace fontconv
