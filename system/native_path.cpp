#include "system/native_path.h"

#include "naldrix.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace naldrix::system {

NativePath output_path_of(NativePathView input) {
  NativePath output(input.substr(0, output_path_stem(input)));
  for (const char c : kOutputExtension) output.push_back(static_cast<NativePath::value_type>(c));
  return output;
}

#if defined(_WIN32)

std::string design_path_text(NativePathView path) {
  if (path.empty()) return {};
  const int length = static_cast<int>(path.size());
  // No best fit: a letter without an ANSI form is '?', never a look-alike.
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), length, nullptr, 0, "?", nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), length, text.data(), size, "?", nullptr);
  return text;
}

#else

std::string design_path_text(NativePathView path) { return std::string(path); }

#endif

}  // namespace naldrix::system
