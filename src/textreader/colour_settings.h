// The colour settings screen of ZV17B: character classes, their colours and blink.
#pragma once

namespace zv {

struct TextReader;

void ColourSettings(TextReader& r);

}  // namespace zv
