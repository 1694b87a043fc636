// Lost data: the output write fails part way, the file system is full, or
// memory runs out. The result is -3, no temporary or partial file remains,
// an existing PES file keeps its bytes and the input is not touched.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_conversion.h"
#include "tests/support/flower_design.h"
#include "tests/support/large_design.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_memory.h"
#include "tests/support/tiny_file_system.h"
#include "tests/support/refusal_name.h"
#include "tests/support/sanitizers.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;

constexpr char kFileErrorLine[] = "naldrix afgebroken met fout #-3\n";
const Bytes kOldPes(40, 0x77);

// Runs the program on `input` in its own process, with `options`, and checks
// that it reported -3 (or wrote the file when `succeeds`), what the folder
// holds afterwards, that an existing PES file kept its bytes and that the
// input was not touched.
void expect_failed_run(const fs::path& input, bool with_old_pes, testing::ProcessOptions options,
                       const std::string& what) {
  const fs::path output = fs::path(input).replace_extension(".pes");
  if (with_old_pes) testing::write_file(output, kOldPes);
  const testing::FileState before = testing::file_state(input);
  options.timeout_seconds = 60;
  const testing::ProcessResult run = testing::run_naldrix({input.string()}, options);
  EXPECT_EQ(run.exit_code, 0) << what;
  EXPECT_NE(run.output.find(kFileErrorLine), std::string::npos) << what << "\n" << run.output;
  EXPECT_EQ(testing::file_state(input), before) << what;
  std::vector<std::string> expected_names = {input.filename().string()};
  if (with_old_pes) {
    expected_names.push_back(output.filename().string());
    EXPECT_EQ(testing::read_file(output), kOldPes) << what;
  }
  EXPECT_EQ(testing::names_in(input.parent_path()), expected_names) << what;
}

