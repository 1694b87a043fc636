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

  OutputBuffer pes(initial_output_capacity(image.block.size()));
  if (const ResultCode code = convert_pec_bytes(image.bytes(), path.data(), pes); code != kResultOk) {
    return code;
  }
  image = PecImage{};  // the input is no longer needed

  // A file whose extension already reads "pes" would be its own output.
  const bool names_input = output_would_replace_input(path.data());
  if (!form_output_path(path)) return kResultFileError;
  if (names_input) return kResultFileError;
  return write_file_replacing(path.data(), pes.bytes());
}

}  // namespace naldrix
