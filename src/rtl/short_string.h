// Length-prefixed strings with a declared maximum, cut on assignment, as the DOS programs keep
// their texts. The bytes are ZOZ-2.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// Holds at most N characters and no terminator. len_ alone says how many count: clear() and a
// shorter assignment leave old bytes behind it.
template <size_t N>
class ShortString {
  static_assert(N <= 255, "a length byte holds at most 255");

 public:
  constexpr ShortString() = default;
  constexpr ShortString(std::string_view s) { assign(s); }  // NOLINT: cut like a Pascal assignment
  constexpr ShortString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  constexpr void assign(std::string_view s) {
    // Text past N is dropped: assigning "ABCDE" to a ShortString<3> keeps "ABC".
    len_ = static_cast<uint8_t>(std::min(s.size(), N));
    for (size_t i = 0; i < len_; ++i) ch_[i] = s[i];
  }
  constexpr void clear() { len_ = 0; }
  constexpr void push_back(char c) {
    // A full string ignores the character.
    if (len_ < N) ch_[len_++] = c;
  }
  constexpr size_t size() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  static constexpr size_t capacity() { return N; }
  // Not checked against len_, so an index from size() on can give stale bytes.
  constexpr char operator[](size_t i) const { return ch_[i]; }
  constexpr uint8_t byte(size_t i) const { return static_cast<uint8_t>(ch_[i]); }
  // Points into this object, so it must not outlive it or be kept over a change.
  constexpr std::string_view view() const { return std::string_view(ch_.data(), len_); }
  std::string str() const { return std::string(view()); }
  constexpr bool operator==(std::string_view other) const { return view() == other; }
  template <size_t M>
  constexpr bool operator==(const ShortString<M>& other) const {
    // Only the contents count, not the two capacities.
    return view() == other.view();
  }

 private:
  uint8_t len_ = 0;
  std::array<char, N> ch_{};
};

}  // namespace zv
