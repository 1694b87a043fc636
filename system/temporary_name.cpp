#include "system/temporary_name.h"

#include <string>

namespace naldrix::system {

namespace {

using Unit = NativePath::value_type;

constexpr std::string_view kPrefix = "naldrix-";
constexpr std::string_view kSuffix = ".tmp";

NativePath widened(std::string_view text) { return NativePath(text.begin(), text.end()); }

bool is_digit(Unit c) { return c >= '0' && c <= '9'; }
bool is_separator(Unit c) { return c == '/' || (sizeof(Unit) > 1 && c == '\\'); }

// The decimal number at the start of `text`, and the text after it; nothing
// without a digit or when it overflows.
std::optional<std::uint64_t> leading_number(NativePathView& text) {
  std::size_t digits = 0;
  while (digits < text.size() && is_digit(text[digits])) ++digits;
  if (digits == 0 || digits > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  text.remove_prefix(digits);
  return value;
}

}  // namespace

NativePath temporary_name(NativePathView target, std::uint64_t process, int attempt) {
  std::size_t folder_end = target.size();
  while (folder_end > 0 && !is_separator(target[folder_end - 1])) --folder_end;
  NativePath name(target.substr(0, folder_end));
  name += widened(kPrefix);
  name += widened(std::to_string(process));
  name += Unit('-');
  name += widened(std::to_string(attempt));
  name += widened(kSuffix);
  return name;
}

std::optional<std::uint64_t> temporary_file_process(NativePathView file_name) {
  const NativePath prefix = widened(kPrefix);
  const NativePath suffix = widened(kSuffix);
  if (!file_name.starts_with(prefix) || !file_name.ends_with(suffix)) return std::nullopt;
  NativePathView rest = file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
  const auto process = leading_number(rest);
  if (!process || rest.empty() || rest.front() != '-') return std::nullopt;
  rest.remove_prefix(1);
  if (!leading_number(rest) || !rest.empty()) return std::nullopt;
  return process;
}

}  // namespace naldrix::system
