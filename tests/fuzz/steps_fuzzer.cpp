// The fuzz target over the path's names and the order of the conversion's
// steps (tests/fuzz/steps_fuzzer.h). Built with clang and -fsanitize=fuzzer
// (NALDRIX_STEPS_FUZZER) it is the libFuzzer program; built with the replay
// tests it provides check_steps to them.

#include "tests/fuzz/steps_fuzzer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "naldrix_drawing.h"
#include "naldrix_names.h"
#include "pec/pec_image.h"
#include "pec/quarter_turn.h"
#include "system/memory/heap_memory.h"
#include "tests/reference/plain_quarter_turn.h"
#include "tests/support/file_image_sink.h"

namespace naldrix::fuzzing {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const PesFile& file) {
  Bytes bytes;
  for (const ByteSpan part : file.parts()) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

bool holds_no_file(const PesFile& file) {
  const auto parts = file.parts();
  return parts[0].empty() && parts[1].empty() && parts[2].empty() && file.embedded_pec_image().empty();
}

bool is_separator(wchar_t c) { return c == '/' || c == '\\'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The names of a path, each by the library's rule, against the rule said
// plainly: the file name after the last separator, its extension from its
// last '.'.
template <typename Text>
const char* check_names(const Text& path) {
  std::size_t name_start = path.size();
  while (name_start > 0 && !is_separator(static_cast<wchar_t>(path[name_start - 1]))) --name_start;
  std::size_t stem = path.size();
  for (std::size_t i = path.size(); i > name_start; --i) {
    if (path[i - 1] == '.') {
      stem = i - 1;
      break;
    }
  }
  if (output_path_stem(path) != stem) return "the output's stem is not the path up to the file name's last '.'";
  const auto [start, length] = design_name_span(path);
  if (start != name_start || length != stem - name_start) return "the design name's span is not the file name's stem";
  bool pes = stem < path.size() && path.size() - stem == 4;
  for (std::size_t i = 1; pes && i < 4; ++i) {
    const auto c = path[stem + i];
    pes = c >= 0 && c < 0x80 && lower(static_cast<char>(c)) == "xpes"[i];
  }
  if (names_pes_file(path) != pes) return "a *.pes name is told wrongly";
  return nullptr;
}

// The steps before the first finish, as the rule sees them.
struct StepModel {
  int embedded = 0;  // 0 none, 1 the image, 2 the image and its thumbnails
  int heads = 0;
  bool sink = false;
  bool out_of_order = false;
};

// What a step does to the model: each half once and in its order;
// put_embedded_image is never out of order.
void model_step(StepModel& model, Step step) {
  switch (step) {
    case Step::embedded_section:
      model.out_of_order |= model.embedded != 0;
      model.embedded = 2;
      break;
    case Step::embedded_image:
      model.out_of_order |= model.embedded != 0;
      model.embedded = std::max(model.embedded, 1);
      break;
    case Step::thumbnails:
      model.out_of_order |= model.embedded != 1;
      model.embedded = 2;
      break;
    case Step::head:
    case Step::head_into_sink:
      model.out_of_order |= model.heads++ != 0;
      model.sink |= step == Step::head_into_sink && model.heads == 1;
      break;
    case Step::put_embedded_image:
    case Step::finish:
    case Step::stop:
      break;
  }
}

std::vector<Step> steps_of(std::uint16_t code) {
  std::vector<Step> steps;
  for (int slot = 0; slot < kStepSlots; ++slot) {
    const auto step = static_cast<Step>((code >> (3 * slot)) & 7);
    if (step == Step::stop) break;
    steps.push_back(step);
  }
  return steps;
}

// Two quarter turns at once, which no PES version asks for (one for
// versions 1 and 4, three for version 55), against the plain turn made
// twice: the same image, or the refusal of the first turn that refuses.
const char* check_two_turns(ByteSpan pec) {
  const auto image = PecView::of(pec);
  if (!image) return nullptr;
  Memory& memory = system::heap_memory();
  TurnedImage at_once;
  const Refusal refusal = rotate_quarter_turns(*image, 2, memory, at_once);
  TurnedImage first;
  Refusal plain = rotate_quarter_turn(*image, memory, first);
  TurnedImage second;
  if (plain == Refusal::none) plain = rotate_quarter_turn(*PecView::of(first.bytes.bytes()), memory, second);
  if (refusal != plain) return "two turns at once refuse otherwise than the plain turn twice";
  if (refusal != Refusal::none) return nullptr;
  const ByteSpan ours = at_once.bytes.bytes();
  const ByteSpan theirs = second.bytes.bytes();
  if (!std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end())) {
    return "two turns at once make another image than the plain turn twice";
  }
  return at_once.input_stitches == first.input_stitches ? nullptr : "two turns count the input's stitches otherwise";
}

// The sewn lines that the front ends draw of a converted design's image:
// the walk and the bounds alone agree, a line's both ends lie within the
// bounds, the color blocks come in order, and each block of the color
// table has the header's color index.
class CheckingVisitor final : public SewnLineVisitor {
 public:
  void stitches(std::span<const SewnStitch> stitches) override {
    for (const SewnStitch& stitch : stitches) {
      if (stitch.sews) {
        lines_.take(x_, y_);
        lines_.take(stitch.x, stitch.y);
      }
      out_of_order_ |= stitch.color_block < block_;
      block_ = stitch.color_block;
      x_ = stitch.x;
      y_ = stitch.y;
    }
  }
  const SewnLineBounds& lines() const { return lines_; }
  bool out_of_order() const { return out_of_order_; }

