// ColourSettings: stub until the screen is built.
#include "textreader/colour_settings.h"

namespace zv {

void ColourSettings(TextReader&) {}

}  // namespace zv
