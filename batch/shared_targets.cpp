#include "batch/shared_targets.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "naldrix_names.h"
#include "system/files/folders.h"

namespace naldrix::batch {

namespace {

using system::FileIdentity;
using system::NativePath;
using system::NativePathView;

constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15u;

// A PES file by its folder (an index that Folders gives) and its name.
struct TargetKey {
  std::size_t folder = 0;
  NativePathView name;

  bool operator==(const TargetKey&) const = default;
};

std::uint64_t hash_of(const TargetKey& key) {
  return std::hash<NativePathView>{}(key.name) ^ (static_cast<std::uint64_t>(key.folder) + 1) * kMix;
}

std::uint64_t hash_of(const FileIdentity& identity) { return identity.file * kMix ^ identity.device; }

struct KeyHash {
  template <typename Key>
  std::size_t operator()(const Key& key) const {
    return static_cast<std::size_t>(hash_of(key));
  }
};

NativePathView name_of(const NativePath& path) {
  std::size_t start = path.size();
  while (start > 0 && !system::is_folder_separator(path[start - 1])) --start;
  return NativePathView(path).substr(start);
}

// The designs' folders, each known by its identity where it can be looked
// at (else by its text): one index for every name of one folder.
class Folders {
 public:
  // The index of the folder named `folder`, whose identity is `identity`.
  std::size_t index_of(const NativePath& folder, const std::optional<FileIdentity>& identity) {
    const auto known = by_text_.find(folder);
    if (known != by_text_.end()) return known->second;
    const std::size_t index =
        identity ? by_identity_.try_emplace(*identity, ignores_case_.size()).first->second : ignores_case_.size();
    if (index == ignores_case_.size()) ignores_case_.emplace_back();
    by_text_.emplace(folder, index);
    return index;
  }

  // True when the file system of the design's folder ignores letter case;
  // asked once for each folder, by the first design asked of it.
  bool ignores_case(std::size_t index, const Design& design) {
    std::optional<bool>& ignores = ignores_case_[index];
    if (!ignores) ignores = system::folder_ignores_case(folder_as_listed(design.folder), design.name);
    return *ignores;
  }

 private:
  std::unordered_map<NativePathView, std::size_t> by_text_;
  std::unordered_map<FileIdentity, std::size_t, KeyHash> by_identity_;
  std::vector<std::optional<bool>> ignores_case_;  // by index
};

// The index of each design's folder, the folders looked at on the worker
// threads: the designs come folder by folder, each folder's first one
// stands for the rest.
std::vector<std::size_t> folder_indices(const std::vector<Design>& designs, Folders& folders, WorkerThreads& workers) {
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    if (i == 0 || designs[i].folder != designs[i - 1].folder) firsts.push_back(i);
  }
  std::vector<std::optional<FileIdentity>> identities(firsts.size());
  workers.run_in_pieces(firsts.size(), 16, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) identities[k] = system::identity_of(folder_as_listed(designs[firsts[k]].folder));
  });
  std::vector<std::size_t> indices(designs.size());
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    const std::size_t index = folders.index_of(designs[firsts[k]].folder, identities[k]);
    const std::size_t end = k + 1 < firsts.size() ? firsts[k + 1] : designs.size();
    std::fill(indices.begin() + static_cast<std::ptrdiff_t>(firsts[k]), indices.begin() + static_cast<std::ptrdiff_t>(end),
              index);
  }
  return indices;
}

// Each name's PES file, by its exact name and by its name in one case, and
// the hashes of those and of its file's identity.
struct Targets {
  explicit Targets(std::size_t count)
      : exact(count), folded(count), folded_names(count), file_hashes(count), exact_hashes(count), folded_hashes(count) {}

  std::vector<TargetKey> exact;
  std::vector<TargetKey> folded;
  std::vector<NativePath> folded_names;  // that `folded` looks at
  std::vector<std::uint64_t> file_hashes;
  std::vector<std::uint64_t> exact_hashes;
  std::vector<std::uint64_t> folded_hashes;
};

void yield(Design& design, Yield why, const Design& other) {
  design.yield = why;
  design.yields_to = other.input;
}

// A name that may write its PES file: a file, not named *.pes (whose PES
// file would be itself). Any other is refused or unreadable whatever the
// rest, and takes no PES file from another.
bool may_write(const Design& design) {
  return design.kind == system::PathKind::file && !names_pes_file(design.input);
}

// Marks each of `names` whose key another of them shares, or whose key's
// hash (in `hashes`, by name) another's does: more names marked only means
// more names weighed. The hashes go into a table twice as large as the
// names, each slot the first name of its hash.
void mark_shared(const std::vector<std::size_t>& names, const std::vector<std::uint64_t>& hashes,
                 std::vector<bool>& marked) {
  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  const std::size_t size = std::bit_ceil(2 * names.size() + 1);
  std::vector<std::pair<std::uint64_t, std::size_t>> slots(size, {0, kFree});
  for (const std::size_t name : names) {
    const std::uint64_t hash = hashes[name];
    std::size_t slot = static_cast<std::size_t>(hash) & (size - 1);
    while (slots[slot].second != kFree && slots[slot].first != hash) slot = (slot + 1) & (size - 1);
    if (slots[slot].second == kFree) {
      slots[slot] = {hash, name};
    } else {
      marked[name] = true;
      marked[slots[slot].second] = true;
    }
  }
}

