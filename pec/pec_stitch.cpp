#include "pec/pec_stitch.h"

#include "pec/pec_image.h"

namespace naldrix {

}  // namespace naldrix
