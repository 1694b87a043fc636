#pragma once

// The folder that holds a path, as the POSIX file layer names it to make a
// new file in it or to flush it: "." for a bare name, "/" for a file at the
// root.

#include "system/paths/native_path.h"

namespace naldrix::system::posix {

inline NativePath folder_of(const NativePath& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == NativePath::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace naldrix::system::posix
