/*
 * Splits a path into folder, name and extension by offsets alone, without copying or touching the
 * file system. Each public function has a narrow and a wide overload that share one template, so
 * both give the same answer in units of their own string. All of them rest on file_name_start and
 * extension_dot.
 */
#include "naldrix.h"
#include "naldrix_names.h"
#include "pec/ascii.h"

namespace naldrix {

namespace {

constexpr std::string_view kPesExtension = "pes";
static_assert(kOutputExtension.substr(1) == kPesExtension);

// Where the file name begins: after the last '\' or '/'.
template <typename Unit>
std::size_t file_name_start(std::basic_string_view<Unit> path) {
  // The array has no terminator, so its length of 2 is passed explicitly.
  static constexpr Unit kSeparators[] = {'\\', '/'};
  const std::size_t separator = path.find_last_of(std::basic_string_view<Unit>(kSeparators, 2));
  return separator == std::basic_string_view<Unit>::npos ? 0 : separator + 1;
}

// Offset of the file name's last '.' in `path`, or npos.
template <typename Unit>
std::size_t extension_dot(std::basic_string_view<Unit> path) {
  const std::size_t dot = path.rfind(Unit{'.'});
  // A dot in a folder name does not count: "a.b/rose" has no extension.
  return dot != std::basic_string_view<Unit>::npos && dot >= file_name_start(path) ? dot
                                                                                    : std::basic_string_view<Unit>::npos;
}

// Counts from the start of the path, folders included: 8 for "dir/rose.dst", and the full length
// when there is no extension.
template <typename Unit>
std::size_t stem_of(std::basic_string_view<Unit> path) {
  const std::size_t dot = extension_dot(path);
  return dot == std::basic_string_view<Unit>::npos ? path.size() : dot;
}

template <typename Unit>
bool is_pes_extension(std::basic_string_view<Unit> path) {
  const std::size_t dot = extension_dot(path);
  if (dot == std::basic_string_view<Unit>::npos) return false;
  const std::basic_string_view<Unit> extension = path.substr(dot + 1);
  // Equal lengths keep the index below inside both strings.
  if (extension.size() != kPesExtension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (ascii_lower(extension[i]) != static_cast<Unit>(kPesExtension[i])) return false;
  }
  return true;
}

template <typename Unit>
std::pair<std::size_t, std::size_t> name_span_of(std::basic_string_view<Unit> path) {
  const std::size_t start = file_name_start(path);
  // Cannot underflow, since the stem never ends before the name starts. "dir/rose.dst" gives start
  // 4 and length 8 - 4 = 4.
  return {start, stem_of(path) - start};
}

}  // namespace

std::pair<std::size_t, std::size_t> design_name_span(std::string_view path) { return name_span_of(path); }
std::pair<std::size_t, std::size_t> design_name_span(std::wstring_view path) { return name_span_of(path); }

std::size_t output_path_stem(std::string_view input_path) { return stem_of(input_path); }
std::size_t output_path_stem(std::wstring_view input_path) { return stem_of(input_path); }

bool names_pes_file(std::string_view input_path) { return is_pes_extension(input_path); }
bool names_pes_file(std::wstring_view input_path) { return is_pes_extension(input_path); }

}  // namespace naldrix
