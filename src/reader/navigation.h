// The reader's navigation state.
#pragma once
#include <cstdint>

namespace zv {

// Where the reader is: the menu on the screen, and whether the main loop is to end.
struct Navigation {
  uint8_t currentMenu = 1;
  bool quitFlag = false;
};

}  // namespace zv
