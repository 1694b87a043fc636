#pragma once

#include <span>

#include "pec/byte_block.h"
#include "pec/result_code.h"

namespace naldrix {

// A file written in parts that replaces the file at its path only when it
// is whole: the parts go to a new file in the same folder, which commit()
// closes and renames over the target. The new file gets the permissions of
// a plainly created file. A failure to create or write it is kept and
// reported by commit(); a file that is not committed is removed, and an
// existing file at the path keeps its bytes.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile() { abandon(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the new file beside the zero-terminated `path`, which is copied.
  // Once only.
  void create(const char* path);
  // Appends `part`; nothing more is written after a failure.
  void write(ByteSpan part);
  // The bytes written so far.
  std::size_t written() const { return written_; }
  // Closes the new file and renames it over the target: kResultOk, or
  // kResultFileError after any failure, the new file then removed.
  ResultCode commit();
  // Closes and removes the new file, if there is one.
  void abandon();

 private:
  ByteBlock names_;  // the target path, then the new file's
  const char* target_ = nullptr;
  const char* temporary_ = nullptr;
  int fd_ = -1;
  bool failed_ = false;
  std::size_t written_ = 0;
};

// Writes `bytes` as the file at `path`, replacing a file of that name only
// when the whole file has been written and closed: the bytes go to a new
// file in the same folder, which is then renamed over the target. The new
// file gets the permissions of a plainly created file. On any failure the
// result is kResultFileError, the temporary file is removed and an existing
// file at `path` keeps its bytes.
ResultCode write_file_replacing(const char* path, ByteSpan bytes);

// The same for a file made of `parts`, written one after the other.
ResultCode write_file_replacing(const char* path, std::span<const ByteSpan> parts);

}  // namespace naldrix