// A design large enough to go to the file as it is made, its head in
// several pieces.
const Bytes& large_design() {
  static const Bytes design = testing::large_design({PesVersion::v55, true, 300'000, 16, 7});
  return design;
}

// Under a file-size limit (SIGXFSZ ignored) the write of the PES file fails
// after `limit` bytes; a limit of the file's own length lets it through. A
// large design fails also while its head is written, before the rest of it
// has been made.
TEST(FaultInjection, AWriteThatFailsPartWayLeavesNoFileAndKeepsTheOldOne) {
  for (const Bytes& design : {testing::flower_design(), large_design()}) {
    TempDir dir;
    const fs::path input = dir / "flower.pec";
    testing::write_dated_file(input, design);
    const long pes_size = static_cast<long>(testing::convert_in_memory(design, input.string()).size());
    ASSERT_GT(pes_size, 4097);
    std::vector<long> limits = {0L, 1L, 64L, 4096L, pes_size - 1};
    if (pes_size > 1024 * 1024) limits.push_back(600'000L);
    for (const long limit : limits) {
      for (const bool with_old_pes : {false, true}) {
        testing::ProcessOptions options;
        options.file_size_limit = limit;
        expect_failed_run(input, with_old_pes, options,
                          "limit " + std::to_string(limit) + (with_old_pes ? ", old file" : ""));
        fs::remove(dir / "flower.pes");
      }
    }
    testing::ProcessOptions options;
    options.file_size_limit = pes_size;
    testing::write_file(dir / "flower.pes", kOldPes);
    const testing::ProcessResult run = testing::run_naldrix({input.string()}, options);
    EXPECT_EQ(run.output.find("naldrix afgebroken"), std::string::npos) << run.output;
    EXPECT_EQ(testing::read_file(dir / "flower.pes"), testing::convert_in_memory(design, input.string()));
  }
}

using testing::TinyFileSystem;

// Converts `design` on a file system of `size` that is full but for each
// of `spares` bytes in turn: -3, no file left, an old one kept; with the room
// back it converts.
void expect_full_file_system_fails(const Bytes& design, const std::string& size, const std::vector<off_t>& spares) {
  TempDir dir;
  const TinyFileSystem tiny(dir / "tiny", size);
  if (!tiny.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const fs::path input = dir / "tiny" / "flower.pec";
  testing::write_dated_file(input, design);
  const testing::FileState before = testing::file_state(input);

  for (const bool with_old_pes : {false, true}) {
    if (with_old_pes) testing::write_file(dir / "tiny" / "flower.pes", kOldPes);
    for (const off_t spare : spares) {
      ASSERT_TRUE(tiny.fill_leaving(spare));
      const std::string what = "spare " + std::to_string(spare) + (with_old_pes ? ", old file" : "");
      EXPECT_EQ(testing::convert_file(input).result, kResultFileError) << what;
      tiny.empty_filler();
      EXPECT_EQ(testing::file_state(input), before) << what;
      std::vector<std::string> names = {"flower.pec"};
      if (with_old_pes) {
        names.push_back("flower.pes");
        EXPECT_EQ(testing::read_file(dir / "tiny" / "flower.pes"), kOldPes) << what;
      }
      EXPECT_EQ(testing::names_in(dir / "tiny"), names) << what;
    }
  }
  // With the room back the same conversion succeeds.
  EXPECT_EQ(testing::convert_file(input).result, kResultOk);
  EXPECT_EQ(testing::read_file(dir / "tiny" / "flower.pes"), testing::convert_in_memory(design, input.string()));
}

// The file system full before the file is begun, or while it is written:
// for a large design, while its head is written.
TEST(FaultInjection, AFullFileSystemLeavesNoFileAndKeepsTheOldOne) {
  struct Case {
    Bytes design;
    std::string size;
    std::vector<off_t> spares;
  };
  const Case cases[] = {
      {testing::flower_design(), "256k", {0, 4096}},
      {large_design(), "4m", {0, 4096, 700 * 1024}},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.design.size());
    expect_full_file_system_fails(tried.design, tried.size, tried.spares);
  }
}

// A large design that needs the quarter turn (memory_hungry_design): under
// a limit on the address space the program cannot have the block for the
// input or for the turned image in turn. The head is never held whole: it
// goes to the file as it is made, so that room for the input and the turned
// image, less than the three would take, is enough.
TEST(FaultInjection, RunningOutOfMemoryGivesMinusThreeAndWritesNothing) {
#ifdef NALDRIX_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
  constexpr long kMiB = 1024 * 1024;
  const Bytes design = testing::memory_hungry_design();
  TempDir dir;
  const fs::path input = dir / "large.pec";
  testing::write_dated_file(input, design);
  for (const testing::AddressSpaceLimit& limit : testing::kMemoryHungryLimits) {
    for (const bool with_old_pes : {false, true}) {
      testing::ProcessOptions options;
      options.address_space_limit = limit.bytes;
      const std::string what = std::string(limit.what) + (with_old_pes ? ", old file" : "");
      expect_failed_run(input, with_old_pes, options, what);
      fs::remove(dir / "large.pes");
    }
  }
  testing::ProcessOptions options;
  options.address_space_limit = 116 * kMiB;
  options.timeout_seconds = 60;
  const testing::ProcessResult run = testing::run_naldrix({input.string()}, options);
  EXPECT_EQ(run.output.find("naldrix afgebroken"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(dir / "large.pes"));
#endif
}

// In memory, the conversion's memory may run out at any block: it then
// refuses with out_of_memory, gives every block back, and with enough
// memory writes the same bytes as with all of it.
TEST(FaultInjection, RunningOutOfMemoryAtAnyBlockRefusesAndGivesItAllBack) {
  const Bytes designs[] = {
      testing::flower_design(),
      testing::PecBuilder().size(2000, 3000).colors({1, 2, 3}).jump(10, 10).stitch(1, 1).color_change().stitch(2, 2)
          .color_change().stitch(-70, 3).build(),
  };
  for (const Bytes& design : designs) {
    const Bytes whole = testing::convert_in_memory(design, "d.pec");
    ASSERT_FALSE(whole.empty());
    bool converted = false;
    for (std::size_t limit = 0; !converted; limit += 64) {
      ASSERT_LT(limit, 64 * design.size() + 1'000'000) << "never converted";
      testing::LimitedMemory memory(limit);
      {
        const Conversion conversion = convert_pec_bytes(ByteSpan(design), "d", memory);
        converted = conversion.refusal == Refusal::none;
        if (converted) {
          EXPECT_EQ(testing::bytes_of(conversion.file), whole) << "limit " << limit;
        } else {
          ASSERT_EQ(refusal_name(conversion.refusal), "out_of_memory") << "limit " << limit;
        }
      }
      EXPECT_EQ(memory.held(), 0u) << "limit " << limit;
    }
  }
}

}  // namespace
}  // namespace naldrix
