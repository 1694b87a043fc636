// Names that the system layer makes and shows: the temporary files' names,
// which only names the program made pass, and paths shown on a terminal,
// where a name's bytes never command it.

#include <gtest/gtest.h>

#include <string>

#include "system/console/console.h"
#include "system/processes/processes.h"
#include "system/files/temporary_name.h"

namespace naldrix {
namespace {

TEST(TemporaryName, OnlyANameTheProgramMadeIsKnownAsItsOwn) {
  for (const std::uint64_t random : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0xdeadbeef}, system::random_number()}) {
    const std::string name = system::temporary_name("/a/b/roos.pes", 4321, random);
    ASSERT_TRUE(name.starts_with("/a/b/naldrix-4321-")) << name;
    const std::string file_name = name.substr(5);
    EXPECT_EQ(system::temporary_file_process(file_name), 4321u) << file_name;
    // Any one digit of the token changed, or another process: not its own.
    for (std::size_t at = file_name.size() - 20; at < file_name.size() - 4; ++at) {
      std::string changed = file_name;
      changed[at] = changed[at] == '7' ? '8' : '7';
      EXPECT_EQ(system::temporary_file_process(changed), std::nullopt) << changed;
    }
    std::string other_process = file_name;
    other_process.replace(8, 4, "4322");
    EXPECT_EQ(system::temporary_file_process(other_process), std::nullopt) << other_process;
  }
  for (const char* hand_made : {"naldrix-123456-1.tmp", "naldrix-1-0000000000000000.tmp", "naldrix-.tmp", "x.tmp"}) {
    EXPECT_EQ(system::temporary_file_process(hand_made), std::nullopt) << hand_made;
  }
  EXPECT_NE(system::temporary_name("roos.pes", 1, system::random_number()),
            system::temporary_name("roos.pes", 1, system::random_number()));
}

TEST(ShownName, EscapesWhatWouldCommandATerminalAsLsDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/na\xc3\xafve \xe4\xb8\xad.pec", "plain/na\xc3\xafve \xe4\xb8\xad.pec"},
      {"a\x1b]0;t\x07z", "a\\033]0;t\\az"},
      {"\t\n\v\f\r\b", "\\t\\n\\v\\f\\r\\b"},
      {"del\x7f", "del\\177"},
      {"c1 \xc2\x85 \xc2\x9b \xc2\xa0", "c1 \\302\\205 \\302\\233 \xc2\xa0"},  // NEL, CSI; a no-break space stays
      {"bad \xff \xc3 \xed\xa0\x80", "bad \\377 \\303 \\355\\240\\200"},
      {"back\\slash", "back\\\\slash"},
      // The direction controls; the characters beside them stay.
      {"\xe2\x80\xaegnp.pec", "\\342\\200\\256gnp.pec"},
      {"\xe2\x80\x8e \xe2\x80\x8f \xe2\x80\xaa \xe2\x80\xad", "\\342\\200\\216 \\342\\200\\217 \\342\\200\\252 \\342\\200\\255"},
      {"\xe2\x81\xa6\xe2\x81\xa9", "\\342\\201\\246\\342\\201\\251"},
      {"a\xd8\x9c\xd8\x9b", "a\\330\\234\xd8\x9b"},  // the Arabic letter mark; the semicolon beside it stays
      {"\xe2\x80\x8d \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa", "\xe2\x80\x8d \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa"},
      {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.pec", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.pec"},  // Hebrew letters stay
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(system::display_text(name), shown) << shown;
  EXPECT_EQ(system::terminal_safe("a\\b\x1b"), "a\\b\\033");
}

}  // namespace
}  // namespace naldrix
