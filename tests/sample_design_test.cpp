#include <gtest/gtest.h>

#include "tests/support/flower_design.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

TEST(BundledSample, IsWhatTheBuilderWrites) {
  const testing::Bytes committed = testing::read_file(NALDRIX_SOURCE_DIR "/examples/flower.pec");
  EXPECT_EQ(committed, testing::flower_design());
}

}  // namespace
}  // namespace naldrix
