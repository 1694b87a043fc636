#include <sched.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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
