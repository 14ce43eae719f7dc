/*
 * Builds the text reader's menu table by combining the issue's shared table with fixed settings
 * rows. The shared slots are copied first, then the settings rows fill their own entries, and last
 * come the menu parents and selections.
 */
#include "content/text_content.h"

#include "content/content_table.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

// The kind is a plain number because several values used here, such as 3, 5 and 14, have no
// EntryKind name.
struct TextRow {
  uint8_t entry;
  uint8_t kind;
  std::string_view caption;
  std::string_view target;
  uint8_t menu;
};

// In rows of kind 8 the target is the menu to open: entry 81 sits in menu 10 and targets "17", the
// menu that holds entries 89 and 90.
constexpr TextRow kSettingsRows[] = {
    {80, 8, u8"...nem kezdtek állítgatni mindenfélét és..."_z, "10", 1},
    {81, 8, u8"Szövegigazítás"_z, "17", 10},
    {82, 3, u8"Színbeállítás"_z, "", 10},
    {83, 8, u8"Háttér"_z, "18", 10},
    {84, 8, u8"Karakterkészlet"_z, "19", 10},
    {85, 5, u8"Beállítások elmentése"_z, "", 10},
    {86, 4, u8"Beállítások betöltése"_z, "", 10},
    {87, 11, u8"Alapbeállítások"_z, "", 10},
    {88, 8, u8"Vissza"_z, "1", 10},
    {89, 9, u8"Középre igazítás"_z, "1", 17},
    {90, 9, u8"Balra igazítás"_z, "2", 17},
    {91, 10, u8"Felirat"_z, "1", 18},
    {92, 10, u8"Minta"_z, "2", 18},
    {93, 14, u8"Az eredeti karakterek"_z, "0", 19},
    {94, 14, u8"Vorbel-féle charset"_z, "1", 19},
    {95, 14, u8"Középkori ihletésű"_z, "2", 19},
    {96, 14, u8"Wing Commander stílusú"_z, "3", 19},
    {97, 14, u8"A ZOZ.COM betűkészlete"_z, "4", 19},
    {98, 14, u8"Brindel advanced"_z, "5", 19},
    {99, 8, u8"Vissza"_z, "10", 19},
};

}  // namespace

void BuildTextContentTable(TextContentTable& table) {
  table = TextContentTable{};
  // The same data as the graphical reader's table, so the two never disagree.
  ContentTable shared;
  BuildContentTable(shared);
  for (int s = 1; s <= kSlots; ++s) {
    // Slots 72 to 99 are left out since the settings rows occupy 80 to 99; slot 100, the exit row,
    // is still copied.
    if (s > 71 && s < 100) continue;
    const ContentEntry& from = shared.slots[s];
    TextContentEntry& to = table.entries[s];
    to.caption = from.caption.view();
    to.kind = from.kind;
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
  table.menuParent[1] = 0;
  // The three settings submenus return to menu 10, which itself keeps parent 1 from the fill.
  table.menuParent[17] = table.menuParent[18] = table.menuParent[19] = 10;
  table.menuSelection.fill(1);
}

}  // namespace zv
