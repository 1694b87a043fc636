#include "system/folders.h"

namespace naldrix::system {

bool folder_ignores_case(const NativePath& folder, NativePathView name) {
  NativePath flipped(name);
  for (auto& c : flipped) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<NativePath::value_type>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<NativePath::value_type>(c - 'A' + 'a');
    }
  }
#if defined(_WIN32)
  constexpr bool kWithoutLetters = true;
#else
  constexpr bool kWithoutLetters = false;
#endif
  if (flipped == name) return kWithoutLetters;
  const auto file = identity_of(joined_path(folder, name));
  const auto other_case = identity_of(joined_path(folder, flipped));
  return file && other_case && *file == *other_case;
}

}  // namespace naldrix::system
