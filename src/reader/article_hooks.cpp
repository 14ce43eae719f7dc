#include "reader/article_hooks.h"

namespace zv {

void ShowArticle(Zv17&, std::string_view, uint8_t, bool, uint16_t) {}
void SettingsScreen(Zv17&) {}

}  // namespace zv
