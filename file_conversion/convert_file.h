#pragma once

// One PEC file on disk converted into the PES file beside it: read whole,
// converted (a large design into its new file as it is made, a small one in
// memory and then written), so that it replaces its target only whole.
// The steps are there one by one too, for a program that does more between
// them (the batch program draws the design, or keeps an existing file).

#include "naldrix.h"
#include "naldrix_names.h"
#include "system/files/file_identity.h"
#include "system/paths/native_path.h"

namespace naldrix::file_conversion {

struct FileConversion {
  Refusal refusal = Refusal::none;
  ConversionFacts facts;

  ResultCode result() const { return result_code_of(refusal); }
};

// Reads the PEC file at `input` whole into `pec`, and which file it was
// into `identity`: the PES file may not replace it. An input whose
// extension already reads "pes" is refused before it is read: its output
// would be itself.
Refusal read_pec_file(const system::NativePath& input, OwnedBytes& pec, system::FileIdentity& identity);

// The version 4 design name of the file at `input`, one mapping per
// character on every system: on Windows in the ANSI code page where that
// has one or two bytes a character; where the system names files in
// Unicode (POSIX systems, a Windows whose ANSI code page is UTF-8) in
// Windows-1252 (design_name_of_unicode_path).
DesignName design_name_of(const system::NativePath& input);

// Converts the bytes read from `input`, which gives the version 4 design
// name; a large design has its two halves made on two threads.
Conversion convert_read_file(ByteSpan pec, const system::NativePath& input);

// Reads and converts the PEC file at `input` and writes the PES file at
// `output`, the path that system::output_path_of gives for it; `input` is
// a path as the system opens it (system::path_as_opened).
FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output);

}  // namespace naldrix::file_conversion
