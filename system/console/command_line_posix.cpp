#include "system/console/command_line.h"

namespace naldrix::system {

std::vector<NativePath> command_line_arguments(int argc, char** argv) {
  std::vector<NativePath> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace naldrix::system
