#pragma once

#include "tests/support/pec_builder.h"

namespace naldrix::testing {

// The bundled sample design: a five-petalled flower drawn from a rose curve,
// with a filled heart and a stem with a leaf, in three colors; 75.0 x 93.4 mm.
Bytes flower_design();

}  // namespace naldrix::testing
