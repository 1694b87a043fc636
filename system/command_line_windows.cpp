#include <windows.h>

#include "system/command_line.h"

namespace naldrix::system {

// For now the ANSI arguments widened; the wide command line replaces them.
std::vector<NativePath> command_line_arguments(int argc, char** argv) {
  std::vector<NativePath> arguments;
  for (int i = 1; i < argc; ++i) {
    const int size = MultiByteToWideChar(CP_ACP, 0, argv[i], -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 1, L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, argv[i], -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    arguments.push_back(wide);
  }
  return arguments;
}

}  // namespace naldrix::system
