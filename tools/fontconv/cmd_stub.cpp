/*
 * Makes both commands throw at once, whatever their arguments, so neither returns a status.
 */
#include <stdexcept>
#include "fontconv/commands.h"
namespace fontconv {
int command_charset(const std::vector<std::string>&) { throw std::runtime_error("charset: not built yet"); }
int command_sheet(const std::vector<std::string>&) { throw std::runtime_error("sheet: not built yet"); }
}  // namespace fontconv
