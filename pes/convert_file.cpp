#include <algorithm>

#include "pec/pec_file.h"
#include "pes/convert.h"
#include "pes/file_replace.h"
#include "pes/path_names.h"

namespace naldrix {

ResultCode convert_pec_to_pes(std::span<char> path) {
  if (std::find(path.begin(), path.end(), '\0') == path.end()) return kResultFileError;
  PecImage image;
  if (const ResultCode code = load_pec_file(path.data(), image); code != kResultOk) return code;

  // The file is written from the sections built in the buffer and the
  // embedded section's bytes where they lie, in the input or the turned
  // image: they are not copied once more.
  OutputBuffer head(initial_output_capacity(image.block.size()));
  PesFileParts file;
  if (const ResultCode code = build_pes_file(image.bytes(), path.data(), head, file); code != kResultOk) {
    return code;
  }

  // A file whose extension already reads "pes" would be its own output.
  const bool names_input = output_would_replace_input(path.data());
  if (!form_output_path(path)) return kResultFileError;
  if (names_input) return kResultFileError;
  const auto tail = file.parts();
  const ByteSpan parts[] = {head.bytes(), tail[0], tail[1], tail[2]};
  return write_file_replacing(path.data(), parts);
}

}  // namespace naldrix
