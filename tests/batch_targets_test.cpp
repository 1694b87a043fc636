// naldrix-batch makes one PES file of one input: an input named twice or
// reached through a link is converted once; of two inputs whose PES files
// would have one name, the first by the name's bytes is converted, the
// same on every run and every number of threads, and the other is listed
// with the file it yields to; the overview page never takes the place of a
// design or a PES file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch/shared_targets.h"
#include "batch/texts.h"
#include "tests/support/batch_output.h"
#include "tests/support/file_conversion.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/reference/plain_shared_targets.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::count_lines_starting;
using testing::summary_count;

testing::Bytes design_of_size(int width) { return testing::PecBuilder().size(width, 200).colors({5}).stitch(1, 2).build(); }

testing::ProcessResult run_batch(const std::vector<std::string>& arguments, const std::string& working_dir = {}) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  options.working_dir = working_dir;
  return testing::run_naldrix_batch(arguments, options);
}

// The summary: what follows the per-file lines, which come in the order
// in which the threads finish.
std::string summary_of(const std::string& output) { return output.substr(output.find("\nNaldrix-batch:")); }

TEST(BatchTargets, OfTwoInputsForOnePesFileConvertsTheFirstByNameOnEveryRun) {
  TempDir dir;
  testing::write_file(dir / "a.pec", design_of_size(300));
  testing::write_file(dir / "a.PEC", design_of_size(400));
  testing::write_file(dir / "b.pec", design_of_size(500));
  const testing::Bytes expected = testing::convert_in_memory(design_of_size(400), "a.PEC");
  std::string first_summary;
  for (const char* jobs : {"1", "8"}) {
    for (int run_number = 0; run_number < 5; ++run_number) {
      for (const fs::path& pes : {dir / "a.pes", dir / "b.pes"}) fs::remove(pes);
      for (const bool keep : {false, true}) {
        std::vector<std::string> arguments = {"-j", jobs, dir.path().string()};
        if (keep) arguments.insert(arguments.begin(), "-k");
        const testing::ProcessResult run = run_batch(arguments);
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(testing::read_file(dir / "a.pes"), expected) << jobs << " " << run_number;
        const std::string summary = summary_of(run.output);
        EXPECT_EQ(summary_count(summary, "overgeslagen"), 1u) << summary;
        EXPECT_EQ(count_lines_starting(summary, "  overgeslagen: " + (dir / "a.pec").string() +
                                                    ": hetzelfde PES-bestand als " + (dir / "a.PEC").string()),
                  1u)
            << summary;
        // A fresh run writes both; a run that keeps then keeps both, never the other's file.
        EXPECT_EQ(summary_count(summary, keep ? "behouden" : "geschreven"), 2u) << summary;
        EXPECT_EQ(summary_count(summary, keep ? "geschreven" : "behouden"), 0u) << summary;
        if (!keep && first_summary.empty()) first_summary = summary;
        if (!keep) {
          EXPECT_EQ(summary, first_summary);
        }
      }
    }
  }
  EXPECT_EQ(testing::names_in(dir.path()), (std::vector<std::string>{"a.PEC", "a.pec", "a.pes", "b.pec", "b.pes"}));
}

