// Times the conversion in memory and its stages on the large generated
// designs. Each benchmark reports the input's bytes per second and the
// stitch records per second. Run it with --benchmark_filter=REGEX to pick
// some; the designs are generated once, before the first timing of each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include "pec/pec_image.h"
#include "pec/pec_stitch.h"
#include "pec/stitch_walk.h"
#include "pec/quarter_turn.h"
#include "naldrix.h"
#include "pes/csewseg_body.h"
#include "pes/pes_version.h"
#include "pes/thread_list.h"
#include "tests/support/large_design.h"
#include "tests/support/test_memory.h"
#include "machine_previews/thumbnail_renderer.h"
#include "tests/reference/plain_walk.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::LargeDesignShape;

const Bytes& design_of(const LargeDesignShape& shape) {
  static std::map<std::string, Bytes> designs;
  const std::string name = testing::large_design_name(shape);
  auto found = designs.find(name);
  if (found == designs.end()) found = designs.emplace(name, testing::large_design(shape)).first;
  return found->second;
}

void report_rates(benchmark::State& state, const LargeDesignShape& shape, std::size_t input_size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input_size));
  state.counters["stitches"] = benchmark::Counter(static_cast<double>(shape.stitches),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// The whole conversion as the program does it, output buffer included.
void convert_design(benchmark::State& state, LargeDesignShape shape) {
  const Bytes& pec = design_of(shape);
  for (auto _ : state) {
    const Conversion conversion = convert_pec_bytes(pec, "design", testing::heap());
    if (conversion.refusal != Refusal::none) state.SkipWithError("the design was not converted");
    benchmark::DoNotOptimize(conversion.file.parts()[0].data());
  }
  report_rates(state, shape, pec.size());
}

// The CSewSeg walk over the whole stream, into a buffer that the first
// walk has filled, so that the walk is timed without the page faults.
void walk_csewseg(benchmark::State& state, LargeDesignShape shape) {
  const Bytes& pec = design_of(shape);
  const PecView image = *PecView::of(pec);
  const PesVersion version = *choose_pes_version(image.width_01mm(), image.height_01mm());
  const DistinctColors colors = collect_distinct_colors(image);
  OutputBuffer pes(testing::heap(), 4 * pec.size());
  const PecBytes stream_bytes(ByteSpan(pec).first(std::min(image.thumbnail_start(), pec.size())));
  for (auto _ : state) {
    pes.seek(0);
    append_u16(pes, 0);  // the block count field
    CSewSegWalk walk;
    if (write_csewseg_body(image, stream_bytes, version, colors, 0, pes, walk) != Refusal::none) {
      state.SkipWithError("the walk failed");
    }
    benchmark::DoNotOptimize(pes.bytes().data());
  }
  report_rates(state, shape, pec.size());
}

// The walk that finds the end mark, which the conversion checks first.
void find_end(benchmark::State& state, LargeDesignShape shape) {
  const Bytes& pec = design_of(shape);
  for (auto _ : state) {
    const auto end = find_stream_end(PecBytes(ByteSpan(pec)));
    if (!end) state.SkipWithError("no end mark");
    benchmark::DoNotOptimize(end);
  }
  report_rates(state, shape, pec.size());
}

// The quarter turns of a turned design: one for versions 1 and 4, three
// for version 55.
void turn_quarters(benchmark::State& state, LargeDesignShape shape) {
  const Bytes& pec = design_of(shape);
  const PecView image = *PecView::of(pec);
  const int turns = quarter_turns_of(shape.version);
  for (auto _ : state) {
    TurnedImage turned;
    if (rotate_quarter_turns(image, turns, testing::heap(), turned) != Refusal::none) {
      state.SkipWithError("the turn failed");
    }
    benchmark::DoNotOptimize(turned.bytes.data());
  }
  report_rates(state, shape, pec.size());
}

// The thumbnails of the whole design and of every color block.
void draw_thumbnails(benchmark::State& state, LargeDesignShape shape) {
  const Bytes& pec = design_of(shape);
  const PecView image = *PecView::of(pec);
  Bytes pictures((shape.color_blocks + 1) * kThumbnailBytes);
  for (auto _ : state) {
    ThumbnailPass pass;
    if (render_thumbnails(pictures.data(), kThumbnailFrameTemplate, image, shape.color_blocks, testing::heap(),
                          pass) != Refusal::none) {
      state.SkipWithError("the thumbnails failed");
    }
    benchmark::DoNotOptimize(pictures.data());
  }
  report_rates(state, shape, pec.size());
}

template <typename Function>
void register_on(const char* stage, Function function, const LargeDesignShape& shape) {
  std::string name = std::string(stage) + "/" + testing::large_design_name(shape);
  name.resize(name.size() - 4);  // without ".pec"
  benchmark::RegisterBenchmark(name.c_str(), function, shape)->Unit(benchmark::kMillisecond);
}

void register_benchmarks() {
  for (const LargeDesignShape& shape : testing::large_design_matrix()) {
    register_on("convert", convert_design, shape);
  }
  constexpr PesVersion kVersions[] = {PesVersion::v1, PesVersion::v4, PesVersion::v55};
  for (const std::size_t blocks : {std::size_t{1}, std::size_t{64}, std::size_t{256}}) {
    for (const PesVersion version : kVersions) {
      register_on("csewseg", walk_csewseg, {version, false, 1'000'000, blocks, 1});
    }
    register_on("stream_end", find_end, {PesVersion::v55, false, 1'000'000, blocks, 1});
    register_on("quarter_turns", turn_quarters, {PesVersion::v1, true, 1'000'000, blocks, 1});
    register_on("quarter_turns", turn_quarters, {PesVersion::v55, true, 1'000'000, blocks, 1});
    register_on("thumbnails", draw_thumbnails, {PesVersion::v55, false, 1'000'000, blocks, 1});
  }
}

}  // namespace
}  // namespace naldrix

int main(int argc, char** argv) {
  naldrix::register_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
