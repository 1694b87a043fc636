#pragma once

// A generated collection of small designs for the batch program's tests:
// nested folders, odd names, every tenth design malformed, versions 1, 4
// and 55, some turned. The same count always gives the same tree.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/pec_builder.h"

namespace naldrix::testing {

struct TreeDesign {
  std::string folder;  // relative to the tree's root; empty for the root itself
  std::string name;
  Bytes bytes;
  bool malformed = false;
  std::vector<std::uint8_t> colors;  // the PEC color index of each color block; each block sews

  std::string relative_path() const { return folder.empty() ? name : folder + "/" + name; }
};

std::vector<TreeDesign> design_tree(std::size_t count);

// The collection of the batch program's tests: 10,000 designs, made once
// in each test process.
inline constexpr std::size_t kCollectionSize = 10'000;
const std::vector<TreeDesign>& collection_tree();

// Writes the designs under `root`, making the folders.
void write_design_tree(const std::filesystem::path& root, const std::vector<TreeDesign>& designs);

// What the single program writes for each valid design, by the PES file's
// path relative to the root: the converted files, written in a tree of their
// own, on every processor.
std::map<std::string, Bytes> single_program_outputs(const std::vector<TreeDesign>& designs);

// Every file under `root`, as paths relative to it, sorted.
std::vector<std::string> files_under(const std::filesystem::path& root);

}  // namespace naldrix::testing
