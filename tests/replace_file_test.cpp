// The two ways in which a new file is written on Linux: unnamed until it is
// whole (O_TMPFILE), and the named temporary file for file systems that
// lack unnamed files. Both give the same file, replace or keep what is at
// the target as asked, and leave no temporary file.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system/files/files.h"
#include "system/files/folders.h"
#include "system/files/replace_file_posix.h"
#include "tests/support/file_conversion.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using system::posix::Existing;
using system::posix::NewFileResult;
using testing::Bytes;
using testing::TempDir;
using testing::names_in;

using WriteWay = NewFileResult (*)(const system::NativePath&, std::span<const ByteSpan>, Existing, system::Inputs,
                                   const system::WriteRules&);

struct Way {
  const char* name;
  WriteWay write;
};
const Way kWays[] = {{"unnamed", system::posix::write_unnamed_file}, {"named", system::posix::write_named_file}};

const Bytes kHead = {'#', 'P', 'E', 'S'};
const Bytes kBody(5000, 0x42);
const Bytes kOld(10, 0x11);

Bytes whole_file() {
  Bytes bytes = kHead;
  bytes.insert(bytes.end(), kBody.begin(), kBody.end());
  return bytes;
}

NewFileResult write_with(const Way& way, const fs::path& target, Existing existing, system::Inputs inputs = {}) {
  const ByteSpan parts[] = {ByteSpan(kHead), ByteSpan(kBody)};
  return way.write(target.string(), std::span<const ByteSpan>(parts), existing, inputs, {});
}

system::FileIdentity identity_of(const fs::path& path) {
  const auto identity = system::identity_of(path.string());
  EXPECT_TRUE(identity.has_value()) << path;
  return identity.value_or(system::FileIdentity{});
}

TEST(ReplaceFile, BothWaysWriteTheWholeFileAndReplaceOrKeepWhatIsThere) {
  for (const Way& way : kWays) {
    TempDir dir;
    const NewFileResult fresh = write_with(way, dir / "new.pes", Existing::replace);
    if (!fresh.attempted) {
      EXPECT_STREQ(way.name, "unnamed") << "the named way is always taken";
      std::cout << "[ NOTE     ] this file system has no unnamed files: the unnamed way is left out\n";
      continue;
    }
    EXPECT_EQ(fresh.refusal, Refusal::none) << way.name;
    EXPECT_EQ(testing::read_file(dir / "new.pes"), whole_file()) << way.name;

    testing::write_file(dir / "replaced.pes", kOld);
    EXPECT_EQ(write_with(way, dir / "replaced.pes", Existing::replace).refusal, Refusal::none) << way.name;
    EXPECT_EQ(testing::read_file(dir / "replaced.pes"), whole_file()) << way.name;

    // As when the file appears while the new one is written.
    testing::write_file(dir / "kept.pes", kOld);
    const NewFileResult kept = write_with(way, dir / "kept.pes", Existing::keep);
    EXPECT_EQ(kept.refusal, Refusal::none) << way.name;
    EXPECT_TRUE(kept.kept) << way.name;
    EXPECT_EQ(testing::read_file(dir / "kept.pes"), kOld) << way.name;

    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"kept.pes", "new.pes", "replaced.pes"})) << way.name;
  }
}

// A file whose pieces come out of order, as a large design's do: one at an
// offset beyond the end, the first bytes last, and a piece after them that
// follows them.
TEST(ReplaceFile, BothWaysPutPiecesAtTheirOffsets) {
  const Bytes tail = {'e', 'n', 'd'};
  const system::FileContent content = [&](const system::PieceWriter& write) {
    return write.at(kHead.size() + kBody.size(), ByteSpan(tail)) && write.at(0, ByteSpan(kHead)) &&
           write(ByteSpan(kBody));
  };
  using ContentWay = NewFileResult (*)(const system::NativePath&, const system::FileContent&, Existing,
                                       system::Inputs, const system::WriteRules&);
  const ContentWay ways[] = {system::posix::write_unnamed_file, system::posix::write_named_file};
  for (const ContentWay way : ways) {
    TempDir dir;
    if (!way((dir / "d.pes").string(), content, Existing::replace, {}, {}).attempted) continue;
    Bytes expected = whole_file();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(testing::read_file(dir / "d.pes"), expected);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"d.pes"});
  }
}

