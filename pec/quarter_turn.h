#pragma once

#include "pec/pec_image.h"
#include "pec/result_code.h"
#include "pec/stitch_walk.h"

namespace naldrix {

// Builds a new image of the design turned by a quarter turn: each stitch
// (x, y) becomes (-y, x), the first one (H - y, x) with H the height field;
// width and height are exchanged and the thumbnail offset points behind the
// new stream's end mark. The input is only read. Fails with
// kResultNotConvertible when the stream runs past the image or the new
// thumbnail offset does not fit its field, and with kResultFileError when
// memory cannot be had.
ResultCode rotate_quarter_turn(const PecView& image, PecImage& turned);

// Builds the image that `turns` (1 to 3) calls of rotate_quarter_turn in a
// row would build, each turning the image of the one before, in one walk
// over the stream: each record goes through all the turns at once, and only
// the last image is made. Fails as the first of those calls that fails
// would; memory that cannot be had gives kResultFileError. On success
// `input_end`, when given, is set to where the input's stream ends.
ResultCode rotate_quarter_turns(const PecView& image, int turns, PecImage& turned,
                                PecStreamEnd* input_end = nullptr);

}  // namespace naldrix
