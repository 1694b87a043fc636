#include <algorithm>
#include <cstring>

#include "pec/pec_file.h"
#include "pes/convert.h"
#include "pes/file_replace.h"
#include "pes/path_names.h"

namespace naldrix {

namespace {

// The file's first parts, written while the rest of it is being made.
struct EarlyParts {
  const char* output_path;
  ReplacingFile& file;
  bool taken = false;

  static void take(void* context, std::span<const ByteSpan> parts) {
    auto* early = static_cast<EarlyParts*>(context);
    early->taken = true;
    early->file.create(early->output_path);
    for (const ByteSpan part : parts) early->file.write(part);
  }
};

// The output path for the zero-terminated `path`, formed in a copy of it.
bool form_output_path_copy(std::span<const char> path, ByteBlock& copy) {
  copy = ByteBlock::allocate(path.size());
  if (copy.empty()) return false;
  std::memcpy(copy.data(), path.data(), path.size());
  return form_output_path(std::span<char>(reinterpret_cast<char*>(copy.data()), copy.size()));
}

// Writes the bytes of `parts`, one after the other, from the `skipped`th on.
void write_parts_after(ReplacingFile& file, std::span<const ByteSpan> parts, std::size_t skipped) {
  for (const ByteSpan part : parts) {
    if (skipped >= part.size()) {
      skipped -= part.size();
      continue;
    }
    file.write(part.subspan(skipped));
    skipped = 0;
  }
}

}  // namespace

ResultCode convert_pec_to_pes(std::span<char> path) {
  if (std::find(path.begin(), path.end(), '\0') == path.end()) return kResultFileError;
  PecImage image;
  if (const ResultCode code = load_pec_file(path.data(), image); code != kResultOk) return code;

  // The file is written from the sections built in the buffer and the
  // embedded section's bytes where they lie, in the input or the turned
  // image: they are not copied once more. Its first parts are written as
  // soon as they are made, to the output path formed in a copy: the
  // caller's path changes only once the file is built. A file whose
  // extension already reads "pes" would be its own output.
  const bool names_input = output_would_replace_input(path.data());
  ByteBlock output_path;
  const bool early = !names_input && form_output_path_copy(path, output_path);
  ReplacingFile output;
  EarlyParts early_parts{reinterpret_cast<const char*>(output_path.data()), output};
  const FileStart start{&EarlyParts::take, &early_parts};

  OutputBuffer head(initial_output_capacity(image.block.size()));
  PesFileParts file;
  if (const ResultCode code = build_pes_file(image.bytes(), path.data(), head, file, nullptr, early ? &start : nullptr);
      code != kResultOk) {
    return code;
  }

  if (!form_output_path(path)) return kResultFileError;
  if (names_input) return kResultFileError;
  const auto tail = file.parts();
  const ByteSpan parts[] = {head.bytes(), tail[0], tail[1], tail[2]};
  if (!early_parts.taken) output.create(path.data());
  write_parts_after(output, parts, output.written());
  return output.commit();
}

}  // namespace naldrix
