#include "tests/support/batch_output.h"

#include <cstdint>

namespace naldrix::testing {

std::size_t count_lines_starting(const std::string& output, const std::string& start) {
  std::size_t count = 0;
  for (std::size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
    if (at == 0 || output[at - 1] == '\n') ++count;
  }
  return count;
}

std::map<std::string, std::size_t> line_counts(const std::string& output) {
  std::map<std::string, std::size_t> counts;
  for (std::size_t begin = 0; begin < output.size();) {
    std::size_t end = output.find('\n', begin);
    if (end == std::string::npos) end = output.size();
    ++counts[output.substr(begin, end - begin)];
    begin = end + 1;
  }
  return counts;
}

std::size_t summary_count(const std::string& output, const std::string& label) {
  const std::string start = "\n  " + label + " ";
  for (std::size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
    std::size_t digits = output.find_first_not_of(' ', at + start.size());
    // Dutch groups the digits of 1.000 and more with a full stop.
    const std::size_t end = output.find_first_not_of("0123456789.", digits);
    if (digits == std::string::npos || end == digits) continue;
    if (output.compare(end, 1, "\n") != 0 && output.compare(end, 2, "  ") != 0) continue;
    std::string number = output.substr(digits, end - digits);
    std::erase(number, '.');
    return std::stoul(number);
  }
  return SIZE_MAX;
}

}  // namespace naldrix::testing
