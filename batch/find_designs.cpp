#include "batch/find_designs.h"

#include <algorithm>
#include <set>
#include <span>
#include <unordered_set>

#include "batch/folder_walk.h"
#include "batch/shared_targets.h"
#include "system/files/folders.h"
#include "system/processes/processes.h"
#include "system/files/temporary_name.h"

namespace naldrix::batch {

namespace {

using system::NativePath;
using system::NativePathView;

// Gives 0 for a path without a separator, and the path's full length, so an empty name, for one
// that ends in a separator.
std::size_t name_start(NativePathView path) {
  std::size_t start = path.size();
  while (start > 0 && !system::is_folder_separator(path[start - 1])) --start;
  return start;
}

// Trailing separators go, but one is left when nothing else remains: "map//roos.pec" gives "map"
// and "/roos.pec" gives "/". A bare name gives an empty folder.
NativePath folder_of_path(NativePathView path) {
  NativePath folder(path.substr(0, name_start(path)));
  while (folder.size() > 1 && system::is_folder_separator(folder.back())) folder.pop_back();
  return folder;
}

Design design_at(const NativePath& folder, const NativePath& name, const system::FolderEntry& entry) {
  Design design;
  design.kind = entry.kind;
  design.identity = entry.identity;
  design.input = system::joined_path(folder, name);
  design.output = system::output_path_of(design.input);
  design.folder = folder;
  design.name = name;
  design.size = entry.size;
  return design;
}

// A design given as a path: its folder is the path up to the name.
Design design_given(const NativePath& path, const system::FolderEntry& entry) {
  const std::size_t start = name_start(path);
  Design design = design_at(folder_of_path(path), path.substr(start), entry);
  design.input = path;  // as given, not joined anew
  // design_at worked this out from the joined path, so it is set again to match the input as
  // given.
  design.output = system::output_path_of(path);
  return design;
}

std::unordered_set<NativePathView> names_of(const std::vector<system::FolderEntry>& entries) {
  std::unordered_set<NativePathView> names;
  for (const system::FolderEntry& entry : entries) names.insert(entry.name);
  return names;
}

// A temporary file that this program made in a run that no longer runs.
bool is_stale_temporary_file(const NativePath& folder, const system::FolderEntry& entry) {
  if (entry.kind != system::PathKind::file) return false;
  // Gives a process only for a name of the form this program gives its temporary files. A file
  // whose process still runs may be in use and is passed over.
  const auto process = system::temporary_file_process(entry.name);
  return process && !system::process_is_running(*process) &&
         system::is_own_regular_file(system::joined_path(folder, entry.name));
}

// The entries of a folder that a search looks at: those that may be
// designs, and the program's temporary files.
bool is_looked_at(NativePathView name) {
  return has_pec_extension(name) || system::temporary_file_process(name).has_value();
}

struct StaleFile {
  NativePath folder;
  system::FileIdentity identity;
  NativePath path;
};

// What a search takes from one folder, or from a piece of its entries.
struct FolderFindings {
  NativePath folder;
  bool readable = false;
  std::vector<Design> designs;  // by name
  std::vector<StaleFile> stale_files;
};

// What the pieces of a folder share: the names of all its entries, to
// tell which PES files are there.
std::unordered_set<NativePathView> names_in(const NativePath&, const std::vector<system::FolderEntry>& entries) {
  return names_of(entries);
}

// The designs and stale files of a piece of a folder's entries as listed,
// each design with what the listing shows at its PES file's name (`names`,
// those of the whole folder); the designs by name.
FolderFindings findings_in(const NativePath& folder, bool readable, const std::unordered_set<NativePathView>& names,
                           std::span<const system::FolderEntry> entries) {
  FolderFindings findings{folder, readable, {}, {}};
  std::vector<const system::FolderEntry*> designs;
  for (const system::FolderEntry& entry : entries) {
    if (entry.kind == system::PathKind::folder) continue;
    if (has_pec_extension(entry.name)) {
      designs.push_back(&entry);
    } else if (is_stale_temporary_file(folder, entry)) {
      findings.stale_files.push_back({folder, entry.identity, system::joined_path(folder, entry.name)});
    }
  }
  std::sort(designs.begin(), designs.end(),
            [](const system::FolderEntry* a, const system::FolderEntry* b) { return a->name < b->name; });
  findings.designs.reserve(designs.size());
  for (const system::FolderEntry* entry : designs) {
    Design design = design_at(folder, entry->name, *entry);
    const bool taken = names.count(NativePathView(design.output).substr(name_start(design.output))) > 0;
    design.output_seen = taken ? system::TargetSeen::taken : system::TargetSeen::free;
    findings.designs.push_back(std::move(design));
  }
  return findings;
}

class Search {
 public:
  explicit Search(WorkerThreads& workers) : workers_(workers) {}

