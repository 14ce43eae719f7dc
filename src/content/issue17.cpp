// Issue 17's table of contents: the menus, their rows and parents, and the pictures that sit
// inside articles. Texts are UTF-8 here and ZOZ-2 in the program.
#include "content/content_table.h"
#include "pc/zoz2.h"

namespace zv {
namespace {

using K = EntryKind;

#define ZV_ARTICLE(slot, caption, member, author, title) \
  IssueEntry{slot, K::Article, caption##_z, member, menuOf(slot), author##_z, title##_z},
#define ZV_ROW(slot, kind, caption, target, menu) IssueEntry{slot, kind, caption##_z, target, menu, {}, {}},

// The menu that lists an article slot, from the issue's fixed structure.
constexpr uint8_t menuOf(int slot) {
  if (slot <= 2) return 1;
  if (slot <= 18) return 2;
  if (slot <= 23) return 5;
  if (slot <= 35) return 3;
  if (slot <= 42) return 4;
  if (slot <= 53) return 7;
  return 8;
}

constexpr IssueEntry kEntries[] = {
#if __has_include("content/issue17_scene.inc")
#include "content/issue17_scene.inc"
#endif
#if __has_include("content/issue17_fiction.inc")
#include "content/issue17_fiction.inc"
#endif
#if __has_include("content/issue17_features.inc")
#include "content/issue17_features.inc"
#endif
#if __has_include("content/issue17_tech.inc")
#include "content/issue17_tech.inc"
#endif
    // Menu 1, the main menu.
    ZV_ROW(3, K::Submenu, u8"Demoscene: partik, csapatok, effektek", "2", 1)
        ZV_ROW(4, K::Submenu, u8"Novellák, történetek", "3", 1) ZV_ROW(5, K::Submenu, u8"Nagy képes riportok", "4", 1)
            ZV_ROW(6, K::Submenu, u8"Technika", "7", 1) ZV_ROW(7, K::Submenu, u8"Rovatok és minden egyéb", "8", 1)
                ZV_ROW(100, K::Exit, u8"Kilépés", "", 1)
    // Menu 2, the demoscene; its first row leads to the serial of menu 5.
    ZV_ROW(9, K::Submenu, u8"Folytatásos regény: A tizedik lemez", " 5", 2) ZV_ROW(20, K::Submenu, u8"Vissza", "1", 2)
        ZV_ROW(24, K::Submenu, u8"Vissza", "2", 5) ZV_ROW(37, K::Submenu, u8"Vissza", "1", 3)
            ZV_ROW(44, K::Submenu, u8"Vissza", "1", 4) ZV_ROW(55, K::Submenu, u8"Vissza", "1", 7)
                ZV_ROW(71, K::Submenu, u8"Vissza", "1", 8)};

#undef ZV_ARTICLE
#undef ZV_ROW

constexpr IssueParent kParents[] = {{1, 0}, {2, 1}, {5, 2}, {3, 1}, {4, 1}, {7, 1}, {8, 1}};

// Picture n is the member "n.PCX": article slot, height in lines, first line, x.
constexpr IssuePicture kIssuePictureRecords[] = {
    {1, {41, 13, 228, 0, 0}},    {2, {41, 13, 162, 477, 0}},  {3, {41, 13, 90, 5, 0}},    {4, {41, 13, 288, 233, 0}},
    {5, {41, 13, 336, 3, 0}},    {6, {41, 13, 383, 492, 0}},  {7, {41, 13, 260, 485, 0}}, {8, {41, 13, 1, 237, 0}},
    {9, {40, 13, 1, 237, 0}},    {10, {40, 13, 38, 478, 0}},  {11, {40, 13, 71, 3, 0}},   {12, {40, 12, 112, 2, 0}},
    {13, {40, 12, 156, 477, 0}}, {14, {40, 13, 270, 470, 0}}, {15, {40, 13, 303, 1, 0}},  {16, {40, 12, 199, 494, 0}},
    {17, {63, 13, 34, 240, 0}},  {18, {52, 12, 53, 317, 0}},  {19, {52, 13, 151, 3, 0}},  {20, {27, 7, 5, 160, 0}},
};

}  // namespace

std::span<const IssueEntry> IssueEntries() { return kEntries; }
std::span<const IssueParent> IssueParents() { return kParents; }
std::span<const IssuePicture> IssuePictures() { return kIssuePictureRecords; }

}  // namespace zv
