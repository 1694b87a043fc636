#pragma once

// The overview page made as the designs are done, so that it is never held
// whole: each design's card is made on the thread that converted it, as it
// finishes, and kept in a scratch file beside the page; at the end the
// page is written from them in the collection's order, through the same
// safe write as every new file (whole or not at all, never over an input).

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "batch/summary.h"
#include "batch/texts.h"
#include "batch/work_queue.h"
#include "system/paths/native_path.h"
#include "system/files/scratch_file.h"

namespace naldrix::batch {

class OverviewCards final : public WorkObserver {
 public:
  // `page` is where the page will be written, as given; `machine_hoop` the
  // machine's largest hoop, where given.
  OverviewCards(const Texts& texts, const std::vector<Design>& designs, bool dry_run, const system::NativePath& page,
                std::optional<HoopSize> machine_hoop);

  // Makes the scratch file beside the page: false where it cannot be had.
  bool open();

  void finished(const Design& design, const DesignResult& result) override;
  void tick() override {}

  // Writes the page, a card for every design: those not done while the run
  // worked (not started) are made now. output_unwritable also where a card
  // could not be kept.
  Refusal write(const RunReport& report);

 private:
  struct Kept {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    bool made = false;
  };

  const Texts& texts_;
  const std::vector<Design>& designs_;
  const bool dry_run_;
  const std::optional<HoopSize> machine_hoop_;
  const system::NativePath page_;
  const system::NativePath absolute_page_;
  system::ScratchFile scratch_;
  std::mutex mutex_;
  std::vector<Kept> kept_;  // by the designs' indices
  bool open_ = false;
  bool lost_ = false;  // a card could not be kept
};

}  // namespace naldrix::batch
