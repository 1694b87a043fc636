#pragma once

// Ctrl+C as a request to stop: once caught, the first interrupt (Ctrl+C, on
// POSIX systems also SIGTERM) only marks the request, which the program
// reads when it suits it; a second one ends the program as usual.

namespace naldrix::system {

void catch_interrupts();

// True once an interrupt was caught.
bool interrupted();

}  // namespace naldrix::system
