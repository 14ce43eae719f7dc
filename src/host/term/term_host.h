// The terminal host: the 80x25 text screen in a terminal, keys and mouse from it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/common/script.h"
#include "pc/program.h"

namespace zv {

// `colours` is --colours ("16", "256", "truecolor"), or empty for what the terminal says it has.
ProgramResult RunInTerminal(Pc& pc, ProgramEntry entry, const std::vector<std::string>& commandLine,
                            std::optional<Script> script, std::string& error, bool& ran,
                            const std::string& colours = {});

}  // namespace zv
