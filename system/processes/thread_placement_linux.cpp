/*
 * Narrows the new thread's affinity to the caller's allowed processors less its current one: {0,
 * 1, 2} with the caller on 1 gives {0, 2}.
 */
#include "system/processes/thread_placement.h"

#include <pthread.h>
#include <sched.h>

namespace naldrix::system {

void place_beside_caller(std::thread& thread) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (sched_getaffinity(0, sizeof processors, &processors) != 0) return;
  const int caller = sched_getcpu();
  // With a single allowed processor, removing the caller's would leave an empty set.
  if (caller < 0 || caller >= CPU_SETSIZE || !CPU_ISSET(caller, &processors) || CPU_COUNT(&processors) < 2) return;
  CPU_CLR(caller, &processors);
  // Refused, the thread runs where the system puts it.
  pthread_setaffinity_np(thread.native_handle(), sizeof processors, &processors);
}

}  // namespace naldrix::system
