// The script language that drives a run: keys, mouse, waits, screenshots and text dumps.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct ScriptOp {
  enum class Type { Key, Move, Press, Release, Wait, Shot, Text, Quit };
  Type type;
  uint8_t ascii = 0, scan = 0;  // Key
  int x = 0, y = 0;             // Move
  int button = 0;               // Press, Release: 0 left, 1 right
  int64_t ms = 0;               // Wait
  std::string path;             // Shot, Text
  int line = 0;                 // source line, for messages
};

struct Script {
  std::vector<ScriptOp> ops;
};

// Parses a script. On error returns nothing and sets `error` to "line N: ...".
std::optional<Script> ParseScript(const std::string& text, std::string& error);

// The BIOS codes of a key name of the script ("a", "Enter", "Ctrl-F3", ...).
std::optional<std::pair<uint8_t, uint8_t>> KeyCodes(const std::string& name);

}  // namespace zv
