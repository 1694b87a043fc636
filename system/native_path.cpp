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
  // Where the ANSI code page is UTF-8 every letter has a form, and the
  // system takes neither the flag nor a default character.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* const unmapped = utf8 ? nullptr : "?";
  const int size = WideCharToMultiByte(CP_ACP, flags, path.data(), length, nullptr, 0, unmapped, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, path.data(), length, text.data(), size, unmapped, nullptr);
  return text;
}

#else

std::string design_path_text(NativePathView path) { return std::string(path); }

#endif

}  // namespace naldrix::system
