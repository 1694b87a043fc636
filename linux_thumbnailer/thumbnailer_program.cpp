#include "linux_thumbnailer/thumbnailer_program.h"

#include <array>
#include <string>

#include "batch/texts.h"
#include "naldrix.h"
#include "render/rgba_picture.h"
#include "system/console/console.h"
#include "system/files/files.h"
#include "system/locale/preferred_languages.h"
#include "system/memory/heap_memory.h"
#include "linux_thumbnailer/banded_picture.h"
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
  OwnedBytes rgba;
  if (const Refusal refusal = draw_banded_picture(design.bytes(), request.size, memory, rgba);
      refusal != Refusal::none) {
    // The work limit refuses a design whose lines would take too long.
    return fail(texts, request.input,
                refusal == Refusal::count_too_large ? Message::thumbnailer_too_heavy : Message::thumbnailer_no_design);
  }
  const PngFile png = png_of_rgba(rgba.bytes(), request.size, request.size);
  if (png.empty()) return fail(texts, request.output, Message::thumbnailer_no_png);
  const std::array<ByteSpan, 1> parts = {png.bytes()};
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
