// The conversion in two halves, called in every order: only each half once
// and then one finish converts; any other order is refused and reads
// nothing outside the object's state, and a file given out stays valid.

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "naldrix.h"
#include "tests/support/file_image_sink.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

enum class Call { embedded, head, finish };

// A refused conversion holds no file: no head, no image and no thumbnails
// (the trailer is an array of the file's own).
bool holds_no_file(const PesFile& file) {
  const auto parts = file.parts();
  return parts[0].empty() && parts[1].empty() && parts[2].empty() && file.embedded_pec_image().empty();
}

std::string name_of(const std::vector<Call>& calls) {
  std::string name;
  for (const Call call : calls) name += call == Call::embedded ? 'E' : call == Call::head ? 'H' : 'F';
  return name;
}

// Every sequence of the three calls of length 1 to `longest`.
std::vector<std::vector<Call>> all_call_sequences(std::size_t longest) {
  std::vector<std::vector<Call>> sequences;
  std::vector<std::vector<Call>> shorter = {{}};
  for (std::size_t length = 1; length <= longest; ++length) {
    std::vector<std::vector<Call>> longer;
    for (const std::vector<Call>& sequence : shorter) {
      for (const Call call : {Call::embedded, Call::head, Call::finish}) {
        longer.push_back(sequence);
        longer.back().push_back(call);
      }
    }
    sequences.insert(sequences.end(), longer.begin(), longer.end());
    shorter = std::move(longer);
  }
  return sequences;
}

// What each call of `calls` should do: a half is made by its first call
// before any finish; a finish converts when it is the first, with each half
// called exactly once before it.
struct ExpectedCalls {
  std::vector<bool> makes;      // by call: the half is made
  std::vector<bool> converts;   // by finish: the design's own answer, not out_of_order
};

ExpectedCalls expected_of(const std::vector<Call>& calls) {
  ExpectedCalls expected;
  int embedded = 0;
  int head = 0;
  bool finished = false;
  for (const Call call : calls) {
    const int before = call == Call::embedded ? embedded++ : call == Call::head ? head++ : -1;
    expected.makes.push_back(before == 0 && !finished);
    if (call == Call::finish) {
      expected.converts.push_back(!finished && embedded == 1 && head == 1);
      finished = true;
    }
  }
  return expected;
}

// The heap, counting the blocks asked for.
class CountingMemory final : public Memory {
 public:
  void* resize(void* block, std::size_t size) override {
    if (size != 0) ++asked_;
    return testing::heap().resize(block, size);
  }
  int asked() const { return asked_; }

 private:
  int asked_ = 0;
};

// A design that is turned, so that a file holds a turned copy of its own;
// and one that the header alone refuses.
Bytes turned_design() {
  return PecBuilder().size(1800, 1300).colors({5, 9}).jump(100, 100).stitch(30, 0).color_change(1).stitch(5, 5).build();
}
Bytes design_larger_than_every_hoop() { return PecBuilder().size(4000, 4000).stitch(3, 3).build(); }

TEST(HalvedConversion, ConvertsOnlyWithEachHalfOnceThenOneFinishInEveryOrder) {
  struct Design {
    const char* name;
    Bytes pec;
  };
  const Design designs[] = {{"turned", turned_design()}, {"larger than every hoop", design_larger_than_every_hoop()}};
  for (const Design& design : designs) {
    const ByteSpan pec(design.pec);
    const Conversion whole = convert_pec_bytes(pec, "rose", testing::heap());
    const Bytes whole_bytes = testing::bytes_of(whole.file);
    for (const std::vector<Call>& calls : all_call_sequences(5)) {
      SCOPED_TRACE(std::string(design.name) + ": " + name_of(calls));
      const ExpectedCalls expected = expected_of(calls);
      CountingMemory memory;
      std::vector<Conversion> finished;
      {
        HalvedConversion halves(pec, "rose", memory);
        for (std::size_t i = 0; i < calls.size(); ++i) {
          const int asked_before = memory.asked();
          if (calls[i] == Call::embedded) halves.make_embedded_section();
          if (calls[i] == Call::head) halves.make_head();
          if (calls[i] == Call::finish) finished.push_back(halves.finish());
          // A half called out of order takes nothing.
          if (calls[i] != Call::finish && !expected.makes[i]) {
            EXPECT_EQ(memory.asked(), asked_before) << "call " << i + 1;
          }
        }
      }
      // Read after the object has gone: a file given out holds its own
      // bytes, whatever was called after.
      ASSERT_EQ(finished.size(), expected.converts.size());
      for (std::size_t i = 0; i < finished.size(); ++i) {
        SCOPED_TRACE("finish " + std::to_string(i + 1));
        if (expected.converts[i]) {
          EXPECT_EQ(finished[i].refusal, whole.refusal);
          EXPECT_EQ(testing::bytes_of(finished[i].file), whole_bytes);
        } else {
          EXPECT_EQ(finished[i].refusal, Refusal::out_of_order);
          EXPECT_EQ(finished[i].result(), kResultFileError);
          EXPECT_TRUE(holds_no_file(finished[i].file));
        }
        EXPECT_EQ(finished[i].facts.width_01mm, whole.facts.width_01mm);
      }
    }
  }
}

