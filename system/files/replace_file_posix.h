#pragma once

// The two ways in which the POSIX file layer writes a new file, apart for
// the tests: the unnamed file that Linux gives (O_TMPFILE) and the named
// temporary file for file systems that lack it. Both flush the new file's
// data before it takes a name (unless the rules say never); neither
// flushes the folder. A failure gives the system's reason for it
// (system/files/failure_reasons.h).

#include <span>

#include "naldrix.h"
#include "system/files/files.h"
#include "system/paths/native_path.h"

namespace naldrix::system::posix {

enum class Existing { replace, keep };

struct NewFileResult {
  bool attempted = false;  // false: the file system has no unnamed files; nothing was done
  Refusal refusal = Refusal::none;
  bool kept = false;  // the target was there and was left alone
};

// Writes the parts into an unnamed file in the target's folder and gives it
// the target's name once it is whole, replacing what is there unless that
// is one of `inputs`.
NewFileResult write_unnamed_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing,
                                 Inputs inputs, const WriteRules& rules = {});
NewFileResult write_unnamed_file(const NativePath& target, const FileContent& content, Existing existing,
                                 Inputs inputs, const WriteRules& rules = {});

// Writes the parts into a temporary file in the target's folder
// (system/files/temporary_name.h) and renames it to the target once it is whole
// and closed; always attempted.
NewFileResult write_named_file(const NativePath& target, std::span<const ByteSpan> parts, Existing existing,
                               Inputs inputs, const WriteRules& rules = {});
NewFileResult write_named_file(const NativePath& target, const FileContent& content, Existing existing,
                               Inputs inputs, const WriteRules& rules = {});

}  // namespace naldrix::system::posix
