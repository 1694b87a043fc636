#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <thread>

#include "system/processes/processes.h"

namespace naldrix::system {

std::uint64_t own_process_id() { return static_cast<std::uint64_t>(getpid()); }

bool process_is_running(std::uint64_t process) {
  const auto pid = static_cast<pid_t>(process);
  if (pid <= 0 || static_cast<std::uint64_t>(pid) != process) return false;
  return kill(pid, 0) == 0 || errno == EPERM;
}

void fail_writes_past_size_limit() { signal(SIGXFSZ, SIG_IGN); }

unsigned processor_count() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

namespace {

// The threads ready to run, this one among them, as /proc/loadavg's fourth
// field tells them ("2/345": two of 345); 0 when it cannot be read.
unsigned runnable_threads() {
  const int file = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[128];
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  if (length <= 0) return 0;
  const char* at = text;
  const char* const end = text + length;
  for (int field = 0; field < 3; ++field) {
    while (at < end && *at != ' ') ++at;
    while (at < end && *at == ' ') ++at;
  }
  unsigned count = 0;
  const auto [after, error] = std::from_chars(at, end, count);
  if (error != std::errc() || after == end || *after != '/') return 0;
  return count;
}

}  // namespace

unsigned idle_processor_count() {
  const unsigned processors = processor_count();
  const unsigned runnable = runnable_threads();
  if (runnable == 0) return processors - 1;
  const auto online = static_cast<unsigned>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  // The others' threads are spread over all the machine's processors; this
  // process may run on some of them.
  const unsigned others = runnable - 1;
  const unsigned free_anywhere = online > others + 1 ? online - others - 1 : 0;
  return std::min(processors - 1, free_anywhere);
}

std::uint64_t random_number() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) return value;
  // Without the system's source: the time and a count, which differ from
  // call to call, mixed.
  static std::atomic<std::uint64_t> count{0};
  value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (count.fetch_add(1) << 48) ^ static_cast<std::uint64_t>(getpid());
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdu;
  return value ^ (value >> 33);
}

}  // namespace naldrix::system
