// naldrix-batch's command line and the language it speaks.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/texts.h"
#include "tests/support/batch_output.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

using batch::Options;
using batch::ParsedCommandLine;

const batch::Texts& dutch() { return batch::texts_in(batch::Language::dutch); }

struct CommandLineCase {
  std::vector<std::string> arguments;
  std::vector<std::string> inputs;
  unsigned jobs;
  bool keep_existing;
  bool dry_run;
  std::string overview;  // empty: none
};

TEST(BatchCommandLine, TakesOptionsBeforeAmongAndAfterTheInputs) {
  const CommandLineCase cases[] = {
      {{"a.pec", "map"}, {"a.pec", "map"}, 0, false, false, ""},
      {{"-j", "4", "a.pec"}, {"a.pec"}, 4, false, false, ""},
      {{"a.pec", "-j3"}, {"a.pec"}, 3, false, false, ""},
      {{"--jobs=12", "--keep-existing", "a"}, {"a"}, 12, true, false, ""},
      {{"-k", "-n", "--jobs", "2", "b"}, {"b"}, 2, true, true, ""},
      {{"--dry-run", "--overview", "o.html", "c"}, {"c"}, 0, false, true, "o.html"},
      {{"-oo.html", "c"}, {"c"}, 0, false, false, "o.html"},
      {{"--overview=x y.html", "c"}, {"c"}, 0, false, false, "x y.html"},
      {{"--", "-k", "--jobs=2"}, {"-k", "--jobs=2"}, 0, false, false, ""},
      {{"-", "x"}, {"-", "x"}, 0, false, false, ""},
  };
  for (const CommandLineCase& c : cases) {
    const ParsedCommandLine parsed = batch::parse_command_line(c.arguments, dutch());
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_TRUE(parsed.error.empty()) << line << ": " << parsed.error;
    EXPECT_EQ(parsed.options.inputs, c.inputs) << line;
    EXPECT_EQ(parsed.options.jobs, c.jobs) << line;
    EXPECT_EQ(parsed.options.keep_existing, c.keep_existing) << line;
    EXPECT_EQ(parsed.options.dry_run, c.dry_run) << line;
    EXPECT_EQ(parsed.options.overview.value_or(""), c.overview) << line;
  }
}

// The machine's largest hoop, by either of its spellings, upright or turned.
TEST(BatchCommandLine, TakesTheMachinesLargestHoop) {
  const struct {
    std::vector<std::string> arguments;
    HoopSize hoop;
  } cases[] = {
      {{"--hoop", "100x100", "a"}, {100, 100}},
      {{"--hoop=130x180", "a"}, {130, 180}},
      {{"a", "--hoop", "180x130"}, {130, 180}},
      {{"--hoop", "160x260", "a"}, {160, 260}},
      {{"--hoop", "300x200", "a"}, {300, 200}},
      {{"--hoop=200x300", "a"}, {300, 200}},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = batch::parse_command_line(c.arguments, dutch());
    ASSERT_TRUE(parsed.error.empty()) << ::testing::PrintToString(c.arguments) << ": " << parsed.error;
    EXPECT_EQ(parsed.options.machine_hoop, c.hoop) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(batch::parse_command_line({"a"}, dutch()).options.machine_hoop, std::nullopt);
}

TEST(BatchCommandLine, NamesWhatIsWrongWithAWrongOne) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view error;
    std::string subject;
  } cases[] = {
      {{}, dutch().no_inputs, ""},
      {{"-k"}, dutch().no_inputs, ""},
      {{"--verbose", "a"}, dutch().unknown_option, "--verbose"},
      {{"--\x1b[2J", "a"}, dutch().unknown_option, "--\\033[2J"},  // shown safely on the terminal
      {{"a", "-j", "4\n"}, dutch().bad_job_count, "4\\n"},
      {{"a", "-j"}, dutch().missing_value, "-j"},
      {{"a", "--overview"}, dutch().missing_value, "--overview"},
      {{"-j", "0", "a"}, dutch().bad_job_count, "0"},
      {{"-jx", "a"}, dutch().bad_job_count, "x"},
      {{"--jobs=4x", "a"}, dutch().bad_job_count, "4x"},
      {{"-j", "99999", "a"}, dutch().bad_job_count, "99999"},
      {{"--hoop", "120x120", "a"}, dutch().bad_hoop, "120x120"},
      {{"--hoop=130*180", "a"}, dutch().bad_hoop, "130*180"},
      {{"a", "--hoop"}, dutch().missing_value, "--hoop"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = batch::parse_command_line(c.arguments, dutch());
    EXPECT_EQ(parsed.error, c.error) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.subject, c.subject) << ::testing::PrintToString(c.arguments);
  }
}

