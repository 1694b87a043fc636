// The program as a user runs it: the banner, argument and dialog mode, and
// what it reports for each outcome.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::PecBuilder;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::run_naldrix;
using testing::TempDir;

// The exit code is 0 after a failure as well, so the tests recognise one by this text, with the
// result code straight after it, as in "#-3".
constexpr char kErrorLine[] = "naldrix afgebroken met fout #";

// The smallest useful input: one jump and one stitch, 50 by 40 mm, which fits the 100*100 hoop.
// The success cases depend on it converting.
testing::Bytes design() { return PecBuilder().size(500, 400).jump(5, 5).stitch(3, 3).build(); }

// The banner ends with the maker's e-mail line; what follows it is the run's own.
std::string after_banner(const std::string& output) {
  const std::string last_line = "E-mail: naldrix@vorlantics.example\n";
  const std::size_t at = output.find(last_line);
  // Without a banner the result is a marker instead of an empty string, so a test that expects no
  // further output fails rather than passes.
  return at == std::string::npos ? "<no banner>" : output.substr(at + last_line.size());
}

// Passing no arguments selects dialog mode. The answer goes in unchanged, so callers add the line
// ending themselves.
ProcessResult run_dialog(const std::string& answer) {
  ProcessOptions options;
  options.input = answer;
  return run_naldrix({}, options);
}

TEST(FrontEnd, PrintsTheBannerInItsOrder) {
  const ProcessResult run = run_dialog("");
  EXPECT_EQ(run.exit_code, 0);
  const std::string& out = run.output;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix check.
  EXPECT_EQ(out.rfind("Naldrix conversie utility versie " NALDRIX_VERSION " (c) Vorlantics\n", 0), 0u) << out;
  const std::size_t title_end = out.find('\n');
  // The first newline ends the title and the other two are empty lines, so the next text starts at
  // title_end + 3. Its 36 characters and two newlines make the 38 compared below.
  EXPECT_EQ(out.substr(title_end, 3), "\n\n\n");
  EXPECT_EQ(out.substr(title_end + 3, 38), "Alweer een utility van de makers van\n\n");
  const std::size_t supports =
      out.find("\n\n\n- Ondersteunt 100*100, 130*180, 180*130, 160*260, 260*160, 300*200 en 200*300\n"
               "- Automatische rotatie over 90 graden\n\n");
  EXPECT_NE(supports, std::string::npos) << out;
}

