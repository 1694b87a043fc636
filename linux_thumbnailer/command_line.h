#pragma once

// The thumbnailer's command line, as a file manager gives it: the size,
// the design as a path or a file:// URI, and the PNG file to write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace naldrix::thumbnailer {

struct ThumbnailRequest {
  std::uint32_t size = 0;  // the picture's width and height, 1 to kMaxPictureSide
  std::string input;       // a path
  std::string output;
};

struct ParsedCommandLine {
  std::optional<ThumbnailRequest> request;  // nothing on an error, --help and --version
  bool help = false;
  bool version = false;
  bool bad_size = false;   // the size is no whole number from 1 to kMaxPictureSide
  bool bad_input = false;  // the input is a URI of another scheme or host, or badly escaped
};

// `-s SIZE INPUT OUTPUT` (also `-sSIZE` and `--size=SIZE`, the option
// anywhere before `--`), `-h`/`--help` or `--version`.
ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments);

// The path of a local file's URI ("file:///path", "file://localhost/path",
// %XX escapes decoded), or `text` itself when it is no URI; nothing for a
// URI of another scheme or host, an escape that is cut short or not hex,
// and a path that holds a NUL.
std::optional<std::string> path_of_uri(std::string_view text);

}  // namespace naldrix::thumbnailer
