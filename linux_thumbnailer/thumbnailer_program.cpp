#include "linux_thumbnailer/thumbnailer_program.h"

#include <algorithm>
#include <array>
#include <string>

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "render/rgba_picture.h"
#include "system/console/console.h"
#include "system/files/files.h"
#include "system/memory/heap_memory.h"
#include "linux_thumbnailer/banded_picture.h"
#include "linux_thumbnailer/command_line.h"
#include "linux_thumbnailer/png_image.h"
#include "linux_thumbnailer/texts.h"

namespace naldrix::thumbnailer {

namespace {

int fail(const std::string& path, std::string_view what) {
  system::write_error_output("naldrix-thumbnailer: " + system::display_text(path) + ": " + std::string(what) + "\n");
  return 1;
}

}  // namespace

int run_thumbnailer(const std::vector<std::string>& arguments) {
  const Texts& texts = thumbnailer_texts();
  const ParsedCommandLine parsed = parse_command_line(arguments);
  if (parsed.help) {
    system::write_output(texts.usage);
    return 0;
  }
  if (parsed.version) {
    system::write_output("naldrix-thumbnailer " NALDRIX_VERSION "\n");
    return 0;
  }
  if (!parsed.request) {
    if (parsed.bad_size) {
      system::write_error_output(std::string(texts.bad_size) + std::to_string(kMaxPictureSide) + "\n");
    } else {
      system::write_error_output(parsed.bad_input ? texts.bad_input : texts.bad_command_line);
    }
    return 2;
  }
  const ThumbnailRequest& request = *parsed.request;
  Memory& memory = system::heap_memory();
  OwnedBytes design;
  system::FileIdentity identity{};
  if (system::read_whole_file(request.input, kMaxPictureFileSize, memory, design, identity) != Refusal::none) {
    return fail(request.input, texts.unreadable);
  }
  std::vector<std::uint8_t> rgba;
  if (draw_banded_picture(design.bytes(), request.size, memory, rgba) != Refusal::none) {
    return fail(request.input, texts.no_design);
  }
  const std::vector<std::uint8_t> png = png_of_rgba(ByteSpan(rgba), request.size, request.size);
  if (png.empty()) return fail(request.output, texts.no_png);
  const std::array<ByteSpan, 1> parts = {ByteSpan(png)};
  const std::array<system::FileIdentity, 1> inputs = {identity};
  if (system::write_file_replacing(request.output, parts, inputs) != Refusal::none) {
    return fail(request.output, texts.unwritable);
  }
  return 0;
}

}  // namespace naldrix::thumbnailer
