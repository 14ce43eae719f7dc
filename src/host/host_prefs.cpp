/*
 * Keeps the window settings between runs in a text file of key=value lines. The reader goes line
 * by line and falls back to the defaults for everything if one line is not understood. The
 * formatter writes the same keys, and the writer puts its text in place through a temporary file.
 * A key changed on one side needs the same change on the other.
 */
#include "host/host_prefs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/user_folders.h"

namespace zv {
namespace {

// The carriage return counts as a blank because the file is read in binary and may have CRLF line
// ends.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool YesNo(const std::string& v, bool& out) {
  if (v == "yes") return out = true, true;
  if (v == "no") return out = false, true;
  return false;
}

// A whole number from lo to hi, optionally signed.
bool Whole(const std::string& v, long lo, long hi, int& out) {
  // These checks keep stol from throwing: six characters cannot overflow a long, and a minus sign
  // may stand just at the front, with a digit after it. "12-3" is refused.
  if (v.empty() || v.size() > 6 || v.find_first_not_of("-0123456789", 0) != std::string::npos ||
      v.find('-', 1) != std::string::npos || v == "-")
    return false;
  long n = std::stol(v);
  if (n < lo || n > hi) return false;
  out = static_cast<int>(n);
  return true;
}

// "A<sep>B" as two whole numbers.
bool Pair(const std::string& v, char sep, long lo, long hi, int& a, int& b) {
  // Splits at the first separator: "640x400" gives 640 and 400, while "640x" fails on its empty
  // half. `a` may already be set when `b` fails; the reader then drops the whole result.
  size_t at = v.find(sep);
  return at != std::string::npos && Whole(v.substr(0, at), lo, hi, a) && Whole(v.substr(at + 1), lo, hi, b);
}

constexpr long kLargestWindow = 100000;

// A line of the file as a terminal may show it: printable ASCII and whole UTF-8 characters as
// they are, every other byte (NUL, controls, a stray byte) as \xHH, a backslash doubled. Lines
// longer than a terminal line are cut, and say so.
std::string Shown(const std::string& line) {
  constexpr size_t kMostBytes = 120;
  std::string out;
  size_t i = 0;
  // The limit is tested where a character starts, so one that begins at byte 119 is still copied
  // whole.
  for (; i < line.size() && i < kMostBytes;) {
    auto b = static_cast<unsigned char>(line[i]);
    size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
    bool whole = len > 1 && i + len <= line.size();
    // UTF-8 continuation bytes have the top bits 10. When a sequence is broken or cut off by the
    // line's end, its first byte alone is shown as \xHH and the scan goes on at the next.
    for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(line[i + k]) & 0xC0) == 0x80;
    // (C1 controls, U+0080-U+009F, are two bytes from C2 80 to C2 9F.)
    if (whole && b == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0) whole = false;
    if (whole) {
      out.append(line, i, len);
      i += len;
      continue;
    }
    if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    }
    ++i;
  }
  if (i < line.size()) out += "... (" + std::to_string(line.size()) + " bytes)";
  return out;
}

}  // namespace

WindowOptions ReadHostPrefs(const std::filesystem::path& path, std::string& warning) {
  WindowOptions w;
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened, as on a first start, gives the defaults without a warning.
  if (!in) return w;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    std::string key = Trim(line.substr(0, eq)), value = eq == std::string::npos ? "" : Trim(line.substr(eq + 1));
    bool ok = eq != std::string::npos;
    if (!ok) {
    } else if (key == "scale") {
      ok = value.size() >= 1 && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
      if (ok) w.scale = std::stoi(value), ok = w.scale <= 16;
    } else if (key == "fullscreen") {
      ok = YesNo(value, w.fullscreen);
    } else if (key == "square-pixels") {
      bool square = false;
      ok = YesNo(value, square);
      w.aspect = !square;
    } else if (key == "sound") {
      ok = YesNo(value, w.sound);
    } else if (key == "volume") {
      ok = Whole(value, 0, 100, w.volume);
    } else if (key == "audio-device") {
      w.audioDevice = value;
    } else if (key == "window-size") {
      ok = Pair(value, 'x', 1, kLargestWindow, w.width, w.height);
    } else if (key == "window-position") {
      ok = Pair(value, ',', -kLargestWindow, kLargestWindow, w.x, w.y);
      w.placed = ok;
    } else {
      ok = false;
    }
    if (!ok) {
      warning = path.string() + ":" + std::to_string(number) + ": not understood (\"" + Shown(line) +
                "\"); using the default window settings";
      // A fresh object, not `w`: settings from the lines before are dropped too, so that half a
      // file is not applied.
      return WindowOptions{};
    }
  }
  return w;
}

std::string FormatHostPrefs(const WindowOptions& w) {
  std::ostringstream s;
  s << "# Window settings of the Zentravolia 17 readers, remembered from their command-line options.\n"
       "# scale: 0 (the largest that fits the desktop) or 1 to 16; volume 0 to 100; audio-device: a\n"
       "# name from --audio-device list (none: the default); window-size WxH and window-position X,Y:\n"
       "# the window as it was last left; the others: yes or no.\n"
    << "scale=" << w.scale << "\n"
    << "fullscreen=" << (w.fullscreen ? "yes" : "no") << "\n"
    << "square-pixels=" << (w.aspect ? "no" : "yes") << "\n"
    << "sound=" << (w.sound ? "yes" : "no") << "\n"
    << "volume=" << w.volume << "\n";
  if (!w.audioDevice.empty()) s << "audio-device=" << w.audioDevice << "\n";
  // The reader takes sizes from 1 up and gives up the whole file otherwise, so an unset size of 0
  // by 0 is left out.
  if (w.width > 0 && w.height > 0) s << "window-size=" << w.width << "x" << w.height << "\n";
  if (w.placed) s << "window-position=" << w.x << "," << w.y << "\n";
  return s.str();
}

bool WriteHostPrefs(const std::filesystem::path& path, const WindowOptions& w, std::string& error) {
  std::error_code ec;
  if (!CreateUserFolder(path.parent_path(), ec)) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  auto temp = path;
  // The process id keeps two programs saving at once from writing the same temporary file. It lies
  // beside the target, so the rename needs no copy across folders.
  temp += ".new" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << FormatHostPrefs(w);
    // Flushing makes a failed write, such as on a full disk, show in the test below; the
    // destructor would not report it.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string() + ": " + std::strerror(errno);
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace zv
