#include <windows.h>

#include <thread>

#include "system/processes.h"

namespace naldrix::system {

std::uint64_t own_process_id() { return GetCurrentProcessId(); }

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

}  // namespace naldrix::system
