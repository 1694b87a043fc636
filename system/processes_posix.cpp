#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "system/processes.h"

namespace naldrix::system {

std::uint64_t own_process_id() { return static_cast<std::uint64_t>(getpid()); }

bool process_is_running(std::uint64_t process) {
  const auto pid = static_cast<pid_t>(process);
  if (pid <= 0 || static_cast<std::uint64_t>(pid) != process) return false;
  return kill(pid, 0) == 0 || errno == EPERM;
}

unsigned processor_count() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

}  // namespace naldrix::system
