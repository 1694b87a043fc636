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
// FIFO, a socket, a folder or what is not there, with the system's reason
// where it says why the file cannot be opened or read
// (input_permission_denied, input_name_too_long; input_io_error for an error
// of the disk while it is read), with
// file_too_large when it holds more than `max_size` bytes, with
// input_changed when its size or time of writing changes while it is read,
// with read_incomplete when it ends before its size without changing, and
// with out_of_memory.
Refusal read_whole_file(const NativePath& path, std::size_t max_size, Memory& memory, OwnedBytes& bytes,
                        FileIdentity& identity);

// The files that a new file must never replace, whatever their names: the
// inputs it was made from.
using Inputs = std::span<const FileIdentity>;

// When the folder of a new file is flushed, so that its name, too, survives
// a power cut: at once, or by the caller (flush_folder), for instance once
// for many files; the file's data is flushed before it takes the name
// either way. Or never, nor the file's data: for a file that a reader takes
// at once and that is made again where a power cut loses it (a thumbnail).
enum class FolderFlush { now, by_caller, never };

// What the caller found at a target's name moments before, in a listing of
// its folder: nothing, something, or it did not look.
enum class TargetSeen { unknown, free, taken };

// How a new file takes its target's place.
struct WriteRules {
  FolderFlush flush = FolderFlush::now;
  // A symbolic link at the target is replaced as a name, the file it leads
  // to untouched; false: it is refused as output_not_a_file.
  bool replaces_link = true;
  // A replacing write checks what stands at a target seen free only after
  // writing (where a new file cannot take a free name on its own, always
  // then; else once the name proves taken after all), and does not try a
  // target seen taken as a free name first: the same checks, and the same
  // outcome, with no call whose answer the caller knows.
  TargetSeen seen = TargetSeen::unknown;
};

// Writes the bytes of `parts`, one after the other, as the file at `path`.
// They go to a new file in the same folder, which is flushed to the disk
// and takes the name, replacing a file of that name, only once it has been
// written whole; it gets the permissions of a plainly created file. Only a
// regular file, or a link as `rules` allow, is replaced: a folder, a FIFO,
// a device or a socket at `path` is refused (output_not_a_file), checked
// before writing and again just before the new file takes its place. An
// existing file at `path` that is read-only (on POSIX systems: without
// write permission, immutable, or one the user may not write) is kept:
// output_protected. Where the file at `path` is one of `inputs`, checked
// like the kind: output_replaces_input. A name in a sticky folder that
// belongs to another user's file, which the user may not take (POSIX):
// output_permission_denied. Any other failure gives the system's reason
// (system/files/failure_reasons.h): the disk full, no permission, a
// read-only file system, a file too large, a name too long, an I/O error,
// else output_unwritable. After a failure no new file remains and what is
// at `path` is left as it was.
//
// On Linux the new file has no name until it is whole (O_TMPFILE), so that
// a process killed while writing leaves nothing behind; where the file
// system lacks such files, and on Windows, it is written under a temporary
// name in the target's folder (see system/files/temporary_name.h).
Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts, Inputs inputs,
                             const WriteRules& rules = {});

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
  // The pieces one after the other, in as few calls as the system allows
  // (one gathering write on POSIX systems); by default one by one.
  virtual bool pieces(std::span<const ByteSpan> pieces) const {
    for (const ByteSpan piece : pieces) {
      if (!(*this)(piece)) return false;
    }
    return true;
  }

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
                             const WriteRules& rules = {});

// Like write_file_replacing, but whatever is at `path` already, also what
// appears there while the new file is written, is left as it is: `kept` is
// then true, and no new file remains; a folder, FIFO, device or socket
// there is refused (output_not_a_file). The new file takes the name only
// where the name is free, in one step.
Refusal write_file_keeping(const NativePath& path, std::span<const ByteSpan> parts, bool& kept,
                           const WriteRules& rules = {});

// What write_file_replacing would refuse at `path` before it writes, found
// without writing anything and with the user's rights: what it refuses at
// `path` itself, and the reason why no file can be made in its folder.
Refusal check_replacing(const NativePath& path, Inputs inputs, const WriteRules& rules = {});

// Flushes `folder`, so that the names that new files took in it survive a
// power cut. False where that fails.
bool flush_folder(const NativePath& folder);

}  // namespace naldrix::system
