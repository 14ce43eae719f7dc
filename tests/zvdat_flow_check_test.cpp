// The layout rule beside pictures: no band of 20 or more clear columns stays empty for more
// than two lines running, and `zvdat build` names the picture and the lines that break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "formats/pcx.h"
#include "test_support.h"
#include "zvdat/lib/article_source.h"
#include "zvdat/lib/flow_check.h"
#include "zvdat/lib/issue_build.h"

namespace {

std::string Words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "szo ";
  return text;
}

// `n` lines with text in columns [begin, end) only.
std::vector<std::string> Column(int n, int begin, int end) {
  std::string l(static_cast<size_t>(begin), ' ');
  l += std::string(static_cast<size_t>(end - begin), 'x');
  return std::vector<std::string>(static_cast<size_t>(n), l);
}

TEST(FlowCheck, BandsBesidePicturesMustNotStayEmpty) {
  const zvdat::PictureBox centred{1, 13, 233, 174, 4};  // 29 clear columns each side
  const zvdat::PictureBox left{1, 13, 0, 200, 3};       // 55 clear columns right of it
  const zvdat::PictureBox wide{1, 13, 152, 336, 7};     // 19 each side: too narrow to count
  std::vector<std::string> gappy = Column(20, 27, 80);
  gappy[3] = gappy[4] = "";  // two empty lines: a paragraph's gap and one more
  std::vector<std::string> holey = gappy;
  holey[5] = "";  // three
  struct Case {
    const char* what;
    zvdat::PictureBox picture;
    std::vector<std::string> lines;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"two columns, flowed", centred, zvdat::FlowArticle({Words(400)}, {centred}), {}},
      {"one side used, as the flow did before",
       centred,
       Column(20, 0, 28),
       {"picture 4: the 29 columns right of it (52-80) are empty on lines 1-13"}},
      {"the text ends beside the picture",
       centred,
       zvdat::FlowArticle({Words(30)}, {centred}),
       {"picture 4: the 29 columns left of it (1-29) are empty on lines 6-13",
        "picture 4: the 29 columns right of it (52-80) are empty on lines 1-13"}},
      {"a left picture, text beside it", left, zvdat::FlowArticle({Words(400)}, {left}), {}},
      {"two empty lines are a gap", left, gappy, {}},
      {"three are a hole", left, holey, {"picture 3: the 55 columns right of it (26-80) are empty on lines 4-6"}},
      {"an empty article", left, {}, {"picture 3: the 55 columns right of it (26-80) are empty on lines 1-13"}},
      {"sides under 20 columns are not bands", wide, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(zvdat::EmptyBandsBesidePictures(c.lines, {c.picture}), c.faults) << c.what;
}

// Picture 8 sits centred at the top of the Atlantis feature (slot 41): a text too short for
// both of its columns breaks the rule, and the build says where.
TEST(FlowCheck, TheBuildNamesThePictureAndTheLines) {
  zvtest::TempDir issue, members;
  std::filesystem::create_directories(issue / "articles");
  zvdat::PcxImage picture;
  picture.width = 166;
  picture.height = 208;
  picture.pixels.assign(166 * 208, 1);
  zvdat::WriteFileAtomic(members / "8.PCX", zvdat::WritePcx(picture));
  struct Case {
    int words;
    bool broken;
  };
  for (const Case& c : {Case{20, true}, Case{300, false}}) {
    std::ofstream(issue / "articles" / "ATLANTIS.txt") << Words(c.words) << "\n";
    zvdat::IssueBuild build = zvdat::CollectIssue(issue.path(), {members.path()});
    std::vector<std::string> faults;
    std::copy_if(build.problems.begin(), build.problems.end(), std::back_inserter(faults),
                 [](const std::string& p) { return p.rfind("ATLANTIS.txt: ", 0) == 0; });
    if (c.broken) {
      EXPECT_EQ(faults, (std::vector<std::string>{
                            "ATLANTIS.txt: picture 8: the 29 columns left of it (1-29) are empty on lines 4-13",
                            "ATLANTIS.txt: picture 8: the 29 columns right of it (52-80) are empty on lines 1-13"}));
    } else {
      EXPECT_TRUE(faults.empty()) << faults.front();
    }
  }
}

}  // namespace