  void add_input(const NativePath& given) {
    source_start_ = runs_.size();
    const NativePath input = system::path_as_opened(given);
    system::FolderEntry entry;
    entry.kind = system::path_kind(input, entry.size, entry.identity);
    if (entry.kind == system::PathKind::folder) {
      search_folder(input);
    } else {
      std::vector<Design> given_design;
      given_design.push_back(design_given(input, entry));
      add_designs(std::move(given_design));
    }
  }

  // Only noted here; finish looks into the folder if the search did not.
  void add_written_folder(const NativePath& folder) { extra_folders_.insert(folder); }

  Collection finish() {
    put_in_order();
    settle_shared_targets(collection_.designs, workers_);
    collect_stale_files();
    // The folders were listed side by side: their order is made fixed.
    std::sort(collection_.unreadable_folders.begin(), collection_.unreadable_folders.end());
    std::sort(collection_.stale_temporary_files.begin(), collection_.stale_temporary_files.end());
    return std::move(collection_);
  }

 private:
  // Adds designs of one folder, sorted by name, but for those whose
  // inputs an input given before added already (a file given twice, or
  // given and found): within one folder's search no input repeats.
  void add_designs(std::vector<Design> designs) {
    if (source_start_ > 0) {
      const std::unordered_set<NativePathView>& known = inputs_before(source_start_);
      std::erase_if(designs, [&known](const Design& design) { return known.count(design.input) > 0; });
    }
    if (!designs.empty()) runs_.push_back(std::move(designs));
  }

  // The inputs of the first `runs` runs, gathered only as far as asked.
  const std::unordered_set<NativePathView>& inputs_before(std::size_t runs) {
    for (; runs_gathered_ < runs; ++runs_gathered_) {
      for (const Design& design : runs_[runs_gathered_]) inputs_.insert(design.input);
    }
    return inputs_;
  }

  // The designs by folder, then by name: the folders' runs in the order
  // of their folders, the runs of one folder (its search's pieces, files
  // given in it) put together by name, each folder's on a worker thread.
  void put_in_order() {
    std::stable_sort(runs_.begin(), runs_.end(), [](const std::vector<Design>& a, const std::vector<Design>& b) {
      return a.front().folder < b.front().folder;
    });
    struct Group {
      std::size_t first_run, end_run, start;  // the runs of one folder, and where its designs go
    };
    std::vector<Group> groups;
    std::size_t count = 0;
    for (std::size_t first = 0; first < runs_.size();) {
      std::size_t end = first + 1;
      while (end < runs_.size() && runs_[end].front().folder == runs_[first].front().folder) ++end;
      groups.push_back({first, end, count});
      for (std::size_t run = first; run < end; ++run) count += runs_[run].size();
      first = end;
    }
    collection_.designs.resize(count);
    workers_.run_in_pieces(groups.size(), 1, [&](std::size_t index, std::size_t) {
      const Group& group = groups[index];
      std::vector<Design*> by_name;
      for (std::size_t run = group.first_run; run < group.end_run; ++run) {
        for (Design& design : runs_[run]) by_name.push_back(&design);
      }
      if (group.end_run - group.first_run > 1) {
        std::stable_sort(by_name.begin(), by_name.end(), [](const Design* a, const Design* b) { return a->name < b->name; });
      }
      for (std::size_t i = 0; i < by_name.size(); ++i) collection_.designs[group.start + i] = std::move(*by_name[i]);
      for (std::size_t run = group.first_run; run < group.end_run; ++run) std::vector<Design>().swap(runs_[run]);
    });
    // The inputs' names point into the runs no more.
    inputs_.clear();
    runs_gathered_ = 0;
    runs_.clear();
  }

