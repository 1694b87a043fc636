#include "linux_thumbnailer/thumbnailer_program.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>
#include <thread>

#include "batch/texts.h"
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

// The file layer's reasons that say more than that a file cannot be read or
// written.
bool tells_cause(Refusal refusal) {
  switch (refusal) {
    case Refusal::output_disk_full:
    case Refusal::output_permission_denied:
    case Refusal::output_read_only_file_system:
    case Refusal::output_too_large:
    case Refusal::output_name_too_long:
    case Refusal::output_io_error:
    case Refusal::output_not_a_file:
    case Refusal::output_protected:
    case Refusal::input_permission_denied:
    case Refusal::input_name_too_long:
    case Refusal::input_changed:
    case Refusal::input_io_error:
      return true;
    default:
      return false;
  }
}

// Why, where the layer says: its reason as naldrix-batch gives it, but for
// what stands in OUTPUT's place, which the thumbnailer refuses also as a link.
std::string_view cause_text(const texts::Texts& texts, Refusal refusal) {
  if (refusal == Refusal::output_not_a_file) return texts(Message::thumbnailer_output_not_a_file);
  return batch::reason_text(texts, refusal);
}

// "cannot be written: the disk (...) is full: ...", where the layer says why.
int fail_with_cause(const texts::Texts& texts, const std::string& path, Message problem, Refusal refusal) {
  if (!tells_cause(refusal)) return fail(texts, path, problem);
  const std::string why =
      texts(Message::thumbnailer_problem_cause, {{"problem", texts(problem)}, {"cause", cause_text(texts, refusal)}});
  system::write_error_output(
      texts(Message::thumbnailer_file_error, {{"file", system::display_text(path)}, {"problem", why}}));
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

// What drawing gives: the converter's reason for a design it cannot read,
// or too_heavy for one whose lines would take too long to draw.
struct Drawing {
  Refusal refusal = Refusal::none;
  bool too_heavy = false;
};

Drawing draw_picture(ByteSpan design_file, std::uint32_t size, Memory& memory, std::vector<std::uint8_t>& rgba) {
  SewnDesign design;
  if (const Refusal refusal = read_sewn_design(design_file, memory, design); refusal != Refusal::none) {
    return {refusal};
  }
  PicturePlan plan;
  if (const Refusal refusal = plan_picture(design.pec_image, size, size, plan); refusal != Refusal::none) {
    return {refusal};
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
  if (std::find(drawn.begin(), drawn.end(), 0) != drawn.end()) return {Refusal::count_too_large, true};
  return {};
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
  if (const Refusal refusal = system::read_whole_file(request.input, kMaxPictureFileSize, memory, design, identity);
      refusal != Refusal::none) {
    return fail_with_cause(texts, request.input, Message::thumbnailer_unreadable, refusal);
  }
  std::vector<std::uint8_t> rgba;
  if (const Drawing drawing = draw_picture(design.bytes(), request.size, memory, rgba);
      drawing.refusal != Refusal::none) {
    return fail(texts, request.input, drawing.too_heavy ? Message::thumbnailer_too_heavy : Message::thumbnailer_no_design);
  }
  const std::vector<std::uint8_t> png = png_of_rgba(ByteSpan(rgba), request.size, request.size);
  if (png.empty()) return fail(texts, request.output, Message::thumbnailer_no_png);
  const std::array<ByteSpan, 1> parts = {ByteSpan(png)};
  const std::array<system::FileIdentity, 1> inputs = {identity};
  // A file manager reads the picture at once into a cache of its own and
  // asks again for one it lost: the file is renamed into place unflushed.
  // Only a regular file is replaced: what a file manager names OUTPUT is
  // a file of its own, never a link it would write through.
  const system::WriteRules rules{.flush = system::FolderFlush::never, .replaces_link = false};
  if (const Refusal refusal = system::write_file_replacing(request.output, parts, inputs, rules);
      refusal != Refusal::none) {
    return fail_with_cause(texts, request.output, Message::thumbnailer_unwritable, refusal);
  }
  return 0;
}

}  // namespace naldrix::thumbnailer
