#pragma once

// Reading a whole file, and writing one that replaces its target only when
// whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "naldrix.h"
#include "system/files/file_identity.h"
#include "system/paths/native_path.h"

namespace naldrix::system {

// Reads the whole file at `path` into `bytes` and tells which file it was.
// Only a regular file is opened for reading: what the path names is looked
// at first without reading it (on Linux through an O_PATH handle, which is
// then reopened for reading, so that nothing can be swapped in between; on
// Windows a path into the device namespace, such as \\.\COM1 or COM1.pec,
// is refused by its name). Refuses with input_unreadable for a device, a
// FIFO, a socket, a folder or what cannot be opened, with file_too_large
// when it holds more than `max_size` bytes, with read_incomplete when it
// cannot be read whole, and with out_of_memory.
Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes,
                        FileIdentity& identity);

// The files that a new file must never replace, whatever their names: the
// inputs it was made from.
using Inputs = std::span<const FileIdentity>;

// When the folder of a new file is flushed, so that its name, too, survives
// a power cut: at once, or by the caller (flush_folder), for instance once
// for many files. The file's data is flushed before it takes the name
// either way.
enum class FolderFlush { now, by_caller };

// Writes the bytes of `parts`, one after the other, as the file at `path`.
// They go to a new file in the same folder, which is flushed to the disk
// and takes the name, replacing a file of that name, only once it has been
// written whole; it gets the permissions of a plainly created file. An
// existing file at `path` that is read-only (on POSIX systems: without
// write permission, immutable, or one the user may not write) is kept:
// output_protected. Where the file at `path` is one of `inputs`, checked
// before writing and again just before the new file replaces it:
// output_replaces_input. Any other failure gives output_unwritable. After a
// failure no new file remains and an existing file at `path` keeps its
// bytes.
//
// On Linux the new file has no name until it is whole (O_TMPFILE), so that
// a process killed while writing leaves nothing behind; where the file
// system lacks such files, and on Windows, it is written under a temporary
// name in the target's folder (see system/files/temporary_name.h).
Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts, Inputs inputs,
                             FolderFlush flush = FolderFlush::now);

// The bytes of a new file too large to be held at once, given piece by
// piece: a FileContent hands each piece in turn to the PieceWriter, and is
// false where a piece cannot be had or the writer refuses one (false). It
// may be asked more than once and gives the same bytes each time.
class PieceWriter {
 public:
  // The piece after the last one written.
  virtual bool operator()(ByteSpan piece) const = 0;
  // The piece at `offset`, for bytes known last that go before others; a
  // piece written next follows this one. Bytes that no piece covers hold
  // zeros.
  virtual bool at(std::uint64_t offset, ByteSpan piece) const = 0;

 protected:
  ~PieceWriter() = default;
};
using FileContent = std::function<bool(const PieceWriter&)>;

// The parts, one after the other, as a FileContent; `parts` must outlive it.
FileContent content_of(std::span<const ByteSpan> parts);

// write_file_replacing for a file given piece by piece, with the same
// safety: the pieces go to the new file, which takes the name only once it
// is whole and flushed.
Refusal write_file_replacing(const NativePath& path, const FileContent& content, Inputs inputs,
                             FolderFlush flush = FolderFlush::now);

// Like write_file_replacing, but whatever is at `path` already, also what
// appears there while the new file is written, is left as it is: `kept` is
// then true, and no new file remains. The new file takes the name only
// where the name is free, in one step.
Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept,
                           FolderFlush flush = FolderFlush::now);

// What write_file_replacing would refuse at `path` before it writes, found
// without writing anything: a folder at `path` or one in which no file can
// be made (output_unwritable), a file it may not replace
// (output_protected), one of `inputs` (output_replaces_input).
Refusal check_replacing(const NativePath& path, Inputs inputs);

// Flushes `folder`, so that the names that new files took in it survive a
// power cut. False where that fails.
bool flush_folder(const NativePath& folder);

}  // namespace naldrix::system
