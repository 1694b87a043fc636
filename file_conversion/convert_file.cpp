#include "file_conversion/convert_file.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "system/files/files.h"
#include "system/memory/heap_memory.h"
#include "system/processes/thread_placement.h"

namespace naldrix::file_conversion {

namespace {

// From this size on a design converts sooner with its embedded section
// made on a thread of its own, beside the head (which goes to the file as
// it is made); a smaller one converts in less time than a thread takes to
// start.
constexpr std::size_t kTwoThreadMinimumSize = 128 * 1024;

// The file's pieces, as the conversion puts them, into the new file.
class NewFileSink final : public FileSink {
 public:
  explicit NewFileSink(const system::PieceWriter& write) : write_(write) {}
  bool put(std::uint64_t offset, ByteSpan piece) override { return write_.at(offset, piece); }

 private:
  const system::PieceWriter& write_;
};

// A sink that keeps nothing, for a conversion made only for its answer.
class NoFileSink final : public FileSink {
 public:
  bool put(std::uint64_t, ByteSpan) override { return true; }
};

// Told once, by one thread, to another that waits for it. Not std::latch:
// the C++ library's MinGW build waits on a latch by reading its count and
// only then taking the lock that its count-down never takes, so a
// count-down between the two is missed and the wait never ends.
class Signal {
 public:
  void tell() {
    {
      const std::lock_guard lock(mutex_);
      told_ = true;
    }
    told_changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    told_changed_.wait(lock, [this] { return told_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable told_changed_;
  bool told_ = false;
};

// The conversion, its two halves side by side; the head, and then the whole
// file, go to `sink` where one is given, the embedded image as soon as it
// and the head are made, while the thumbnails are still drawn. Should the
// thread not have begun its half by the time the head is made, or not start
// at all, the half is made here: it runs once either way.
Conversion convert_in_halves(ByteSpan pec, std::string_view design_name, Memory& memory, FileSink* sink) {
  HalvedConversion halves(pec, design_name, memory);
  std::atomic<bool> embedded_taken{false};
  Signal image_made;
  const auto make_embedded_section_beside = [&] {
    if (embedded_taken.exchange(true)) return;
    halves.make_embedded_image();
    image_made.tell();
    halves.make_thumbnails();
  };
  std::thread side;
  try {
    side = std::thread(make_embedded_section_beside);
    system::place_beside_caller(side);
  } catch (const std::system_error&) {
    // No thread to be had: both halves here.
  }
  if (sink != nullptr) {
    halves.make_head(*sink);
  } else {
    halves.make_head();
  }
  if (!embedded_taken.exchange(true)) {
    halves.make_embedded_section();
  } else if (sink != nullptr) {
    image_made.wait();
    halves.put_embedded_image();
  }
  if (side.joinable()) side.join();
  return halves.finish();
}

Conversion convert_bytes(ByteSpan pec, std::string_view design_name, Memory& memory) {
  if (pec.size() < kTwoThreadMinimumSize) return convert_pec_bytes(pec, design_name, memory);
  return convert_in_halves(pec, design_name, memory, nullptr);
}

// A large design written as it is made: its head goes to the new file
// while the embedded section is made beside it, and the file is never held
// whole. The new file takes its name only when the conversion succeeds.
FileConversion convert_into_file(ByteSpan pec, const system::NativePath& input, const system::NativePath& output,
                                 const system::FileIdentity& identity) {
  const DesignName name = design_name_of(input);
  std::optional<Conversion> conversion;
  const system::FileContent content = [&](const system::PieceWriter& write) {
    NewFileSink sink(write);
    conversion = convert_in_halves(pec, name.text(), system::heap_memory(), &sink);
    return conversion->refusal == Refusal::none;
  };
  const Refusal written = system::write_file_replacing(output, content, {&identity, 1});
  if (!conversion) {
    // The target was refused before a byte was made: a design that does
    // not convert is told as such first, as when it is held whole. It is
    // converted as it would go to the file, in no more memory.
    NoFileSink nowhere;
    conversion = convert_in_halves(pec, name.text(), system::heap_memory(), &nowhere);
  }
  // A piece that the new file did not take is the conversion's
  // output_unwritable; the file layer knows why.
  const bool not_taken = conversion->refusal == Refusal::output_unwritable && written != Refusal::none;
  return {conversion->refusal != Refusal::none && !not_taken ? conversion->refusal : written, conversion->facts};
}

}  // namespace

Refusal read_pec_file(const system::NativePath& input, OwnedBytes& pec, system::FileIdentity& identity) {
  if (names_pes_file(input)) return Refusal::output_replaces_input;
  return system::read_whole_file(input, kMaxPecFileSize, system::heap_memory(), pec, identity);
}

DesignName design_name_of(const system::NativePath& input) {
  if (const auto ansi = system::ansi_design_name(input)) return *ansi;
  return design_name_of_unicode_path(system::utf8_text(input));
}

Conversion convert_read_file(ByteSpan pec, const system::NativePath& input) {
  const DesignName name = design_name_of(input);
  return convert_bytes(pec, name.text(), system::heap_memory());
}

FileConversion convert_pec_file(const system::NativePath& input, const system::NativePath& output) {
  FileConversion result;
  OwnedBytes pec;
  system::FileIdentity identity;
  result.refusal = read_pec_file(input, pec, identity);
  if (result.refusal != Refusal::none) return result;
  if (pec.size() >= kTwoThreadMinimumSize) return convert_into_file(pec.bytes(), input, output, identity);
  const Conversion conversion = convert_read_file(pec.bytes(), input);
  result.facts = conversion.facts;
  result.refusal = conversion.refusal;
  if (result.refusal != Refusal::none) return result;
  result.refusal = system::write_file_replacing(output, conversion.file.parts(), {&identity, 1});
  return result;
}

}  // namespace naldrix::file_conversion
