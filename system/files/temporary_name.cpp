#include "system/files/temporary_name.h"

#include <string>
#include <type_traits>

namespace naldrix::system {

namespace {

using Unit = NativePath::value_type;

constexpr std::string_view kPrefix = "naldrix-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kTokenDigits = 16;  // eight random, eight of the check
constexpr std::string_view kHexDigits = "0123456789abcdef";

NativePath widened(std::string_view text) { return NativePath(text.begin(), text.end()); }

bool is_digit(Unit c) { return c >= '0' && c <= '9'; }
bool is_separator(Unit c) { return c == '/' || (sizeof(Unit) > 1 && c == '\\'); }

// The check of a token's random part: FNV-1a over the process and the
// random part, folded to 32 bits. It proves no secret; it makes a name
// that a person or another program chose by hand fail.
std::uint32_t check_of(std::uint64_t process, std::uint32_t random) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto add = [&hash](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 0x100000001b3u;
    }
  };
  add(0x6e616c6472697821u, 8);  // "naldrix!": this program's own
  add(process, 8);
  add(random, 4);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

void append_hex(NativePath& name, std::uint32_t value) {
  for (int shift = 28; shift >= 0; shift -= 4) name.push_back(static_cast<Unit>(kHexDigits[(value >> shift) & 0xF]));
}

// The value of eight lower-case hexadecimal digits.
std::optional<std::uint32_t> hex_value(NativePathView digits) {
  std::uint32_t value = 0;
  for (const Unit c : digits) {
    const auto code = static_cast<std::make_unsigned_t<Unit>>(c);
    const std::size_t digit = code < 0x80 ? kHexDigits.find(static_cast<char>(code)) : std::string_view::npos;
    if (digit == std::string_view::npos) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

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

NativePath temporary_name(NativePathView target, std::uint64_t process, std::uint64_t random) {
  std::size_t folder_end = target.size();
  while (folder_end > 0 && !is_separator(target[folder_end - 1])) --folder_end;
  const auto random_part = static_cast<std::uint32_t>(random);
  NativePath name(target.substr(0, folder_end));
  name += widened(kPrefix);
  name += widened(std::to_string(process));
  name += Unit('-');
  append_hex(name, random_part);
  append_hex(name, check_of(process, random_part));
  name += widened(kSuffix);
  return name;
}

std::optional<std::uint64_t> temporary_file_process(NativePathView file_name) {
  const NativePath prefix = widened(kPrefix);
  const NativePath suffix = widened(kSuffix);
  if (!file_name.starts_with(prefix) || !file_name.ends_with(suffix)) return std::nullopt;
  NativePathView rest = file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
  const auto process = leading_number(rest);
  if (!process || rest.size() != 1 + kTokenDigits || rest.front() != '-') return std::nullopt;
  const auto random = hex_value(rest.substr(1, kTokenDigits / 2));
  const auto check = hex_value(rest.substr(1 + kTokenDigits / 2));
  if (!random || !check || *check != check_of(*process, *random)) return std::nullopt;
  return process;
}

}  // namespace naldrix::system
