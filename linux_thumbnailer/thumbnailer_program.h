#pragma once

// naldrix-thumbnailer: a design's picture as a PNG file, for a file
// manager's thumbnails (the freedesktop thumbnailer's command line).

#include <string>
#include <vector>

namespace naldrix::thumbnailer {

// Exit status 0 when the PNG file is written, 1 when the design cannot be
// read or drawn or the file cannot be written (no PNG file is left then),
// 2 for a wrong command line.
int run_thumbnailer(const std::vector<std::string>& arguments);

}  // namespace naldrix::thumbnailer
