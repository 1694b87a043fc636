/*
 * Turns the thumbnailer's arguments into one request, or into flags that tell why there is none.
 * parse_command_line walks the arguments once, checks a size as soon as it meets one and gathers
 * the operands; only after the walk does path_of_uri turn both into paths. A result with no
 * request and no flag set means a wrong command line.
 */
#include "linux_thumbnailer/command_line.h"

#include <charconv>

#include "render/rgba_picture.h"

namespace naldrix::thumbnailer {

namespace {

// from_chars takes no sign or leading space and stops at the first character that is no digit, so
// "256px" fails because the end is not reached. `size` is written only on success.
bool parse_size(std::string_view text, std::uint32_t& size) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > kMaxPictureSide) {
    return false;
  }
  size = value;
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// A scheme: a letter, then letters, digits, '+', '-' and '.', then ':'.
bool is_uri(std::string_view text) {
  // A file name such as "a:b" counts as a URI and is refused later; "./a:b" is a path, since its
  // first character is no letter.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> path_of_uri(std::string_view text) {
  if (!is_uri(text)) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(text);
  }
  if (!starts_with_ignoring_case(text, "file://")) return std::nullopt;
  std::string_view rest = text.substr(7);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  // The length check turns the prefix test into a whole match, so "localhost.example" is refused.
  if (!host.empty() && !(host.size() == 9 && starts_with_ignoring_case(host, "localhost"))) return std::nullopt;
  // The slash stays, which makes the path absolute.
  rest = rest.substr(slash);
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Unescaped, these would begin a query or a fragment; in a file's name they must come as %3F
    // and %23.
    if (rest[i] == '?' || rest[i] == '#') return std::nullopt;
    if (rest[i] != '%') {
      path.push_back(rest[i]);
      continue;
    }
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = hex_digit(rest[i + 1]), low = hex_digit(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    // "%20" gives 2 * 16 + 0 = 32, a space. Decoded characters are not looked at again: "%2541"
    // becomes "%41".
    path.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return path;
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  ThumbnailRequest request;
  std::vector<std::string> operands;
  bool has_size = false;
  bool options_ended = false;
  for (std::size_t next = 0; next < arguments.size(); ++next) {
    const std::string& argument = arguments[next];
    std::optional<std::string_view> size_text;
    // A lone "-" is an operand too, and so is everything after "--".
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      parsed.help = true;
    } else if (argument == "--version") {
      parsed.version = true;
    } else if (argument == "-s" || argument == "--size") {
      if (next + 1 >= arguments.size()) return parsed;
      size_text = arguments[++next];
    } else if (argument.starts_with("--size=")) {
      size_text = std::string_view(argument).substr(7);
    } else if (argument.starts_with("-s")) {
      size_text = std::string_view(argument).substr(2);
    } else {
      return parsed;
    }
    if (size_text) {
      if (!parse_size(*size_text, request.size)) {
        parsed.bad_size = true;
        return parsed;
      }
      has_size = true;
    }
  }
  // Help and version need no size or operands. A repeated size is no error: the last one counts.
  if (parsed.help || parsed.version || !has_size || operands.size() != 2) return parsed;
  const auto input = path_of_uri(operands[0]);
  const auto output = path_of_uri(operands[1]);
  if (!input || !output || input->empty() || output->empty()) {
    parsed.bad_input = true;
    return parsed;
  }
  request.input = *input;
  request.output = *output;
  parsed.request = request;
  return parsed;
}

}  // namespace naldrix::thumbnailer