TEST(BatchCommandLine, AWrongOneExitsWithTwoAndTheUsageAndHelpWithZero) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  const testing::ProcessResult wrong = testing::run_naldrix_batch({"--no-such-option", "x.pec"}, options);
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_EQ(wrong.output, "") << "the error and the usage go to standard error";
  const testing::ProcessResult none = testing::run_naldrix_batch({}, options);
  EXPECT_EQ(none.exit_code, 2);
  const testing::ProcessResult help = testing::run_naldrix_batch({"--help"}, options);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output, dutch().usage);
}

// A run asked to wait ends with the request to press Enter, after the
// summary, and ends when Enter is pressed; a command-line error waits too,
// so that a terminal opened for it shows the error.
TEST(BatchCommandLine, WaitsForEnterAtTheEndWhenAsked) {
  testing::TempDir dir;
  testing::write_file(dir / "bad.pec", {'x'});
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  options.input = "\n";
  const std::string prompt = std::string(dutch().press_enter);
  for (const std::string option : {"-w", "--wait-for-enter"}) {
    const testing::ProcessResult run = testing::run_naldrix_batch({option, dir.path().string()}, options);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find(dutch().summary_title), std::string::npos) << run.output;
    EXPECT_GT(run.output.rfind(prompt), run.output.find(dutch().summary_title)) << run.output;
    const ParsedCommandLine parsed = batch::parse_command_line({option, "a"}, dutch());
    EXPECT_TRUE(parsed.options.wait_for_enter);
  }
  const testing::ProcessResult plain = testing::run_naldrix_batch({dir.path().string()}, options);
  EXPECT_EQ(plain.output.find(prompt), std::string::npos) << plain.output;
  const testing::ProcessResult wrong = testing::run_naldrix_batch({"-w", "--no-such-option"}, options);
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_NE(wrong.output.find(prompt), std::string::npos) << wrong.output;
}

TEST(BatchLanguage, DutchUnlessTheLocaleForMessagesIsEnglish) {
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    batch::Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, batch::Language::dutch},
      {nullptr, nullptr, "en_US.UTF-8", batch::Language::english},
      {nullptr, nullptr, "en", batch::Language::english},
      {nullptr, nullptr, "nl_NL.UTF-8", batch::Language::dutch},
      {nullptr, nullptr, "C.UTF-8", batch::Language::dutch},
      {nullptr, "en_GB.UTF-8", "nl_NL.UTF-8", batch::Language::english},
      {nullptr, "nl_BE", "en_US", batch::Language::dutch},
      {"nl_NL", "en_GB", "en_US", batch::Language::dutch},
      {"en_IE@euro", nullptr, "nl_NL", batch::Language::english},
      {"", "", "en_US", batch::Language::english},
      {nullptr, nullptr, "eng", batch::Language::dutch},
  };
  for (const auto& c : cases) {
    const auto set = [](const char* name, const char* value) {
      if (value == nullptr) {
        unsetenv(name);
      } else {
        setenv(name, value, 1);
      }
    };
    set("LC_ALL", c.lc_all);
    set("LC_MESSAGES", c.lc_messages);
    set("LANG", c.lang);
    EXPECT_EQ(batch::language_from_environment(), c.expected)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(BatchLanguage, ThePlainLinesAndTheSummaryInEnglish) {
  testing::TempDir dir;
  testing::write_file(dir / "bad.pec", {'x'});
  testing::ProcessOptions options;
  options.environment = {"LC_ALL=", "LC_MESSAGES=", "LANG=en_GB.UTF-8"};
  const testing::ProcessResult run = testing::run_naldrix_batch({dir.path().string()}, options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(testing::count_lines_starting(run.output, "refused: " + (dir / "bad.pec").string() +
                                                          ": the file is too short for a PEC file"),
            1u)
      << run.output;
  EXPECT_EQ(testing::summary_count(run.output, "written"), 0u) << run.output;
  EXPECT_EQ(testing::summary_count(run.output, "refused"), 1u) << run.output;
}

}  // namespace
}  // namespace naldrix
