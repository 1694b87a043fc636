// What the programs ask of the system, as strace(1) shows it: a device, a
// FIFO or a link to a device named .pec is looked at without being opened
// for reading (opening some devices has effects), and a new PES file or
// overview has its data on the disk before it takes its name, so that
// after a power cut a name never holds a file cut short.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/batch_output.h"
#include "tests/support/pec_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/traced_run.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::SystemCall;
using testing::TempDir;
using testing::TracedRun;

testing::Bytes small_design() { return testing::PecBuilder().size(300, 200).colors({5}).stitch(1, 2).build(); }

// "d3.pec": built by appending, which GCC's warnings take more kindly than
// a chain of + on a temporary.
std::string numbered(int number, const char* extension) {
  std::string name = "d";
  name += std::to_string(number);
  name += extension;
  return name;
}

int fd_argument(const SystemCall& call) {
  const std::string fd = call.argument(0);
  return fd.empty() || fd[0] < '0' || fd[0] > '9' ? -1 : std::stoi(fd);
}

constexpr char kOpenCalls[] = "open,openat,openat2";
constexpr char kFileCalls[] = "openat,write,writev,fdatasync,fsync,linkat,link,rename,renameat,renameat2,close";

TracedRun traced(const std::string& program, const std::vector<std::string>& arguments, const char* calls) {
  testing::ProcessOptions options;
  options.environment.assign(std::begin(testing::kDefaultLocale), std::end(testing::kDefaultLocale));
  options.timeout_seconds = 120;
  return testing::traced_run(program, arguments, calls, options);
}

// Opens of `path` that could read it: any without O_PATH.
std::vector<std::string> opens_for_reading(const TracedRun& run, const std::string& path) {
  std::vector<std::string> opens;
  for (const SystemCall& call : run.calls) {
    const std::size_t path_argument = call.name == "open" ? 0 : 1;
    if (call.argument(path_argument) == path && call.arguments.find("O_PATH") == std::string::npos) {
      opens.push_back(call.name + "(" + call.arguments + ")");
    }
  }
  return opens;
}

TEST(TracedCalls, ADeviceOrAFifoNamedPecIsNeverOpenedForReading) {
  TempDir dir;
  std::vector<std::string> specials = {"pipe.pec", "null-link.pec"};
  ASSERT_EQ(mkfifo((dir / "pipe.pec").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir / "null-link.pec");
  if (mknod((dir / "device.pec").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
    specials.push_back("device.pec");
  } else {
    std::cout << "[ NOTE     ] no device can be made here (mknod needs root): the link to /dev/null stands in\n";
  }
  testing::write_file(dir / "good.pec", small_design());

  for (const std::string& special : specials) {
    const std::string path = (dir / special).string();
    const TracedRun single = traced(NALDRIX_EXE, {path}, kOpenCalls);
    if (!single.traced) GTEST_SKIP() << "strace is missing or may not trace here";
    EXPECT_NE(single.process.output.find("naldrix afgebroken met fout #-3"), std::string::npos) << special;
    EXPECT_EQ(opens_for_reading(single, path), std::vector<std::string>{}) << special;
    const TracedRun given = traced(NALDRIX_BATCH_EXE, {path}, kOpenCalls);
    EXPECT_EQ(opens_for_reading(given, path), std::vector<std::string>{}) << special;
  }
  const TracedRun batch = traced(NALDRIX_BATCH_EXE, {dir.path().string()}, kOpenCalls);
  for (const std::string& special : specials) {
    EXPECT_EQ(opens_for_reading(batch, (dir / special).string()), std::vector<std::string>{}) << special;
    EXPECT_EQ(testing::count_lines_starting(batch.process.output,
                                            "onleesbaar: " + (dir / special).string() + ": het bestand kan niet geopend"),
              1u)
        << batch.process.output;
  }
  EXPECT_EQ(testing::summary_count(batch.process.output, "geschreven"), 1u) << batch.process.output;
}

// The order of the calls that made each named file: its data written and
// flushed (fdatasync) before the call that gave it its name, and its
// folder flushed (fsync) after that.
class NamingOrder {
 public:
  explicit NamingOrder(const TracedRun& run) : calls_(run.calls) {}

  // Where the file named `path` took that name: a link of an unnamed file,
  // or a rename of a temporary one; calls_.size() when it did not.
  std::size_t naming_of(const std::string& path) const {
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      const SystemCall& call = calls_[i];
      if (call.result != 0) continue;
      if ((call.name == "linkat" && call.argument(3) == path) || (call.name == "rename" && call.argument(1) == path) ||
          (call.name == "renameat" && call.argument(3) == path) || (call.name == "renameat2" && call.argument(3) == path)) {
        return i;
      }
    }
    return calls_.size();
  }

  // True when the data of the file that the call at `naming` named was
  // flushed after its last write and before the call.
  bool data_flushed_before(std::size_t naming) const {
    const int fd = fd_named_at(naming);
    if (fd < 0) return false;
    bool flushed = false;
    for (std::size_t i = opened_at(naming, fd) + 1; i < naming; ++i) {
      const SystemCall& call = calls_[i];
      if (call.process != calls_[naming].process || fd_argument(call) != fd) continue;
      if (call.name == "write" || call.name == "writev") flushed = false;
      if (call.name == "fdatasync" || call.name == "fsync") flushed = call.result == 0;
    }
    return flushed;
  }

  // True when `folder` was flushed after the call at `after`.
  bool folder_flushed_after(const std::string& folder, std::size_t after) const {
    std::map<int, int> folder_fds;  // by thread: the folder's open fd
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      const SystemCall& call = calls_[i];
      if (call.name == "openat" && call.argument(1) == folder && call.arguments.find("O_DIRECTORY") != std::string::npos) {
        folder_fds[call.process] = static_cast<int>(call.result);
      } else if (call.name == "fsync" && i > after && folder_fds.count(call.process) > 0 &&
                 fd_argument(call) == folder_fds[call.process] && call.result == 0) {
        return true;
      }
    }
    return false;
  }

 private:
  // The descriptor of the file that the call at `naming` named: the
  // unnamed file linked itself (AT_EMPTY_PATH) or behind the thread's
  // "/proc/thread-self/fd/N", or the temporary file renamed.
  int fd_named_at(std::size_t naming) const {
    const SystemCall& call = calls_[naming];
    if (call.name == "linkat") {
      const std::string own = call.argument(1);
      if (own.empty() && call.arguments.find("AT_EMPTY_PATH") != std::string::npos) return fd_argument(call);
      constexpr std::string_view kOwn = "/proc/thread-self/fd/";
      return own.starts_with(kOwn) ? std::stoi(own.substr(kOwn.size())) : -1;
    }
    const std::string from = call.name == "rename" ? call.argument(0) : call.argument(1);
    for (std::size_t i = naming; i-- > 0;) {
      if (calls_[i].name == "openat" && calls_[i].argument(1) == from && calls_[i].process == call.process) {
        return static_cast<int>(calls_[i].result);
      }
      // A temporary name given by a link of an unnamed file.
      if (calls_[i].name == "linkat" && calls_[i].argument(3) == from) return fd_named_at(i);
    }
    return -1;
  }

  std::size_t opened_at(std::size_t before, int fd) const {
    for (std::size_t i = before; i-- > 0;) {
      if (calls_[i].name == "openat" && calls_[i].result == fd && calls_[i].process == calls_[before].process) return i;
    }
    return 0;
  }

  const std::vector<SystemCall>& calls_;
};

