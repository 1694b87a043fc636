// The plain twin of the batch program's rule for names that would make one
// PES file or one design twice (batch/shared_targets.h): every name in the
// order of its path, looked up in ordered maps by its folder and name. The
// tests hold the program's rule, which sorts and weighs only the names that
// share a file or a PES file's name, to it.

#include "tests/reference/plain_shared_targets.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "naldrix_names.h"
#include "system/files/folders.h"

namespace naldrix::batch {

namespace {

using system::FileIdentity;
using system::NativePath;

// A PES file by its folder, known by identity where it can be looked at
// (else by its text), and its name.
struct TargetKey {
  bool folder_known = false;
  FileIdentity folder;
  NativePath folder_text;
  NativePath name;

  auto operator<=>(const TargetKey&) const = default;
};

NativePath name_of(const NativePath& path) {
  std::size_t start = path.size();
  while (start > 0 && !system::is_folder_separator(path[start - 1])) --start;
  return path.substr(start);
}

class Targets {
 public:
  explicit Targets(const std::vector<Design>& designs) : designs_(designs) {}

  TargetKey key_of(std::size_t index, bool folded) {
    const Design& design = designs_[index];
    TargetKey key;
    const std::optional<FileIdentity>& folder = folder_identity(design.folder);
    key.folder_known = folder.has_value();
    if (folder) {
      key.folder = *folder;
    } else {
      key.folder_text = design.folder;
    }
    key.name = name_of(design.output);
    if (folded) key.name = system::case_folded(key.name);
    return key;
  }

  // True when the file system of the design's folder ignores letter case.
  bool folder_ignores_case(std::size_t index) {
    const Design& design = designs_[index];
    const TargetKey folder = key_of(index, false);
    const auto known = ignores_case_.find({folder.folder_known, folder.folder, folder.folder_text, {}});
    if (known != ignores_case_.end()) return known->second;
    const bool ignores = system::folder_ignores_case(folder_path(design.folder), design.name);
    ignores_case_[{folder.folder_known, folder.folder, folder.folder_text, {}}] = ignores;
    return ignores;
  }

 private:
  static NativePath folder_path(const NativePath& folder) { return folder.empty() ? NativePath(1, '.') : folder; }

  const std::optional<FileIdentity>& folder_identity(const NativePath& folder) {
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    return folders_[folder] = system::identity_of(folder_path(folder));
  }

  const std::vector<Design>& designs_;
  std::map<NativePath, std::optional<FileIdentity>> folders_;
  std::map<TargetKey, bool> ignores_case_;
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

// The PES files taken so far, by exact name and by the name in one case.
class TakenTargets {
 public:
  explicit TakenTargets(Targets& targets) : targets_(targets) {}

  // The name whose design took the PES file of name `index`, if one did.
  std::optional<std::size_t> taker_of(std::size_t index) {
    if (const auto exact = exact_.find(targets_.key_of(index, false)); exact != exact_.end()) return exact->second;
    const auto folded = folded_.find(targets_.key_of(index, true));
    if (folded != folded_.end() && targets_.folder_ignores_case(folded->second)) return folded->second;
    return std::nullopt;
  }

  void take(std::size_t index) {
    exact_.emplace(targets_.key_of(index, false), index);
    folded_.emplace(targets_.key_of(index, true), index);
  }

 private:
  Targets& targets_;
  std::map<TargetKey, std::size_t> exact_;
  std::map<TargetKey, std::size_t> folded_;
};

}  // namespace

void settle_shared_targets_plain(std::vector<Design>& designs) {
  Targets targets(designs);
  std::vector<bool> dropped(designs.size(), false);

  // Every name in the fixed order: by the bytes of its path.
  std::vector<std::size_t> by_path(designs.size());
  for (std::size_t i = 0; i < designs.size(); ++i) by_path[i] = i;
  std::stable_sort(by_path.begin(), by_path.end(),
                   [&designs](std::size_t a, std::size_t b) { return designs[a].input < designs[b].input; });

  // The names of one file form one design, taken in the order of its first
  // name. A name written twice (AA and ./AA: one file, one PES file) is one
  // name.
  std::vector<std::vector<std::size_t>> groups;
  std::map<FileIdentity, std::size_t> group_of_file;
  for (const std::size_t i : by_path) {
    if (!may_write(designs[i])) continue;
    const auto [group, inserted] = group_of_file.emplace(designs[i].identity, groups.size());
    if (inserted) {
      groups.push_back({i});
      continue;
    }
    std::vector<std::size_t>& names = groups[group->second];
    const bool repeated = std::any_of(names.begin(), names.end(), [&](std::size_t name) {
      return targets.key_of(name, false) == targets.key_of(i, false);
    });
    if (repeated) {
      dropped[i] = true;
    } else {
      names.push_back(i);
    }
  }

  // Each design is converted under the first of its names whose PES file no
  // design before it took; the others yield to that name. A design whose
  // every PES file is taken yields, name by name, to the design that took it.
  TakenTargets taken(targets);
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
