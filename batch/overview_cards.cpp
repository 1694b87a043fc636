/*
 * Turns finished designs into one page without holding all their cards in memory. Calls go open(),
 * then finished() from the working threads, then write() once they are done, since write() takes
 * no lock. finished() appends a card to the scratch file and notes its place in kept_ under the
 * design's index; write() reads the cards back in that order.
 */
#include "batch/overview_cards.h"

#include <string>

#include "batch/overview.h"
#include "system/files/files.h"
#include "system/files/folders.h"

namespace naldrix::batch {

namespace {

// The page goes to the file in pieces of about this size.
constexpr std::size_t kPieceSize = 64 * 1024;

ByteSpan bytes_of(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

// Text gathered into pieces of kPieceSize for the writer.
class PieceBuffer {
 public:
  // Room for just under one piece held plus an addition as large as another, so adding a card
  // seldom reallocates.
  explicit PieceBuffer(const system::PieceWriter& write) : write_(write) { text_.reserve(2 * kPieceSize); }

  bool add(std::string_view text) {
    text_ += text;
    // With 65,000 bytes held, a card of 2,000 makes 67,000, past 65,536, and all of it goes out as
    // one piece.
    return text_.size() < kPieceSize || flush();
  }

  bool flush() {
    const bool written = text_.empty() || write_(bytes_of(text_));
    text_.clear();
    return written;
  }

 private:
  const system::PieceWriter& write_;
  std::string text_;
};

}  // namespace

OverviewCards::OverviewCards(const Texts& texts, const std::vector<Design>& designs, bool dry_run,
                             const system::NativePath& page, std::optional<HoopSize> machine_hoop)
    : texts_(texts), designs_(designs), dry_run_(dry_run), machine_hoop_(machine_hoop), page_(page),
      absolute_page_(system::absolute_path(page)), kept_(designs.size()) {}

bool OverviewCards::open() {
  open_ = scratch_.open(absolute_page_);
  return open_;
}

void OverviewCards::finished(const Design& design, const DesignResult& result) {
  // Made before the lock is taken, so threads wait for each other only while appending.
  const std::string card = overview_card(texts_, design, result, dry_run_, absolute_page_, machine_hoop_);
  // The index comes from the address, so `design` must be an element of designs_ itself, not a
  // copy.
  const std::size_t index = static_cast<std::size_t>(&design - designs_.data());
  const std::lock_guard lock(mutex_);
  Kept& kept = kept_[index];
  if (!open_ || !scratch_.append(bytes_of(card), kept.offset)) {
    // Never reset: one lost card makes write() refuse the whole page.
    lost_ = true;
    return;
  }
  kept.size = static_cast<std::uint32_t>(card.size());
  kept.made = true;
}

Refusal OverviewCards::write(const RunReport& report) {
  if (!open_ || lost_) return Refusal::output_unwritable;
  const std::string head = overview_head(texts_, report);
  const system::FileContent page = [&](const system::PieceWriter& write) {
    PieceBuffer out(write);
    if (!out.add(head)) return false;
    std::string card;
    for (std::size_t i = 0; i < designs_.size(); ++i) {
      // The designs are sorted by folder: a folder's section begins with its first.
      if (i == 0 || designs_[i].folder != designs_[i - 1].folder) {
        if (i > 0 && !out.add(kOverviewSectionEnd)) return false;
        if (!out.add(overview_section(designs_[i].folder))) return false;
      }
      const Kept& kept = kept_[i];
      if (kept.made) {
        card.resize(kept.size);
        if (!scratch_.read(kept.offset, {reinterpret_cast<std::uint8_t*>(card.data()), card.size()})) return false;
      } else {
        card = overview_card(texts_, designs_[i], report.results[i], dry_run_, absolute_page_, machine_hoop_);
      }
      if (!out.add(card)) return false;
    }
    if (!designs_.empty() && !out.add(kOverviewSectionEnd)) return false;
    // The flush sends what is left below kPieceSize; without it the page would lose its end.
    return out.add(kOverviewEnd) && out.flush();
  };
  return system::write_file_replacing(page_, page, input_identities(report.collection));
}

}  // namespace naldrix::batch
