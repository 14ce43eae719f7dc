/*
 * Turns a text script into a list of operations for replaying keys, mouse actions, waits and
 * screenshots. ParseScript splits each line into words and appends one or more ScriptOps, using
 * KeyCodes for key names and ParseInt for numbers. The first bad line ends the parse with its
 * number in the error, and nothing of the script is returned.
 */
#include "host/common/script.h"

#include <cctype>
#include <sstream>

#include "pc/keyboard.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

// US-layout scan codes of the printable keys, as the BIOS reports them.
uint8_t ScanOf(char c) {
  // Each string follows neighbouring keys with consecutive scan codes, and the shifted strings
  // must line up with it: w and W are both 16 + 1 = 17. A character in neither gets 0.
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const uint8_t first[] = {2, 16, 30, 43};
  static const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == c || shifted[r][i] == c) return static_cast<uint8_t>(first[r] + i);
  }
  return c == ' ' ? 57 : 0;
}

bool ParseInt(const std::string& s, int64_t& v) {
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = s[0] == '-';
  if (neg) i = 1;
  if (i == s.size()) return false;
  v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
    // Checking after each digit prevents overflow and keeps accepted values within an int. On
    // failure v may already hold part of the number.
    if (v > 1'000'000'000) return false;
  }
  if (neg) v = -v;
  return true;
}

}  // namespace

// Tries the named keys first, then the function key forms, then single characters. A lone F
// therefore fails as a function key, having no number, and ends up as the letter.
std::optional<std::pair<uint8_t, uint8_t>> KeyCodes(const std::string& name) {
  using P = std::pair<uint8_t, uint8_t>;
  static const struct {
    const char* name;
    uint8_t ascii, scan;
  } kNamed[] = {
      {"Enter", 13, 28},
      {"Esc", 27, 1},
      {"Space", 32, 57},
      {"Backspace", 8, 14},
      {"Tab", 9, 15},
      {"Up", 0, key::kScanUp},
      {"Down", 0, key::kScanDown},
      {"Left", 0, key::kScanLeft},
      {"Right", 0, key::kScanRight},
      {"Home", 0, key::kScanHome},
      {"End", 0, key::kScanEnd},
      {"PgUp", 0, key::kScanPgUp},
      {"PgDn", 0, key::kScanPgDn},
      {"Ins", 0, key::kScanIns},
      {"Del", 0, key::kScanDel},
  };
  for (const auto& k : kNamed)
    if (name == k.name) return P{k.ascii, k.scan};
  auto function = [&](const std::string& prefix, uint8_t firstScan) -> std::optional<P> {
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    int64_t n;
    // Only 1 to 10 pass, so F10 gives firstScan + 9 while F11 is refused.
    if (!ParseInt(name.substr(prefix.size()), n) || n < 1 || n > 10) return std::nullopt;
    return P{0, static_cast<uint8_t>(firstScan + n - 1)};
  };
  if (auto k = function("Ctrl-F", key::kScanCtrlF1)) return k;
  if (auto k = function("Alt-F", key::kScanAltF1)) return k;
  if (auto k = function("Shift-F", key::kScanShiftF1)) return k;
  if (auto k = function("F", key::kScanF1)) return k;
  if (name.size() == 1) return P{static_cast<uint8_t>(name[0]), ScanOf(name[0])};
  // One character outside ASCII: the ZOZ-2 byte, as a Hungarian keyboard driver gives it.
  Zoz2Result z = Utf8ToZoz2(name);
  // A name of several UTF-8 bytes counts when it converts to exactly one ZOZ-2 byte. The scan code
  // is 0 because no US key corresponds to it.
  if (!z.badIndex && z.text.size() == 1) return P{static_cast<uint8_t>(z.text[0]), 0};
  return std::nullopt;
}

