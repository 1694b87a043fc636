// Why a file could not be written or read, as the programs say it: each
// cause that the system gives has its own reason in naldrix-batch's lines
// and summary and in the thumbnailer's message, from a file layer that
// fails as the system can (tests/fault_files) and from the real thing (a
// full file system, a file-size limit, a read-only mount). What stood at
// the target is kept as it was, and the input is never touched.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/texts.h"
#include "tests/support/batch_output.h"
#include "tests/support/file_conversion.h"
#include "tests/support/flower_design.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/refusal_name.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiny_file_system.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::TempDir;
using testing::count_lines_starting;
using testing::summary_count;

const Bytes kOldFile(64, 0x55);

const texts::Texts& dutch() { return texts::Texts::in(texts::Language::nl); }

std::string reason(Refusal refusal) { return std::string(batch::reason_text(dutch(), refusal)); }

// How many designs the summary counts for a reason: "    2 × reason".
std::size_t reason_count(const std::string& output, Refusal refusal) {
  const std::string end = " \xc3\x97 " + reason(refusal) + "\n";
  const std::size_t at = output.find(end);
  if (at == std::string::npos) return 0;
  const std::size_t start = output.rfind('\n', at) + 1;
  return std::stoul(output.substr(start, at - start));
}

// The Dutch texts, and the faulty file layer where `fault` names a call.
struct Fault {
  std::string call;  // as NALDRIX_FAULT_CALL; empty: none
  int error = 0;
  std::string path;
};

testing::ProcessOptions options_with(const Fault& fault) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  options.with_error_output = true;
  if (!fault.call.empty()) {
    options.environment.push_back(std::string("LD_PRELOAD=") + NALDRIX_FAULT_FILES);
    options.environment.push_back("NALDRIX_FAULT_CALL=" + fault.call);
    options.environment.push_back("NALDRIX_FAULT_ERRNO=" + std::to_string(fault.error));
    options.environment.push_back("NALDRIX_FAULT_PATH=" + fault.path);
    // A sanitized program takes a library preloaded before its runtime.
    const char* const sanitizer = std::getenv("ASAN_OPTIONS");
    options.environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                                  ":verify_asan_link_order=0");
  }
  return options;
}

testing::ProcessResult run_batch(const std::vector<std::string>& arguments, const Fault& fault = {}) {
  return testing::run_naldrix_batch(arguments, options_with(fault));
}

testing::ProcessResult run_thumbnailer(const fs::path& input, const fs::path& output, const Fault& fault = {},
                                       long file_size_limit = -1) {
  testing::ProcessOptions options = options_with(fault);
  options.file_size_limit = file_size_limit;
  return testing::run_process(NALDRIX_THUMBNAILER_EXE, {"-s", "64", input.string(), output.string()}, options);
}

// The thumbnailer's message for a file it cannot write or read: the
// reason as naldrix-batch gives it, but its own for what stands at OUTPUT.
std::string thumbnailer_problem(bool output) { return output ? "kan niet worden geschreven" : "kan niet worden gelezen"; }

std::string thumbnailer_message(const fs::path& path, bool output, Refusal refusal) {
  const std::string cause = refusal == Refusal::output_not_a_file
                                ? std::string(dutch()(texts::Message::thumbnailer_output_not_a_file))
                                : reason(refusal);
  return "naldrix-thumbnailer: " + path.string() + ": " + thumbnailer_problem(output) + ": " + cause + "\n";
}

struct Cause {
  const char* call;
  int error;
  Refusal refusal;
};

// Each cause of the system, where the write or the read meets it.
constexpr Cause kOutputCauses[] = {
    {"write", ENOSPC, Refusal::output_disk_full},
    {"write", EDQUOT, Refusal::output_disk_full},
    {"create", ENOSPC, Refusal::output_disk_full},
    {"sync", ENOSPC, Refusal::output_disk_full},
    {"create", EACCES, Refusal::output_permission_denied},
    {"rename", EPERM, Refusal::output_permission_denied},
    {"create", EROFS, Refusal::output_read_only_file_system},
    {"write", EFBIG, Refusal::output_too_large},
    {"create", ENAMETOOLONG, Refusal::output_name_too_long},
    {"write", EIO, Refusal::output_io_error},
    {"sync", EIO, Refusal::output_io_error},
    {"rename", EXDEV, Refusal::output_unwritable},
};
constexpr Cause kInputCauses[] = {
    {"open", EACCES, Refusal::input_permission_denied},
    {"open", ENAMETOOLONG, Refusal::input_name_too_long},
    {"open", EIO, Refusal::input_unreadable},
    {"read", EIO, Refusal::input_io_error},
    {"change", 0, Refusal::input_changed},
    {"open", ENOENT, Refusal::input_unreadable},
};

