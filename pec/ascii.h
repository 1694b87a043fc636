#pragma once

namespace naldrix {

// The letter in lower case, for ASCII letters; any other unit as it is.
// Works on bytes and on the wide units of Windows paths alike.
template <typename Unit>
constexpr Unit ascii_lower(Unit c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Unit>(c - 'A' + 'a') : c;
}

}  // namespace naldrix
