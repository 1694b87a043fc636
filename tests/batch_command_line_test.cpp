// naldrix-batch's command line and the language it speaks.

#include <gtest/gtest.h>

#include <algorithm>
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

using texts::Message;

// Checks how the arguments of naldrix-batch become options or an error, and which language its
// output takes. Table-driven cases call parse_command_line in the test's own process and compare
// the parsed fields; the other checks start the program with run_naldrix_batch and look at its
// exit code and captured output. Each such run gets an environment that begins with
// kDefaultLocale, to which a case may add its own language variables. Under the default locale the
// program is expected to speak Dutch, so this accessor supplies the wording to compare with.
const batch::Texts& dutch() { return batch::Texts::in(texts::Language::nl); }

// One accepted command line and the options it must give. The rows fill the fields by position, so
// a field added or moved here shifts the meaning of every row.
struct CommandLineCase {
  std::vector<std::string> arguments;
  std::vector<std::string> inputs;
  // 0 when the command line names no job count; an explicit 0 is an error, so the two cannot be
  // confused.
  unsigned jobs;
  bool keep_existing;
  bool dry_run;
  std::string overview;  // empty: none
};

// The rows cover a value in the next argument, after an equals sign, and attached to a short
// option, as in -j3 and -oo.html. After "--" everything is an input, so "-k" and "--jobs=2" come
// back as file names and keep_existing stays false. A lone "-" is an input as well.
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
    const ParsedCommandLine parsed = batch::parse_command_line(c.arguments);
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_FALSE(parsed.error) << line << ": " << parsed.subject;
    EXPECT_EQ(parsed.options.inputs, c.inputs) << line;
    EXPECT_EQ(parsed.options.jobs, c.jobs) << line;
    EXPECT_EQ(parsed.options.keep_existing, c.keep_existing) << line;
    EXPECT_EQ(parsed.options.dry_run, c.dry_run) << line;
    // The option is absent rather than empty when it was not given; value_or folds that into the
    // empty string with which the table marks "none".
    EXPECT_EQ(parsed.options.overview.value_or(""), c.overview) << line;
  }
}

// The machine's largest hoop, by either of its spellings, upright or turned.
TEST(BatchCommandLine, TakesTheMachinesLargestHoop) {
  const struct {
    std::vector<std::string> arguments;
    // The hoop in its listed orientation, whichever way it was typed: 180x130 gives {130, 180},
    // but 200x300 gives {300, 200}. The result is therefore the matching entry of the list, not
    // the two numbers sorted.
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
    const ParsedCommandLine parsed = batch::parse_command_line(c.arguments);
    ASSERT_FALSE(parsed.error) << ::testing::PrintToString(c.arguments) << ": " << parsed.subject;
    EXPECT_EQ(parsed.options.machine_hoop, c.hoop) << ::testing::PrintToString(c.arguments);
  }
  // Without --hoop the field stays unset, which keeps "no hoop named" apart from any real size.
  EXPECT_EQ(batch::parse_command_line({"a"}).options.machine_hoop, std::nullopt);
}

// The subject is the part to show the user: the option itself when it is unknown or lacks its
// value, but the value when that is what is wrong. For example "-jx" reports "x", and "--jobs=4x"
// reports "4x", so trailing characters after a number are refused. Control characters come back
// escaped: a line feed after the 4 becomes a backslash and an n.
TEST(BatchCommandLine, NamesWhatIsWrongWithAWrongOne) {
  const struct {
    std::vector<std::string> arguments;
    Message error;
    std::string subject;
  } cases[] = {
      {{}, Message::batch_no_inputs, ""},
      {{"-k"}, Message::batch_no_inputs, ""},
      {{"--verbose", "a"}, Message::batch_unknown_option, "--verbose"},
      {{"--\x1b[2J", "a"}, Message::batch_unknown_option, "--\\033[2J"},  // shown safely on the terminal
      {{"a", "-j", "4\n"}, Message::batch_bad_job_count, "4\\n"},
      {{"a", "-j"}, Message::batch_missing_value, "-j"},
      {{"a", "--overview"}, Message::batch_missing_value, "--overview"},
      {{"-j", "0", "a"}, Message::batch_bad_job_count, "0"},
      {{"-jx", "a"}, Message::batch_bad_job_count, "x"},
      {{"--jobs=4x", "a"}, Message::batch_bad_job_count, "4x"},
      {{"-j", "99999", "a"}, Message::batch_bad_job_count, "99999"},
      {{"--hoop", "120x120", "a"}, Message::batch_bad_hoop, "120x120"},
      {{"--hoop=130*180", "a"}, Message::batch_bad_hoop, "130*180"},
      {{"a", "--hoop"}, Message::batch_missing_value, "--hoop"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = batch::parse_command_line(c.arguments);
    EXPECT_EQ(parsed.error, c.error) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.subject, c.subject) << ::testing::PrintToString(c.arguments);
  }
}

