#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pec_builder.h"

namespace naldrix::testing {

// Where a fresh folder is made: the system's folder for temporary files,
// or memory (/dev/shm, where there is one), for the trees of thousands of
// designs whose runs would otherwise wait on the disk for every file that
// the programs flush.
enum class Storage { disk, memory };

// A fresh folder that is removed with everything in it at the end of the test.
class TempDir {
 public:
  explicit TempDir(Storage storage = Storage::disk);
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
