#include "batch/shared_targets.h"

#include <map>
#include <optional>
#include <tuple>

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

}  // namespace

void settle_shared_targets(std::vector<Design>& designs) {
  Targets targets(designs);
  std::vector<bool> dropped(designs.size(), false);

  // The same input file under two names.
  std::map<FileIdentity, std::size_t> first_of_input;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    if (designs[i].kind != system::PathKind::file) continue;
    const auto [first, inserted] = first_of_input.emplace(designs[i].identity, i);
    if (inserted) continue;
    if (targets.key_of(i, false) == targets.key_of(first->second, false)) {
      dropped[i] = true;
    } else {
      yield(designs[i], Yield::same_file, designs[first->second]);
    }
  }

  // One PES file for two inputs: by its exact name, then where the folder
  // ignores letter case by the name in one case.
  for (const bool folded : {false, true}) {
    std::map<TargetKey, std::size_t> first_of_target;
    for (std::size_t i = 0; i < designs.size(); ++i) {
      if (dropped[i] || designs[i].yield != Yield::none) continue;
      const auto [first, inserted] = first_of_target.emplace(targets.key_of(i, folded), i);
      if (inserted) continue;
      if (!folded || targets.folder_ignores_case(first->second)) {
        yield(designs[i], Yield::same_pes_file, designs[first->second]);
      }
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
