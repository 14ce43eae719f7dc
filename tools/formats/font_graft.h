// Accented letters composed from a letter of one font and the accent of another, for fonts
// that lack a letter the charset needs (ő, ű, Ő, Ű most often).
#pragma once
#include <optional>

#include "formats/font_fit.h"

namespace zvdat::font {

enum class Accent { Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, DoubleAcute, Cedilla };

// An accented letter as its base letter and accent.
struct Decomposition {
  char32_t letter;
  char32_t base;
  Accent accent;
};

// The decomposition of `letter` if it is one of the accented letters of ZOZ-2.
std::optional<Decomposition> Decompose(char32_t letter);

// The cell of `letter` made of the base letter of `letters` and the accent as `accents` draws
// it; nothing when either font lacks what is needed or the accent does not fit.
std::optional<Cell> GraftAccent(char32_t letter, const BitmapFont& letters, const BitmapFont& accents);

}  // namespace zvdat::font