 private:
  SewnLineBounds lines_;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  std::int32_t block_ = 0;
  bool out_of_order_ = false;
};

bool same_bounds(const SewnLineBounds& a, const SewnLineBounds& b) {
  return a.empty == b.empty && (a.empty || (a.min_x == b.min_x && a.min_y == b.min_y && a.max_x == b.max_x &&
                                            a.max_y == b.max_y));
}

const char* check_drawn_stitches(const Conversion& conversion) {
  if (conversion.refusal != Refusal::none) return nullptr;
  const ByteSpan image = conversion.file.embedded_pec_image();
  CheckingVisitor visitor;
  const auto walked = walk_sewn_lines(image, visitor);
  const auto bounds = sewn_line_bounds(image);
  if (walked.has_value() != bounds.has_value()) return "the walk and the bounds alone tell the end otherwise";
  if (!walked) return "the walk finds no end in a converted design";
  if (!same_bounds(*walked, *bounds)) return "the walk and the bounds alone give other bounds";
  if (!same_bounds(*walked, visitor.lines())) return "the bounds are not those of the lines the walk hands on";
  if (visitor.out_of_order()) return "the walk gives a color block before the one it gave last";
  for (std::size_t block = 0; block < conversion.facts.color_blocks; ++block) {
    if (design_color_index(image, block) < 0) return "a color block of the design has no color index";
  }
  return nullptr;
}

const char* check_conversion_steps(ByteSpan pec, std::string_view design_name, const std::vector<Step>& steps) {
  Memory& memory = system::heap_memory();
  const Conversion whole = convert_pec_bytes(pec, design_name, memory);
  testing::FileImageSink sink;
  std::vector<Conversion> finished;
  {
    HalvedConversion halves(pec, design_name, memory);
    const auto run = [&](Step step) {
      switch (step) {
        case Step::embedded_section: halves.make_embedded_section(); break;
        case Step::embedded_image: halves.make_embedded_image(); break;
        case Step::thumbnails: halves.make_thumbnails(); break;
        case Step::head: halves.make_head(); break;
        case Step::head_into_sink: halves.make_head(sink); break;
        case Step::put_embedded_image: halves.put_embedded_image(); break;
        case Step::finish: finished.push_back(halves.finish()); break;
        case Step::stop: break;
      }
    };
    for (const Step step : steps) run(step);
    if (finished.empty()) finished.push_back(halves.finish());
  }
  // The first finish (or the one after the steps) converts when the steps
  // before it made each half once, in order.
  StepModel before_finish;
  for (const Step step : steps) {
    if (step == Step::finish) break;
    model_step(before_finish, step);
  }
  const bool converts = !before_finish.out_of_order && before_finish.embedded == 2 && before_finish.heads == 1;
  const Conversion& first = finished.front();
  if (!converts) {
    if (first.refusal != Refusal::out_of_order) return "steps out of order were not refused as such";
    if (!holds_no_file(first.file)) return "steps out of order gave a file";
  } else {
    if (first.refusal != whole.refusal) return "the steps in order answer otherwise than the whole conversion";
    if (whole.refusal == Refusal::none) {
      const Bytes expected = bytes_of(whole.file);
      if (before_finish.sink) {
        if (sink.image() != expected) return "the sink's file is not the whole conversion's";
        if (!sink.each_byte_put_once()) return "a byte went to the sink twice, or none";
      } else if (bytes_of(first.file) != expected) {
        return "the steps in order made other bytes than the whole conversion";
      }
    } else if (!holds_no_file(first.file)) {
      return "a refused conversion gave a file";
    }
  }
  for (std::size_t i = 1; i < finished.size(); ++i) {
    if (finished[i].refusal != Refusal::out_of_order || !holds_no_file(finished[i].file)) {
      return "a second finish was not refused";
    }
  }
  // A reason concerns the output only where a PES file was on its way.
  if (concerns_output(first.refusal) && first.refusal != Refusal::none &&
      first.refusal != Refusal::output_unwritable && first.refusal != Refusal::output_replaces_input) {
    return "a conversion in memory refused for the output's sake";
  }
  return check_drawn_stitches(whole);
}

}  // namespace