TEST(FileFailures, EachCauseOfTheSystemHasItsOwnReasonInTheBatchSummary) {
  for (const bool output : {true, false}) {
    for (const Cause& cause : output ? std::span<const Cause>(kOutputCauses) : std::span<const Cause>(kInputCauses)) {
      const std::string what = std::string(cause.call) + " " + std::to_string(cause.error) + " " +
                               std::string(refusal_name(cause.refusal));
      TempDir dir;
      testing::write_file(dir / "d.pec", testing::flower_design());
      testing::write_file(dir / "d.pes", kOldFile);
      const fs::path faulty = output ? dir.path() : dir / "d.pec";
      const testing::ProcessResult run = run_batch({dir.path().string()}, {cause.call, cause.error, faulty.string()});
      EXPECT_EQ(run.exit_code, 1) << what << "\n" << run.output;
      const std::string line = output ? "geweigerd: " + (dir / "d.pes").string() + ": " + reason(cause.refusal)
                                      : "onleesbaar: " + (dir / "d.pec").string() + ": " + reason(cause.refusal);
      EXPECT_EQ(count_lines_starting(run.output, line), 1u) << what << "\n" << run.output;
      if (output) {
        EXPECT_EQ(reason_count(run.output, cause.refusal), 1u) << what << "\n" << run.output;
      } else {
        EXPECT_EQ(summary_count(run.output, "onleesbaar"), 1u) << what << "\n" << run.output;
      }
      EXPECT_EQ(testing::read_file(dir / "d.pes"), kOldFile) << what;
      EXPECT_EQ(testing::names_in(dir.path()), (std::vector<std::string>{"d.pec", "d.pes"})) << what;
      // naldrix says only its result code, as it always has: -3, or -6 for
      // an input that fails while it is read.
      const testing::ProcessResult single = testing::run_process(
          NALDRIX_EXE, {(dir / "d.pec").string()}, options_with({cause.call, cause.error, faulty.string()}));
      EXPECT_EQ(single.exit_code, 0) << what;
      const std::string error_line =
          "naldrix afgebroken met fout #" + std::to_string(static_cast<int>(result_code_of(cause.refusal))) + "\n";
      EXPECT_NE(single.output.find(error_line), std::string::npos) << what << "\n" << single.output;
      EXPECT_EQ(result_code_of(cause.refusal),
                cause.refusal == Refusal::input_changed || cause.refusal == Refusal::input_io_error ? kResultNotConvertible
                                                                                                    : kResultFileError)
          << what;
      EXPECT_EQ(testing::read_file(dir / "d.pes"), kOldFile) << what;
    }
  }
}

TEST(FileFailures, EachCauseOfTheSystemHasItsOwnReasonInTheThumbnailersMessage) {
  for (const bool output : {true, false}) {
    for (const Cause& cause : output ? std::span<const Cause>(kOutputCauses) : std::span<const Cause>(kInputCauses)) {
      const std::string what = std::string(cause.call) + " " + std::to_string(cause.error);
      if (std::string_view(cause.call) == "sync") continue;  // a thumbnail is not flushed
      TempDir dir;
      fs::create_directory(dir / "in");
      fs::create_directory(dir / "out");
      testing::write_file(dir / "in" / "d.pec", testing::flower_design());
      testing::write_file(dir / "out" / "d.png", kOldFile);
      const fs::path faulty = output ? dir / "out" : dir / "in" / "d.pec";
      const testing::ProcessResult run =
          run_thumbnailer(dir / "in" / "d.pec", dir / "out" / "d.png", {cause.call, cause.error, faulty.string()});
      EXPECT_EQ(run.exit_code, 1) << what;
      const fs::path shown = output ? dir / "out" / "d.png" : dir / "in" / "d.pec";
      // An error that says nothing more is told without a cause.
      const bool told = cause.refusal != Refusal::output_unwritable && cause.refusal != Refusal::input_unreadable;
      EXPECT_EQ(run.output, told ? thumbnailer_message(shown, output, cause.refusal)
                                 : "naldrix-thumbnailer: " + shown.string() + ": " + thumbnailer_problem(output) + "\n")
          << what;
      EXPECT_EQ(testing::read_file(dir / "out" / "d.png"), kOldFile) << what;
      EXPECT_EQ(testing::names_in(dir / "out"), std::vector<std::string>{"d.png"}) << what;
    }
  }
}