// The PES files taken so far, by exact name and by the name in one case.
class TakenTargets {
 public:
  TakenTargets(const std::vector<Design>& designs, const Targets& targets, Folders& folders)
      : designs_(designs), targets_(targets), folders_(folders) {}

  // The name whose design took the PES file of name `index`, if one did.
  std::optional<std::size_t> taker_of(std::size_t index) {
    if (const auto exact = exact_.find(targets_.exact[index]); exact != exact_.end()) return exact->second;
    const auto folded = folded_.find(targets_.folded[index]);
    if (folded != folded_.end() && folders_.ignores_case(targets_.folded[folded->second].folder, designs_[folded->second])) {
      return folded->second;
    }
    return std::nullopt;
  }

  void take(std::size_t index) {
    exact_.emplace(targets_.exact[index], index);
    folded_.emplace(targets_.folded[index], index);
  }

 private:
  const std::vector<Design>& designs_;
  const Targets& targets_;
  Folders& folders_;
  std::unordered_map<TargetKey, std::size_t, KeyHash> exact_;
  std::unordered_map<TargetKey, std::size_t, KeyHash> folded_;
};

}  // namespace

void settle_shared_targets(std::vector<Design>& designs, WorkerThreads& workers) {
  Folders folders;
  const std::vector<std::size_t> folder_of = folder_indices(designs, folders, workers);
  Targets targets(designs.size());
  std::vector<char> writes(designs.size(), 0);
  workers.run_in_pieces(designs.size(), 256, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      if (!may_write(designs[i])) continue;
      writes[i] = 1;
      const NativePathView name = name_of(designs[i].output);
      targets.folded_names[i] = system::case_folded(name);
      targets.exact[i] = {folder_of[i], name};
      targets.folded[i] = {folder_of[i], targets.folded_names[i]};
      targets.file_hashes[i] = hash_of(designs[i].identity);
      targets.exact_hashes[i] = hash_of(targets.exact[i]);
      targets.folded_hashes[i] = hash_of(targets.folded[i]);
    }
  });
  std::vector<std::size_t> writing;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    if (writes[i] != 0) writing.push_back(i);
  }

  // Only the names that share a file or a PES file's name (in any case)
  // with another can yield or be dropped; every other takes its own.
  std::vector<bool> shared(designs.size(), false);
  mark_shared(writing, targets.file_hashes, shared);
  mark_shared(writing, targets.exact_hashes, shared);
  mark_shared(writing, targets.folded_hashes, shared);

  // Those in the fixed order: by the bytes of their paths.
  std::vector<std::size_t> by_path;
  for (const std::size_t i : writing) {
    if (shared[i]) by_path.push_back(i);
  }
  std::stable_sort(by_path.begin(), by_path.end(),
                   [&designs](std::size_t a, std::size_t b) { return designs[a].input < designs[b].input; });

  // The names of one file form one design, taken in the order of its first
  // name. A name written twice (AA and ./AA: one file, one PES file) is one
  // name.
  std::vector<bool> dropped(designs.size(), false);
  std::vector<std::vector<std::size_t>> groups;
  std::unordered_map<FileIdentity, std::size_t, KeyHash> group_of_file;
  for (const std::size_t i : by_path) {
    const auto [group, inserted] = group_of_file.emplace(designs[i].identity, groups.size());
    if (inserted) {
      groups.push_back({i});
      continue;
    }
    std::vector<std::size_t>& names = groups[group->second];
    const bool repeated = std::any_of(names.begin(), names.end(),
                                      [&](std::size_t name) { return targets.exact[name] == targets.exact[i]; });
    if (repeated) {
      dropped[i] = true;
    } else {
      names.push_back(i);
    }
  }

  // Each design is converted under the first of its names whose PES file no
  // design before it took; the others yield to that name. A design whose
  // every PES file is taken yields, name by name, to the design that took it.
  TakenTargets taken(designs, targets, folders);
  for (const std::vector<std::size_t>& names : groups) {
    const auto free = std::find_if(names.begin(), names.end(),
                                   [&taken](std::size_t name) { return !taken.taker_of(name).has_value(); });
    if (free == names.end()) {
      for (const std::size_t name : names) yield(designs[name], Yield::same_pes_file, designs[*taken.taker_of(name)]);
      continue;
    }
    taken.take(*free);
    for (const std::size_t name : names) {
      if (name != *free) yield(designs[name], Yield::same_file, designs[*free]);
    }
  }

  std::size_t kept = 0;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    if (dropped[i]) continue;
    if (kept != i) designs[kept] = std::move(designs[i]);
    ++kept;
  }
  designs.resize(kept);
}

}  // namespace naldrix::batch
