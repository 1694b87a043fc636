/*
 * Parts held in memory take the same route as content given piece by piece.
 */
#include "system/files/files.h"

namespace naldrix::system {

FileContent content_of(std::span<const ByteSpan> parts) {
  // The lambda copies the span, not its bytes.
  return [parts](const PieceWriter& write) { return write.pieces(parts); };
}

Refusal write_file_replacing(const NativePath& path, std::span<const ByteSpan> parts, Inputs inputs,
                             const WriteRules& rules) {
  return write_file_replacing(path, content_of(parts), inputs, rules);
}

}  // namespace naldrix::system
