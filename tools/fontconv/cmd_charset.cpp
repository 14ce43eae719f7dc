// fontconv charset: one ZOZ-2 charset from a font, its fallbacks and an accent font.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "fontconv/commands.h"
#include "formats/file_io.h"
#include "formats/font_charset.h"
#include "formats/pcx.h"

namespace fontconv {
namespace {

// "U+207F" or "207F".
char32_t ParseCodePoint(const std::string& text) {
  // Cuts the two-character prefix so both spellings reach strtoul as bare hex: "U+207F" becomes
  // "207F" and then 0x207F.
  std::string digits = text.rfind("U+", 0) == 0 || text.rfind("u+", 0) == 0 ? text.substr(2) : text;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
  // Empty digits catch "" and "U+", a nonzero end catches trailing text as in "20G", and a number
  // too big for strtoul comes back as ULONG_MAX, above the last code point.
  if (digits.empty() || *end != 0 || value > 0x10FFFF) throw std::runtime_error("not a code point: " + text);
  return static_cast<char32_t>(value);
}

}  // namespace

int CommandCharset(const std::vector<std::string>& args) {
  std::string outPath, fontPath;
  std::vector<std::string> fallbackPaths;
  std::string accentsPath;
  std::vector<char32_t> skip;
  bool quiet = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the value, so the loop does not take it for a path or an option; the value
    // may itself start with a dash.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
      return args[++i];
    };
    if (a == "--fallback") fallbackPaths.push_back(value());
    else if (a == "--accents") accentsPath = value();
    else if (a == "--skip") skip.push_back(ParseCodePoint(value()));
    else if (a == "--quiet") quiet = true;
    else if (!a.empty() && a[0] == '-') throw std::runtime_error("unknown option " + a);
    else if (outPath.empty()) outPath = a;
    else if (fontPath.empty()) fontPath = a;
    else throw std::runtime_error("charset takes one OUT.DAT and one FONT; more fonts go after --fallback");
  }
  // fontPath is filled only once outPath has a value, so this one test catches either being
  // absent.
  if (fontPath.empty()) throw std::runtime_error("charset needs OUT.DAT and FONT");

  using zvdat::font::BitmapFont;
  const BitmapFont primary = zvdat::font::LoadFont(fontPath);
  std::vector<BitmapFont> fallbacks;
  for (const std::string& path : fallbackPaths) fallbacks.push_back(zvdat::font::LoadFont(path));
  std::unique_ptr<BitmapFont> accents;
  if (!accentsPath.empty()) accents = std::make_unique<BitmapFont>(zvdat::font::LoadFont(accentsPath));

  zvdat::font::CharsetSources sources;
  sources.primary = &primary;
  // The pointers are taken after the vector has stopped growing; a later push_back could move the
  // fonts and leave them dangling.
  for (const BitmapFont& f : fallbacks) sources.fallbacks.push_back(&f);
  sources.accents = accents.get();
  // Skipping bars only the primary font's own glyph; an accent graft and the fallbacks are still
  // tried for the code point.
  sources.skip = skip;
  const zvdat::font::Charset charset = zvdat::font::BuildCharset(sources);
  const std::string report = zvdat::font::Describe(charset);
  const std::vector<int> missing = charset.Missing();
  // The report is always shown when it names holes: that is what the user must fix.
  if ((!quiet || !missing.empty()) && !report.empty())
    std::fprintf(stderr, "%s: from %s\n%s", outPath.c_str(), fontPath.c_str(), report.c_str());

  const auto bytes = charset.Bytes();
  // These warnings ignore --quiet and do not stop the write. They come before the throw for holes,
  // so one run shows both.
  for (auto [a, b] : zvdat::font::SharedBitmaps(bytes))
    std::fprintf(stderr, "%s: warning: %02Xh and %02Xh have the same glyph\n", outPath.c_str(), a, b);
  if (!missing.empty()) {
    // The report above names them; a charset with holes is not written.
    throw std::runtime_error(outPath + ": " + std::to_string(missing.size()) +
                             " codes have no glyph; add a --fallback font that has them");
  }
  // Nothing before this touches the output, so a run that fails earlier leaves an existing file as
  // it was.
  zvdat::WriteFileAtomic(outPath, bytes);
  return 0;
}

}  // namespace fontconv
