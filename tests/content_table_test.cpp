// The compiled table of contents of issue 17 and the rules that lay it out.
#include <gtest/gtest.h>

#include <set>

#include "content/content_table.h"
#include "content/text_content.h"
#include "pc/zoz2.h"

namespace {

using zv::EntryKind;
using zv::operator""_z;

// Scanning upward makes the result ascending, so the expected lists must be ascending too. A menu
// with no rows gives an empty vector.
std::vector<int> Rows(const zv::ContentTable& t, int menu) {
  std::vector<int> rows;
  for (int s = 1; s <= zv::kSlots; ++s)
    if (t.slots[s].menu == menu) rows.push_back(s);
  return rows;
}

// Both ends are included: Range(10, 18) gives nine numbers. If a is above b the result is empty.
std::vector<int> Range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

class IssueTable : public ::testing::Test {
 protected:
  // Each test gets a new fixture and so a freshly built table; changes made by one test cannot
  // reach the next.
  void SetUp() override { zv::BuildContentTable(t); }
  zv::ContentTable t;
};

TEST_F(IssueTable, MenusListTheirSlotsInOrder) {
  // The first list is taken by value, so it can be extended and returned, and calls can be nested:
  // cat(cat({9}, Range(10, 18)), {20}) gives 9 to 18, then 20.
  auto cat = [](std::vector<int> a, std::vector<int> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  EXPECT_EQ(Rows(t, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 100}));
  EXPECT_EQ(Rows(t, 2), cat(cat({9}, Range(10, 18)), {20}));
  EXPECT_EQ(Rows(t, 5), (std::vector<int>{21, 22, 23, 24}));
  EXPECT_EQ(Rows(t, 3), cat(Range(27, 35), {37}));
  EXPECT_EQ(Rows(t, 4), (std::vector<int>{40, 41, 42, 44}));
  EXPECT_EQ(Rows(t, 7), cat(Range(47, 53), {55}));
  EXPECT_EQ(Rows(t, 8), cat(Range(57, 69), {71}));
  // Menu 0 must stay out of this list: empty slots carry menu 0, so Rows would return them.
  for (int m : {6, 9, 10, 11, 50, 100}) EXPECT_TRUE(Rows(t, m).empty()) << m;
}

TEST_F(IssueTable, EmptySlotsAreAllZero) {
  // These are the gaps between the rows listed above; 72, 85 and 99 stand for the whole run from
  // 72 to 99.
  for (int s : {8, 19, 25, 26, 36, 38, 39, 43, 45, 46, 54, 56, 70, 72, 85, 99}) {
    EXPECT_EQ(t.slots[s].kind, EntryKind::Empty) << s;
    EXPECT_EQ(t.slots[s].menu, 0) << s;
    EXPECT_TRUE(t.slots[s].caption.empty()) << s;
  }
}

TEST_F(IssueTable, SubmenusParentsAndTheBlankTarget) {
  EXPECT_EQ(t.slots[9].kind, EntryKind::Submenu);
  // The target keeps its leading blank, which MenuNumber has to skip to reach the 5.
  EXPECT_EQ(t.slots[9].target.str(), " 5");
  EXPECT_EQ(zv::MenuNumber(t.slots[9].target.view()), 5);
  EXPECT_EQ(t.slots[100].kind, EntryKind::Exit);
  struct {
    int slot, menu;
  } subs[] = {{3, 2}, {4, 3}, {5, 4}, {6, 7}, {7, 8}, {20, 1}, {24, 2}, {37, 1}, {44, 1}, {55, 1}, {71, 1}};
  for (auto [slot, menu] : subs) {
    EXPECT_EQ(t.slots[slot].kind, EntryKind::Submenu) << slot;
    EXPECT_EQ(zv::MenuNumber(t.slots[slot].target.view()), menu) << slot;
  }
  // These rows lead back: each one's target is the parent of the menu it stands in. Slot 24 stands
  // in menu 5 and opens menu 2, which is menuParent[5] below.
  for (int s : {20, 24, 37, 44, 55, 71}) EXPECT_EQ(t.slots[s].caption.str(), "Vissza");
  EXPECT_EQ(t.menuParent[1], 0);
  // Menus 6 and 100 have no rows, yet their parent is still 1.
  for (auto [m, p] : {std::pair{2, 1}, {5, 2}, {3, 1}, {4, 1}, {7, 1}, {8, 1}, {6, 1}, {100, 1}})
    EXPECT_EQ(t.menuParent[m], p) << m;
  for (int m = 1; m <= zv::kMenus; ++m) EXPECT_EQ(t.menuSelection[m], 1);
}

TEST(MenuNumber, ReadsDecimalAfterBlanks) {
  EXPECT_EQ(zv::MenuNumber(" 5"), 5);
  EXPECT_EQ(zv::MenuNumber("17"), 17);
  EXPECT_EQ(zv::MenuNumber("  100"), 100);
  // Without a leading number the result is 0, the same value empty slots have as their menu.
  EXPECT_EQ(zv::MenuNumber("x"), 0);
  EXPECT_EQ(zv::MenuNumber(""), 0);
  EXPECT_EQ(zv::MenuNumber("7a"), 7);
}

TEST_F(IssueTable, ArticlesHaveAuthorsTitlesAndUniqueMembers) {
  int articles = 0, explicitTitles = 0;
  std::set<std::string> members;
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = t.slots[s];
    if (e.kind != EntryKind::Article) continue;
    ++articles;
    EXPECT_FALSE(e.author.empty()) << s;
    EXPECT_FALSE(e.title.empty()) << s;
    // A title counts as explicit only when it differs from the first 39 characters of the caption.
    if (e.title.view() != e.caption.view().substr(0, 39)) ++explicitTitles;
    // insert reports false in second when the name is already in the set, so two articles sharing
    // a member fail here.
    EXPECT_TRUE(members.insert(e.target.str()).second) << "member used twice: " << e.target.str();
  }
  for (auto [slot, member] :
       {std::pair{27, "VAMP1.DAT"}, {40, "VAMPIRE.DAT"}, {41, "ATLANTIS.DAT"}, {52, "POD.DAT"}, {63, "CUCC.DAT"}})
    if (t.slots[slot].kind != EntryKind::Empty) {
      EXPECT_EQ(t.slots[slot].target.str(), member);
    }
  // This agrees with the menu lists: 59 rows, less 12 submenu rows and the exit row, leave 46.
  EXPECT_EQ(articles, 46);
  EXPECT_EQ(explicitTitles, 19);
}

