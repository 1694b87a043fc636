#include "pes/side_task.h"

#include <cstddef>
#include <cstdlib>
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
#if defined(__linux__) && defined(__GLIBC__)
#include <sched.h>
#include <unistd.h>
#define NALDRIX_PLACED_THREADS 1
#endif
#endif

namespace naldrix {

namespace {

// The side work needs little stack: its larger tables live on the heap.
[[maybe_unused]] constexpr std::size_t kStackSize = std::size_t{1} << 20;

#if defined(NALDRIX_WINDOWS_THREADS)

using Thread = HANDLE;

DWORD WINAPI run_side_task(LPVOID task) {
  static_cast<SideTask*>(task)->run_once();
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

#if defined(NALDRIX_PLACED_THREADS)

// Linux lets a new thread wait on the processor of the thread that made it
// until the scheduler moves it elsewhere, which can take milliseconds: as
// long as the side work itself. It is therefore started on another
// processor that its maker may use, and given all of those back as soon as
// it runs, so that it can move like any thread. Should any step fail, the
// thread starts where the system puts it.
struct ThreadStart {
  SideTask* task;
  cpu_set_t allowed;  // the processors of the thread that made it
};

void* run_placed_side_task(void* context) {
  auto* start = static_cast<ThreadStart*>(context);
  SideTask* const task = start->task;
  sched_setaffinity(0, sizeof start->allowed, &start->allowed);
  std::free(start);
  task->run_once();
  return nullptr;
}

// Sets `attributes` to start the thread on another processor and gives the
// start record to pass to run_placed_side_task; nothing when the thread is
// to start where the system puts it.
ThreadStart* place_on_another_processor(SideTask* task, pthread_attr_t& attributes) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return nullptr;
  const int here = sched_getcpu();
  if (here < 0) return nullptr;
  int processor = here;
  for (int step = 1; step < CPU_SETSIZE && processor == here; ++step) {
    if (CPU_ISSET((here + step) % CPU_SETSIZE, &allowed)) processor = (here + step) % CPU_SETSIZE;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  if (pthread_attr_setaffinity_np(&attributes, sizeof one, &one) != 0) return nullptr;
  auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
  if (start == nullptr) {
    pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);
    return nullptr;
  }
  start->task = task;
  start->allowed = allowed;
  return start;
}

#endif

void* run_side_task(void* task) {
  static_cast<SideTask*>(task)->run_once();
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
  bool started = pthread_attr_setstacksize(&attributes, kStackSize) == 0;
  void* (*entry)(void*) = run_side_task;
  void* argument = task;
#if defined(NALDRIX_PLACED_THREADS)
  if (ThreadStart* const placed = started ? place_on_another_processor(task, attributes) : nullptr) {
    entry = run_placed_side_task;
    argument = placed;
  }
#endif
  started = started && pthread_create(&thread, &attributes, entry, argument) == 0;
  if (!started && argument != task) std::free(argument);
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
  // Where the thread has not yet begun, the work runs here; the thread then
  // finds it taken and ends.
  run_once();
  if (!started_) return;
  Thread thread;
  std::memcpy(&thread, thread_, sizeof thread);
  join_thread(thread);
}

}  // namespace naldrix
