#include "system/temporary_name.h"

#include <string>

namespace naldrix::system {

namespace {

template <typename Char>
std::basic_string<Char> widened(std::string_view text) {
  return std::basic_string<Char>(text.begin(), text.end());
}

bool is_digit(NativePath::value_type c) { return c >= '0' && c <= '9'; }

// Reads the decimal number that ends at `end` (exclusive) in `text`, moving
// `end` to its first digit. Nothing when there is no digit or it overflows.
std::optional<std::uint64_t> number_before(NativePathView text, std::size_t& end) {
  std::size_t begin = end;
  while (begin > 0 && is_digit(text[begin - 1])) --begin;
  if (begin == end || end - begin > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  end = begin;
  return value;
}

}  // namespace

NativePath temporary_name(NativePathView target, std::uint64_t process, int attempt) {
  using Char = NativePath::value_type;
  NativePath name(target);
  name += Char('.');
  name += widened<Char>(std::to_string(process));
  name += Char('-');
  name += widened<Char>(std::to_string(attempt));
  name += widened<Char>(".tmp");
  return name;
}

std::optional<std::uint64_t> pes_temporary_file_process(NativePathView file_name) {
  using Char = NativePath::value_type;
  const NativePath suffix = widened<Char>(".tmp");
  const NativePath pes = widened<Char>(".pes.");
  if (!file_name.ends_with(suffix)) return std::nullopt;
  std::size_t end = file_name.size() - suffix.size();
  if (!number_before(file_name, end) || end == 0 || file_name[end - 1] != '-') return std::nullopt;
  --end;
  const auto process = number_before(file_name, end);
  if (!process || end < pes.size() || file_name.substr(end - pes.size(), pes.size()) != pes) return std::nullopt;
  return process;
}

}  // namespace naldrix::system
