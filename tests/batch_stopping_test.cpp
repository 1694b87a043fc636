// naldrix-batch stopped part way: by Ctrl+C (SIGINT), which lets the files
// in hand finish and prints the summary so far, or killed (SIGKILL). Either
// way no PES file is half written and no temporary file remains, and a
// rerun with --keep-existing finishes the collection with the same result.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/batch_output.h"
#include "tests/support/design_tree.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TreeDesign;
using testing::summary_count;

constexpr std::size_t kTreeSize = testing::kCollectionSize;
constexpr int kStopsWanted = 2;  // runs that the signal must reach while they work
constexpr int kMostAttempts = 10;
const std::vector<std::string> kJobs = {"-j", "2"};

const std::vector<TreeDesign>& tree() { return testing::collection_tree(); }

// The PES file of each valid design by relative path.
const std::map<std::string, testing::Bytes>& expected_outputs() {
  static const std::map<std::string, testing::Bytes> outputs = testing::single_program_outputs(tree());
  return outputs;
}

testing::ProcessResult run_batch(const fs::path& root, std::vector<std::string> extra, int signal = 0,
                                 int after_ms = 0) {
  testing::ProcessOptions options;
  options.timeout_seconds = 300;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  options.signal = signal;
  options.signal_after_ms = after_ms;
  std::vector<std::string> arguments = kJobs;
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(root.string());
  return testing::run_naldrix_batch(arguments, options);
}

// What a stopped run left: every file is an input or a whole PES file of a
// valid design; returns how many PES files there are.
std::size_t check_left_files(const fs::path& root, const std::string& what) {
  std::map<std::string, bool> inputs;
  for (const TreeDesign& design : tree()) inputs[design.relative_path()] = true;
  std::size_t pes_files = 0;
  for (const std::string& file : testing::files_under(root)) {
    if (inputs.count(file) != 0) continue;
    const auto expected = expected_outputs().find(file);
    if (expected == expected_outputs().end()) {
      ADD_FAILURE() << what << ": a file that is neither an input nor a PES file: " << file;
      continue;
    }
    EXPECT_TRUE(testing::read_file(root / file) == expected->second) << what << ": a partial or wrong PES file: " << file;
    ++pes_files;
  }
  return pes_files;
}

// A rerun that keeps what the stopped run wrote gives every PES file.
void check_rerun_finishes(const fs::path& root, std::size_t already_written, const std::string& what) {
  const testing::ProcessResult rerun = run_batch(root, {"--keep-existing"});
  EXPECT_EQ(rerun.exit_code, 1) << what << ": the malformed designs are refused again";
  EXPECT_EQ(summary_count(rerun.output, "behouden"), already_written) << what;
  EXPECT_EQ(summary_count(rerun.output, "geschreven"), expected_outputs().size() - already_written) << what;
  EXPECT_EQ(summary_count(rerun.output, "geweigerd"), kTreeSize / 10) << what;
  EXPECT_EQ(check_left_files(root, what + ", rerun"), expected_outputs().size()) << what;
}

// Runs until `kStopsWanted` runs were reached by the signal while working,
// at random moments within the time of a whole run; `check` looks at each
// stopped run. The time of a whole run is taken anew from every run that
// finished before its signal, so that a machine that was busier while the
// first run was timed than it is later still has its runs reached.
template <typename Check>
void stop_runs(int signal, Check check) {
  const auto milliseconds_since = [](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  TempDir timing(testing::Storage::memory);
  testing::write_design_tree(timing.path(), tree());
  const auto start = std::chrono::steady_clock::now();
  run_batch(timing.path(), {});
  auto whole_ms = milliseconds_since(start);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  int stopped = 0;
  for (int attempt = 0; attempt < kMostAttempts && stopped < kStopsWanted; ++attempt) {
    const int after_ms = std::uniform_int_distribution<int>(1, std::max<int>(2, static_cast<int>(whole_ms * 3 / 4)))(random);
    const std::string what = "seed " + std::to_string(seed) + ", stopped after " + std::to_string(after_ms) + " ms";
    TempDir dir(testing::Storage::memory);
    testing::write_design_tree(dir.path(), tree());
    const auto run_start = std::chrono::steady_clock::now();
    const testing::ProcessResult run = run_batch(dir.path(), {}, signal, after_ms);
    const auto run_ms = milliseconds_since(run_start);
    ASSERT_FALSE(run.timed_out) << what;
    if (check(dir.path(), run, what)) {
      ++stopped;
    } else {
      whole_ms = std::min(whole_ms, run_ms);
    }
  }
  EXPECT_EQ(stopped, kStopsWanted) << "the signal came too late too often (whole run: " << whole_ms << " ms)";
}

TEST(BatchStopping, KilledAtAnyMomentLeavesNoPartialOrTemporaryFileAndARerunFinishes) {
  stop_runs(SIGKILL, [](const fs::path& root, const testing::ProcessResult& run, const std::string& what) {
    const std::size_t written = check_left_files(root, what);
    if (run.killed_by != SIGKILL) return false;  // it had finished
    check_rerun_finishes(root, written, what);
    return true;
  });
}

TEST(BatchStopping, CtrlCStartsNoNewFileAndPrintsTheSummarySoFar) {
  stop_runs(SIGINT, [](const fs::path& root, const testing::ProcessResult& run, const std::string& what) {
    const std::size_t written = check_left_files(root, what);
    if (run.output.find("onderbroken") == std::string::npos) return false;  // it had finished
    EXPECT_EQ(run.exit_code, 1) << what;
    EXPECT_EQ(summary_count(run.output, "geschreven"), written) << what;
    const std::size_t not_started = summary_count(run.output, "niet begonnen");
    // A stop that comes before the first file began leaves every one not
    // started; one that comes later, some.
    EXPECT_GT(not_started, 0u) << what;
    EXPECT_LE(not_started, kTreeSize) << what;
    EXPECT_EQ(written + summary_count(run.output, "geweigerd") + not_started, kTreeSize) << what;
    check_rerun_finishes(root, written, what);
    return true;
  });
}

}  // namespace
}  // namespace naldrix