TEST(BatchTargets, AnInputNamedTwiceOrThroughALinkIsConvertedOnce) {
  TempDir dir;
  testing::write_file(dir / "AA", design_of_size(300));
  fs::create_symlink("AA", dir / "link.pec");
  fs::create_directory(dir / "sub");
  testing::write_file(dir / "sub" / "a.pec", design_of_size(400));
  fs::create_hard_link(dir / "sub" / "a.pec", dir / "sub" / "b.pec");

  // A name found in a folder given and given as well, and a missing file
  // given twice: each once.
  const testing::ProcessResult run = run_batch(
      {"AA", "./AA", (dir / "AA").string(), "link.pec", "gone.pec", "sub", "./sub/a.pec", "sub/a.pec", "gone.pec"},
      dir.path().string());
  const std::string summary = summary_of(run.output);
  // AA once (the link's PES file has a name of its own: it yields), a.pec once, b.pec yields to it.
  EXPECT_NE(summary.find("Naldrix-batch: 5 ontwerpen"), std::string::npos) << summary;
  EXPECT_EQ(count_lines_starting(summary, "  onleesbaar: gone.pec"), 1u) << summary;
  EXPECT_EQ(summary_count(summary, "geschreven"), 2u) << summary;
  EXPECT_EQ(summary_count(summary, "overgeslagen"), 2u) << summary;
  EXPECT_EQ(count_lines_starting(summary, "  overgeslagen: link.pec: hetzelfde bestand als "), 1u) << summary;
  EXPECT_EQ(count_lines_starting(summary, "  overgeslagen: sub/b.pec: hetzelfde bestand als ./sub/a.pec"), 1u)
      << summary;
  EXPECT_EQ(testing::names_in(dir.path()), (std::vector<std::string>{"AA", "AA.pes", "link.pec", "sub"}));
  EXPECT_EQ(testing::names_in(dir / "sub"), (std::vector<std::string>{"a.pec", "a.pes", "b.pec"}));
  EXPECT_EQ(testing::read_file(dir / "AA.pes"), testing::convert_in_memory(design_of_size(300), "AA"));
}

// A folder given with one inside it, either first: each folder is listed
// once, each design found once, and the search ends on every run (the
// second walk found a folder listed already as its last task, and the
// threads waiting for work were never told that none was left).
TEST(BatchTargets, AFolderGivenWithOneInsideItIsSearchedOnceAndTheSearchEnds) {
  TempDir dir;
  fs::create_directories(dir / "d" / "sub" / "deeper" / "deepest");
  fs::create_directories(dir / "d" / "sub" / "beside");
  testing::write_file(dir / "d" / "a.pec", design_of_size(300));
  testing::write_file(dir / "d" / "sub" / "b.pec", design_of_size(300));
  testing::write_file(dir / "d" / "sub" / "deeper" / "c.pec", design_of_size(300));
  testing::write_file(dir / "d" / "sub" / "deeper" / "deepest" / "e.pec", design_of_size(300));
  const std::vector<std::vector<std::string>> orders = {{"d/sub", "d"}, {"d/", "d/sub/"}, {"d", "d/"}};
  for (int round = 0; round < 20; ++round) {
    for (const auto& order : orders) {
      std::vector<std::string> arguments = {"-n", "-j", "4"};
      arguments.insert(arguments.end(), order.begin(), order.end());
      const testing::ProcessResult run = run_batch(arguments, dir.path().string());
      ASSERT_FALSE(run.timed_out) << order[0] << " " << order[1];
      ASSERT_EQ(run.exit_code, 0) << run.output;
      ASSERT_NE(run.output.find("Naldrix-batch: 4 ontwerpen"), std::string::npos) << run.output;
    }
  }
}

