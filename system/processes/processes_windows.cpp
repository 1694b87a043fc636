#include <windows.h>

#include <atomic>
#include <thread>

#include "system/processes/processes.h"

namespace naldrix::system {

std::uint64_t own_process_id() { return GetCurrentProcessId(); }

void fail_writes_past_size_limit() {}

bool process_is_running(std::uint64_t process) {
  if (process > 0xFFFFFFFFu) return false;
  const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  CloseHandle(handle);
  return running;
}

unsigned processor_count() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  if (count > 0) return count;
  const unsigned threads = std::thread::hardware_concurrency();
  return threads > 0 ? threads : 1;
}

unsigned idle_processor_count() { return processor_count() - 1; }

// The system's random source lives in advapi32 or bcrypt, which
// naldrix.exe does not load: the high-resolution counter, the time since
// start, the process, the thread, where the stack lies and a count, mixed
// (the finaliser of splitmix64), differ from call to call and from run to
// run, which is all that a temporary file's name needs.
std::uint64_t random_number() {
  static std::atomic<std::uint64_t> count{0};
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const int on_stack = 0;
  std::uint64_t value = static_cast<std::uint64_t>(counter.QuadPart);
  value ^= GetTickCount64() << 24;
  value ^= std::uint64_t{GetCurrentProcessId()} << 32 ^ std::uint64_t{GetCurrentThreadId()} << 16;
  value ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&on_stack));
  value += (count.fetch_add(1) + 1) * 0x9e3779b97f4a7c15u;
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
  return value ^ (value >> 31);
}

}  // namespace naldrix::system
