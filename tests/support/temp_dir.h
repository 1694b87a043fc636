#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pec_builder.h"

namespace naldrix::testing {

// A fresh folder that is removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const Bytes& bytes);
Bytes read_file(const std::filesystem::path& path);

// The real designs beside the project, or an empty list when the folder is
// not there.
std::vector<std::filesystem::path> sample_designs();

}  // namespace naldrix::testing