TEST(TracedCalls, ANewFileHasItsDataOnTheDiskBeforeItsName) {
  TempDir dir;
  const std::string folder = dir.path().string();
  testing::write_file(dir / "new.pec", small_design());
  testing::write_file(dir / "old.pec", small_design());
  testing::write_file(dir / "old.pes", {'o', 'l', 'd'});

  for (const std::string name : {"new", "old"}) {
    const TracedRun single = traced(NALDRIX_EXE, {(dir / name).string() + ".pec"}, kFileCalls);
    if (!single.traced) GTEST_SKIP() << "strace is missing or may not trace here";
    const NamingOrder order(single);
    const std::size_t naming = order.naming_of((dir / name).string() + ".pes");
    ASSERT_LT(naming, single.calls.size()) << name;
    EXPECT_TRUE(order.data_flushed_before(naming)) << name;
    EXPECT_TRUE(order.folder_flushed_after(folder, naming)) << name;
  }

  // The batch program flushes each file's data before its name, and each
  // folder it wrote into once, at the end; the overview like a PES file.
  fs::create_directory(dir / "sub");
  for (int i = 0; i < 6; ++i) testing::write_file(dir / "sub" / numbered(i, ".pec"), small_design());
  const TracedRun batch =
      traced(NALDRIX_BATCH_EXE, {"-j", "3", "-o", (dir / "o.html").string(), dir.path().string()}, kFileCalls);
  const NamingOrder order(batch);
  std::size_t last_naming = 0;
  for (int i = 0; i < 6; ++i) {
    const std::size_t naming = order.naming_of((dir / "sub" / numbered(i, ".pes")).string());
    ASSERT_LT(naming, batch.calls.size()) << i;
    EXPECT_TRUE(order.data_flushed_before(naming)) << i;
    last_naming = std::max(last_naming, naming);
  }
  EXPECT_TRUE(order.folder_flushed_after((dir / "sub").string(), last_naming));
  const std::size_t page = order.naming_of((dir / "o.html").string());
  ASSERT_LT(page, batch.calls.size());
  EXPECT_TRUE(order.data_flushed_before(page));
  EXPECT_TRUE(order.folder_flushed_after(folder, page));
}

}  // namespace
}  // namespace naldrix
