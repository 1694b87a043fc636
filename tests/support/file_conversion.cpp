#include "tests/support/file_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <stdexcept>

#include "file_conversion/convert_file.h"
#include "system/paths/native_path.h"
#include "tests/support/temp_dir.h"

namespace naldrix::testing {

FileConversion convert_file(const std::filesystem::path& input) {
  const std::string output = system::output_path_of(input.string());
  const file_conversion::FileConversion conversion = file_conversion::convert_pec_file(input.string(), output);
  return {conversion.result(), conversion.refusal, concerns_output(conversion.refusal) ? output : input.string()};
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

FileState file_state(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
  return {read_file(path), std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void write_dated_file(const std::filesystem::path& path, const Bytes& bytes) {
  write_file(path, bytes);
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const timespec times[2] = {{now.tv_sec - 86400, 0}, {now.tv_sec - 86400, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot date " + path.string());
  }
}

}  // namespace naldrix::testing
