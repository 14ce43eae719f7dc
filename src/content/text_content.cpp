/*
 * Builds the text-mode menu table in two layers. BuildContentTable first fills a temporary table,
 * whose captions, kinds, targets and menus are copied slot by slot; the settings rows defined here
 * then go into slots of their own. Menu parents and selections are set last, without using the
 * temporary table's values.
 */
#include "content/text_content.h"

#include "content/content_table.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

struct TextRow {
  uint8_t entry;
  TextEntryKind kind;
  std::string_view caption;
  std::string_view target;
  uint8_t menu;
};

using K = TextEntryKind;

// A Submenu row's target is the number of the menu it leads to: slot 81 has "17", the menu of
// slots 89 and 90. In the choice rows the target tells the options of one menu apart.
constexpr TextRow kSettingsRows[] = {
    {80, K::Submenu, u8"...nem kezdtek állítgatni mindenfélét és..."_z, "10", 1},
    {81, K::Submenu, u8"Szövegigazítás"_z, "17", 10},
    {82, K::ColourSetup, u8"Színbeállítás"_z, "", 10},
    {83, K::Submenu, u8"Háttér"_z, "18", 10},
    {84, K::Submenu, u8"Karakterkészlet"_z, "19", 10},
    {85, K::SaveSettings, u8"Beállítások elmentése"_z, "", 10},
    {86, K::LoadSettings, u8"Beállítások betöltése"_z, "", 10},
    {87, K::DefaultSettings, u8"Alapbeállítások"_z, "", 10},
    {88, K::Submenu, u8"Vissza"_z, "1", 10},
    {89, K::AlignmentChoice, u8"Középre igazítás"_z, "1", 17},
    {90, K::AlignmentChoice, u8"Balra igazítás"_z, "2", 17},
    {91, K::BackgroundChoice, u8"Felirat"_z, "1", 18},
    {92, K::BackgroundChoice, u8"Minta"_z, "2", 18},
    {93, K::CharsetChoice, u8"Az eredeti karakterek"_z, "0", 19},
    {94, K::CharsetChoice, u8"Vorbel-féle charset"_z, "1", 19},
    {95, K::CharsetChoice, u8"Középkori ihletésű"_z, "2", 19},
    {96, K::CharsetChoice, u8"Wing Commander stílusú"_z, "3", 19},
    {97, K::CharsetChoice, u8"A ZOZ.COM betűkészlete"_z, "4", 19},
    {98, K::CharsetChoice, u8"Brindel advanced"_z, "5", 19},
    {99, K::Submenu, u8"Vissza"_z, "10", 19},
};

}  // namespace

void BuildTextContentTable(TextContentTable& table) {
  table = TextContentTable{};
  // The same data as the graphical reader's table, so the two never disagree.
  ContentTable shared;
  BuildContentTable(shared);
  for (int s = 1; s <= kSlots; ++s) {
    // Slots 72 to 99 are not copied: 80 to 99 are filled from kSettingsRows below, and 72 to 79
    // stay empty.
    if (s > 71 && s < 100) continue;
    const ContentEntry& from = shared.slots[s];
    TextContentEntry& to = table.entries[s];
    to.caption = from.caption.view();
    // The cast keeps the number, so shared kinds must have equal values in both enums.
    to.kind = static_cast<TextEntryKind>(from.kind);
    to.target = from.target.view();
    to.menu = from.menu;
  }
  for (const TextRow& r : kSettingsRows) {
    TextContentEntry& to = table.entries[r.entry];
    to.caption = r.caption;
    to.kind = r.kind;
    to.target = r.target;
    to.menu = r.menu;
  }
  table.menuParent.fill(1);
  // Menu 1 is the root, marked by parent 0; menu 10 keeps the default parent 1.
  table.menuParent[1] = 0;
  table.menuParent[17] = table.menuParent[18] = table.menuParent[19] = 10;
  table.menuSelection.fill(1);
}

}  // namespace zv
