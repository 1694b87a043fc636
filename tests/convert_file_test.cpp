// The file-level converter: reading the input, naming and writing the output,
// and the result codes.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "naldrix.h"
#include "tests/support/file_conversion.h"
#include "tests/support/large_design.h"
#include "tests/support/memory_conversion.h"
#include "tests/support/pec_builder.h"
#include "tests/support/temp_dir.h"

namespace naldrix {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::PecBuilder;
using testing::TempDir;
using testing::convert_file;
using testing::FileConversion;
using testing::names_in;

Bytes small_design() { return PecBuilder().size(300, 200).jump(10, 20).stitch(1, 2).stitch(3, 4).build(); }
const Bytes& small_design_bytes() {
  static const Bytes design = small_design();
  return design;
}

TEST(ConvertFile, WritesThePesFileBesideTheInputAndRewritesThePath) {
  TempDir dir;
  testing::write_file(dir / "rose.PEC", small_design());
  const FileConversion conversion = convert_file(dir / "rose.PEC");
  EXPECT_EQ(conversion.result, kResultOk);
  EXPECT_EQ(conversion.path_shown, (dir / "rose.pes").string());
  const Bytes pes = testing::read_file(dir / "rose.pes");
  ASSERT_GE(pes.size(), 8u);
  EXPECT_EQ(std::string(pes.begin(), pes.begin() + 8), "#PES0001");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"rose.PEC", "rose.pes"}));
}

TEST(ConvertFile, FindsTheLengthOfAnInputWithoutAnExtension) {
  TempDir dir;
  testing::write_file(dir / "rose", small_design());
  const FileConversion conversion = convert_file(dir / "rose");
  EXPECT_EQ(conversion.result, kResultOk);
  EXPECT_EQ(conversion.path_shown, (dir / "rose.pes").string());
  EXPECT_TRUE(fs::exists(dir / "rose.pes"));
}

struct RefusedInput {
  const char* why;
  Bytes file;
  Refusal refusal;
};

TEST(ConvertFile, RefusesInputsAndLeavesThePathAndTheFolderAsTheyWere) {
  Bytes no_magic = small_design();
  no_magic[7] = '2';
  Bytes large_without_magic = PecBuilder().size(4000, 100).build();
  large_without_magic[0] = 'X';
  Bytes lower_case = small_design();
  for (int i = 1; i < 4; ++i) lower_case[i] = static_cast<std::uint8_t>(std::tolower(lower_case[i]));
  const RefusedInput cases[] = {
      {"too large for every hoop", PecBuilder().size(2001, 2001).build(), Refusal::larger_than_every_hoop},
      {"width with the top bit set", PecBuilder().size(32768, 100).build(), Refusal::larger_than_every_hoop},
      {"magic ends in 2", no_magic, Refusal::not_pec},
      {"too large and no magic", large_without_magic, Refusal::not_pec},
      {"empty file", {}, Refusal::too_short},
      {"shorter than the header", Bytes(small_design_bytes().begin(), small_design_bytes().begin() + 536),
       Refusal::too_short},
  };
  for (const RefusedInput& c : cases) {
    TempDir dir;
    testing::write_file(dir / "d.pec", c.file);
    const FileConversion conversion = convert_file(dir / "d.pec");
    EXPECT_EQ(conversion.refusal, c.refusal) << c.why;
    EXPECT_EQ(conversion.result, kResultNotConvertible) << c.why;
    EXPECT_EQ(conversion.path_shown, (dir / "d.pec").string()) << c.why;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"d.pec"}) << c.why;
  }
  TempDir dir;
  testing::write_file(dir / "d.pec", lower_case);
  EXPECT_EQ(convert_file(dir / "d.pec").result, kResultOk) << "magic in lower case";
}

