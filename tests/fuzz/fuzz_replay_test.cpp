// The fuzzer's property, replayed as ordinary tests over its seed designs,
// the real designs beside the project and every input that once made it
// fail (tests/fuzz/regressions/, one file per fault, named after it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/convert_fuzzer.h"
#include "tests/fuzz/seed_designs.h"
#include "tests/support/temp_dir.h"

namespace naldrix::fuzzing {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

void expect_no_fault(const Bytes& bytes, const std::string& what) {
  if (const char* fault = conversion_fault(bytes.data(), bytes.size())) ADD_FAILURE() << what << ": " << fault;
}

class SeedDesignReplay : public ::testing::TestWithParam<SeedDesign> {};

TEST_P(SeedDesignReplay, ConvertsWithoutFault) { expect_no_fault(GetParam().bytes, GetParam().name); }

INSTANTIATE_TEST_SUITE_P(Seeds, SeedDesignReplay, ::testing::ValuesIn(seed_designs()),
                         [](const ::testing::TestParamInfo<SeedDesign>& info) { return info.param.name; });

std::vector<fs::path> past_crashers() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(NALDRIX_FUZZ_REGRESSIONS_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == ".pec") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string test_name_of(const fs::path& file) {
  std::string name = file.stem().string();
  const auto not_alphanumeric = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
  std::replace_if(name.begin(), name.end(), not_alphanumeric, '_');
  return name;
}

class PastCrasherReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(PastCrasherReplay, ConvertsWithoutFault) {
  expect_no_fault(testing::read_file(GetParam()), GetParam().filename().string());
}

INSTANTIATE_TEST_SUITE_P(Regressions, PastCrasherReplay, ::testing::ValuesIn(past_crashers()),
                         [](const ::testing::TestParamInfo<fs::path>& info) { return test_name_of(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PastCrasherReplay);

TEST(RealDesignReplay, ConvertWithoutFault) {
  const std::vector<fs::path> designs = testing::sample_designs();
  if (designs.empty()) GTEST_SKIP() << "no real designs beside the project";
  for (const fs::path& design : designs) {
    const Bytes bytes = testing::read_file(design);
    expect_no_fault(bytes, design.filename().string());
    // Every cut of the file is a hostile input of its own.
    for (std::size_t length = 0; length < bytes.size(); length += 7) {
      expect_no_fault(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)),
                      design.filename().string() + " cut at " + std::to_string(length));
    }
  }
}

}  // namespace
}  // namespace naldrix::fuzzing
