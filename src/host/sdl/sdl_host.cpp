#include "host/sdl/sdl_host.h"

namespace zv {

ProgramResult RunInWindow(Pc&, ProgramEntry, const std::vector<std::string>&, const WindowOptions&,
                          std::optional<Script>, std::string& error, bool& ran) {
  ran = false;
  error = "the window host is not built yet; use --headless";
  return {};
}

}  // namespace zv
