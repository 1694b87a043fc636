#include "batch/find_designs.h"

#include <algorithm>
#include <set>

#include "system/folders.h"
#include "system/processes.h"
#include "system/temporary_name.h"

namespace naldrix::batch {

namespace {

using system::NativePath;
using system::NativePathView;

std::size_t name_start(NativePathView path) {
  std::size_t start = path.size();
  while (start > 0 && !system::is_folder_separator(path[start - 1])) --start;
  return start;
}

Design design_at(const NativePath& folder, const NativePath& name, std::uint64_t size, system::PathKind kind) {
  Design design;
  design.kind = kind;
  design.input = system::joined_path(folder, name);
  design.output = system::output_path_of(design.input);
  design.folder = folder;
  design.name = name;
  design.size = size;
  return design;
}

// A design given as a path: its folder is the path up to the name.
Design design_given(const NativePath& path, std::uint64_t size, system::PathKind kind) {
  const std::size_t start = name_start(path);
  Design design = design_at(NativePath(path.substr(0, start)), path.substr(start), size, kind);
  design.input = path;  // as given, not joined anew
  design.output = system::output_path_of(path);
  while (design.folder.size() > 1 && system::is_folder_separator(design.folder.back())) design.folder.pop_back();
  return design;
}

bool is_stale_temporary_file(NativePathView name) {
  const auto process = system::temporary_file_process(name);
  return process && !system::process_is_running(*process);
}

class Search {
 public:
  void add_input(const NativePath& input) {
    std::uint64_t size = 0;
    const system::PathKind kind = system::path_kind(input, size);
    if (kind == system::PathKind::folder) {
      search_folder(input);
    } else {
      add_design(design_given(input, size, kind));
      given_folders_.insert(collection_.designs.back().folder);
    }
  }

  Collection finish() {
    // Beside a design given on its own, the stale files of its folder.
    for (const NativePath& folder : given_folders_) {
      if (searched_.count(folder) == 0) collect_stale_files(folder);
    }
    std::sort(collection_.designs.begin(), collection_.designs.end(), [](const Design& a, const Design& b) {
      return a.folder != b.folder ? a.folder < b.folder : a.name < b.name;
    });
    return std::move(collection_);
  }

 private:
  void add_design(Design design) {
    if (inputs_.insert(design.input).second) collection_.designs.push_back(std::move(design));
  }

  void search_folder(const NativePath& root) {
    std::vector<NativePath> pending = {root};
    while (!pending.empty()) {
      const NativePath folder = std::move(pending.back());
      pending.pop_back();
      if (!searched_.insert(folder).second) continue;
      std::vector<system::FolderEntry> entries;
      if (!system::list_folder(folder, entries)) {
        collection_.unreadable_folders.push_back(folder);
        continue;
      }
      for (const system::FolderEntry& entry : entries) {
        if (entry.kind == system::PathKind::folder) {
          pending.push_back(system::joined_path(folder, entry.name));
        } else if (has_pec_extension(entry.name)) {
          add_design(design_at(folder, entry.name, entry.size, entry.kind));
        } else if (entry.kind == system::PathKind::file && is_stale_temporary_file(entry.name)) {
          collection_.stale_temporary_files.push_back(system::joined_path(folder, entry.name));
        }
      }
    }
  }

  void collect_stale_files(const NativePath& folder) {
    std::vector<system::FolderEntry> entries;
    if (!system::list_folder(folder.empty() ? NativePath(1, '.') : folder, entries)) return;
    for (const system::FolderEntry& entry : entries) {
      if (entry.kind == system::PathKind::file && is_stale_temporary_file(entry.name)) {
        collection_.stale_temporary_files.push_back(system::joined_path(folder, entry.name));
      }
    }
  }

  Collection collection_;
  std::set<NativePath> inputs_;
  std::set<NativePath> searched_;
  std::set<NativePath> given_folders_;
};

}  // namespace

bool has_pec_extension(NativePathView name) {
  constexpr std::string_view kExtension = ".pec";
  if (name.size() < kExtension.size()) return false;
  const NativePathView end = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    const auto c = end[i];
    const auto lower = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    if (lower != static_cast<NativePath::value_type>(kExtension[i])) return false;
  }
  return true;
}

Collection find_designs(const std::vector<NativePath>& inputs) {
  Search search;
  for (const NativePath& input : inputs) search.add_input(input);
  return search.finish();
}

}  // namespace naldrix::batch