// One design, one conversion, whatever its names: the names in the order
// of their paths' bytes, the names of one file one design, converted under
// the first of its names whose PES file no design before it took. a.PEC
// takes a.pes; the design of a.pec and its hard link b.pec is converted as
// b.pec, whose PES file is free. AA, hard.pec (a link to AA) and ./hard.pec
// (the same name written another way) are one design of two names. Every
// name is listed once; the counts add up to the names, and the PES files
// written are the files on disk, on every run and number of threads.
TEST(BatchTargets, EachDesignIsConvertedOnceUnderTheFirstOfItsNamesWhosePesFileIsFree) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;  // in the folder
    std::vector<std::string> skipped;    // each skipped name's line, after "  overgeslagen: "
    std::size_t names;
    std::vector<std::string> on_disk;
  };
  const Case cases[] = {
      {"a.pec, a.PEC and b.pec, a hard link to a.pec",
       {"."},
       {"./a.pec: hetzelfde bestand als ./b.pec"},
       3,
       {"a.PEC", "a.pec", "a.pes", "b.pec", "b.pes"}},
      {"AA hard.pec ./hard.pec, hard.pec a hard link to AA",
       {"AA", "hard.pec", "./hard.pec"},
       {"AA: hetzelfde bestand als ./hard.pec"},
       2,
       {"AA", "hard.pec", "hard.pes"}},
  };
  for (const Case& tried : cases) {
    TempDir dir;
    if (tried.on_disk.front() == "a.PEC") {
      testing::write_file(dir / "a.pec", design_of_size(300));
      testing::write_file(dir / "a.PEC", design_of_size(400));
      fs::create_hard_link(dir / "a.pec", dir / "b.pec");
    } else {
      testing::write_file(dir / "AA", design_of_size(300));
      fs::create_hard_link(dir / "AA", dir / "hard.pec");
    }
    for (const char* jobs : {"1", "8"}) {
      for (int run_number = 0; run_number < 5; ++run_number) {
        for (const std::string& name : tried.on_disk) {
          if (name.ends_with(".pes")) fs::remove(dir / name);
        }
        std::vector<std::string> arguments = {"-j", jobs};
        arguments.insert(arguments.end(), tried.arguments.begin(), tried.arguments.end());
        const testing::ProcessResult run = run_batch(arguments, dir.path().string());
        const std::string summary = summary_of(run.output);
        const std::string where = std::string(tried.what) + ", -j " + jobs + ", run " + std::to_string(run_number);
        EXPECT_NE(summary.find("Naldrix-batch: " + std::to_string(tried.names) + " ontwerp"), std::string::npos)
            << where << summary;
        const std::size_t pes_files = tried.on_disk.size() - (tried.arguments.size() == 1 ? 3 : 2);
        EXPECT_EQ(summary_count(summary, "geschreven"), pes_files) << where << summary;
        EXPECT_EQ(summary_count(summary, "overgeslagen"), tried.skipped.size()) << where << summary;
        EXPECT_EQ(summary_count(summary, "geschreven") + summary_count(summary, "overgeslagen"), tried.names)
            << where << summary;
        for (const std::string& line : tried.skipped) {
          EXPECT_EQ(testing::line_counts(summary)["  overgeslagen: " + line], 1u) << where << summary;
        }
        // Every name once among the lines of the files, before the summary.
        const std::string lines = run.output.substr(0, run.output.find("\nNaldrix-batch:"));
        EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), tried.names)
            << where << run.output;
        EXPECT_EQ(testing::names_in(dir.path()), tried.on_disk) << where;
      }
    }
    if (tried.on_disk.front() == "a.PEC") {
      EXPECT_EQ(testing::read_file(dir / "a.pes"), testing::convert_in_memory(design_of_size(400), "a.PEC"));
      EXPECT_EQ(testing::read_file(dir / "b.pes"), testing::convert_in_memory(design_of_size(300), "b.pec"));
    } else {
      EXPECT_EQ(testing::read_file(dir / "hard.pes"), testing::convert_in_memory(design_of_size(300), "hard.pec"));
    }
  }
}

