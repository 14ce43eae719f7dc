// The commands of fontconv; each returns the exit status and throws on failure.
#pragma once
#include <string>
#include <vector>

namespace fontconv {
int command_rom(const std::vector<std::string>& args);
int command_charset(const std::vector<std::string>& args);
int command_sheet(const std::vector<std::string>& args);
}  // namespace fontconv
