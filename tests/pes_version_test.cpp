/*
 * Pins the choice of the PES version from a design's size, and whether the design must then be
 * turned to fit. Each size first picks a version; the turning question is asked only when there is
 * one, so the turned column means nothing for sizes that fit no hoop.
 */
#include "pes/pes_version.h"

#include <gtest/gtest.h>

namespace naldrix {
namespace {

struct VersionCase {
  std::uint16_t width;
  std::uint16_t height;
  std::optional<PesVersion> version;
  bool turned;
};

// Sizes sit on a bound or just past it. Fitting turned counts as fitting, so 1301 x 1000 stays in
// version 1, while 1301 x 1301 fits neither way and moves on to version 4.
TEST(PesVersionChoice, TakesTheFirstHoopTheDesignFitsAtEveryBound) {
  const VersionCase cases[] = {
      {1300, 1800, PesVersion::v1, false},
      {1800, 1300, PesVersion::v1, true},
      {1000, 1000, PesVersion::v1, false},
      {1301, 1000, PesVersion::v1, true},
      {1301, 1301, PesVersion::v4, false},
      {1801, 100, PesVersion::v4, true},
      {1600, 2600, PesVersion::v4, false},
      {2600, 1600, PesVersion::v4, true},
      {1601, 1500, PesVersion::v4, true},
      {1600, 2601, PesVersion::v55, true},
      {3000, 2000, PesVersion::v55, false},
      {2000, 3000, PesVersion::v55, true},
      {2000, 2001, PesVersion::v55, true},
      {3001, 100, std::nullopt, false},
      {2001, 2001, std::nullopt, false},
      {100, 3001, std::nullopt, false},
      {32768, 100, std::nullopt, false},  // the top bit set is a large width
      {100, 65535, std::nullopt, false},
      {0, 0, PesVersion::v1, false},
  };
  for (const VersionCase& c : cases) {
    const auto version = choose_pes_version(c.width, c.height);
    EXPECT_EQ(version, c.version) << c.width << " x " << c.height;
    if (version) {
      EXPECT_EQ(needs_quarter_turn(*version, c.width, c.height), c.turned) << c.width << " x " << c.height;
    }
  }
}

}  // namespace
}  // namespace naldrix
