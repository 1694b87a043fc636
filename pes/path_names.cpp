#include "pes/path_names.h"

#include <algorithm>
#include <cstring>

namespace naldrix {

namespace {

constexpr std::string_view kPesExtension = "pes";

// Offset of the file name's last '.' in `path`, or npos.
std::size_t extension_dot(std::string_view path) {
  const std::size_t name_start = path.size() - file_name_of(path).size();
  const std::size_t dot = path.rfind('.');
  return (dot != std::string_view::npos && dot >= name_start) ? dot : std::string_view::npos;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view file_name_of(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view design_name_of(std::string_view path) {
  std::string_view name = file_name_of(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return name.substr(0, kMaxDesignNameLength);
}

bool form_output_path(std::span<char> buffer) {
  const auto terminator = std::find(buffer.begin(), buffer.end(), '\0');
  if (terminator == buffer.end()) return false;  // not a zero-terminated text
  const auto length = static_cast<std::size_t>(terminator - buffer.begin());
  const std::string_view path(buffer.data(), length);
  const std::size_t dot = extension_dot(path);
  const std::size_t stem = dot == std::string_view::npos ? length : dot;
  const std::size_t new_length = stem + 1 + kPesExtension.size();
  if (new_length >= buffer.size()) return false;
  buffer[stem] = '.';
  std::memcpy(buffer.data() + stem + 1, kPesExtension.data(), kPesExtension.size());
  buffer[new_length] = '\0';
  return true;
}

bool output_would_replace_input(std::string_view input_path) {
  const std::size_t dot = extension_dot(input_path);
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = input_path.substr(dot + 1);
  if (extension.size() != kPesExtension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (ascii_lower(extension[i]) != kPesExtension[i]) return false;
  }
  return true;
}

}  // namespace naldrix