TEST(BatchCommandLine, AWrongOneExitsWithTwoAndTheUsageAndHelpWithZero) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  const testing::ProcessResult wrong = testing::run_naldrix_batch({"--no-such-option", "x.pec"}, options);
  EXPECT_EQ(wrong.exit_code, 2);
  // The captured output holds only standard output unless with_error_output is set, so an empty
  // string shows that nothing of the error went there.
  EXPECT_EQ(wrong.output, "") << "the error and the usage go to standard error";
  const testing::ProcessResult none = testing::run_naldrix_batch({}, options);
  EXPECT_EQ(none.exit_code, 2);
  const testing::ProcessResult help = testing::run_naldrix_batch({"--help"}, options);
  EXPECT_EQ(help.exit_code, 0);
  // Compares the whole text, so help may print nothing before or after the usage. The list of
  // hoops is filled into the message's "hoops" placeholder, with the Dutch "of" before the last
  // one.
  EXPECT_EQ(help.output, dutch()(Message::batch_usage, {{"hoops", "100x100, 130x180, 160x260 of 300x200"}}));
}

// The usage in each language names the hoops that --hoop takes, joined as
// the language joins a choice, in lines of at most 80 columns; so does the
// error for a hoop that is none of them.
TEST(BatchCommandLine, TheUsageAndTheHoopsErrorNameTheHoopsInEachLanguage) {
  const struct {
    const char* lang;
    std::string hoops;
  } cases[] = {
      {"LANG=nl_NL.UTF-8", "100x100, 130x180, 160x260 of 300x200"},
      {"LANG=en_GB.UTF-8", "100x100, 130x180, 160x260 or 300x200"},
      {"LANG=de_DE.UTF-8", "100x100, 130x180, 160x260 oder 300x200"},
      {"LANG=fr_FR.UTF-8", "100x100, 130x180, 160x260 ou 300x200"},
  };
  for (const auto& c : cases) {
    // Made anew for each language, so that neither the LANG of an earlier case nor its
    // with_error_output carries over.
    testing::ProcessOptions options;
    options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
    options.environment.push_back(c.lang);
    const testing::ProcessResult help = testing::run_naldrix_batch({"--help"}, options);
    EXPECT_NE(help.output.find(c.hoops), std::string::npos) << c.lang << "\n" << help.output;
    EXPECT_NE(help.output.find("--hoop"), std::string::npos) << c.lang;
    std::size_t start = 0;
    // Takes one line per line feed. The loop's step runs after start has moved past the line feed:
    // for "ab\ncd\n" end is 2, start becomes 3 and the next end is 5.
    for (std::size_t end = help.output.find('\n'); end != std::string::npos; end = help.output.find('\n', start)) {
      const std::string line = help.output.substr(start, end - start);
      // Columns: the characters, each one column here, none of UTF-8's continuation bytes.
      const auto columns = std::count_if(line.begin(), line.end(), [](char b) { return (b & 0xc0) != 0x80; });
      EXPECT_LE(columns, 80) << c.lang << ": " << line;
      start = end + 1;
    }
    // Set only after the help run, whose output had to be standard output alone; the error below
    // can be seen only with standard error captured too.
    options.with_error_output = true;
    const testing::ProcessResult wrong = testing::run_naldrix_batch({"--hoop", "120x120", "a.pec"}, options);
    EXPECT_EQ(wrong.exit_code, 2);
    // Only the first line counts, because the usage that follows the error names the hoops as well
    // and would satisfy the search by itself.
    const std::string error = wrong.output.substr(0, wrong.output.find('\n'));
    EXPECT_NE(error.find("(" + c.hoops + ")"), std::string::npos) << c.lang << "\n" << error;
    EXPECT_NE(error.find("--hoop 120x120"), std::string::npos) << c.lang << "\n" << error;
  }
}

