// The fuzzer's property, replayed as ordinary tests over its seed designs,
// the real designs beside the project and every input that once made it
// fail (tests/fuzz/regressions/, one file per fault, named after it and the
// answer it must get: WHAT.REASON.pec, REASON a refusal's name or
// "converts").

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/fuzz/convert_fuzzer.h"
#include "tests/fuzz/picture_fuzzer.h"
#include "tests/fuzz/seed_designs.h"
#include "tests/fuzz/steps_fuzzer.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/refusal_name.h"

namespace naldrix::fuzzing {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

Refusal expect_no_fault(const Bytes& bytes, const std::string& what) {
  const CheckedConversion checked = check_conversion(bytes.data(), bytes.size());
  if (checked.fault != nullptr) ADD_FAILURE() << what << ": " << checked.fault;
  return checked.refusal;
}

// Every seed is a whole design: it must be written, and hold together.
class SeedDesignReplay : public ::testing::TestWithParam<SeedDesign> {};

TEST_P(SeedDesignReplay, IsWrittenAndHoldsTogether) {
  EXPECT_EQ(refusal_name(expect_no_fault(GetParam().bytes, GetParam().name)), "none");
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedDesignReplay, ::testing::ValuesIn(seed_designs()),
                         [](const ::testing::TestParamInfo<SeedDesign>& info) { return info.param.name; });

// The past faults' files of one kind: `.pec` for the converter, `.picture`
// for the renderer.
std::vector<fs::path> past_crashers(const std::string& extension = ".pec") {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(NALDRIX_FUZZ_REGRESSIONS_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string test_name_of(const fs::path& file) {
  std::string name = file.stem().stem().string();
  const auto not_alphanumeric = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
  std::replace_if(name.begin(), name.end(), not_alphanumeric, '_');
  return name;
}

// The answer a past fault's file must get, from its name.
std::string expected_answer(const fs::path& file) {
  const std::string answer = file.stem().extension().string();
  return answer.empty() ? "" : answer.substr(1);
}

class PastCrasherReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(PastCrasherReplay, GetsItsAnswerWithoutFault) {
  const Refusal refusal = expect_no_fault(testing::read_file(GetParam()), GetParam().filename().string());
  const std::string expected = expected_answer(GetParam());
  ASSERT_FALSE(expected.empty()) << GetParam().filename() << " does not name its answer";
  EXPECT_EQ(refusal == Refusal::none ? "converts" : std::string(refusal_name(refusal)), expected);
}

INSTANTIATE_TEST_SUITE_P(Regressions, PastCrasherReplay, ::testing::ValuesIn(past_crashers()),
                         [](const ::testing::TestParamInfo<fs::path>& info) { return test_name_of(info.param); });

TEST(RealDesignReplay, ConvertWithoutFault) {
  const std::vector<fs::path> designs = testing::sample_designs();
  if (designs.empty()) GTEST_SKIP() << "no real designs beside the project";
  for (const fs::path& design : designs) {
    const Bytes bytes = testing::read_file(design);
    EXPECT_EQ(refusal_name(expect_no_fault(bytes, design.filename().string())), "none");
    // Every cut of the file is a hostile input of its own.
    for (std::size_t length = 0; length < bytes.size(); length += 7) {
      expect_no_fault(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)),
                      design.filename().string() + " cut at " + std::to_string(length));
    }
  }
}

// The picture fuzzer's property over a design, as PEC and as the PES file it
// converts into, at sizes small enough for the plain twin, larger ones and
// ones out of bounds.
void expect_pictures_without_fault(const Bytes& pec, const std::string& what) {
  const Bytes pes = testing::convert_in_memory(pec, "design.pec");
  const std::pair<unsigned, unsigned> sizes[] = {{16, 16}, {1, 9}, {120, 40}, {0, 12}, {2667, 8}};
  for (const Bytes& design : {pec, pes}) {
    for (const auto& [width, height] : sizes) {
      Bytes input = design;
      input.push_back(picture_side_byte(width));
      input.push_back(picture_side_byte(height));
      const CheckedPicture checked = check_picture(input.data(), input.size());
      if (checked.fault != nullptr) ADD_FAILURE() << what << " at " << width << "x" << height << ": " << checked.fault;
      const bool drawn = width >= 1 && height >= 1 && width <= 2560 && height <= 2560 && !design.empty();
      if (drawn && checked.refusal != Refusal::none) ADD_FAILURE() << what << " gets no picture";
    }
  }
}

TEST_P(SeedDesignReplay, IsDrawnWithoutFault) { expect_pictures_without_fault(GetParam().bytes, GetParam().name); }

// The picture fuzzer's past faults, each as it found it: the design and the
// two bytes of the picture's size.
TEST(PastPictureFaults, AreDrawnWithoutFault) {
  const std::vector<fs::path> files = past_crashers(".picture");
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const Bytes input = testing::read_file(file);
    const CheckedPicture checked = check_picture(input.data(), input.size());
    EXPECT_EQ(checked.fault, nullptr) << file.filename() << ": " << checked.fault;
  }
}

