/*
 * Passes the arguments after the program's name, none when argc is 0, to run_thumbnailer and
 * returns its exit status.
 */
#include <string>
#include <vector>

#include "linux_thumbnailer/thumbnailer_program.h"
#include "system/processes/processes.h"

int main(int argc, char** argv) {
  naldrix::system::fail_writes_past_size_limit();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return naldrix::thumbnailer::run_thumbnailer(arguments);
}
