/*
 * Builds small PEC designs in memory, has the program write the PES header for them in versions 1,
 * 4 and 55, and checks the bytes at fixed offsets. Each test goes through header_of, which takes
 * the design from parsed PEC image to finished header bytes. The version 4 and 55 tests also read
 * the result back with the test reader, so that the writer's length and the reader's must agree.
 * No state is shared between tests.
 */
#include "pes/version_header.h"

#include <gtest/gtest.h>

#include <string>

#include "naldrix_names.h"
#include "tests/support/pec_builder.h"
#include "pes/pes_version.h"
#include "tests/support/pes_reader.h"
#include "tests/support/test_memory.h"

namespace naldrix {
namespace {

using testing::Bytes;
using testing::PecBuilder;

struct Header {
  Bytes bytes;
  bool rotate_flag;
  DistinctColors distinct_colors;
};

// Calls the steps in the order the writer needs: size, then the turn decision, then the distinct
// colors, since all of these go into the header. The same turn flag is given to the writer and
// kept in the result, so a test can compare the decision with the bytes. The default path makes
// the design name "rose", 4 bytes, on which the fixed version 4 offsets below rely.
Header header_of(PesVersion version, const Bytes& pec, const std::string& path = "C:\\designs\\rose.pec") {
  const auto image = PecView::of(ByteSpan(pec));
  EXPECT_TRUE(image.has_value());
  OutputBuffer buffer(testing::heap(), 0);
  Header header;
  const std::uint16_t w = image->width_01mm();
  const std::uint16_t h = image->height_01mm();
  header.rotate_flag = needs_quarter_turn(version, w, h);
  header.distinct_colors = collect_distinct_colors(*image);
  write_version_header({version, hoop_of(version, w, h), header.rotate_flag, design_name_of_unicode_path(path).text(), header.distinct_colors},
                       buffer);
  // The buffer ends with this function, so the bytes are copied out.
  header.bytes.assign(buffer.bytes().begin(), buffer.bytes().end());
  return header;
}

testing::PesFile parse(const Bytes& header) { return testing::read_pes_header(header); }

TEST(VersionHeader, Version1IsTwentyTwoBytes) {
  const Header small = header_of(PesVersion::v1, PecBuilder().size(1000, 1000).build());
  EXPECT_EQ(small.bytes, (Bytes{0x23, 0x50, 0x45, 0x53, 0x30, 0x30, 0x30, 0x31, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
  EXPECT_FALSE(small.rotate_flag);
}

// One design size and what its header must say. The hoop list has one entry for version 1 and
// three for versions 4 and 55, and the loop checks as many fields as it holds.
struct HoopCase {
  PesVersion version;
  std::uint16_t width;
  std::uint16_t height;
  std::size_t field_offset;        // of the hoop code or the hoop width
  std::vector<std::uint16_t> hoop;  // u16 fields from there on
  bool rotate_flag;
};

TEST(VersionHeader, NamesTheHoopAndTurnsOnlyWhenTheDesignFitsItTurned) {
  // Sizes sit on both sides of a limit: 1000 x 1000 gives hoop code 0, and one unit more on either
  // side gives 1. Hoop sizes are written as the hoop lies before the turn, so 1601 x 1500 expects
  // 260 by 160 although the design is turned.
  const HoopCase cases[] = {
      {PesVersion::v1, 1000, 1000, 12, {0}, false},
      {PesVersion::v1, 1000, 1001, 12, {1}, false},
      {PesVersion::v1, 1001, 1000, 12, {1}, false},
      {PesVersion::v1, 1301, 1000, 12, {1}, true},
      {PesVersion::v1, 1800, 1300, 12, {1}, true},
      // Version 4: width, height, turned indicator after a name of 4 bytes.
      {PesVersion::v4, 1600, 2600, 45, {160, 260, 0}, false},
      {PesVersion::v4, 1601, 1500, 45, {260, 160, 1}, true},
      // Version 55: width, height, then a 0 that is no turned indicator.
      {PesVersion::v55, 3000, 2000, 23, {300, 200, 0}, false},
      {PesVersion::v55, 2000, 2001, 23, {200, 300, 0}, true},
      {PesVersion::v55, 1700, 2600, 23, {200, 300, 0}, true},
  };
  for (const HoopCase& c : cases) {
    const Header header = header_of(c.version, PecBuilder().size(c.width, c.height).build());
    EXPECT_EQ(header.rotate_flag, c.rotate_flag) << c.width << " x " << c.height;
    for (std::size_t i = 0; i < c.hoop.size(); ++i) {
      // Fields are two bytes each, low byte first: 260 is stored as 04 01, read back as 4 + (1 <<
      // 8).
      const std::size_t at = c.field_offset + 2 * i;
      ASSERT_LT(at + 1, header.bytes.size());
      EXPECT_EQ(header.bytes[at] | (header.bytes[at + 1] << 8), c.hoop[i])
          << c.width << " x " << c.height << " field " << i;
    }
  }
}

TEST(VersionHeader, Version4CarriesTheDesignNameAndTheMakerText) {
  const Header header = header_of(PesVersion::v4, PecBuilder().size(1500, 2000).build());
  // Stops the test on a wrong length, because the checks below index fixed positions. The 4 is the
  // length of "rose".
  ASSERT_EQ(header.bytes.size(), 73u + 4u);
  EXPECT_EQ(std::string(header.bytes.begin(), header.bytes.begin() + 8), "#PES0040");
  EXPECT_EQ(Bytes(header.bytes.begin() + 12, header.bytes.begin() + 21),
            (Bytes{0x01, 0x00, 0x30, 0x31, 0x04, 'r', 'o', 's', 'e'}));
  EXPECT_EQ(Bytes(header.bytes.begin() + 21, header.bytes.begin() + 24), (Bytes{0, 0, 0}));
  // The maker text's length byte comes after the name, so its place moves with it: 17 + 4 name
  // bytes + 3 zeros = 24.
  EXPECT_EQ(header.bytes[24], 18);
  EXPECT_EQ(std::string(header.bytes.begin() + 25, header.bytes.begin() + 43), "File by Vorlantics");
  EXPECT_EQ(Bytes(header.bytes.end() - 6, header.bytes.end()), (Bytes{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
  const testing::PesFile pes = parse(header.bytes);
  EXPECT_EQ(pes.version, 4);
  EXPECT_EQ(pes.header_length, header.bytes.size());
}

TEST(VersionHeader, Version4NamesTheDesignAfterTheFileName) {
  // The dot in "my.folder" must not be taken for an extension, ".pec" leaves an empty name, and
  // 300 letters are cut to 255, the most that the single length byte can hold.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\designs\\rose.pec", "rose"},
      {"rose.pec", "rose"},
      {"C:\\my.folder\\rose", "rose"},
      {"C:\\designs\\.pec", ""},
      {"/home/an/tulp.PEC", "tulp"},
      {std::string(300, 'x') + ".pec", std::string(255, 'x')},
  };
  for (const auto& [path, name] : cases) {
    const Header header = header_of(PesVersion::v4, PecBuilder().size(1500, 2000).build(), path);
    ASSERT_GT(header.bytes.size(), 17 + name.size());
    EXPECT_EQ(header.bytes[16], name.size()) << path;
    EXPECT_EQ(std::string(header.bytes.begin() + 17, header.bytes.begin() + 17 + static_cast<long>(name.size())), name)
        << path;
    EXPECT_EQ(header.bytes.size(), 73 + name.size()) << path;
  }
}

TEST(VersionHeader, Version55ListsTheThreadsAndNoName) {
  const Header header =
      header_of(PesVersion::v55, PecBuilder().size(2500, 1900).colors({5, 3, 5, 7}).build());
  EXPECT_EQ(std::string(header.bytes.begin(), header.bytes.begin() + 8), "#PES0055");
  EXPECT_EQ(Bytes(header.bytes.begin() + 12, header.bytes.begin() + 23),
            (Bytes{0x01, 0x00, 0x31, 0x30, 0, 0, 0, 0, 0, 0x00, 0x00}));
  EXPECT_EQ(Bytes(header.bytes.begin() + 46, header.bytes.begin() + 54),
            (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00}));
  // Color 5 is used twice but listed once, so four color entries give 3 threads and 84 + 3 * 26 =
  // 162 bytes.
  EXPECT_EQ(header.bytes[76] | (header.bytes[77] << 8), 3);
  EXPECT_EQ(header.bytes.size(), 84u + 3 * 26);
  // The path given was rose.pec, so the name would show up here if this version wrote it.
  EXPECT_EQ(std::string(header.bytes.begin(), header.bytes.end()).find("rose"), std::string::npos);
  const testing::PesFile pes = parse(header.bytes);
  ASSERT_EQ(pes.threads.size(), 3u);
  // Threads keep the order of first use, 5, 3, 7, and are not sorted by index.
  EXPECT_EQ(pes.threads[0].index_text, "5");
  EXPECT_EQ(pes.threads[1].index_text, "3");
  EXPECT_EQ(pes.threads[2].index_text, "7");
  EXPECT_EQ(pes.header_length, header.bytes.size());
}

}  // namespace
}  // namespace naldrix
