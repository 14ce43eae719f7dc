// The words of zv17's closing screen: two block-letter banners and the editors' contact lines
// (the toolkit's books end with the contact lines too).
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace zv {

inline constexpr int kBannerLines = 7;
// Block-letter banners made of the full-block character (ZOZ-2 219), each line within 79 columns.
const std::array<std::string, kBannerLines>& ZentravoliaBanner();
const std::array<std::string, kBannerLines>& SloganBanner();

// The editors' contact lines of the closing screen (ZOZ-2): a heading, the postal address, and
// the e-mail address between its label and a closing remark.
struct EditorsContact {
  std::string_view heading, address, emailLabel, email, emailRemark;
};
extern const EditorsContact kEditorsContact;

}  // namespace zv
