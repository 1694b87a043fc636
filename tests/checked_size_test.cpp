#include "pec/checked_size.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace naldrix {
namespace {

// One sum and one product of two terms, and what each must give: nothing
// where the true value lies beyond the width.
template <typename T>
struct ArithmeticCase {
  T a;
  T b;
  std::optional<T> sum;
  std::optional<T> product;
};

// The edges of a width: terms 0, max - 1 and max, sums and products that
// reach max and that go one past it, and the products of two factors near
// the square root of max + 1 (h × h is max + 1; (h + 1)(h - 1) is max).
template <typename T>
std::vector<ArithmeticCase<T>> edges_of_width() {
  constexpr T max = std::numeric_limits<T>::max();
  constexpr T half = max / 2;  // max is odd: 2 × half is max - 1
  constexpr T root = T{1} << (std::numeric_limits<T>::digits / 2);
  return {
      {0, 0, 0, 0},
      {0, max, max, 0},
      {max, 0, max, 0},
      {1, max - 1, max, max - 1},
      {max - 1, 1, max, max - 1},
      {1, max, std::nullopt, max},
      {max, 1, std::nullopt, max},
      {max - 1, 2, std::nullopt, std::nullopt},
      {2, max - 1, std::nullopt, std::nullopt},
      {max, max, std::nullopt, std::nullopt},
      {max - 1, max - 1, std::nullopt, std::nullopt},
      {half, 2, static_cast<T>(half + 2), static_cast<T>(max - 1)},
      {2, static_cast<T>(half + 1), static_cast<T>(half + 3), std::nullopt},
      {static_cast<T>(half + 1), static_cast<T>(half), max, std::nullopt},
      {static_cast<T>(half + 1), static_cast<T>(half + 1), std::nullopt, std::nullopt},
      {static_cast<T>(root + 1), static_cast<T>(root - 1), static_cast<T>(2 * root), max},
      {root, root, static_cast<T>(2 * root), std::nullopt},
  };
}

template <typename T>
void expect_edges(const char* width) {
  for (const ArithmeticCase<T>& c : edges_of_width<T>()) {
    const std::string what = std::string(width) + ": " + std::to_string(c.a) + " and " + std::to_string(c.b);
    EXPECT_EQ(checked_add(c.a, c.b), c.sum) << what;
    EXPECT_EQ(checked_mul(c.a, c.b), c.product) << what;
    EXPECT_EQ((CheckedSum<T>(c.a) + c.b).value(), c.sum) << what;
    EXPECT_EQ((CheckedSum<T>(c.a) * c.b).value(), c.product) << what;
  }
}

TEST(CheckedSize, AddsAndMultipliesUpToTheLargestValueOfEveryWidthAndNoFurther) {
  expect_edges<std::uint16_t>("u16");
  expect_edges<std::uint32_t>("u32");
  expect_edges<std::uint64_t>("u64");
  expect_edges<std::size_t>("size");
}

// A size or a count into a field of the file: a u16 count, the u24 of the
// thumbnail offset in its u32, the u32 of the section offset.
TEST(CheckedSize, NarrowsIntoAFieldWhatFitsItAndNothingElse) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> got;
    std::optional<std::uint64_t> expected;
  };
  constexpr std::size_t kU24Max = 0xFFFFFF;
  const Case cases[] = {
      {"0 into a u16", checked_narrow<std::uint16_t>(std::size_t{0}), 0},
      {"u16 max - 1 into a u16", checked_narrow<std::uint16_t>(std::size_t{0xFFFE}), 0xFFFE},
      {"u16 max into a u16", checked_narrow<std::uint16_t>(std::size_t{0xFFFF}), 0xFFFF},
      {"u16 max + 1 into a u16", checked_narrow<std::uint16_t>(std::size_t{0x10000}), std::nullopt},
      {"size max into a u16", checked_narrow<std::uint16_t>(std::numeric_limits<std::size_t>::max()), std::nullopt},
      {"u24 max into a u24", checked_narrow<std::uint32_t>(kU24Max, std::uint32_t{kU24Max}), kU24Max},
      {"u24 max + 1 into a u24", checked_narrow<std::uint32_t>(kU24Max + 1, std::uint32_t{kU24Max}), std::nullopt},
      {"u32 max - 1 into a u32", checked_narrow<std::uint32_t>(std::uint64_t{0xFFFFFFFE}), 0xFFFFFFFE},
      {"u32 max into a u32", checked_narrow<std::uint32_t>(std::uint64_t{0xFFFFFFFF}), 0xFFFFFFFF},
      {"u32 max + 1 into a u32", checked_narrow<std::uint32_t>(std::uint64_t{0x100000000}), std::nullopt},
      {"nothing into a u16", checked_narrow<std::uint16_t>(std::optional<std::size_t>()), std::nullopt},
      {"a sum that fits into a u16", checked_narrow<std::uint16_t>(checked_add<std::size_t>(0xFFFE, 1)), 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// A sum of several terms stays nothing from the first step that left the
// width, whatever the steps after it: a 0 factor or a sum that would wrap
// back into range gives no value.
TEST(CheckedSize, ASumThatLeftItsWidthOnceStaysNothing) {
  using Sum = CheckedSum<std::uint16_t>;
  constexpr std::uint16_t max = 0xFFFF;
  EXPECT_EQ((Sum(max - 1) + 1).value(), max);
  EXPECT_EQ(((Sum(max) + 1) * 0).value(), std::nullopt);
  EXPECT_EQ((Sum(0) * (Sum(max) + 1)).value(), std::nullopt);
  EXPECT_EQ((Sum(0) + (Sum(max) + 1)).value(), std::nullopt);
  EXPECT_EQ((Sum(max) + 1 + 0).value(), std::nullopt);
  Sum total = max - 2;
  total += 2;
  EXPECT_EQ(total.value(), max);
  EXPECT_TRUE(total.fits());
  total += 1;
  EXPECT_FALSE(total.fits());
  total += max;  // max + 1 + max wraps to max - 1: still nothing
  EXPECT_FALSE(total.fits());
}

}  // namespace
}  // namespace naldrix