// A design large enough to pass a file-size limit that the small ones stay
// under: its PES file is over 1 MiB.
const Bytes& large_design() {
  static const Bytes design = testing::large_design({PesVersion::v55, true, 300'000, 16, 7});
  return design;
}

// Under `ulimit -f 1000` (1000 KiB) the large design's PES file is refused
// as too large, its old file kept, and every small design after it is
// converted; the thumbnailer under a limit smaller than its picture says
// the same. naldrix itself is held to the limit in fault_injection_test.
TEST(FileFailures, AFileSizeLimitRefusesTheLargeDesignAndTheRunGoesOn) {
  TempDir dir;
  testing::write_file(dir / "big.pec", large_design());
  testing::write_file(dir / "big.pes", kOldFile);
  ASSERT_GT(testing::convert_in_memory(large_design(), "big.pec").size(), 1000u * 1024);
  for (const char* name : {"a", "b", "c"}) testing::write_file(dir / (std::string(name) + ".pec"), testing::flower_design());
  for (const unsigned jobs : {1u, 4u}) {
    testing::ProcessOptions options = options_with({});
    options.file_size_limit = 1000L * 1024;
    options.timeout_seconds = 120;
    const testing::ProcessResult run =
        testing::run_naldrix_batch({"-j", std::to_string(jobs), dir.path().string()}, options);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(count_lines_starting(run.output, "geweigerd: " + (dir / "big.pes").string() + ": " +
                                                   reason(Refusal::output_too_large)),
              1u)
        << run.output;
    EXPECT_EQ(summary_count(run.output, "geschreven"), 3u) << run.output;
    EXPECT_EQ(testing::read_file(dir / "big.pes"), kOldFile);
    for (const char* name : {"a", "b", "c"}) {
      EXPECT_EQ(testing::read_file(dir / (std::string(name) + ".pes")),
                testing::convert_in_memory(testing::flower_design(), std::string(name) + ".pec"));
      fs::remove(dir / (std::string(name) + ".pes"));
    }
  }
  const testing::ProcessResult thumbnail = run_thumbnailer(dir / "a.pec", dir / "a.png", {}, 100);
  EXPECT_EQ(thumbnail.output, thumbnailer_message(dir / "a.png", true, Refusal::output_too_large));
  EXPECT_FALSE(fs::exists(dir / "a.png"));
}

// A folder seen through a read-only mount.
TEST(FileFailures, AReadOnlyFileSystemIsToldAsSuch) {
  TempDir dir;
  fs::create_directory(dir / "real");
  testing::write_file(dir / "real" / "d.pec", testing::flower_design());
  const testing::ReadOnlyView view(dir / "real", dir / "view");
  if (!view.made()) GTEST_SKIP() << "no read-only mount can be made here";
  const testing::ProcessResult run = run_batch({(dir / "view").string()});
  EXPECT_EQ(count_lines_starting(run.output, "geweigerd: " + (dir / "view" / "d.pes").string() + ": " +
                                                 reason(Refusal::output_read_only_file_system)),
            1u)
      << run.output;
  const testing::ProcessResult dry = run_batch({"--dry-run", (dir / "view").string()});
  EXPECT_EQ(count_lines_starting(dry.output, "geweigerd: " + (dir / "view" / "d.pes").string() + ": " +
                                                 reason(Refusal::output_read_only_file_system)),
            1u)
      << dry.output;
  const testing::ProcessResult thumbnail = run_thumbnailer(dir / "view" / "d.pec", dir / "view" / "d.png");
  EXPECT_EQ(thumbnail.output, thumbnailer_message(dir / "view" / "d.png", true, Refusal::output_read_only_file_system));
  EXPECT_EQ(testing::names_in(dir / "real"), std::vector<std::string>{"d.pec"});
}

// The disk fills in the middle of a run: the design that finds it full is
// refused as such, no design is started on that file system after it, the
// summary says so once and counts the rest as not started; a later run
// with --keep-existing, with the room back, converts them and keeps what
// was written.
TEST(FileFailures, AFullDiskStartsNoMoreDesignsThereAndAKeepingRunFinishesThem) {
  constexpr int kDesigns = 12;
  for (const unsigned jobs : {1u, 8u}) {
    TempDir dir;
    const testing::TinyFileSystem tiny(dir / "tiny", "512k");
    if (!tiny.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    char name[16];
    for (int i = 0; i < kDesigns; ++i) {
      std::snprintf(name, sizeof name, "d%02d.pec", i);
      testing::write_file(dir / "tiny" / name, testing::flower_design());
    }
    testing::write_file(dir / "elsewhere.pec", testing::flower_design());
    // Room for two PES files of the flower (8 KiB each on a tmpfs), and a
    // little more.
    ASSERT_TRUE(tiny.fill_leaving(20 * 1024));
    const testing::ProcessResult run =
        run_batch({"-j", std::to_string(jobs), (dir / "tiny").string(), (dir / "elsewhere.pec").string()});
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::size_t written = summary_count(run.output, "geschreven");
    const std::size_t full = reason_count(run.output, Refusal::output_disk_full);
    const std::size_t not_started = summary_count(run.output, "niet begonnen");
    EXPECT_GE(full, 1u) << run.output;
    EXPECT_LE(full, jobs) << run.output;
    EXPECT_EQ(written + full + not_started, kDesigns + 1u) << run.output;
    if (jobs == 1) {
      EXPECT_GE(not_started, kDesigns - 4u) << run.output;
    }
    EXPECT_EQ(count_lines_starting(run.output, "  schijf vol: " + (dir / "tiny").string() + ":"), 1u) << run.output;
    EXPECT_TRUE(fs::exists(dir / "elsewhere.pes")) << "another file system goes on\n" << run.output;

    tiny.empty_filler();
    const testing::ProcessResult rerun = run_batch({"-k", (dir / "tiny").string()});
    EXPECT_EQ(rerun.exit_code, 0) << rerun.output;
    EXPECT_EQ(summary_count(rerun.output, "behouden"), written - 1) << rerun.output;
    for (int i = 0; i < kDesigns; ++i) {
      std::snprintf(name, sizeof name, "d%02d", i);
      EXPECT_EQ(testing::read_file(dir / "tiny" / (std::string(name) + ".pes")),
                testing::convert_in_memory(testing::flower_design(), std::string(name) + ".pec"))
          << name;
    }
  }
}

// Designs given by their names alone, in the current folder, on a disk
// that fills: the summary names that folder as ".".
TEST(FileFailures, AFullDiskOfTheCurrentFolderIsNamedAsIt) {
  TempDir dir;
  const testing::TinyFileSystem tiny(dir / "tiny", "512k");
  if (!tiny.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  std::vector<std::string> arguments = {"-j", "1"};
  char name[16];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(name, sizeof name, "d%02d.pec", i);
    testing::write_file(dir / "tiny" / name, testing::flower_design());
    arguments.push_back(name);
  }
  ASSERT_TRUE(tiny.fill_leaving(20 * 1024));
  testing::ProcessOptions options = options_with({});
  options.working_dir = (dir / "tiny").string();
  const testing::ProcessResult run = testing::run_naldrix_batch(arguments, options);
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(count_lines_starting(run.output, "  schijf vol: .:"), 1u) << run.output;
}

// What is no regular file at a target stays as it is: a FIFO, a character
// device (made here where the test runs as root) and a socket, at a batch
// target, at naldrix's and at the thumbnailer's OUTPUT; a link at OUTPUT
// too, where naldrix-batch replaces a link as a name.
TEST(FileFailures, OnlyARegularFileIsReplaced) {
  TempDir dir;
  struct Made {
    std::string kind;
    bool made;
  };
  const auto make_all = [&dir](const std::string& stem, const std::string& extension) {
    std::vector<Made> made;
    made.push_back({"fifo", mkfifo((dir / (stem + "-fifo" + extension)).c_str(), 0644) == 0});
    made.push_back({"device", geteuid() == 0 && mknod((dir / (stem + "-device" + extension)).c_str(), S_IFCHR | 0644,
                                                      makedev(1, 3)) == 0});
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir / (stem + "-socket" + extension)).string();
    bool bound = fd >= 0 && path.size() < sizeof address.sun_path;
    if (bound) {
      path.copy(address.sun_path, path.size());
      bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    if (fd >= 0) close(fd);
    made.push_back({"socket", bound});
    return made;
  };
  const auto is_kind = [](const fs::path& path, const std::string& kind) {
    const fs::file_status status = fs::symlink_status(path);
    return kind == "fifo" ? fs::is_fifo(status) : kind == "device" ? fs::is_character_file(status) : fs::is_socket(status);
  };

  const std::vector<Made> targets = make_all("b", ".pes");
  for (const Made& target : targets) {
    if (target.made) testing::write_file(dir / ("b-" + target.kind + ".pec"), testing::flower_design());
  }
  const testing::ProcessResult run = run_batch({dir.path().string()});
  const testing::ProcessResult kept_run = run_batch({"-k", dir.path().string()});
  for (const Made& target : targets) {
    if (!target.made) {
      std::cout << "[ NOTE     ] no " << target.kind << " can be made here: left out\n";
      continue;
    }
    const fs::path pes = dir / ("b-" + target.kind + ".pes");
    const std::string line = "geweigerd: " + pes.string() + ": " + reason(Refusal::output_not_a_file);
    EXPECT_EQ(count_lines_starting(run.output, line), 1u) << target.kind << "\n" << run.output;
    EXPECT_EQ(count_lines_starting(kept_run.output, line), 1u) << target.kind << "\n" << kept_run.output;
    EXPECT_TRUE(is_kind(pes, target.kind)) << target.kind;
    const testing::ProcessResult single = testing::run_naldrix({(dir / ("b-" + target.kind + ".pec")).string()});
    EXPECT_NE(single.output.find("naldrix afgebroken met fout #-3\n"), std::string::npos) << single.output;
    EXPECT_TRUE(is_kind(pes, target.kind)) << target.kind;
  }

  testing::write_file(dir / "t.pec", testing::flower_design());
  std::vector<Made> outputs = make_all("t", ".png");
  testing::write_file(dir / "linked.png", kOldFile);
  fs::create_symlink(dir / "linked.png", dir / "t-link.png");
  outputs.push_back({"link", true});
  for (const Made& output : outputs) {
    if (!output.made) continue;
    const fs::path png = dir / ("t-" + output.kind + ".png");
    const testing::ProcessResult thumbnail = run_thumbnailer(dir / "t.pec", png);
    EXPECT_EQ(thumbnail.exit_code, 1) << output.kind;
    EXPECT_EQ(thumbnail.output, thumbnailer_message(png, true, Refusal::output_not_a_file)) << output.kind;
    if (output.kind == "link") {
      EXPECT_TRUE(fs::is_symlink(png));
      EXPECT_EQ(testing::read_file(dir / "linked.png"), kOldFile);
    } else {
      EXPECT_TRUE(is_kind(png, output.kind)) << output.kind;
    }
  }

  // naldrix-batch replaces a link at its target as a name; the file it led
  // to keeps its bytes.
  TempDir linked;
  testing::write_file(linked / "d.pec", testing::flower_design());
  testing::write_file(linked / "other.pes", kOldFile);
  fs::create_symlink(linked / "other.pes", linked / "d.pes");
  const testing::ProcessResult through_link = run_batch({linked.path().string()});
  EXPECT_EQ(through_link.exit_code, 0) << through_link.output;
  EXPECT_FALSE(fs::is_symlink(linked / "d.pes"));
  EXPECT_EQ(testing::read_file(linked / "other.pes"), kOldFile);
}

}  // namespace
}  // namespace naldrix
