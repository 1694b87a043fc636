// A folder's listing as a search takes it: the entries whose names it
// looks at are looked at whole, as without a test of names; the others
// only as far as the listing itself tells a folder from the rest, and
// whole once looked at afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "system/files/folders.h"
#include "tests/support/file_conversion.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;

std::map<std::string, system::FolderEntry> listed(const fs::path& folder, system::NameTest looked_at) {
  std::vector<system::FolderEntry> entries;
  EXPECT_TRUE(system::list_folder(folder.string(), entries, looked_at));
  std::map<std::string, system::FolderEntry> by_name;
  for (system::FolderEntry& entry : entries) by_name[entry.name] = entry;
  return by_name;
}

bool is_pec_name(system::NativePathView name) { return name.ends_with(".pec"); }

TEST(FolderListing, LooksAtTheNamesItIsToldAndTellsFoldersOfTheRest) {
  testing::TempDir dir;
  fs::create_directory(dir / "sub");
  fs::create_directory_symlink("sub", dir / "sub-link");
  testing::write_file(dir / "x.pec", testing::Bytes(123, 1));
  testing::write_file(dir / "y.pes", testing::Bytes(45, 2));
  fs::create_symlink("x.pec", dir / "link.pec");
  fs::create_symlink("gone", dir / "dangling.pec");
  fs::create_directory(dir / "folder.pec");

  const auto whole = listed(dir.path(), nullptr);
  const auto filtered = listed(dir.path(), is_pec_name);
  ASSERT_EQ(filtered.size(), whole.size());
  struct Expected {
    const char* name;
    system::PathKind kind;
    std::uint64_t size;
  };
  const Expected expected[] = {
      {"x.pec", system::PathKind::file, 123},      {"link.pec", system::PathKind::file, 123},
      {"dangling.pec", system::PathKind::missing, 0}, {"folder.pec", system::PathKind::folder, 0},
      {"sub", system::PathKind::folder, 0},        {"sub-link", system::PathKind::other, 0},
      {"y.pes", system::PathKind::other, 0},
  };
  for (const Expected& entry : expected) {
    const system::FolderEntry& got = filtered.at(entry.name);
    EXPECT_EQ(got.kind, entry.kind) << entry.name;
    EXPECT_EQ(got.size, entry.size) << entry.name;
    if (is_pec_name(entry.name)) {
      EXPECT_EQ(got.kind, whole.at(entry.name).kind) << entry.name;
      EXPECT_EQ(got.identity, whole.at(entry.name).identity) << entry.name;
    }
  }
  EXPECT_EQ(filtered.at("link.pec").identity, whole.at("x.pec").identity);
  EXPECT_EQ(whole.at("y.pes").kind, system::PathKind::file);

  // Listed without a look, then looked at: as the whole listing.
  std::vector<system::FolderEntry> entries;
  ASSERT_TRUE(system::list_folder(dir.path().string(), entries, [](system::NativePathView) { return false; }));
  system::look_at_entries(dir.path().string(), entries);
  for (const system::FolderEntry& entry : entries) {
    EXPECT_EQ(entry.kind, whole.at(entry.name).kind) << entry.name;
    EXPECT_EQ(entry.size, whole.at(entry.name).size) << entry.name;
    EXPECT_EQ(entry.identity, whole.at(entry.name).identity) << entry.name;
  }

  // Only the first names taken looked at, the others named for later.
  fs::create_directory(dir / "three");
  for (const char* name : {"a.pec", "b.pec", "c.pec"}) testing::write_file(dir / "three" / name, testing::Bytes(7, 3));
  std::vector<system::FolderEntry> first_two;
  ASSERT_TRUE(system::list_folder((dir / "three").string(), first_two, is_pec_name, 2));
  ASSERT_EQ(first_two.size(), 3u);
  EXPECT_EQ(std::count_if(first_two.begin(), first_two.end(),
                          [](const system::FolderEntry& entry) { return entry.kind == system::PathKind::file; }),
            2);
}

}  // namespace
}  // namespace naldrix
