#include "tests/support/batch_output.h"

#include <cstdint>
#include <regex>

namespace naldrix::testing {

std::size_t count_lines_starting(const std::string& output, const std::string& start) {
  std::size_t count = 0;
  for (std::size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
    if (at == 0 || output[at - 1] == '\n') ++count;
  }
  return count;
}

std::size_t summary_count(const std::string& output, const std::string& label) {
  std::smatch match;
  if (!std::regex_search(output, match, std::regex("\n  " + label + " +([0-9]+)(  |\n)"))) return SIZE_MAX;
  return std::stoul(match[1]);
}

}  // namespace naldrix::testing