// None of these is a file to read; a named pipe does not hold the program
// until something writes to it.
TEST(ConvertFile, CannotReadAMissingFileAFolderOrANamedPipe) {
  TempDir dir;
  fs::create_directory(dir / "folder.pec");
  ASSERT_EQ(mkfifo((dir / "pipe.pec").c_str(), 0644), 0);
  for (const char* name : {"missing.pec", "folder.pec", "pipe.pec"}) {
    const FileConversion conversion = convert_file(dir / name);
    EXPECT_EQ(conversion.refusal, Refusal::input_unreadable) << name;
    EXPECT_EQ(conversion.result, kResultFileError) << name;
    EXPECT_EQ(conversion.path_shown, (dir / name).string()) << name;
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder.pec", "pipe.pec"}));
}

TEST(ConvertFile, CannotCreateTheOutputWhereAFolderHasItsName) {
  TempDir dir;
  testing::write_file(dir / "d.pec", small_design());
  fs::create_directory(dir / "d.pes");
  const FileConversion conversion = convert_file(dir / "d.pec");
  EXPECT_EQ(conversion.refusal, Refusal::output_not_a_file);
  EXPECT_EQ(conversion.result, kResultFileError);
  EXPECT_EQ(conversion.path_shown, (dir / "d.pes").string());
  EXPECT_TRUE(fs::is_directory(dir / "d.pes"));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"d.pec", "d.pes"}));
}

// A file whose extension reads "pes" would be its own output: it is
// refused before it is read, whatever it holds, and even when it is missing.
TEST(ConvertFile, NeverOverwritesTheInput) {
  const Bytes not_a_design = {'x'};
  for (const char* name : {"d.pes", "d.PES"}) {
    for (const Bytes* input : {&small_design_bytes(), &not_a_design}) {
      TempDir dir;
      testing::write_file(dir / name, *input);
      const FileConversion conversion = convert_file(dir / name);
      EXPECT_EQ(conversion.refusal, Refusal::output_replaces_input) << name;
      EXPECT_EQ(conversion.result, kResultFileError) << name;
      EXPECT_EQ(conversion.path_shown, (dir / "d.pes").string()) << name;
      EXPECT_EQ(testing::read_file(dir / name), *input) << name;
      EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
    }
  }
  TempDir dir;
  EXPECT_EQ(convert_file(dir / "missing.pes").refusal, Refusal::output_replaces_input);
}

// Where the PES file's name leads to the input itself (a link, a hard
// link), the name cannot tell: the file's identity does, and the input
// keeps its bytes.
TEST(ConvertFile, NeverReplacesTheInputThatItsPesFileNameLeadsTo) {
  for (const bool hard : {false, true}) {
    TempDir dir;
    testing::write_file(dir / "d.pec", small_design());
    if (hard) {
      std::filesystem::create_hard_link(dir / "d.pec", dir / "d.pes");
    } else {
      std::filesystem::create_symlink("d.pec", dir / "d.pes");
    }
    const FileConversion conversion = convert_file(dir / "d.pec");
    EXPECT_EQ(conversion.refusal, Refusal::output_replaces_input) << hard;
    EXPECT_EQ(conversion.result, kResultFileError) << hard;
    EXPECT_EQ(testing::read_file(dir / "d.pec"), small_design()) << hard;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"d.pec", "d.pes"})) << hard;
    EXPECT_EQ(std::filesystem::is_symlink(dir / "d.pes"), !hard);
  }
}

// A PES file that its owner protected, without write permission, is kept
// with its bytes and permissions, even where root could write it.
TEST(ConvertFile, KeepsAProtectedPesFile) {
  TempDir dir;
  testing::write_file(dir / "d.pec", small_design());
  const Bytes old_pes(100, 0x55);
  testing::write_file(dir / "d.pes", old_pes);
  ASSERT_EQ(chmod((dir / "d.pes").c_str(), 0444), 0);
  const FileConversion conversion = convert_file(dir / "d.pec");
  EXPECT_EQ(conversion.refusal, Refusal::output_protected);
  EXPECT_EQ(conversion.result, kResultFileError);
  EXPECT_EQ(conversion.path_shown, (dir / "d.pes").string());
  EXPECT_EQ(testing::read_file(dir / "d.pes"), old_pes);
  struct stat info {};
  ASSERT_EQ(stat((dir / "d.pes").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"d.pec", "d.pes"}));
}

