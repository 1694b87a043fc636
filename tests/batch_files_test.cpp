// naldrix-batch and the files around the designs: what cannot be read or
// written is reported per file and the run goes on; existing PES files
// kept; a dry run; the temporary files that a killed run left.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/texts.h"
#include "system/files/temporary_name.h"
#include "tests/support/batch_output.h"
#include "tests/support/file_conversion.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::count_lines_starting;
using testing::summary_count;

// Why a file was refused, as the Dutch lines say it.
std::string reason(Refusal refusal) {
  return std::string(batch::reason_text(batch::Texts::in(texts::Language::nl), refusal));
}

testing::Bytes small_design() { return testing::PecBuilder().size(300, 200).colors({5, 9}).stitch(1, 2).color_change().stitch(3, 4).build(); }
const testing::Bytes kOldPes(64, 0x55);

// A whole PES file, as a run with --keep-existing finds one of its own or
// of another program's.
testing::Bytes whole_pes_file() {
  return testing::convert_in_memory(testing::PecBuilder().size(900, 700).colors({3}).stitch(5, 5).build(), "o.pec");
}

testing::ProcessResult run_batch(const std::vector<std::string>& arguments) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  return testing::run_naldrix_batch(arguments, options);
}

bool running_as_root() { return geteuid() == 0; }

// A file or folder made immutable (chattr +i), as root can where the file
// system allows it, or made changeable again; false where it cannot.
bool set_immutable(const fs::path& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// A folder in which no file can be made, also by root: without write
// permission for a user, immutable (chattr +i) for root, where the file
// system allows it. Made writable again when it goes.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
    if (!running_as_root()) {
      made_ = chmod(folder.c_str(), 0555) == 0;
      how_ = "without write permission";
    } else {
      made_ = set_immutable(folder_, true);
      how_ = "immutable";
    }
  }
  ~ReadOnlyFolder() {
    if (!made_) return;
    if (running_as_root()) {
      set_immutable(folder_, false);
    } else {
      chmod(folder_.c_str(), 0755);
    }
  }
  bool made() const { return made_; }
  const char* how() const { return how_; }

 private:
  fs::path folder_;
  bool made_ = false;
  const char* how_ = "";
};

TEST(BatchFiles, ReportsEachFileThatCannotBeReadOrWrittenAndGoesOn) {
  TempDir dir;
  testing::write_file(dir / "good.pec", small_design());
  testing::write_file(dir / "blocked.pec", small_design());
  fs::create_directory(dir / "blocked.pes");
  testing::write_file(dir / "protected.pec", small_design());
  testing::write_file(dir / "protected.pes", kOldPes);
  ASSERT_EQ(chmod((dir / "protected.pes").c_str(), 0444), 0);
  fs::create_symlink(dir / "nowhere", dir / "dangling.pec");
  ASSERT_EQ(mkfifo((dir / "pipe.pec").c_str(), 0644), 0);
  const bool root = running_as_root();
  if (!root) {
    testing::write_file(dir / "secret.pec", small_design());
    ASSERT_EQ(chmod((dir / "secret.pec").c_str(), 0), 0);
  }

  const testing::ProcessResult run = run_batch({dir.path().string()});
  EXPECT_EQ(run.exit_code, 1);
  const std::string folder = dir.path().string() + "/";
  const std::vector<std::string> lines = {
      "geschreven: " + folder + "good.pes",
      "geweigerd: " + folder + "blocked.pes: " + reason(Refusal::output_not_a_file),
      "geweigerd: " + folder + "protected.pes: " + reason(Refusal::output_protected),
      "onleesbaar: " + folder + "dangling.pec: " + reason(Refusal::input_unreadable),
      "onleesbaar: " + folder + "pipe.pec: " + reason(Refusal::input_unreadable),
  };
  for (const std::string& line : lines) EXPECT_EQ(count_lines_starting(run.output, line), 1u) << line << "\n" << run.output;
  if (!root) {
    EXPECT_EQ(count_lines_starting(run.output, "onleesbaar: " + folder + "secret.pec: " + reason(Refusal::input_unreadable)), 1u);
  } else {
    std::cout << "[ NOTE     ] a file without read permission is readable for root: that case is left out\n";
  }
  EXPECT_EQ(summary_count(run.output, "geschreven"), 1u);
  EXPECT_EQ(summary_count(run.output, "geweigerd"), 2u);
  EXPECT_EQ(summary_count(run.output, "onleesbaar"), root ? 2u : 3u);
  EXPECT_EQ(testing::read_file(dir / "protected.pes"), kOldPes);
  EXPECT_TRUE(fs::is_directory(dir / "blocked.pes"));
  EXPECT_EQ(testing::read_file(dir / "good.pes"), testing::convert_in_memory(small_design(), "good.pec"));
}

