// The commands of fontconv; each returns the exit status and throws on failure.
#pragma once
#include <string>
#include <vector>

namespace fontconv {
int CommandRom(const std::vector<std::string>& args);
int CommandCharset(const std::vector<std::string>& args);
int CommandSheet(const std::vector<std::string>& args);
}  // namespace fontconv