std::optional<Script> ParseScript(const std::string& text, std::string& error) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Returning nullopt lets the parser set the message and leave in one statement.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Removes the carriage return that a file with CRLF line ends leaves on each line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // '#' starts a comment, except as the key "#".
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) {
      // Only the word right after the key command may begin with #. In "key # 3" it is the key,
      // while in "key a #x" it starts a comment.
      if (s[0] == '#' && !(w.size() == 1 && w[0] == "key")) break;
      w.push_back(s);
    }
    if (w.empty()) continue;
    ScriptOp op{};
    // The source line number goes into each operation, including the copies a click is built from.
    op.line = lineNo;
    const std::string& cmd = w[0];
    // Leaves b unchanged when the word is not a button, so click keeps its default of left.
    auto button = [&](const std::string& s, int& b) {
      if (s == "left") b = 0;
      else if (s == "right") b = 1;
      else return false;
      return true;
    };
    if (cmd == "key") {
      if (w.size() < 2 || w.size() > 3) return fail("usage: key NAME [N]");
      auto codes = KeyCodes(w[1]);
      if (!codes) return fail("unknown key '" + w[1] + "'");
      int64_t n = 1;
      if (w.size() == 3 && (!ParseInt(w[2], n) || n < 1 || n > 10000)) return fail("bad repeat count '" + w[2] + "'");
      op.type = ScriptOp::Type::Key;
      op.ascii = codes->first, op.scan = codes->second;
      // Repeats are expanded here: "key Down 3" adds three separate operations.
      for (int64_t i = 0; i < n; ++i) script.ops.push_back(op);
    } else if (cmd == "move") {
      int64_t x, y;
      if (w.size() != 3 || !ParseInt(w[1], x) || !ParseInt(w[2], y)) return fail("usage: move X Y");
      op.type = ScriptOp::Type::Move;
      // The casts lose nothing because ParseInt limits the size. Negative coordinates are
      // accepted.
      op.x = static_cast<int>(x), op.y = static_cast<int>(y);
      script.ops.push_back(op);
    } else if (cmd == "click") {
      size_t i = 1;
      int b = 0;
      // After this step i is the index of the first coordinate, whether or not a button was named.
      if (i < w.size() && button(w[i], b)) ++i;
      // Exactly two words must remain for a position. "click right 100 50" gives a move, a press,
      // a 40 ms wait, a release and another 40 ms wait.
      if (w.size() - i == 2) {
        int64_t x, y;
        if (!ParseInt(w[i], x) || !ParseInt(w[i + 1], y)) return fail("usage: click [left|right] [X Y]");
        ScriptOp move = op;
        move.type = ScriptOp::Type::Move;
        move.x = static_cast<int>(x), move.y = static_cast<int>(y);
        script.ops.push_back(move);
      } else if (w.size() != i) {
        return fail("usage: click [left|right] [X Y]");
      }
      // A click is held long enough for a polling program to see the button down.
      ScriptOp press = op, release = op, hold = op;
      press.type = ScriptOp::Type::Press, press.button = b;
      release.type = ScriptOp::Type::Release, release.button = b;
      hold.type = ScriptOp::Type::Wait, hold.ms = 40;
      // The wait after the release keeps the button up for a while too, so that two clicks in a
      // row do not merge into one.
      script.ops.insert(script.ops.end(), {press, hold, release, hold});
    } else if (cmd == "press" || cmd == "release") {
      int b;
      if (w.size() != 2 || !button(w[1], b)) return fail("usage: " + cmd + " left|right");
      op.type = cmd == "press" ? ScriptOp::Type::Press : ScriptOp::Type::Release;
      op.button = b;
      script.ops.push_back(op);
    } else if (cmd == "wait") {
      int64_t ms;
      if (w.size() != 2 || !ParseInt(w[1], ms) || ms < 0) return fail("usage: wait MS");
      op.type = ScriptOp::Type::Wait;
      op.ms = ms;
      script.ops.push_back(op);
    } else if (cmd == "shot" || cmd == "text") {
      if (w.size() != 2) return fail("usage: " + cmd + " FILE");
      op.type = cmd == "shot" ? ScriptOp::Type::Shot : ScriptOp::Type::Text;
      // The path is a single word, so it cannot contain spaces.
      op.path = w[1];
      script.ops.push_back(op);
    } else if (cmd == "quit") {
      if (w.size() != 1) return fail("usage: quit");
      // Lines after quit are still parsed, and an error in them still rejects the script.
      op.type = ScriptOp::Type::Quit;
      script.ops.push_back(op);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  // A text with only blank lines and comments succeeds with an empty list.
  return script;
}

}  // namespace zv