// A run asked to wait ends with the request to press Enter, after the
// summary, and ends when Enter is pressed; a command-line error waits too,
// so that a terminal opened for it shows the error.
TEST(BatchCommandLine, WaitsForEnterAtTheEndWhenAsked) {
  testing::TempDir dir;
  // A single byte is too short for a PEC file, so the run refuses its only design and exits with
  // 1, yet still reaches the summary.
  testing::write_file(dir / "bad.pec", {'x'});
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  // The Enter that the waiting program reads from its standard input.
  options.input = "\n";
  const std::string prompt = std::string(dutch()(Message::press_enter));
  const std::string title = "Naldrix-batch: ";
  for (const std::string option : {"-w", "--wait-for-enter"}) {
    const testing::ProcessResult run = testing::run_naldrix_batch({option, dir.path().string()}, options);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.output.find(title), std::string::npos) << run.output;
    EXPECT_GT(run.output.rfind(prompt), run.output.find(title)) << run.output;
    const ParsedCommandLine parsed = batch::parse_command_line({option, "a"});
    EXPECT_TRUE(parsed.options.wait_for_enter);
  }
  // The same folder and the same input without the option: the prompt must come from the option,
  // not from input being available.
  const testing::ProcessResult plain = testing::run_naldrix_batch({dir.path().string()}, options);
  EXPECT_EQ(plain.output.find(prompt), std::string::npos) << plain.output;
  // The wait option comes before the unknown one and must still hold although parsing ends in an
  // error. Standard error is not captured here, so the prompt is expected on standard output.
  const testing::ProcessResult wrong = testing::run_naldrix_batch({"-w", "--no-such-option"}, options);
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_NE(wrong.output.find(prompt), std::string::npos) << wrong.output;
}

// The program as a user runs it, in each language its environment asks
// for: the line of a refused file and the summary's counts, the French
// with a no-break space before its colons.
TEST(BatchLanguage, ThePlainLinesAndTheSummaryInTheLanguageOfTheEnvironment) {
  testing::TempDir dir;
  testing::write_file(dir / "bad.pec", {'x'});
  const std::string path = (dir / "bad.pec").string();
  const std::string nbsp = "\xc2\xa0";
  // The rows also fix which variable decides. LANGUAGE goes before LANG and is tried in order:
  // Swedish is passed over and French is taken, although LANG asks for Dutch. LC_ALL=C overrides
  // the German LANG and gives Dutch, and de_AT gets the German texts.
  const struct {
    std::vector<std::string> environment;
    std::string line;
    std::string title;
    std::string refused;
  } cases[] = {
      {{"LANG=en_GB.UTF-8"}, "refused: " + path + ": the file is empty or too short for a PEC file",
       "Naldrix batch: 1 design", "refused"},
      {{"LANG=de_AT.UTF-8"}, "abgelehnt: " + path + ": die Datei ist leer oder zu kurz f\xc3\xbcr eine PEC-Datei",
       "Naldrix-Batch: 1 Stickmuster", "abgelehnt"},
      {{"LANGUAGE=sv:fr:de", "LANG=nl_NL.UTF-8"},
       "refus\xc3\xa9" + nbsp + ": " + path + nbsp + ": le fichier est vide ou trop court pour un fichier PEC",
       "Naldrix batch" + nbsp + ": 1 motif", "refus\xc3\xa9"},
      {{"LC_ALL=C", "LANG=de_DE.UTF-8"}, "geweigerd: " + path + ": het bestand is leeg of te kort voor een PEC-bestand",
       "Naldrix-batch: 1 ontwerp", "geweigerd"},
  };
  for (const auto& c : cases) {
    testing::ProcessOptions options;
    options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
    options.environment.insert(options.environment.end(), c.environment.begin(), c.environment.end());
    const testing::ProcessResult run = testing::run_naldrix_batch({dir.path().string()}, options);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(testing::count_lines_starting(run.output, c.line), 1u) << run.output;
    // The line feeds on both sides require the title to be a whole line, so "1 design" cannot
    // match the beginning of "1 designs".
    EXPECT_NE(run.output.find("\n" + c.title + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(testing::summary_count(run.output, c.refused), 1u) << run.output;
  }
}

}  // namespace
}  // namespace naldrix