TEST(FrontEnd, ArgumentModeConvertsTheFirstArgumentOnlyAndPrintsNothingMore) {
  // One argument leaves b.pec unnamed, two name it, and three add a name with no file behind it.
  // The outcome must be the same each time.
  for (int arguments = 1; arguments <= 3; ++arguments) {
    // A new folder per round keeps an a.pes from an earlier round from satisfying the check.
    TempDir dir;
    testing::write_file(dir / "a.pec", design());
    testing::write_file(dir / "b.pec", design());
    std::vector<std::string> args = {(dir / "a.pec").string(), (dir / "b.pec").string(), "extra"};
    args.resize(static_cast<std::size_t>(arguments));
    const ProcessResult run = run_naldrix(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(after_banner(run.output), "") << arguments;
    EXPECT_TRUE(fs::exists(dir / "a.pes")) << arguments;
    EXPECT_FALSE(fs::exists(dir / "b.pes")) << arguments;
  }
}

TEST(FrontEnd, ArgumentModeReportsAFailureOnTheConsoleOnly) {
  TempDir dir;
  ProcessOptions options;
  options.input = "x\n";  // argument mode never reads it
  const ProcessResult run = run_naldrix({(dir / "missing.pec").string()}, options);
  EXPECT_EQ(run.exit_code, 0);
  // Argument mode prints neither the prompt nor the path, only the error line.
  EXPECT_EQ(after_banner(run.output), std::string(kErrorLine) + "-3\n");
}

// A regular file that reads fewer bytes than its size says: Linux gives
// every file under /sys the size of a page, whatever it holds. Nothing
// where there is no such file.
std::optional<std::string> file_that_reads_short() {
  for (const char* path : {"/sys/class/net/lo/address", "/sys/devices/system/cpu/online", "/sys/kernel/uevent_seqnum"}) {
    std::error_code error;
    // The overloads taking an error code do not throw, so a path absent on this machine just moves
    // the loop on.
    if (!fs::is_regular_file(path, error)) continue;
    const std::uintmax_t size = fs::file_size(path, error);
    // On failure file_size returns the largest possible value, which would make any file seem to
    // read short.
    if (error) continue;
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // With a 4096-byte page and 18 bytes of text, 18 < 4096 selects the file.
    if (bytes.size() < size) return path;
  }
  return std::nullopt;
}

TEST(FrontEnd, ReportsAnInputThatCannotBeReadWholeAsNotConvertible) {
  const std::optional<std::string> input = file_that_reads_short();
  if (!input) GTEST_SKIP() << "no regular file here reads fewer bytes than its size says";
  const ProcessResult run = run_naldrix({*input});
  EXPECT_EQ(run.exit_code, 0);
  // The file exists and opens, so the answer is -6, not the -3 of a missing file.
  EXPECT_EQ(after_banner(run.output), std::string(kErrorLine) + "-6\n") << *input;
}

TEST(FrontEnd, DialogModeShowsTheOutputPathAfterASuccess) {
  TempDir dir;
  testing::write_file(dir / "rose.PEC", design());
  const ProcessResult run = run_dialog((dir / "rose.PEC").string() + "\n");
  EXPECT_EQ(run.exit_code, 0);
  // The prompt ends without a newline, so the result follows on the same line. The output
  // extension is lower case although the input's is .PEC.
  EXPECT_EQ(after_banner(run.output),
            "Selecteer PEC bestand: Naldrix schreef:\n" + (dir / "rose.pes").string() + "\n");
  EXPECT_TRUE(fs::exists(dir / "rose.pes"));
}

TEST(FrontEnd, DialogModeTakesALineEndedByCarriageReturnAndLineFeed) {
  TempDir dir;
  testing::write_file(dir / "rose.pec", design());
  const ProcessResult run = run_dialog((dir / "rose.pec").string() + "\r\n");
  // A carriage return left in the path would name a file that does not exist, and nothing would be
  // written.
  EXPECT_NE(run.output.find("Naldrix schreef:\n"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(dir / "rose.pes"));
}

TEST(FrontEnd, CancellingTheDialogEndsTheRunQuietly) {
  for (const std::string answer : {"", "\n", "\r\n"}) {
    const ProcessResult run = run_dialog(answer);
    EXPECT_EQ(run.exit_code, 0);
    const std::string rest = after_banner(run.output);
    // This text also begins "Naldrix schreef NIET", so one search rules out both the success and
    // the failure message.
    EXPECT_EQ(rest.find("Naldrix schreef"), std::string::npos) << rest;
    EXPECT_EQ(rest.find(kErrorLine), std::string::npos) << rest;
  }
}

struct FailureRow {
  const char* why;
  const char* input_name;
  testing::Bytes file;  // empty: no file of that name
  bool folder;
  // Differs from the input name only when the output is what failed: out.pec is read, but out.pes
  // is shown.
  const char* shown_name;  // the path the box shows
  int result;
};

TEST(FrontEnd, DialogModeShowsWhatWasNotWrittenThenTheErrorLine) {
  // Sizes count tenths of a millimetre, so 3001 is 300.1 mm, just over the longest hoop side of
  // 300 mm.
  const FailureRow rows[] = {
      {"input missing", "missing.pec", {}, false, "missing.pec", -3},
      {"input is a folder", "folder.pec", {}, true, "folder.pec", -3},
      {"design too large", "big.pec", PecBuilder().size(3001, 3001).build(), false, "big.pec", -6},
      {"no PEC magic", "magic.pec", testing::Bytes(600, 'x'), false, "magic.pec", -6},
      {"output cannot be created", "out.pec", design(), false, "out.pes", -3},
  };
  for (const FailureRow& row : rows) {
    TempDir dir;
    if (!row.file.empty()) testing::write_file(dir / row.input_name, row.file);
    if (row.folder) fs::create_directory(dir / row.input_name);
    // A folder already holding the output's name keeps the file from being created. The row is
    // found by its text, so change both together.
    if (std::string(row.why) == "output cannot be created") fs::create_directory(dir / "out.pes");
    const ProcessResult run = run_dialog((dir / row.input_name).string() + "\n");
    EXPECT_EQ(run.exit_code, 0) << row.why;
    EXPECT_EQ(after_banner(run.output), "Selecteer PEC bestand: Naldrix schreef NIET:\n" +
                                            (dir / row.shown_name).string() + "\n" + kErrorLine +
                                            std::to_string(row.result) + "\n")
        << row.why;
  }
}

}  // namespace
}  // namespace naldrix