TEST(RealDesignReplay, AreDrawnWithoutFault) {
  const std::vector<fs::path> designs = testing::sample_designs();
  if (designs.empty()) GTEST_SKIP() << "no real designs beside the project";
  for (const fs::path& design : designs) {
    const Bytes bytes = testing::read_file(design);
    expect_pictures_without_fault(bytes, design.filename().string());
    const Bytes pes = testing::convert_in_memory(bytes, "design.pec");
    // Every cut of the files is a hostile input of its own.
    for (const Bytes& whole : {bytes, pes}) {
      for (std::size_t length = 0; length < whole.size(); length += 7) {
        Bytes input(whole.begin(), whole.begin() + static_cast<long>(length));
        input.push_back(12);
        input.push_back(10);
        if (const char* fault = check_picture(input.data(), input.size()).fault) {
          ADD_FAILURE() << design.filename().string() << " cut at " << length << ": " << fault;
        }
      }
    }
  }
}

// The second target's property over every order of up to five steps, for
// a design that converts turned and one that its header refuses: the rule
// of the halves holds in each.
TEST(StepsReplay, EveryOrderOfTheStepsConvertsOrIsRefusedAsTheRuleSays) {
  const Bytes designs[] = {
      testing::PecBuilder().size(1800, 1300).colors({5, 9}).jump(100, 100).stitch(30, 0).color_change(1).stitch(5, 5)
          .build(),
      testing::PecBuilder().size(4000, 4000).stitch(3, 3).build(),
  };
  std::size_t orders = 0;
  for (const Bytes& design : designs) {
    std::vector<Step> steps;
    // Every sequence of the seven steps, of length 0 to kStepSlots.
    const std::function<void()> each = [&] {
      const std::vector<std::uint8_t> input = steps_input("rose.pec", steps, ByteSpan(design));
      const char* fault = check_steps(input.data(), input.size());
      ++orders;
      if (fault != nullptr) {
        std::string order;
        for (const Step step : steps) order += std::to_string(static_cast<int>(step));
        ADD_FAILURE() << "steps " << order << ": " << fault;
      }
      if (steps.size() == kStepSlots) return;
      for (int step = 0; step < static_cast<int>(Step::stop); ++step) {
        steps.push_back(static_cast<Step>(step));
        each();
        steps.pop_back();
      }
    };
    each();
  }
  EXPECT_EQ(orders, 2u * 19608u);
}

// The names of paths of any bytes, any length, any extension and letter
// case hold together, with a seed design converted in the order the
// programs use.
TEST(StepsReplay, TheNamesOfAnyPathHoldTogether) {
  const std::vector<Step> in_order = {Step::embedded_image, Step::head_into_sink, Step::put_embedded_image,
                                      Step::thumbnails};
  const std::string paths[] = {
      "", "a", "rose.pec", "Rose.PEC", "dir/x.PES", "x.pEs", "x.pes.pec", "a.b/c", "a.b\\c", "C:\\Borduren\\y.pec",
      ".pes", "..pes", "d.", "/", "map.d/", std::string(300, 'x') + ".pec", std::string(200, '\xc3') + ".pec",
      "caf\xc3\xa9\xe2\x82\xac\xf0\x9f\x8c\xb9.pec", "bad\xff\xfe.pec", std::string("nul\0.pes", 8),
  };
  const Bytes design = seed_designs().front().bytes;
  for (const std::string& path : paths) {
    const std::vector<std::uint8_t> input = steps_input(path, in_order, ByteSpan(design));
    const char* fault = check_steps(input.data(), input.size());
    EXPECT_EQ(fault, nullptr) << path << ": " << (fault ? fault : "");
  }
}

}  // namespace
}  // namespace naldrix::fuzzing