TEST(ReplaceFile, BothWaysGiveTheNewFileThePermissionsOfAPlainlyCreatedOne) {
  const mode_t old_mask = umask(027);
  for (const Way& way : kWays) {
    TempDir dir;
    if (!write_with(way, dir / "d.pes", Existing::replace).attempted) continue;
    struct stat info {};
    ASSERT_EQ(stat((dir / "d.pes").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << way.name;
  }
  umask(old_mask);
}

TEST(ReplaceFile, AFailedWriteLeavesNothingInEitherWay) {
  for (const Way& way : kWays) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    // A target in a folder that is not there.
    const NewFileResult missing = write_with(way, dir / "gone" / "d.pes", Existing::replace);
    if (missing.attempted) {
      EXPECT_EQ(missing.refusal, Refusal::output_unwritable) << way.name;
    }
    // A folder in the target's place is not replaced by a file.
    const NewFileResult folder = write_with(way, dir / "folder", Existing::replace);
    if (folder.attempted) {
      EXPECT_EQ(folder.refusal, Refusal::output_not_a_file) << way.name;
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"folder"}) << way.name;
    EXPECT_TRUE(names_in(dir / "folder").empty()) << way.name;
  }
}

// What names cannot tell: a PES file's name that leads to the input, by a
// link or a hard link. The check is made again just before the new file
// takes the name, in both ways, and the refused file leaves nothing.
TEST(ReplaceFile, NeverReplacesAnInputWhateverItsName) {
  for (const Way& way : kWays) {
    TempDir dir;
    testing::write_file(dir / "x.pec", kOld);
    fs::create_symlink("x.pec", dir / "linked.pes");
    fs::create_hard_link(dir / "x.pec", dir / "hard.pes");
    const system::FileIdentity input = identity_of(dir / "x.pec");
    for (const char* target : {"linked.pes", "hard.pes"}) {
      const NewFileResult result = write_with(way, dir / target, Existing::replace, {&input, 1});
      if (!result.attempted) continue;
      EXPECT_EQ(result.refusal, Refusal::output_replaces_input) << way.name << " " << target;
    }
    EXPECT_EQ(testing::read_file(dir / "x.pec"), kOld) << way.name;
    EXPECT_TRUE(fs::is_symlink(dir / "linked.pes")) << way.name;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"hard.pes", "linked.pes", "x.pec"})) << way.name;
  }
  // And before anything is written.
  TempDir dir;
  testing::write_file(dir / "x.pec", kOld);
  fs::create_hard_link(dir / "x.pec", dir / "x.pes");
  const system::FileIdentity input = identity_of(dir / "x.pec");
  const ByteSpan parts[] = {ByteSpan(kHead)};
  EXPECT_EQ(system::check_replacing((dir / "x.pes").string(), {&input, 1}), Refusal::output_replaces_input);
  EXPECT_EQ(system::write_file_replacing((dir / "x.pes").string(), parts, {&input, 1}), Refusal::output_replaces_input);
  EXPECT_EQ(testing::read_file(dir / "x.pec"), kOld);
  EXPECT_EQ(system::write_file_replacing((dir / "other.pes").string(), parts, {&input, 1}), Refusal::none);
}

TEST(ReplaceFile, KeepingLeavesAnyFileAloneAndRefusesAFolder) {
  TempDir dir;
  testing::write_file(dir / "old.pes", kOld);
  fs::create_directory(dir / "folder.pes");
  const ByteSpan parts[] = {ByteSpan(kHead)};
  bool kept = false;
  EXPECT_EQ(system::write_file_keeping((dir / "old.pes").string(), parts, kept), Refusal::none);
  EXPECT_TRUE(kept);
  EXPECT_EQ(testing::read_file(dir / "old.pes"), kOld);
  EXPECT_EQ(system::write_file_keeping((dir / "folder.pes").string(), parts, kept), Refusal::output_not_a_file);
  EXPECT_FALSE(kept);
  EXPECT_EQ(system::write_file_keeping((dir / "new.pes").string(), parts, kept), Refusal::none);
  EXPECT_FALSE(kept);
  EXPECT_EQ(testing::read_file(dir / "new.pes"), kHead);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder.pes", "new.pes", "old.pes"}));
}

