#include "system/files/files.h"

namespace naldrix::system {

FileContent content_of(std::span<const ByteSpan> parts) {
  return [parts](const PieceWriter& write) {
    for (const ByteSpan part : parts) {
      if (!write(part)) return false;
    }
    return true;
  };
}

}  // namespace naldrix::system
