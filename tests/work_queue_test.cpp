// The order in which the queue hands out the designs: every one once, the
// larger first, and those of one size spread over their folders, so that
// threads at work at once seldom name files in one folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "batch/work_queue.h"

namespace naldrix {
namespace {

TEST(WorkQueue, HandsOutTheLargestFirstAndSpreadsOneFoldersDesignsOfOneSize) {
  for (const std::size_t per_folder : {1u, 7u, 400u}) {
    // Four folders, the collection's order folder by folder; two sizes, and
    // one design larger than all.
    std::vector<batch::Design> designs;
    for (int folder = 0; folder < 4; ++folder) {
      for (std::size_t i = 0; i < per_folder; ++i) {
        batch::Design design;
        design.folder = "f";  // appended to: GCC's warnings take a chain of + on a temporary amiss
        design.folder += std::to_string(folder);
        design.size = i % 2 == 0 ? 1000 : 2000;
        designs.push_back(design);
      }
    }
    designs[designs.size() / 2].size = 5000;
    const std::vector<std::size_t> order = batch::largest_first(designs);

    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << per_folder;
    EXPECT_EQ(order.front(), designs.size() / 2) << per_folder;
    for (std::size_t i = 1; i < order.size(); ++i) {
      ASSERT_GE(designs[order[i - 1]].size, designs[order[i]].size) << per_folder << ", at " << i;
    }
    // Of any 16 handed out one after the other, no folder holds more than
    // half (folder by folder, one would hold them all).
    for (std::size_t start = 0; start + 16 <= order.size(); ++start) {
      std::map<std::string, int> in_folder;
      for (std::size_t i = start; i < start + 16; ++i) ++in_folder[designs[order[i]].folder];
      for (const auto& [folder, designs_there] : in_folder) {
        ASSERT_LE(designs_there, 8) << per_folder << ", from " << start << ", " << folder;
      }
    }
  }
}

}  // namespace
}  // namespace naldrix