// What the caller saw at the target, right or wrong, changes no outcome:
// a target seen free is checked in full once its name proves taken, and one
// seen taken that is not there is written all the same.
TEST(ReplaceFile, WhatTheCallerSawAtTheTargetChangesNoOutcome) {
  struct Case {
    const char* target;
    Refusal refusal;
    bool replaced;  // the target holds the new file afterwards
  };
  const Case cases[] = {
      {"new.pes", Refusal::none, true},
      {"old.pes", Refusal::none, true},
      {"read-only.pes", Refusal::output_protected, false},
      {"folder.pes", Refusal::output_not_a_file, false},
      {"hard.pes", Refusal::output_replaces_input, false},
      {"linked.pes", Refusal::output_replaces_input, false},
  };
  using system::TargetSeen;
  for (const TargetSeen seen : {TargetSeen::unknown, TargetSeen::free, TargetSeen::taken}) {
    TempDir dir;
    testing::write_file(dir / "x.pec", kOld);
    testing::write_file(dir / "old.pes", kOld);
    testing::write_file(dir / "read-only.pes", kOld);
    fs::permissions(dir / "read-only.pes", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir / "folder.pes");
    fs::create_hard_link(dir / "x.pec", dir / "hard.pes");
    fs::create_symlink("x.pec", dir / "linked.pes");
    const system::FileIdentity input = identity_of(dir / "x.pec");
    const ByteSpan parts[] = {ByteSpan(kHead), ByteSpan(kBody)};
    for (const Case& c : cases) {
      const std::string what = std::string(c.target) + ", seen " + std::to_string(static_cast<int>(seen));
      EXPECT_EQ(system::write_file_replacing((dir / c.target).string(), parts, {&input, 1}, {.seen = seen}), c.refusal)
          << what;
      if (c.replaced) {
        EXPECT_EQ(testing::read_file(dir / c.target), whole_file()) << what;
      }
    }
    EXPECT_EQ(testing::read_file(dir / "x.pec"), kOld);
    EXPECT_EQ(testing::read_file(dir / "read-only.pes"), kOld);
    EXPECT_TRUE(fs::is_symlink(dir / "linked.pes"));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder.pes", "hard.pes", "linked.pes", "new.pes",
                                                              "old.pes", "read-only.pes", "x.pec"}))
        << static_cast<int>(seen);

    // Keeping: a file there is kept, a folder refused, a free name written.
    bool kept = false;
    EXPECT_EQ(system::write_file_keeping((dir / "old.pes").string(), parts, kept, {.seen = seen}), Refusal::none);
    EXPECT_TRUE(kept);
    EXPECT_EQ(system::write_file_keeping((dir / "folder.pes").string(), parts, kept, {.seen = seen}),
              Refusal::output_not_a_file);
    EXPECT_FALSE(kept);
    EXPECT_EQ(system::write_file_keeping((dir / "kept-new.pes").string(), parts, kept, {.seen = seen}),
              Refusal::none);
    EXPECT_FALSE(kept);
  }
  // The check put off is the whole check in either way of writing.
  for (const Way& way : kWays) {
    TempDir dir;
    testing::write_file(dir / "read-only.pes", kOld);
    fs::permissions(dir / "read-only.pes", fs::perms::owner_read);
    const ByteSpan parts[] = {ByteSpan(kHead)};
    const NewFileResult result = way.write((dir / "read-only.pes").string(), std::span<const ByteSpan>(parts),
                                           Existing::replace, {}, {.seen = TargetSeen::free});
    if (!result.attempted) continue;
    EXPECT_EQ(result.refusal, Refusal::output_protected) << way.name;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"read-only.pes"}) << way.name;
  }
}

}  // namespace
}  // namespace naldrix
