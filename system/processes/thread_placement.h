#pragma once

// Where a thread that works beside its caller runs.

#include <thread>

namespace naldrix::system {

// Moves a thread just started to work at the same time as its caller off
// the processor that the caller runs on. Linux queues a new thread there
// first, where it may wait some milliseconds behind the caller before
// another processor takes it; elsewhere, or with a single processor to run
// on, nothing changes.
void place_beside_caller(std::thread& thread);

}  // namespace naldrix::system
