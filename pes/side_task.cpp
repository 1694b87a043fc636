#include "pes/side_task.h"

#include <cstddef>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#define NALDRIX_WINDOWS_THREADS 1
#elif defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A web page built without threads: the work runs when it is waited for.
#else
#include <pthread.h>
#define NALDRIX_POSIX_THREADS 1
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#endif

namespace naldrix {

namespace {

// The side work needs little stack: its larger tables live on the heap.
[[maybe_unused]] constexpr std::size_t kStackSize = std::size_t{1} << 20;

#if defined(NALDRIX_WINDOWS_THREADS)

using Thread = HANDLE;

DWORD WINAPI run_side_task(LPVOID task) {
  static_cast<const SideTask*>(task)->run();
  return 0;
}

bool start_thread(SideTask* task, Thread& thread) {
  thread = CreateThread(nullptr, kStackSize, run_side_task, task, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  return thread != nullptr;
}

void join_thread(Thread thread) {
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

#elif defined(NALDRIX_POSIX_THREADS)

using Thread = pthread_t;

void* run_side_task(void* task) {
  static_cast<const SideTask*>(task)->run();
  return nullptr;
}

bool start_thread(SideTask* task, Thread& thread) {
#if defined(__GLIBC__)
  // The C library would give the thread's allocations an arena of their
  // own, which reserves 64 MiB of address space or more at once: under a
  // limit on the address space a conversion that fits on one thread could
  // then fail for want of room. The few large blocks need no arena apart.
  static const bool one_arena = mallopt(M_ARENA_MAX, 1) == 1;
  (void)one_arena;
#endif
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool started = pthread_attr_setstacksize(&attributes, kStackSize) == 0 &&
                       pthread_create(&thread, &attributes, run_side_task, task) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

void join_thread(Thread thread) { pthread_join(thread, nullptr); }

#else

using Thread = int;
bool start_thread(SideTask*, Thread&) { return false; }
void join_thread(Thread) {}

#endif

}  // namespace

SideTask::SideTask(Work work, void* context, bool beside) : work_(work), context_(context) {
  static_assert(sizeof(Thread) <= sizeof thread_);
  Thread thread;
  started_ = beside && start_thread(this, thread);
  if (started_) std::memcpy(thread_, &thread, sizeof thread);
}

void SideTask::wait() {
  if (done_) return;
  done_ = true;
  if (!started_) {
    run();
    return;
  }
  Thread thread;
  std::memcpy(&thread, thread_, sizeof thread);
  join_thread(thread);
}

}  // namespace naldrix