  void search_folder(const NativePath& root) {
    for (FolderFindings& findings :
         walk_folders<FolderFindings>(root, workers_, is_looked_at, names_in, findings_in, searched_)) {
      if (!findings.readable) collection_.unreadable_folders.push_back(findings.folder);
      add_designs(std::move(findings.designs));
      for (StaleFile& file : findings.stale_files) stale_files_.push_back(std::move(file));
    }
  }

  // The stale files of the folders that the run writes into: the folders
  // of the designs it converts, and the overview's. Those of a folder that
  // was not searched (that of a file given) are looked for now.
  void collect_stale_files() {
    std::set<NativePath> written = extra_folders_;
    const NativePath* last_folder = nullptr;  // the designs come folder by folder
    for (const Design& design : collection_.designs) {
      if (design.yield != Yield::none || (last_folder != nullptr && *last_folder == design.folder)) continue;
      written.insert(design.folder);
      last_folder = &design.folder;
    }
    for (const NativePath& folder : written) {
      if (searched_.count(folder) == 0) look_for_stale_files(folder);
    }
    if (stale_files_.empty()) return;
    // Every file the run was given or found as an input is read, never
    // cleaned up, whatever its name.
    std::set<system::FileIdentity> listed;
    for (const Design& design : collection_.designs) {
      if (design.kind == system::PathKind::file) listed.insert(design.identity);
    }
    std::unordered_set<NativePathView> inputs;
    for (const Design& design : collection_.designs) inputs.insert(design.input);
    for (const StaleFile& file : stale_files_) {
      if (written.count(file.folder) > 0 && inputs.count(file.path) == 0 && listed.insert(file.identity).second) {
        collection_.stale_temporary_files.push_back(file.path);
      }
    }
  }

  void look_for_stale_files(const NativePath& folder) {
    std::vector<system::FolderEntry> entries;
    if (!system::list_folder(folder_as_listed(folder), entries, is_looked_at)) return;
    for (const system::FolderEntry& entry : entries) {
      if (is_stale_temporary_file(folder, entry)) {
        stale_files_.push_back({folder, entry.identity, system::joined_path(folder, entry.name)});
      }
    }
  }

  WorkerThreads& workers_;
  Collection collection_;
  std::vector<std::vector<Design>> runs_;  // each of one folder, by name
  std::size_t source_start_ = 0;                // the first run of the input given last
  std::unordered_set<NativePathView> inputs_;  // of the first runs_gathered_ runs
  std::size_t runs_gathered_ = 0;
  // Also holds the folders that could not be listed, so they are neither tried nor reported again.
  std::set<NativePath> searched_;
  std::set<NativePath> extra_folders_;
  std::vector<StaleFile> stale_files_;
};

}  // namespace

// The extension must be given in lower case, as only the name's letters are folded: "ROOS.Pec"
// matches ".pec".
bool has_extension(NativePathView name, std::string_view extension) {
  // Without this test the subtraction below would wrap around for a short name.
  if (name.size() < extension.size()) return false;
  const NativePathView end = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const auto c = end[i];
    // Folds only A to Z, so the result does not depend on the locale.
    const auto lower = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    if (lower != static_cast<NativePath::value_type>(extension[i])) return false;
  }
  return true;
}

bool has_pec_extension(NativePathView name) { return has_extension(name, ".pec"); }

NativePath folder_as_listed(const NativePath& folder) { return folder.empty() ? NativePath(1, '.') : folder; }

Collection find_designs(const std::vector<NativePath>& inputs, const NativePath& also_written, WorkerThreads& workers) {
  Search search(workers);
  for (const NativePath& input : inputs) search.add_input(input);
  if (!also_written.empty()) search.add_written_folder(folder_of_path(system::path_as_opened(also_written)));
  return search.finish();
}

void leave_designs_to_the_end(Collection& collection) {
  static auto* const left = new std::vector<std::vector<Design>>();
  left->push_back(std::move(collection.designs));
  collection.designs.clear();
}

}  // namespace naldrix::batch
