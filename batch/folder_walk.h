#pragma once

// The folders under a folder given, listed on the run's threads at once: the
// listings and the looks at each design's size and identity are most of a
// search's time, and they are the system's, one folder apart from the
// next. A large folder's entries are looked at in pieces on several
// threads, so that a flat collection of thousands of files spreads too.

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "batch/worker_threads.h"
#include "system/files/folders.h"
#include "system/paths/native_path.h"

namespace naldrix::batch {

// The most entries of one folder looked at as one piece of work.
inline constexpr std::size_t kEntriesLookedAtOnce = 128;

// Lists `root` and every folder below it (not through a link), each once
// (by its path, also over several walks: `searched` holds the folders
// listed so far), on the worker threads. The entries whose names
// `looked_at` takes are looked at, in pieces, the others only told from
// folders. `prepare(folder, entries)` runs once a folder is listed (its
// entries named, none looked at yet) and returns what its pieces share;
// `visit(folder, readable, prepared, piece)` runs for each piece once it
// is looked at (at least one piece a folder, maybe empty), at the same
// time as on others, and returns what it made of the piece. The findings
// come one a piece, in no particular order; a folder that cannot be read
// whole comes as one piece without entries.
template <typename Findings, typename Prepare, typename Visit>
std::vector<Findings> walk_folders(const system::NativePath& root, WorkerThreads& workers, system::NameTest looked_at,
                                   const Prepare& prepare, const Visit& visit,
                                   std::set<system::NativePath>& searched) {
  using Prepared = std::invoke_result_t<const Prepare&, const system::NativePath&,
                                        const std::vector<system::FolderEntry>&>;
  struct Folder {
    system::NativePath path;
    bool readable = false;
    std::vector<system::FolderEntry> entries;  // those to look at first
    std::size_t looked_at = 0;                 // how many
    std::optional<Prepared> prepared;
  };
  // A folder to list, or a piece of a listed folder's entries to look at.
  struct Task {
    system::NativePath to_list;
    std::shared_ptr<Folder> folder;
    std::size_t begin = 0;
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Task> pending = {{root, nullptr, 0}};
  std::size_t running = 0;  // tasks under way, which may give more
  std::vector<Findings> found;

  const auto take = [&](Task& task) {
    std::unique_lock lock(mutex);
    for (;;) {
      while (!pending.empty()) {
        task = std::move(pending.back());
        pending.pop_back();
        if (task.folder || searched.insert(task.to_list).second) {
          ++running;
          return true;
        }
      }
      // Nothing left: the threads that wait are told so too (the last task
      // may have been one of a folder listed already, whose taking woke
      // none of them).
      if (running == 0) {
        changed.notify_all();
        return false;
      }
      changed.wait(lock);
    }
  };
  // A thread that waits is woken for each task given, and all of them
  // once none is left nor under way.
  const auto give = [&](std::vector<Task>& more) {
    {
      const std::lock_guard lock(mutex);
      for (Task& task : more) pending.push_back(std::move(task));
    }
    for (std::size_t i = 0; i < more.size(); ++i) changed.notify_one();
  };
  // Looks at one piece (the first, the listing did) and hands it to the visit.
  const auto look = [&](Folder& folder, std::size_t begin) {
    const std::size_t end = std::min(begin + kEntriesLookedAtOnce, folder.looked_at);
    const std::span<system::FolderEntry> piece = std::span(folder.entries).subspan(begin, end - begin);
    if (begin > 0) system::look_at_entries(folder.path, piece);
    Findings findings = visit(folder.path, folder.readable, *folder.prepared,
                              std::span<const system::FolderEntry>(piece.data(), piece.size()));
    const std::lock_guard lock(mutex);
    found.push_back(std::move(findings));
    if (--running == 0 && pending.empty()) changed.notify_all();
  };
  const auto list = [&](system::NativePath path) {
    auto folder = std::make_shared<Folder>();
    folder->path = std::move(path);
    // The first piece looked at as the folder is listed, the rest named.
    folder->readable = system::list_folder(folder->path, folder->entries, looked_at, kEntriesLookedAtOnce);
    // A folder that cannot be read whole is taken as none of its entries.
    if (!folder->readable) folder->entries.clear();
    // The entries to look at first, in pieces, the first one looked at.
    const auto rest = std::stable_partition(folder->entries.begin(), folder->entries.end(),
                                            [&](const system::FolderEntry& entry) { return looked_at(entry.name); });
    folder->looked_at = static_cast<std::size_t>(rest - folder->entries.begin());
    folder->prepared.emplace(prepare(folder->path, folder->entries));
    // The pieces but the first for other threads, and the subfolders on
    // top, to be listed first: they give more work.
    std::vector<Task> more;
    for (std::size_t begin = kEntriesLookedAtOnce; begin < folder->looked_at; begin += kEntriesLookedAtOnce) {
      more.push_back({{}, folder, begin});
    }
    for (const system::FolderEntry& entry : folder->entries) {
      if (entry.kind == system::PathKind::folder) more.push_back({system::joined_path(folder->path, entry.name), nullptr, 0});
    }
    give(more);
    look(*folder, 0);
  };

  workers.run([&] {
    Task task;
    while (take(task)) {
      if (task.folder) {
        look(*task.folder, task.begin);
      } else {
        list(std::move(task.to_list));
      }
    }
  });
  return found;
}

}  // namespace naldrix::batch
