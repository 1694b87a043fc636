#include "system/files/files.h"

namespace naldrix::system {

FileContent content_of(std::span<const ByteSpan> parts) {
  return [parts](const PieceWriter& write) { return write.pieces(parts); };
}

}  // namespace naldrix::system