// An input named *.pes is its own PES file: refused before it is read, also
// where existing files are kept (it exists). A file that opens but cannot
// be read whole is unreadable: a file of /sys says it holds 4096 bytes and
// gives fewer.
TEST(BatchFiles, RefusesAPesInputAlsoWhenKeepingAndCallsAShortReadUnreadable) {
  TempDir dir;
  testing::write_file(dir / "mis.pes", whole_pes_file());
  const char* const kShortRead = "/sys/class/net/lo/address";
  const bool short_read = access(kShortRead, R_OK) == 0;
  for (const bool keep : {false, true}) {
    std::vector<std::string> arguments = {(dir / "mis.pes").string()};
    if (short_read) arguments.push_back(kShortRead);
    if (keep) arguments.insert(arguments.begin(), "--keep-existing");
    const testing::ProcessResult run = run_batch(arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(count_lines_starting(run.output, "geweigerd: " + (dir / "mis.pes").string() + ": " + reason(Refusal::output_replaces_input)),
              1u)
        << run.output;
    EXPECT_EQ(summary_count(run.output, "behouden"), 0u) << run.output;
    if (short_read) {
      EXPECT_EQ(count_lines_starting(run.output, std::string("onleesbaar: ") + kShortRead + ": " + reason(Refusal::read_incomplete)), 1u)
          << run.output;
      EXPECT_EQ(summary_count(run.output, "onleesbaar"), 1u) << run.output;
    }
  }
  if (!short_read) std::cout << "[ NOTE     ] no file of /sys that reads short here: the short read is left out\n";
  EXPECT_EQ(testing::read_file(dir / "mis.pes"), whole_pes_file());
  EXPECT_EQ(testing::names_in(dir.path()), std::vector<std::string>{"mis.pes"});
}

// A design that the program had no memory for is told by that reason among
// the refused ones, not as unreadable: under a limit on the address space
// it cannot have the block for the input of 44 MiB, or then its turned
// image. With the memory the same file converts.
TEST(BatchFiles, TellsADesignItHadNoMemoryForByThatReasonNotAsUnreadable) {
#ifdef NALDRIX_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
  TempDir dir;
  const fs::path input = dir / "large.pec";
  testing::write_file(input, testing::memory_hungry_design());
  for (const testing::AddressSpaceLimit& limit : testing::kMemoryHungryLimits) {
    testing::ProcessOptions options;
    options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
    options.address_space_limit = limit.bytes;
    options.timeout_seconds = 120;
    const testing::ProcessResult run = testing::run_naldrix_batch({"-j", "1", input.string()}, options);
    EXPECT_EQ(run.exit_code, 1) << limit.what << "\n" << run.output;
    EXPECT_EQ(count_lines_starting(run.output, "geweigerd: " + input.string() + ": " + reason(Refusal::out_of_memory)),
              1u)
        << limit.what << "\n" << run.output;
    EXPECT_EQ(run.output.find("onleesbaar: "), std::string::npos) << limit.what << "\n" << run.output;
    EXPECT_EQ(summary_count(run.output, "geweigerd"), 1u) << limit.what << "\n" << run.output;
    EXPECT_EQ(testing::names_in(dir.path()), std::vector<std::string>{"large.pec"}) << limit.what;
  }
  const testing::ProcessResult run = run_batch({"-j", "1", input.string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(count_lines_starting(run.output, "geschreven: " + (dir / "large.pes").string()), 1u) << run.output;
#endif
}

TEST(BatchFiles, ReportsEveryDesignOfAReadOnlyFolderAndConvertsTheOthers) {
  TempDir dir;
  fs::create_directory(dir / "locked");
  testing::write_file(dir / "locked" / "a.pec", small_design());
  testing::write_file(dir / "locked" / "b.pec", small_design());
  testing::write_file(dir / "open.pec", small_design());
  const ReadOnlyFolder locked(dir / "locked");
  if (!locked.made()) GTEST_SKIP() << "no folder can be made read-only here (as root it needs chattr +i on ext4)";

  const testing::ProcessResult run = run_batch({dir.path().string()});
  EXPECT_EQ(run.exit_code, 1) << locked.how();
  for (const char* name : {"a", "b"}) {
    const std::string line =
        "geweigerd: " + (dir / "locked" / name).string() + ".pes: " + reason(Refusal::output_permission_denied);
    EXPECT_EQ(count_lines_starting(run.output, line), 1u) << line << "\n" << run.output;
  }
  EXPECT_EQ(summary_count(run.output, "geschreven"), 1u);
  EXPECT_EQ(testing::names_in(dir / "locked"), (std::vector<std::string>{"a.pec", "b.pec"}));
  EXPECT_TRUE(fs::exists(dir / "open.pes"));
}

// A design whose stitches span more than its header names is written, with
// a warning; the run's exit status is that of written files.
TEST(BatchFiles, WarnsOfADesignWhoseStitchesLeaveTheSizeOfItsHeader) {
  TempDir dir;
  testing::write_file(dir / "lies.pec", testing::design_spanning(0, 0, 2225, 514));
  testing::write_file(dir / "keeps.pec", testing::design_spanning(1000, 600, 900, 590));
  const fs::path overview = dir / "overzicht.html";
  const testing::ProcessResult run = run_batch({"--overview", overview.string(), dir.path().string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(summary_count(run.output, "geschreven"), 1u) << run.output;
  EXPECT_EQ(summary_count(run.output, "geschreven, met waarschuwing"), 1u) << run.output;
  const std::string line = "  geschreven, met waarschuwing: " + (dir / "lies.pes").string() + ": de steken beslaan 222,5";
  EXPECT_EQ(count_lines_starting(run.output, line), 1u) << run.output;
  EXPECT_NE(run.output.find("de machine kan buiten de ring van 100 \xc3\x97 100 mm naaien"), std::string::npos);
  EXPECT_EQ(run.output.find("keeps.pes:"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(dir / "lies.pes"));
  EXPECT_TRUE(fs::exists(dir / "keeps.pes"));
  // The overview marks the one card, with both sizes and the warning.
  const testing::Bytes page = testing::read_file(overview);
  const std::string html(page.begin(), page.end());
  const std::string warned_card = "<article class=\"design written warned\">";
  const std::size_t warned = html.find(warned_card);
  ASSERT_NE(warned, std::string::npos) << html;
  EXPECT_EQ(html.find(" warned\">", warned + warned_card.size()), std::string::npos);
  const std::string card = html.substr(warned, html.find("</article>", warned) - warned);
  EXPECT_NE(card.find("lies.pec"), std::string::npos) << card;
  EXPECT_NE(card.find("<dt>Afmeting van de steken</dt><dd class=\"size\">222,5 \xc3\x97 51,4 mm</dd>"), std::string::npos)
      << card;
  EXPECT_NE(card.find("<p class=\"warning\">geschreven, met waarschuwing: de steken beslaan 222,5"), std::string::npos)
      << card;
  EXPECT_NE(html.find("1 geschreven, 1 geschreven, met waarschuwing"), std::string::npos);
}

// The machine's largest hoop against designs that need each of the four,
// upright and turned: those placed in a larger one are counted and listed
// apart, written as any other; the status is that of written files.
TEST(BatchFiles, CountsAndListsTheDesignsForALargerHoopThanTheMachines) {
  const struct {
    const char* name;
    std::uint16_t width_01mm;
    std::uint16_t height_01mm;
    const char* hoop;  // as the list names it
  } designs[] = {
      {"a-100.pec", 1000, 1000, "100 \xc3\x97 100 mm"},
      {"b-130.pec", 1300, 1800, "130 \xc3\x97 180 mm"},
      {"c-130-turned.pec", 1800, 1300, "130 \xc3\x97 180 mm"},
      {"d-160.pec", 1600, 2600, "160 \xc3\x97 260 mm"},
      {"e-160-turned.pec", 2600, 1600, "160 \xc3\x97 260 mm"},
      {"f-300.pec", 3000, 2000, "300 \xc3\x97 200 mm"},
      {"g-300-turned.pec", 2000, 3000, "300 \xc3\x97 200 mm"},
  };
  TempDir dir;
  for (const auto& design : designs) {
    testing::write_file(dir / design.name,
                        testing::PecBuilder().size(design.width_01mm, design.height_01mm).colors({3}).stitch(5, 5).build());
  }
  const struct {
    const char* machine;
    std::size_t fits;  // the first designs that fit it
  } machines[] = {{"100x100", 1}, {"130x180", 3}, {"160x260", 5}, {"300x200", 7}};
  for (const auto& machine : machines) {
    const testing::ProcessResult run = run_batch({"--hoop", machine.machine, dir.path().string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::size_t larger = std::size(designs) - machine.fits;
    EXPECT_EQ(summary_count(run.output, "geschreven"), machine.fits) << machine.machine << "\n" << run.output;
    if (larger > 0) {
      EXPECT_EQ(summary_count(run.output, "geschreven, voor een grotere ring"), larger) << machine.machine;
      EXPECT_NE(run.output.find("\nGeschreven voor een grotere ring dan de grootste van de machine (" +
                                std::string(designs[machine.fits - 1].hoop) + "):\n"),
                std::string::npos)
          << run.output;
    } else {
      EXPECT_EQ(run.output.find("grotere ring"), std::string::npos) << run.output;
    }
    for (std::size_t i = 0; i < std::size(designs); ++i) {
      const std::string stem = std::string(designs[i].name).substr(0, std::string(designs[i].name).size() - 4);
      const std::string line = "  geschreven, voor een grotere ring: " + (dir / (stem + ".pes")).string() +
                               ": vraagt de ring van " + designs[i].hoop;
      EXPECT_EQ(count_lines_starting(run.output, line), i < machine.fits ? 0u : 1u)
          << machine.machine << " " << designs[i].name << "\n" << run.output;
    }
  }
  // Without --hoop none is apart.
  const testing::ProcessResult plain = run_batch({dir.path().string()});
  EXPECT_EQ(summary_count(plain.output, "geschreven"), std::size(designs)) << plain.output;
  EXPECT_EQ(plain.output.find("grotere ring"), std::string::npos) << plain.output;
}

// Keeping leaves a whole PES file alone, and converts again over what a
// power cut may have left: an empty file, or one cut short.
TEST(BatchFiles, KeepExistingLeavesAWholePesFileAloneAndConvertsOverAPartialOne) {
  for (const bool overview : {false, true}) {
    TempDir dir;
    testing::write_file(dir / "old.pec", small_design());
    testing::write_dated_file(dir / "old.pes", whole_pes_file());
    testing::write_file(dir / "new.pec", small_design());
    testing::Bytes cut = whole_pes_file();
    cut.resize(cut.size() - 100);
    for (const char* name : {"empty", "cut"}) testing::write_file(dir / (std::string(name) + ".pec"), small_design());
    testing::write_file(dir / "empty.pes", {});
    testing::write_file(dir / "cut.pes", cut);
    const testing::FileState before = testing::file_state(dir / "old.pes");
    std::vector<std::string> arguments = {"--keep-existing", dir.path().string()};
    if (overview) arguments.insert(arguments.end(), {"--overview", (dir / "o.html").string()});

    const testing::ProcessResult run = run_batch(arguments);
    EXPECT_EQ(run.exit_code, 0) << overview;
    EXPECT_EQ(testing::file_state(dir / "old.pes"), before) << overview;
    EXPECT_EQ(count_lines_starting(run.output, "behouden: " + (dir / "old.pes").string()), 1u) << overview;
    EXPECT_EQ(summary_count(run.output, "behouden"), 1u) << overview;
    EXPECT_EQ(summary_count(run.output, "geschreven"), 3u) << overview;
    for (const char* name : {"new", "empty", "cut"}) {
      EXPECT_EQ(testing::read_file(dir / (std::string(name) + ".pes")),
                testing::convert_in_memory(small_design(), std::string(name) + ".pec"))
          << name << " " << overview;
    }
  }
}

// What a line per file says of `file`, the label and path cut off: the
// reason, or nothing.
std::map<std::string, std::string> outcomes_by_file(const std::string& output, bool dry) {
  std::map<std::string, std::string> outcomes;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    const std::size_t label_end = line.find(": ");
    if (label_end == std::string::npos) continue;
    std::string label = line.substr(0, label_end);
    if (dry && label == "zou schrijven") label = "geschreven";
    if (dry && label == "zou behouden") label = "behouden";
    const std::string rest = line.substr(label_end + 2);
    const std::size_t path_end = rest.find(": ");
    const std::string path = rest.substr(0, path_end);
    const std::string why = path_end == std::string::npos ? std::string() : rest.substr(path_end + 2);
    outcomes[fs::path(path).stem().string()] = label + " " + why;
  }
  return outcomes;
}

// A dry run makes the checks of the real run: what it says of each file is
// what the real run then does, and it writes nothing.
TEST(BatchFiles, DryRunSaysWhatTheRunWillDoAndWritesNothing) {
  TempDir dir;
  for (const char* name : {"a", "kept", "partial", "protected", "immutable", "folder"}) {
    testing::write_file(dir / (std::string(name) + ".pec"), small_design());
  }
  testing::write_file(dir / "bad.pec", {'x'});
  testing::write_file(dir / "kept.pes", whole_pes_file());
  testing::write_file(dir / "partial.pes", kOldPes);
  testing::write_file(dir / "protected.pes", kOldPes);
  ASSERT_EQ(chmod((dir / "protected.pes").c_str(), 0444), 0);
  testing::write_file(dir / "immutable.pes", kOldPes);
  const bool immutable = running_as_root() && set_immutable(dir / "immutable.pes", true);
  if (!immutable) fs::remove(dir / "immutable.pec");
  fs::create_directory(dir / "folder.pes");
  fs::create_directory(dir / "locked");
  testing::write_file(dir / "locked" / "inside.pec", small_design());
  const ReadOnlyFolder locked(dir / "locked");
  const std::vector<std::string> names_before = testing::names_in(dir.path());

  const testing::ProcessResult dry = run_batch({"--dry-run", "-k", dir.path().string()});
  EXPECT_EQ(testing::names_in(dir.path()), names_before);
  EXPECT_EQ(testing::read_file(dir / "partial.pes"), kOldPes);
  const std::map<std::string, std::string> said = outcomes_by_file(dry.output, true);
  const std::map<std::string, std::string> expected = {
      {"a", "geschreven "},
      {"kept", "behouden "},
      {"partial", "geschreven "},
      {"protected", "geweigerd " + reason(Refusal::output_protected)},
      {"folder", "geweigerd " + reason(Refusal::output_not_a_file)},
      {"bad", "geweigerd " + reason(Refusal::too_short)},
  };
  for (const auto& [name, outcome] : expected) EXPECT_EQ(said.at(name), outcome) << name << "\n" << dry.output;
  if (immutable) {
    EXPECT_EQ(said.at("immutable"), "geweigerd " + reason(Refusal::output_protected)) << dry.output;
  } else {
    std::cout << "[ NOTE     ] no file can be made immutable here (as root it needs chattr +i on ext4): left out\n";
  }
  if (locked.made()) {
    EXPECT_EQ(said.at("inside"), "geweigerd " + reason(Refusal::output_permission_denied)) << locked.how();
  }

  const testing::ProcessResult real = run_batch({"-k", dir.path().string()});
  EXPECT_EQ(outcomes_by_file(real.output, false), said) << real.output;
  EXPECT_EQ(summary_count(real.output, "geweigerd"), summary_count(dry.output, "geweigerd"));
  EXPECT_EQ(testing::read_file(dir / "protected.pes"), kOldPes);
  if (immutable) {
    EXPECT_EQ(testing::read_file(dir / "immutable.pes"), kOldPes);
    set_immutable(dir / "immutable.pes", false);
  }
}

// A sticky folder (mode 1777, as /tmp) lets only the owner of a file, the
// folder's owner and root take its name: a file of another user there,
// writable by all, is refused as the user may not replace it, and the dry
// run says so too; root may, and both runs write it.
TEST(BatchFiles, DryRunPredictsWhatTheOwnerRuleOfAStickyFolderGives) {
  if (!running_as_root()) GTEST_SKIP() << "the files of other users are made as root";
  constexpr int kUser = 65534;      // the run, as a user
  constexpr int kOtherUser = 65533; // the PES file's owner
  for (const bool as_root : {true, false}) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    fs::create_directory(dir / "sticky");
    ASSERT_EQ(chmod((dir / "sticky").c_str(), 01777), 0);
    testing::write_file(dir / "sticky" / "d.pec", small_design());
    ASSERT_EQ(chmod((dir / "sticky" / "d.pec").c_str(), 0644), 0);
    testing::write_file(dir / "sticky" / "d.pes", kOldPes);
    ASSERT_EQ(chown((dir / "sticky" / "d.pes").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod((dir / "sticky" / "d.pes").c_str(), 0666), 0);
    testing::ProcessOptions options;
    options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
    if (!as_root) options.user = kUser;
    const std::string pes = (dir / "sticky" / "d.pes").string();
    const std::string expected = as_root ? "zou schrijven: " + pes + "\n"
                                         : "geweigerd: " + pes + ": " + reason(Refusal::output_permission_denied) + "\n";
    const testing::ProcessResult dry =
        testing::run_naldrix_batch({"--dry-run", (dir / "sticky").string()}, options);
    EXPECT_EQ(count_lines_starting(dry.output, expected), 1u) << as_root << "\n" << dry.output;
    const testing::ProcessResult real = testing::run_naldrix_batch({(dir / "sticky").string()}, options);
    const std::string written = as_root ? "geschreven: " + pes + "\n" : expected;
    EXPECT_EQ(count_lines_starting(real.output, written), 1u) << as_root << "\n" << real.output;
    EXPECT_EQ(testing::read_file(dir / "sticky" / "d.pes") == kOldPes, !as_root);
  }
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string temporary_name_of(pid_t process, std::uint64_t random) {
  return system::temporary_name("", static_cast<std::uint64_t>(process), random);
}

// Only the program's own temporary files, of a run that has ended, in a
// folder that the run writes into, are removed: never a user's file of a
// like name, a link, a file with a second name, another user's file or one
// of a run that still runs. A dry run lists them and removes nothing.
TEST(BatchFiles, RemovesOnlyItsOwnTemporaryFilesOfAnEndedRunInTheFoldersItWrites) {
  const pid_t ended = ended_process();
  const std::string stale = temporary_name_of(ended, 1);
  const std::string stale_too = temporary_name_of(ended, 2);
  std::string failing_check = stale;
  failing_check[stale.size() - 5] = stale[stale.size() - 5] == '0' ? '1' : '0';
  for (const bool folder_given : {true, false}) {
    for (const bool dry : {true, false}) {
      TempDir dir;
      testing::write_file(dir / "a.pec", small_design());
      const std::vector<std::string> users = {
          "naldrix-" + std::to_string(ended) + "-1.tmp",  // as names were once made, or a user's own
          "naldrix-123456-1.tmp", "notes.tmp", temporary_name_of(getpid(), 3),  // this run still runs
          failing_check,
      };
      for (const std::string& name : users) testing::write_file(dir / name, {'u'});
      testing::write_file(dir / stale, {'t'});
      testing::write_file(dir / stale_too, {'t'});
      testing::write_file(dir / "target", {'l'});
      fs::create_directory(dir / "links");
      fs::create_symlink(dir / "target", dir / "links" / temporary_name_of(ended, 4));
      fs::create_hard_link(dir / "target", dir / "links" / temporary_name_of(ended, 5));
      testing::write_file(dir / "links" / "b.pec", small_design());
      std::vector<std::string> kept_names = users;
      if (running_as_root()) {
        const std::string others = temporary_name_of(ended, 6);
        testing::write_file(dir / others, {'o'});
        ASSERT_EQ(chown((dir / others).c_str(), 65534, 65534), 0);
        kept_names.push_back(others);
      }
      fs::create_directory(dir / "no-designs");
      testing::write_file(dir / "no-designs" / temporary_name_of(ended, 7), {'t'});
      testing::write_file(dir.path().parent_path() / temporary_name_of(ended, 8), {'t'});
      const fs::path outside = dir.path().parent_path() / temporary_name_of(ended, 8);

      std::vector<std::string> arguments = {(folder_given ? dir.path() : dir / "a.pec").string()};
      if (dry) arguments.insert(arguments.begin(), "--dry-run");
      const testing::ProcessResult run = run_batch(arguments);
      fs::remove(outside);
      EXPECT_EQ(run.exit_code, 0) << run.output;
      const char* label = dry ? "achtergebleven tijdelijke bestanden, te verwijderen"
                              : "achtergebleven tijdelijke bestanden verwijderd";
      EXPECT_EQ(summary_count(run.output, label), 2u) << run.output;
      for (const std::string& name : {stale, stale_too}) {
        EXPECT_EQ(count_lines_starting(run.output, "  " + (dir / name).string()), dry ? 1u : 0u) << run.output;
        EXPECT_EQ(fs::exists(dir / name), dry) << name << " " << folder_given;
      }
      for (const std::string& name : kept_names) EXPECT_TRUE(fs::exists(dir / name)) << name;
      // The links and b.pec, and b.pes where the folder was searched.
      EXPECT_EQ(testing::names_in(dir / "links").size(), folder_given && !dry ? 4u : 3u);
      EXPECT_EQ(testing::names_in(dir / "no-designs").size(), 1u) << "a folder the run does not write into";
      EXPECT_EQ(testing::read_file(dir / "target"), testing::Bytes{'l'});
    }
  }
}

// A file given as an input is read, whatever its name: one named as a
// temporary file of an ended run, given beside a design in its folder, is
// converted and left in place.
TEST(BatchFiles, NeverRemovesAnInputNamedLikeAStaleTemporaryFile) {
  const pid_t ended = ended_process();
  for (const bool dry : {false, true}) {
    TempDir dir;
    const std::string named = temporary_name_of(ended, 9);
    testing::write_file(dir / named, small_design());
    testing::write_file(dir / "b.pec", small_design());
    std::vector<std::string> arguments = {(dir / named).string(), (dir / "b.pec").string()};
    if (dry) arguments.insert(arguments.begin(), "--dry-run");
    const testing::ProcessResult run = run_batch(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("achtergebleven"), std::string::npos) << run.output;
    EXPECT_EQ(testing::read_file(dir / named), small_design());
    const fs::path pes = system::output_path_of((dir / named).string());
    EXPECT_EQ(fs::exists(pes), !dry) << run.output;
  }
}

// A name is shown as one line that commands nothing: its control bytes
// and the bytes that are not UTF-8 escaped as `ls -b` shows them.
TEST(BatchFiles, ShowsEveryNameOnOneLineWithoutAControlByte) {
  TempDir dir;
  const std::pair<std::string, std::string> names[] = {
      {"title\x1b]0;owned\x07\x1b[2J.pec", "title\\033]0;owned\\a\\033[2J.pec"},
      {"two\nlines\r.pec", "two\\nlines\\r.pec"},
      {"bad\xff\xfe utf-8.pec", "bad\\377\\376 utf-8.pec"},
      {"c1\xc2\x9b.pec", "c1\\302\\233.pec"},
      {"caf\xc3\xa9 \\ back.pec", "caf\xc3\xa9 \\\\ back.pec"},
      {"\xe2\x80\xaegnp.pec", "\\342\\200\\256gnp.pec"},  // would show reversed: "cep.png"
  };
  for (const auto& [name, shown] : names) testing::write_file(dir / name, {'x'});
  const fs::path overview = dir / "overzicht.html";

  for (const bool terminal : {false, true}) {
    testing::ProcessResult run;
    if (terminal) {
      const std::string command = std::string(NALDRIX_BATCH_EXE) + " '" + dir.path().string() + "'";
      testing::ProcessOptions options;
      options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
      run = testing::run_process("/usr/bin/script", {"-qec", command, "/dev/null"}, options);
      if (run.exit_code == 127 || run.exit_code == 126) continue;
    } else {
      run = run_batch({"--overview", overview.string(), dir.path().string()});
    }
    for (const char c : run.output) {
      const auto byte = static_cast<unsigned char>(c);
      const bool line_end = c == '\n' || (terminal && c == '\r');
      EXPECT_TRUE(line_end || (byte >= 0x20 && byte != 0x7F)) << "byte " << int(byte) << " in\n" << run.output;
    }
    for (const auto& [name, shown] : names) {
      const std::string line = "geweigerd: " + dir.path().string() + "/" + shown + ": " + reason(Refusal::too_short);
      EXPECT_EQ(count_lines_starting(run.output, terminal ? "  " + line : line), 1u) << shown << "\n" << run.output;
    }
  }
  // The overview shows each name as the summary does: no control byte but
  // the line end, no C1 control and none of the bytes that are not UTF-8.
  const testing::Bytes page_bytes = testing::read_file(overview);
  const std::string page(page_bytes.begin(), page_bytes.end());
  for (const char c : page) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7F)) << "byte " << int(byte) << " in the page";
  }
  for (const std::string_view bad : {"\xff", "\xfe", "\xc2\x9b"}) EXPECT_EQ(page.find(bad), std::string::npos);
  for (const auto& [name, shown] : names) {
    EXPECT_NE(page.find("<h3><bdi>" + shown + "</bdi></h3>"), std::string::npos) << shown;
  }
}

// On a terminal the progress is one line, rewritten in place, and no line
// per file; it counts as the summary does.
TEST(BatchFiles, ShowsOneUpdatingLineOnATerminal) {
  const char* const kScript = "/usr/bin/script";
  if (access(kScript, X_OK) != 0) GTEST_SKIP() << "script(1) runs the program on a terminal; it is missing";
  TempDir dir;
  for (int i = 0; i < 20; ++i) {
    std::string name = "d";
    name += std::to_string(i);
    name += ".pec";
    testing::write_file(dir / name, small_design());
  }
  testing::write_file(dir / "bad.pec", {'x'});
  ASSERT_EQ(mkfifo((dir / "pipe.pec").c_str(), 0644), 0);
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  const std::string command = std::string(NALDRIX_BATCH_EXE) + " '" + dir.path().string() + "'";
  const testing::ProcessResult run = testing::run_process(kScript, {"-qec", command, "/dev/null"}, options);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("\r22/22 klaar, 1 geweigerd, 1 onleesbaar, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" bestanden/s"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("geschreven: "), std::string::npos) << "no line per file on a terminal";
  EXPECT_NE(run.output.find("geweigerd: " + (dir / "bad.pec").string()), std::string::npos)
      << "the refused file is listed in the summary";
}

}  // namespace
}  // namespace naldrix
