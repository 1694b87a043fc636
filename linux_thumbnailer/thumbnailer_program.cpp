#include "linux_thumbnailer/thumbnailer_program.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>
#include <thread>

#include "naldrix.h"
#include "naldrix_drawing.h"
#include "render/design_picture.h"
#include "system/console/console.h"
#include "system/files/files.h"
#include "system/locale/preferred_languages.h"
#include "system/memory/heap_memory.h"
#include "texts/texts.h"
#include "linux_thumbnailer/command_line.h"
#include "linux_thumbnailer/png_image.h"

namespace naldrix::thumbnailer {

namespace {

using texts::Message;

int fail(const texts::Texts& texts, const std::string& path, Message problem) {
  system::write_error_output(
      texts(Message::thumbnailer_file_error, {{"file", system::display_text(path)}, {"problem", texts(problem)}}));
  return 1;
}

// A large design's picture is drawn in bands of rows on several threads,
// each walking the stream again: one for every this many bytes of the
// image, up to the processors and kMaxBands. (Up to the machine's, not the
// fewer this process may run on: the bands' work differs, and more bands
// than processors share it out better, 176 against 194 ms for 1,000,000
// stitches on two of them.)
constexpr std::size_t kImageBytesPerBand = 16 * 1024;
constexpr unsigned kMaxBands = 8;
constexpr std::uint32_t kMinRowsPerBand = 16;

Refusal draw_picture(ByteSpan design_file, std::uint32_t size, Memory& memory, std::vector<std::uint8_t>& rgba) {
  SewnDesign design;
  if (const Refusal refusal = read_sewn_design(design_file, memory, design); refusal != Refusal::none) {
    return refusal;
  }
  PicturePlan plan;
  if (const Refusal refusal = plan_picture(design.pec_image, size, size, plan); refusal != Refusal::none) {
    return refusal;
  }
  rgba.resize(std::size_t{size} * size * 4);
  const auto processors = std::max(1u, std::thread::hardware_concurrency());
  const auto bands = static_cast<std::uint32_t>(
      std::clamp<std::size_t>(design.pec_image.size() / kImageBytesPerBand, 1,
                              std::min({processors, kMaxBands, std::max(1u, size / kMinRowsPerBand)})));
  const std::uint32_t rows = (size + bands - 1) / bands;
  std::vector<std::thread> threads;
  std::vector<char> drawn(bands, 0);
  const auto draw_band = [&plan, &rgba, &drawn, rows](std::uint32_t band) {
    drawn[band] = draw_picture_rows(plan, band * rows, (band + 1) * rows, rgba.data());
  };
  std::uint32_t started = 1;
  for (; started < bands; ++started) {
    try {
      threads.emplace_back(draw_band, started);
    } catch (const std::system_error&) {
      break;  // no more threads can be had: this one draws the bands left
    }
  }
  for (std::uint32_t band = started; band < bands; ++band) draw_band(band);
  draw_band(0);
  for (std::thread& thread : threads) thread.join();
  if (std::find(drawn.begin(), drawn.end(), 0) != drawn.end()) return Refusal::count_too_large;
  return Refusal::none;
}

}  // namespace

int run_thumbnailer(const std::vector<std::string>& arguments) {
  const texts::Texts& texts = texts::Texts::in(texts::language_of(system::preferred_languages()));
  const ParsedCommandLine parsed = parse_command_line(arguments);
  if (parsed.help) {
    system::write_output(texts(Message::thumbnailer_usage));
    return 0;
  }
  if (parsed.version) {
    system::write_output("naldrix-thumbnailer " NALDRIX_VERSION "\n");
    return 0;
  }
  if (!parsed.request) {
    if (parsed.bad_size) {
      system::write_error_output(texts(Message::thumbnailer_bad_size, {{"largest", std::to_string(kMaxPictureSide)}}));
    } else {
      system::write_error_output(texts(parsed.bad_input ? Message::thumbnailer_bad_input : Message::thumbnailer_bad_command_line));
    }
    return 2;
  }
  const ThumbnailRequest& request = *parsed.request;
  Memory& memory = system::heap_memory();
  OwnedBytes design;
  system::FileIdentity identity{};
  if (system::read_whole_file(request.input, kMaxPictureFileSize, memory, design, identity) != Refusal::none) {
    return fail(texts, request.input, Message::thumbnailer_unreadable);
  }
  std::vector<std::uint8_t> rgba;
  if (draw_picture(design.bytes(), request.size, memory, rgba) != Refusal::none) {
    return fail(texts, request.input, Message::thumbnailer_no_design);
  }
  const std::vector<std::uint8_t> png = png_of_rgba(ByteSpan(rgba), request.size, request.size);
  if (png.empty()) return fail(texts, request.output, Message::thumbnailer_no_png);
  const std::array<ByteSpan, 1> parts = {ByteSpan(png)};
  const std::array<system::FileIdentity, 1> inputs = {identity};
  if (system::write_file_replacing(request.output, parts, inputs) != Refusal::none) {
    return fail(texts, request.output, Message::thumbnailer_unwritable);
  }
  return 0;
}

}  // namespace naldrix::thumbnailer
