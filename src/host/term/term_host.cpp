#include "host/term/term_host.h"

namespace zv {

ProgramResult RunInTerminal(Pc&, ProgramEntry, const std::vector<std::string>&, std::optional<Script>,
                            std::string& error, bool& ran) {
  ran = false;
  error = "the terminal host is not built yet; use --headless";
  return {};
}

}  // namespace zv