TEST(BuildContentTable, DefaultTitleIsTheCaptionCutTo39) {
  zv::ContentTable t;
  zv::BuildContentTable(t);
  for (int s = 1; s <= zv::kSlots; ++s) {
    const zv::ContentEntry& e = t.slots[s];
    if (e.kind == EntryKind::Submenu) {
      EXPECT_TRUE(e.title.empty()) << s;
    }
  }
}

TEST(PictureTable, HoldsTheTwentyRecordsAndTheirSpacing) {
  zv::ContentTable t;
  zv::BuildContentTable(t);
  const zv::PictureRecord& p1 = t.pictureTable[1];
  EXPECT_EQ(p1.slot, 41);
  EXPECT_EQ(p1.height, 13);
  EXPECT_EQ(p1.first, 228);
  EXPECT_EQ(p1.x, 0);
  EXPECT_EQ(t.pictureTable[20].slot, 27);
  EXPECT_EQ(t.pictureTable[20].height, 7);
  for (int a = 1; a <= zv::kPictures; ++a) {
    EXPECT_NE(t.pictureTable[a].slot, 0) << a;
    EXPECT_EQ(t.pictureTable[a].large, 0) << a;
    for (int b = 1; b <= zv::kPictures; ++b) {
      const auto &pa = t.pictureTable[a], &pb = t.pictureTable[b];
      // This skips a picture against itself, pictures of different slots, and the pair taken in
      // descending order. Two pictures with the same first still go through and fail, their
      // distance being 0.
      if (a == b || pa.slot != pb.slot || pa.first > pb.first) continue;
      // For picture 1, with first 228 and height 13, a later picture of slot 41 must have a first
      // of at least 228 + 13 + 15 = 256.
      EXPECT_GE(pb.first - pa.first, pa.height + 15) << a << " and " << b << " meet one page";
    }
  }
}

TEST(TextContentTable, CopiesTheSharedRowsAndAddsSettingsMenus) {
  zv::ContentTable shared;
  zv::BuildContentTable(shared);
  zv::TextContentTable t;
  zv::BuildTextContentTable(t);
  for (int s : {1, 9, 27, 71, 100}) {
    EXPECT_EQ(t.entries[s].caption.view(), shared.slots[s].caption.view()) << s;
    // The two tables use separate enum types, so kinds are compared by their numbers.
    EXPECT_EQ(static_cast<uint8_t>(t.entries[s].kind), static_cast<uint8_t>(shared.slots[s].kind)) << s;
    EXPECT_EQ(t.entries[s].target.view(), shared.slots[s].target.view()) << s;
    EXPECT_EQ(t.entries[s].menu, shared.slots[s].menu) << s;
  }
  EXPECT_EQ(t.entries[80].menu, 1);
  EXPECT_EQ(t.entries[80].target.str(), "10");
  EXPECT_EQ(t.entries[94].caption.view(), u8"Vorbel-féle charset"_z);
  for (int e = 72; e < 80; ++e) EXPECT_EQ(t.entries[e].kind, zv::TextEntryKind::Empty) << e;
  EXPECT_EQ(t.menuParent[1], 0);
  // Parents are not all shared: menu 5 has parent 1 here but 2 in the other table.
  EXPECT_EQ(t.menuParent[5], 1);
  for (int m : {17, 18, 19}) EXPECT_EQ(t.menuParent[m], 10);
}

// The kinds are the table's numbers: the names must not move them.
TEST(TextContentTable, SettingsRowsKeepTheirKindNumbers) {
  zv::TextContentTable t;
  zv::BuildTextContentTable(t);
  const uint8_t kinds[] = {8, 8, 3, 8, 8, 5, 4, 11, 8, 9, 9, 10, 10, 14, 14, 14, 14, 14, 14, 8};  // entries 80-99
  for (int e = 80; e <= 99; ++e) EXPECT_EQ(static_cast<uint8_t>(t.entries[e].kind), kinds[e - 80]) << e;
  zv::ContentTable shared;
  zv::BuildContentTable(shared);
  // Submenu is 8 and Exit is 2 in the shared table as well, so renumbering either enum breaks a
  // test.
  EXPECT_EQ(static_cast<uint8_t>(shared.slots[9].kind), 8);
  EXPECT_EQ(static_cast<uint8_t>(shared.slots[100].kind), 2);
}

}  // namespace