std::vector<std::uint8_t> steps_input(std::string_view path, const std::vector<Step>& steps, ByteSpan pec) {
  std::uint16_t code = 0;
  for (int slot = 0; slot < kStepSlots; ++slot) {
    const auto step = slot < static_cast<int>(steps.size()) ? steps[static_cast<std::size_t>(slot)] : Step::stop;
    code = static_cast<std::uint16_t>(code | static_cast<unsigned>(step) << (3 * slot));
  }
  Bytes input(4 + path.size() + pec.size());
  input[0] = static_cast<std::uint8_t>(path.size());
  input[1] = static_cast<std::uint8_t>(path.size() >> 8);
  input[2] = static_cast<std::uint8_t>(code);
  input[3] = static_cast<std::uint8_t>(code >> 8);
  std::copy(path.begin(), path.end(), input.begin() + 4);
  std::copy(pec.begin(), pec.end(), input.begin() + 4 + static_cast<std::ptrdiff_t>(path.size()));
  return input;
}

const char* check_steps(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return nullptr;
  const std::size_t length = std::min<std::size_t>(data[0] | std::size_t{data[1]} << 8, size - 4);
  const std::uint16_t code = static_cast<std::uint16_t>(data[2] | data[3] << 8);
  const std::string path(reinterpret_cast<const char*>(data + 4), length);
  const ByteSpan pec(data + 4 + length, size - 4 - length);

  if (const char* fault = check_names(std::string_view(path))) return fault;
  // The same path as Windows gives it: each byte a UTF-16 unit, and pairs
  // of bytes as units of any value.
  std::wstring wide(path.begin(), path.end());
  for (wchar_t& unit : wide) unit = static_cast<wchar_t>(static_cast<unsigned char>(unit));
  if (const char* fault = check_names(std::wstring_view(wide))) return fault;
  std::wstring pairs;
  for (std::size_t i = 0; i + 1 < path.size(); i += 2) {
    pairs.push_back(static_cast<wchar_t>(static_cast<unsigned char>(path[i]) | static_cast<unsigned char>(path[i + 1]) << 8));
  }
  if (const char* fault = check_names(std::wstring_view(pairs))) return fault;

  const DesignName name = design_name_of_unicode_path(path);
  if (name.text().size() > DesignName::kMaxLength) return "the design name is longer than a header holds";
  if (const char* fault = check_conversion_steps(pec, name.text(), steps_of(code))) return fault;
  return check_two_turns(pec);
}

}  // namespace naldrix::fuzzing

#if defined(NALDRIX_STEPS_FUZZER)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const char* fault = naldrix::fuzzing::check_steps(data, size)) {
    std::fprintf(stderr, "steps fault: %s\n", fault);
    std::abort();
  }
  return 0;
}
#endif