// Names of a few files under a few names each, in folders named more than
// one way, as a search may give them before the rule is applied: hard
// links (one identity), names in other letter cases, names that cannot
// write (no file, *.pes).
std::vector<batch::Design> names_to_settle(std::mt19937& random, const std::vector<std::string>& folders,
                                           std::size_t count) {
  const std::vector<std::string> names = {"a.pec", "A.pec", "a.PEC", "b.pec", "B.PEC", "c.pec", "a.pes", "AA"};
  const auto pick = [&random](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
  std::vector<batch::Design> designs;
  for (std::size_t i = 0; i < count; ++i) {
    batch::Design design;
    design.folder = folders[pick(folders.size())];
    design.name = names[pick(names.size())];
    design.input = design.folder + "/" + design.name;
    design.output = system::output_path_of(design.input);
    design.kind = pick(10) == 0 ? system::PathKind::missing : system::PathKind::file;
    design.identity = {1, pick(std::max<std::size_t>(count / 2, 1))};
    designs.push_back(design);
  }
  return designs;
}

// The rule weighs only the names that share a file or a PES file's name,
// and gives what its plain twin gives for every name.
TEST(BatchTargets, TheRuleAgreesWithItsPlainTwin) {
  TempDir dir;
  fs::create_directory(dir / "one");
  fs::create_directory(dir / "two");
  // "one" seems to ignore letter case: each name there is found in the
  // other case too (a hard link), as system::folder_ignores_case looks.
  for (const auto& [name, other_case] : {std::pair{"a.pec", "A.PEC"}, {"A.pec", "a.PEC"}, {"b.pec", "B.PEC"},
                                         {"c.pec", "C.PEC"}, {"AA", "aa"}}) {
    testing::write_file(dir / "one" / name, {});
    fs::create_hard_link(dir / "one" / name, dir / "one" / other_case);
  }
  const std::string root = dir.path().string();
  // "one" named three ways: one folder by its identity.
  const std::vector<std::string> folders = {root + "/one", root + "/./one", root + "//one", root + "/two",
                                            root + "/gone"};
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  batch::WorkerThreads workers(4);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t count = round == 0 ? 10000 : 1 + round % 16;
    std::vector<batch::Design> fast = names_to_settle(random, folders, count);
    std::vector<batch::Design> plain = fast;
    batch::settle_shared_targets(fast, workers);
    batch::settle_shared_targets_plain(plain);
    ASSERT_EQ(fast.size(), plain.size()) << "seed " << seed << ", round " << round;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      const std::string what = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " + fast[i].input;
      ASSERT_EQ(fast[i].input, plain[i].input) << what;
      ASSERT_EQ(fast[i].yield, plain[i].yield) << what;
      ASSERT_EQ(fast[i].yields_to, plain[i].yields_to) << what;
    }
  }
}

TEST(BatchTargets, TheOverviewNeverTakesThePlaceOfADesignOrAPesFile) {
  TempDir dir;
  testing::write_file(dir / "b.pec", design_of_size(300));
  testing::write_file(dir / "x.pes", {'p'});
  testing::write_file(dir / "page.html", design_of_size(300));  // a design given by name
  const std::vector<std::string> names_before = testing::names_in(dir.path());
  const std::pair<std::string, std::string> cases[] = {
      {"b.pec", "het overzicht moet een .html- of .htm-bestand zijn: "},
      {"x.pes", "het overzicht moet een .html- of .htm-bestand zijn: "},
      {"B.PEC", "het overzicht moet een .html- of .htm-bestand zijn: "},
      {"notes.txt", "het overzicht moet een .html- of .htm-bestand zijn: "},
      {"page.html", "het overzicht zou een invoerbestand vervangen: "},
  };
  for (const auto& [page, message] : cases) {
    const fs::path page_path = dir / page;
    testing::ProcessOptions options;
    options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
    options.with_error_output = true;
    const testing::ProcessResult run = testing::run_naldrix_batch(
        {"-o", page_path.string(), dir.path().string(), (dir / "page.html").string()}, options);
    EXPECT_EQ(run.exit_code, 2) << page;
    EXPECT_EQ(run.output, "naldrix-batch: " + message + page_path.string() + "\n") << page;
    EXPECT_EQ(testing::names_in(dir.path()), names_before) << page;
    EXPECT_EQ(testing::read_file(dir / "page.html"), design_of_size(300)) << page;
  }
  // A page whose place a folder takes is refused before any design is
  // converted, with its reason.
  fs::create_directory(dir / "fold.html");
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  options.with_error_output = true;
  const testing::ProcessResult folder =
      testing::run_naldrix_batch({"-o", (dir / "fold.html").string(), dir.path().string()}, options);
  EXPECT_EQ(folder.exit_code, 2) << folder.output;
  EXPECT_EQ(folder.output, "naldrix-batch: overzicht NIET geschreven: " + (dir / "fold.html").string() + ": " +
                               std::string(batch::overview_reason_text(batch::Texts::in(texts::Language::nl),
                                                                       Refusal::output_not_a_file)) +
                               "\n");
  EXPECT_FALSE(fs::exists(dir / "b.pes"));
  fs::remove(dir / "fold.html");
  const testing::ProcessResult written = run_batch({"-o", (dir / "o.HTM").string(), dir.path().string()});
  EXPECT_EQ(written.exit_code, 0) << written.output;
  EXPECT_TRUE(fs::exists(dir / "o.HTM"));
}

}  // namespace
}  // namespace naldrix
