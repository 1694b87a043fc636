#pragma once

namespace naldrix {

// The outcome of a conversion, as the program reports it to the user.
enum ResultCode : int {
  kResultOk = 0,
  // The input cannot be opened or read, the output cannot be written, or
  // there is not enough memory to hold them.
  kResultFileError = -3,
  // The input is not a PEC design that fits one of the supported hoops, or
  // its bytes do not form a complete, consistent PEC file.
  kResultNotConvertible = -6,
};

}  // namespace naldrix
