#pragma once

// The folders under a folder given, listed on several threads at once: the
// listing and the look at each PEC file's size and identity are most of a
// search's time, and they are the system's, one folder apart from the
// next.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "system/files/folders.h"
#include "system/paths/native_path.h"

namespace naldrix::batch {

// Lists `root` and every folder below it that the visits name, each once
// (by its path, also over several walks: `searched` holds the folders
// listed so far), on up to `threads` threads (at least the caller's own),
// the entries looked at as `looked_at` asks. `visit(folder, readable,
// entries, subfolders)` runs on the thread that listed the folder, at the
// same time as on others: it adds the subfolders to walk and returns what
// it made of the folder. The findings come in no particular order.
template <typename Findings, typename Visit>
std::vector<Findings> walk_folders(const system::NativePath& root, unsigned threads, system::NameTest looked_at,
                                   const Visit& visit, std::set<system::NativePath>& searched) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<system::NativePath> pending = {root};
  std::size_t listing = 0;  // folders being listed, which may name more
  std::vector<Findings> found;

  // The next folder not listed yet; false once none is left and none is
  // being listed.
  const auto take = [&](system::NativePath& folder) {
    std::unique_lock lock(mutex);
    for (;;) {
      while (!pending.empty()) {
        folder = std::move(pending.back());
        pending.pop_back();
        if (searched.insert(folder).second) {
          ++listing;
          return true;
        }
      }
      if (listing == 0) return false;
      changed.wait(lock);
    }
  };
  const auto work = [&] {
    system::NativePath folder;
    while (take(folder)) {
      std::vector<system::FolderEntry> entries;
      const bool readable = system::list_folder(folder, entries, looked_at);
      std::vector<system::NativePath> subfolders;
      Findings findings = visit(folder, readable, entries, subfolders);
      const std::lock_guard lock(mutex);
      for (system::NativePath& subfolder : subfolders) pending.push_back(std::move(subfolder));
      found.push_back(std::move(findings));
      --listing;
      changed.notify_all();
    }
  };

  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < std::max(threads, 1u); ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads, or this one alone
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  return found;
}

}  // namespace naldrix::batch