// Each call runs on a thread of its own, all let go at once.
std::vector<Conversion> finish_after_calls_on_threads(HalvedConversion& halves, const std::vector<Call>& calls) {
  std::latch start(static_cast<std::ptrdiff_t>(calls.size()));
  std::vector<std::thread> threads;
  for (const Call call : calls) {
    threads.emplace_back([&halves, &start, call] {
      start.arrive_and_wait();
      if (call == Call::embedded) halves.make_embedded_section();
      if (call == Call::head) halves.make_head();
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<Conversion> finished;
  finished.push_back(halves.finish());
  finished.push_back(halves.finish());
  return finished;
}

TEST(HalvedConversion, HalvesOnTwoThreadsAtOnceMakeTheWholeAndAHalfTwiceIsRefused) {
  const Bytes design = turned_design();
  const ByteSpan pec(design);
  const Bytes expected = testing::bytes_of(convert_pec_bytes(pec, "rose", testing::heap()).file);
  ASSERT_FALSE(expected.empty());
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    {
      HalvedConversion halves(pec, "rose", testing::heap());
      const std::vector<Conversion> finished = finish_after_calls_on_threads(halves, {Call::embedded, Call::head});
      EXPECT_EQ(finished[0].refusal, Refusal::none);
      EXPECT_EQ(testing::bytes_of(finished[0].file), expected);
      EXPECT_EQ(finished[1].refusal, Refusal::out_of_order);
      EXPECT_TRUE(holds_no_file(finished[1].file));
    }
    {
      // Of two threads that make the head at once, one makes it.
      HalvedConversion halves(pec, "rose", testing::heap());
      const std::vector<Conversion> finished =
          finish_after_calls_on_threads(halves, {Call::embedded, Call::head, Call::head});
      EXPECT_EQ(finished[0].refusal, Refusal::out_of_order);
      EXPECT_TRUE(holds_no_file(finished[0].file));
    }
  }
}

// The conversion with its head passed to `sink`, the embedded section made
// on a thread beside it; with `put_image_early` the image is put as soon as
// it and the head are made, as the program does.
Conversion convert_into(const Bytes& design, FileSink& sink, bool put_image_early = true) {
  HalvedConversion halves(ByteSpan(design), "large", testing::heap());
  std::latch image_made(1);
  std::thread side([&] {
    halves.make_embedded_image();
    image_made.count_down();
    halves.make_thumbnails();
  });
  halves.make_head(sink);
  image_made.wait();
  if (put_image_early) halves.put_embedded_image();
  side.join();
  return halves.finish();
}

// Large designs whose head is passed on in several pieces, and small ones
// passed on whole.
std::vector<Bytes> designs_to_pass_on() {
  return {
      testing::large_design({PesVersion::v1, false, 300'000, 1, 21}),
      testing::large_design({PesVersion::v4, true, 300'000, 16, 22}),
      testing::large_design({PesVersion::v55, true, 300'000, 256, 23}),
      testing::large_design({PesVersion::v55, false, 200'000, 64, 24}),
      testing::rare_records_design(1900, 2900, {0x00, 0xFF}),
      turned_design(),
  };
}

TEST(HalvedConversionIntoASink, PutsEachByteOfTheFileThatItWouldHoldWholeOnce) {
  for (const Bytes& design : designs_to_pass_on()) {
    SCOPED_TRACE(design.size());
    const Conversion whole = convert_pec_bytes(ByteSpan(design), "large", testing::heap());
    ASSERT_EQ(whole.refusal, Refusal::none);
    testing::FileImageSink late;
    ASSERT_EQ(convert_into(design, late, false).refusal, Refusal::none);
    EXPECT_EQ(late.image(), testing::bytes_of(whole.file));
    testing::FileImageSink sink;
    const Conversion passed = convert_into(design, sink);
    ASSERT_EQ(passed.refusal, Refusal::none);
    EXPECT_TRUE(holds_no_file(passed.file));
    EXPECT_EQ(sink.image(), testing::bytes_of(whole.file));
    EXPECT_TRUE(sink.each_byte_put_once());
    if (sink.image().size() > 1024 * 1024) {
      EXPECT_GT(sink.puts(), 5u);  // pieces of the head went while it was made
    }
    EXPECT_EQ(passed.facts.stitch_count, whole.facts.stitch_count);
    EXPECT_EQ(passed.facts.color_blocks, whole.facts.color_blocks);
    EXPECT_EQ(passed.facts.measured_width_01mm, whole.facts.measured_width_01mm);
    EXPECT_EQ(passed.facts.measured_height_01mm, whole.facts.measured_height_01mm);
  }
}

// A design that does not convert is refused as in memory, also where the
// sink refuses too; a sink that refuses any piece of one that converts
// gives output_unwritable, also where it refuses that piece alone and takes
// the next: the embedded image put early and refused is not put again.
TEST(HalvedConversionIntoASink, RefusesAsInMemoryAndWhereTheSinkRefusesAPiece) {
  Bytes cut = testing::large_design({PesVersion::v4, false, 300'000, 16, 25});
  cut.resize(cut.size() / 2);
  const Bytes no_end = PecBuilder().size(300, 200).stitch(1, 2).stitch(3, 4).end_mark({}).build();
  for (const Bytes& design : {cut, no_end}) {
    const Refusal in_memory = convert_pec_bytes(ByteSpan(design), "large", testing::heap()).refusal;
    ASSERT_NE(in_memory, Refusal::none);
    for (const std::size_t refused_put : {0u, 1u}) {
      testing::FileImageSink sink(refused_put);
      EXPECT_EQ(convert_into(design, sink).refusal, in_memory) << design.size() << ", put " << refused_put;
    }
  }

  using Refusing = testing::FileImageSink::Refusing;
  for (const Bytes& design : {testing::large_design({PesVersion::v55, true, 300'000, 64, 26}), turned_design()}) {
    testing::FileImageSink counting;
    ASSERT_EQ(convert_into(design, counting).refusal, Refusal::none);
    for (std::size_t refused_put = 1; refused_put <= counting.puts(); ++refused_put) {
      for (const Refusing refusing : {Refusing::from_then_on, Refusing::that_one_only}) {
        testing::FileImageSink sink(refused_put, refusing);
        const Conversion conversion = convert_into(design, sink);
        const bool alone = refusing == Refusing::that_one_only;
        EXPECT_EQ(conversion.refusal, Refusal::output_unwritable)
            << design.size() << ", put " << refused_put << (alone ? " alone" : " and after");
        EXPECT_TRUE(holds_no_file(conversion.file));
      }
    }
  }
}

// The embedded section in its two steps, and the image put early, called in
// the orders a caller might: the image is put only after it and the head,
// and once; thumbnails before their image are out of order; a put at any
// other time puts nothing and leaves the image to finish.
TEST(HalvedConversionIntoASink, PutsTheImageEarlyOnlyOnceItAndTheHeadAreMade) {
  enum Step { image, thumbnails, head, put, finish };
  struct Order {
    const char* name;
    std::vector<Step> steps;
    Refusal refusal;
    bool image_put_early;
  };
  const Order orders[] = {
      {"as the program calls", {image, head, put, thumbnails, finish}, Refusal::none, true},
      {"head first", {head, image, thumbnails, put, finish}, Refusal::none, true},
      {"put before the head", {image, put, head, thumbnails, finish}, Refusal::none, false},
      {"put before the image", {head, put, image, thumbnails, finish}, Refusal::none, false},
      {"put twice", {image, head, put, put, thumbnails, finish}, Refusal::none, true},
      {"no put", {image, thumbnails, head, finish}, Refusal::none, false},
      {"put after finish", {image, thumbnails, head, finish, put}, Refusal::none, false},
      {"thumbnails before the image", {thumbnails, image, head, finish}, Refusal::out_of_order, false},
      {"the image twice", {image, image, thumbnails, head, finish}, Refusal::out_of_order, false},
  };
  const Bytes design = turned_design();
  const Bytes expected = testing::bytes_of(convert_pec_bytes(ByteSpan(design), "rose", testing::heap()).file);
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    testing::FileImageSink sink;
    HalvedConversion halves(ByteSpan(design), "rose", testing::heap());
    std::size_t puts_before_finish = 0;
    std::size_t puts_at_finish = 0;
    Conversion conversion;
    for (const Step step : order.steps) {
      switch (step) {
        case image: halves.make_embedded_image(); break;
        case thumbnails: halves.make_thumbnails(); break;
        case head: halves.make_head(sink); break;
        case put: halves.put_embedded_image(); break;
        case finish:
          puts_before_finish = sink.puts();
          conversion = halves.finish();
          puts_at_finish = sink.puts();
          break;
      }
    }
    EXPECT_EQ(conversion.refusal, order.refusal);
    // The head of this small design goes to the sink at finish, in two
    // pieces, then the image unless it went before, the thumbnails and the
    // trailer.
    EXPECT_EQ(puts_before_finish, order.image_put_early ? 1u : 0u);
    EXPECT_EQ(sink.puts(), puts_at_finish);
    if (order.refusal == Refusal::none) {
      EXPECT_EQ(sink.image(), expected);
      EXPECT_TRUE(sink.each_byte_put_once());
    }
  }
}

}  // namespace
}  // namespace naldrix
