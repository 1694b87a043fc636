/*
 * Remembers full file systems by device number: note() adds the device of a design's folder after
 * a disk-full refusal, and holds() looks up a later design's device among them.
 */
#include "batch/full_disks.h"

#include "system/files/folders.h"

namespace naldrix::batch {

std::optional<std::uint64_t> FullDisks::device_of(const Design& design) {
  const auto identity = system::identity_of(folder_as_listed(design.folder));
  if (!identity) return std::nullopt;
  return identity->device;
}

void FullDisks::note(const Design& design, Refusal refusal) {
  if (refusal != Refusal::output_disk_full) return;
  const auto device = device_of(design);
  const std::lock_guard lock(mutex_);
  // A folder that cannot be told stands for a file system of its own.
  if (device && !devices_.insert(*device).second) return;
  // Two refusals on one device leave one folder here; a folder whose device is unknown is added
  // each time.
  found_at_.push_back(folder_as_listed(design.folder));
  any_.store(true, std::memory_order_release);
}

bool FullDisks::holds(const Design& design) {
  if (!any_.load(std::memory_order_acquire)) return false;
  const auto device = device_of(design);
  const std::lock_guard lock(mutex_);
  // An unknown device counts as not full, even after note() recorded that folder.
  return device && devices_.count(*device) > 0;
}

std::vector<system::NativePath> FullDisks::found_at() const {
  const std::lock_guard lock(mutex_);
  return found_at_;
}

}  // namespace naldrix::batch