// The file is written from its parts where they lie (the head, the
// embedded image and the thumbnails): it is the file that the conversion in
// memory builds, upright and turned, small and large; the large ones (from
// 128 KiB on) have their halves made on two threads, and their heads go to
// the file as they are made, the largest in several pieces.
TEST(ConvertFile, WritesTheBytesOfTheConversionInMemory) {
  const Bytes designs[] = {
      small_design(),
      PecBuilder().size(1500, 1100).jump(10, 20).stitch(1, 2).colors({3, 4}).color_change().stitch(5, 6).build(),
      testing::large_design({PesVersion::v4, false, 100'000, 16, 3}),
      testing::large_design({PesVersion::v55, true, 100'000, 16, 3}),
      testing::large_design({PesVersion::v1, false, 300'000, 1, 4}),
      testing::large_design({PesVersion::v55, true, 300'000, 256, 5}),
  };
  for (const Bytes& design : designs) {
    TempDir dir;
    testing::write_file(dir / "d.pec", design);
    ASSERT_EQ(convert_file(dir / "d.pec").result, kResultOk);
    EXPECT_EQ(testing::read_file(dir / "d.pes"), testing::convert_in_memory(design, (dir / "d.pec").string()))
        << design.size();
  }
}

// A design that does not convert is told as such also where its PES file
// could not be written either, small or large (whose file is begun before
// the design is known to convert), and nothing is left behind.
TEST(ConvertFile, TellsADesignThatDoesNotConvertBeforeATargetThatCannotBeWritten) {
  Bytes large = testing::large_design({PesVersion::v4, false, 300'000, 16, 6});
  large.resize(large.size() / 2);
  const Bytes small = PecBuilder().size(300, 200).stitch(1, 2).end_mark({}).build();
  for (const Bytes& design : {small, large}) {
    const Refusal refusal = testing::convert_pec_in_memory(design).refusal;
    ASSERT_NE(refusal, Refusal::none);
    for (const bool protected_file : {false, true}) {
      TempDir dir;
      testing::write_file(dir / "d.pec", design);
      if (protected_file) {
        testing::write_file(dir / "d.pes", Bytes(100, 0x55));
        ASSERT_EQ(chmod((dir / "d.pes").c_str(), 0444), 0);
      } else {
        fs::create_directory(dir / "d.pes");
      }
      EXPECT_EQ(convert_file(dir / "d.pec").refusal, refusal)
          << design.size() << (protected_file ? ", protected" : ", folder");
      EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"d.pec", "d.pes"}));
    }
  }
}

TEST(ConvertFile, ReplacesAnExistingPesFile) {
  TempDir dir;
  testing::write_file(dir / "d.pec", small_design());
  testing::write_file(dir / "d.pes", Bytes(100000, 0x55));
  EXPECT_EQ(convert_file(dir / "d.pec").result, kResultOk);
  const Bytes pes = testing::read_file(dir / "d.pes");
  EXPECT_EQ(std::string(pes.begin(), pes.begin() + 8), "#PES0001");
  EXPECT_LT(pes.size(), 100000u);
}

TEST(ConvertFile, GivesTheNewFileThePermissionsOfAPlainlyCreatedFile) {
  TempDir dir;
  testing::write_file(dir / "d.pec", small_design());
  const mode_t old_mask = umask(022);
  const ResultCode result = convert_file(dir / "d.pec").result;
  umask(old_mask);
  ASSERT_EQ(result, kResultOk);
  struct stat info {};
  ASSERT_EQ(stat((dir / "d.pes").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace naldrix
