#pragma once

namespace naldrix {

// The program: prints the banner, converts the file named by the first
// argument or chosen in the file-open dialog, and reports the result.
// Returns the exit code, which is always 0.
int run_naldrix(int argc, char** argv);

}  // namespace naldrix
