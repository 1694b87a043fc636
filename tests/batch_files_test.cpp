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
#include <string>
#include <vector>

#include "tests/support/batch_output.h"
#include "tests/support/file_conversion.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::count_lines_starting;
using testing::summary_count;

testing::Bytes small_design() { return testing::PecBuilder().size(300, 200).colors({5, 9}).stitch(1, 2).color_change().stitch(3, 4).build(); }
const testing::Bytes kOldPes(64, 0x55);

testing::ProcessResult run_batch(const std::vector<std::string>& arguments) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  return testing::run_naldrix_batch(arguments, options);
}

bool running_as_root() { return geteuid() == 0; }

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
      made_ = set_immutable(true);
      how_ = "immutable";
    }
  }
  ~ReadOnlyFolder() {
    if (!made_) return;
    if (running_as_root()) {
      set_immutable(false);
    } else {
      chmod(folder_.c_str(), 0755);
    }
  }
  bool made() const { return made_; }
  const char* how() const { return how_; }

 private:
  bool set_immutable(bool on) {
    const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }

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
      "geweigerd: " + folder + "blocked.pes: output_unwritable (",
      "geweigerd: " + folder + "protected.pes: output_protected (",
      "onleesbaar: " + folder + "dangling.pec: input_unreadable (",
      "onleesbaar: " + folder + "pipe.pec: input_unreadable (",
  };
  for (const std::string& line : lines) EXPECT_EQ(count_lines_starting(run.output, line), 1u) << line << "\n" << run.output;
  if (!root) {
    EXPECT_EQ(count_lines_starting(run.output, "onleesbaar: " + folder + "secret.pec: input_unreadable ("), 1u);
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
    const std::string line = "geweigerd: " + (dir / "locked" / name).string() + ".pes: output_unwritable (";
    EXPECT_EQ(count_lines_starting(run.output, line), 1u) << line << "\n" << run.output;
  }
  EXPECT_EQ(summary_count(run.output, "geschreven"), 1u);
  EXPECT_EQ(testing::names_in(dir / "locked"), (std::vector<std::string>{"a.pec", "b.pec"}));
  EXPECT_TRUE(fs::exists(dir / "open.pes"));
}

TEST(BatchFiles, KeepExistingLeavesWhatIsAtAPesPathAloneAlsoWithAnOverview) {
  for (const bool overview : {false, true}) {
    TempDir dir;
    testing::write_file(dir / "old.pec", small_design());
    testing::write_dated_file(dir / "old.pes", kOldPes);
    testing::write_file(dir / "new.pec", small_design());
    const testing::FileState before = testing::file_state(dir / "old.pes");
    std::vector<std::string> arguments = {"--keep-existing", dir.path().string()};
    if (overview) arguments.insert(arguments.end(), {"--overview", (dir / "o.html").string()});

    const testing::ProcessResult run = run_batch(arguments);
    EXPECT_EQ(run.exit_code, 0) << overview;
    EXPECT_EQ(testing::file_state(dir / "old.pes"), before) << overview;
    EXPECT_EQ(count_lines_starting(run.output, "behouden: " + (dir / "old.pes").string()), 1u) << overview;
    EXPECT_EQ(summary_count(run.output, "behouden"), 1u) << overview;
    EXPECT_EQ(summary_count(run.output, "geschreven"), 1u) << overview;
    EXPECT_EQ(testing::read_file(dir / "new.pes"), testing::convert_in_memory(small_design(), "new.pec")) << overview;
  }
}

TEST(BatchFiles, DryRunSaysWhatItWouldWriteAndWritesNothing) {
  TempDir dir;
  testing::write_file(dir / "a.pec", small_design());
  testing::write_file(dir / "kept.pec", small_design());
  testing::write_file(dir / "kept.pes", kOldPes);
  testing::write_file(dir / "bad.pec", {'x'});
  const std::vector<std::string> names_before = testing::names_in(dir.path());

  const testing::ProcessResult run = run_batch({"--dry-run", "-k", dir.path().string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(testing::names_in(dir.path()), names_before);
  EXPECT_EQ(testing::read_file(dir / "kept.pes"), kOldPes);
  EXPECT_EQ(count_lines_starting(run.output, "zou schrijven: " + (dir / "a.pes").string()), 1u) << run.output;
  EXPECT_EQ(count_lines_starting(run.output, "zou behouden: " + (dir / "kept.pes").string()), 1u) << run.output;
  EXPECT_EQ(count_lines_starting(run.output, "geweigerd: " + (dir / "bad.pec").string() + ": too_short"), 1u);
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A temporary file's name: "naldrix-PROCESS" and what follows it.
std::string temporary_file(const std::string& process, const char* rest) {
  std::string name = "naldrix-";
  name += process;
  name += rest;
  return name;
}

TEST(BatchFiles, RemovesTheTemporaryFilesOfAnEndedRunBesideTheDesignsOnly) {
  const std::string ended = std::to_string(ended_process());
  const std::string running = std::to_string(getpid());
  for (const bool folder_given : {true, false}) {
    TempDir dir;
    testing::write_file(dir / "a.pec", small_design());
    const std::vector<std::string> left_alone = {temporary_file(running, "-0.tmp"), "notes.tmp",
                                                 temporary_file("x", "-0.tmp"), temporary_file(ended, ".tmp"),
                                                 "a.pes." + ended + "-0.tmp"};
    for (const std::string& name : left_alone) testing::write_file(dir / name, {'t'});
    testing::write_file(dir / temporary_file(ended, "-0.tmp"), {'t'});
    testing::write_file(dir / temporary_file(ended, "-7.tmp"), {'t'});
    fs::create_directory(dir / "elsewhere");
    testing::write_file(dir / "elsewhere" / temporary_file(ended, "-1.tmp"), {'t'});

    const testing::ProcessResult run = run_batch({(folder_given ? dir.path() : dir / "a.pec").string()});
    EXPECT_EQ(run.exit_code, 0) << folder_given;
    EXPECT_EQ(summary_count(run.output, "achtergebleven tijdelijke bestanden verwijderd"), folder_given ? 3u : 2u)
        << run.output;
    std::vector<std::string> expected = left_alone;
    expected.insert(expected.end(), {"a.pec", "a.pes", "elsewhere"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing::names_in(dir.path()), expected) << folder_given;
    EXPECT_EQ(testing::names_in(dir / "elsewhere").size(), folder_given ? 0u : 1u) << folder_given;
  }
}

// On a terminal the progress is one line, rewritten in place, and no line per file.
TEST(BatchFiles, ShowsOneUpdatingLineOnATerminal) {
  const char* const kScript = "/usr/bin/script";
  if (access(kScript, X_OK) != 0) GTEST_SKIP() << "script(1) runs the program on a terminal; it is missing";
  TempDir dir;
  for (int i = 0; i < 20; ++i) testing::write_file(dir / ("d" + std::to_string(i) + ".pec"), small_design());
  testing::write_file(dir / "bad.pec", {'x'});
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  const std::string command = std::string(NALDRIX_BATCH_EXE) + " '" + dir.path().string() + "'";
  const testing::ProcessResult run = testing::run_process(kScript, {"-qec", command, "/dev/null"}, options);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("\r21/21 klaar, 1 geweigerd, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" bestanden/s"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("geschreven: "), std::string::npos) << "no line per file on a terminal";
  EXPECT_NE(run.output.find("geweigerd: " + (dir / "bad.pec").string()), std::string::npos)
      << "the refused file is listed in the summary";
}

}  // namespace
}  // namespace naldrix
