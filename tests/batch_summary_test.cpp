// What the batch program says at the end, in Dutch and in English: counts
// that read right for one file and for two, reasons in words, and prose
// broken between words to the terminal's width while a file's path stays
// whole on its line.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "batch/prose.h"
#include "batch/summary.h"
#include "batch/texts.h"
#include "tests/support/refusal_name.h"

namespace naldrix {
namespace {

using texts::Language;
using texts::Message;
using batch::Outcome;

// Index i in `results` belongs to index i in `collection.designs`, so the two must grow and shrink
// together. Inside a TEST body the bare name Run finds a member of GoogleTest's own Test class
// first, so there this type has to be written with its namespace.
struct Run {
  batch::Collection collection;
  std::vector<batch::DesignResult> results;
};

// `count` designs of each outcome, refused ones too short.
Run run_of(std::size_t count) {
  Run run;
  // The order here decides which letters each outcome gets, and the expected texts rely on it.
  // With a count of 1, c is refused, d unreadable and e skipped; with 2, e and f are refused, g
  // and h unreadable, i and j skipped.
  const Outcome outcomes[] = {Outcome::written, Outcome::kept, Outcome::refused, Outcome::unreadable,
                              Outcome::skipped};
  for (const Outcome outcome : outcomes) {
    for (std::size_t i = 0; i < count; ++i) {
      batch::Design design;
      // The results made so far number the designs through both loops, so no name comes twice.
      // Five outcomes use up 5 letters for each step of `count`: 5 still ends at y, while 6 would
      // run past z.
      design.name = std::string(1, static_cast<char>('a' + run.results.size())) + ".pec";
      design.input = "map/" + design.name;
      design.output = "map/" + design.name.substr(0, 1) + ".pes";
      batch::DesignResult result;
      result.outcome = outcome;
      // The summary words its reason from `refusal`, so both failing outcomes need one. Refused
      // designs are also tallied by reason under their count; unreadable ones are just listed.
      if (outcome == Outcome::refused) result.refusal = Refusal::too_short;
      if (outcome == Outcome::unreadable) result.refusal = Refusal::input_unreadable;
      // A skipped design must name the file it gives way to. Here that is the same stem with .PEC,
      // as e.pec and e.PEC would both become e.pes. That other file is not added to the
      // collection, so the title counts 5 designs and not 6.
      if (outcome == Outcome::skipped) {
        design.yield = batch::Yield::same_pes_file;
        design.yields_to = "map/" + design.name.substr(0, 1) + ".PEC";
      }
      // Both lists are extended in the same pass, which keeps their indexes in step; the push to
      // `results` also moves the next design on to its next letter.
      run.collection.designs.push_back(design);
      run.results.push_back(result);
    }
  }
  return run;
}

// A width of 0 means no line breaking, so the expected texts can hold each entry on one line,
// however long.
std::string summary_of(Language language, std::size_t count, std::size_t width = 0) {
  const Run run = run_of(count);
  const batch::RunReport report{run.collection, run.results, false, false, 0};
  return batch::summary_text(batch::Texts::in(language), report, width);
}

TEST(BatchSummary, CountsAndReasonsReadRightInBothLanguagesForOneFileAndForTwo) {
  // The multiplication sign is spelled as its two UTF-8 bytes. A hex escape swallows every hex
  // digit that follows it, so a text that went on directly with a digit or a letter from a to f
  // would need its literal split there.
  EXPECT_EQ(summary_of(Language::nl, 1),
            "Naldrix-batch: 5 ontwerpen\n"
            "  geschreven                               1\n"
            "  behouden                                 1\n"
            "  geweigerd                                1\n"
            "    1 \xc3\x97 het bestand is leeg of te kort voor een PEC-bestand\n"
            "  onleesbaar                               1\n"
            "  overgeslagen                             1\n"
            "\n"
            "Geweigerde bestanden:\n"
            "  geweigerd: map/c.pec: het bestand is leeg of te kort voor een PEC-bestand\n"
            "\n"
            "Onleesbare bestanden en mappen:\n"
            "  onleesbaar: map/d.pec: het bestand kan niet geopend worden: het is er niet, is geen gewoon bestand of "
            "mag niet gelezen worden\n"
            "\n"
            "Overgeslagen bestanden (een ander bestand wordt in hun plaats omgezet):\n"
            "  overgeslagen: map/e.pec: hetzelfde PES-bestand als map/e.PEC\n");
  // Two of each outcome show that the refusals share one reason line, "2 ×", while every refused,
  // unreadable or skipped file still gets a line of its own. Written and kept files are counted
  // but not listed.
  EXPECT_EQ(summary_of(Language::en, 2),
            "Naldrix batch: 10 designs\n"
            "  written                                  2\n"
            "  kept                                     2\n"
            "  refused                                  2\n"
            "    2 \xc3\x97 the file is empty or too short for a PEC file\n"
            "  unreadable                               2\n"
            "  skipped                                  2\n"
            "\n"
            "Refused files:\n"
            "  refused: map/e.pec: the file is empty or too short for a PEC file\n"
            "  refused: map/f.pec: the file is empty or too short for a PEC file\n"
            "\n"
            "Unreadable files and folders:\n"
            "  unreadable: map/g.pec: the file cannot be opened: it is not there, is no ordinary file or may not be read\n"
            "  unreadable: map/h.pec: the file cannot be opened: it is not there, is no ordinary file or may not be read\n"
            "\n"
            "Skipped files (another file is converted in their place):\n"
            "  skipped: map/i.pec: the same PES file as map/i.PEC\n"
            "  skipped: map/j.pec: the same PES file as map/j.PEC\n");
  // Only 1 takes the singular, 0 takes the plural, and Dutch groups thousands with a point.
  const std::pair<std::size_t, std::string> titles[] = {
      {0, "0 ontwerpen"}, {1, "1 ontwerp"}, {2, "2 ontwerpen"}, {1000, "1.000 ontwerpen"}};
  for (const auto& [count, words] : titles) {
    EXPECT_EQ(batch::Texts::in(Language::nl).plural(Message::batch_designs, count), words);
  }
}

TEST(BatchSummary, NamesNoReasonByTheConvertersInternalName) {
  for (const Language language : {Language::nl, Language::en, Language::de, Language::fr}) {
    const batch::Texts& texts = batch::Texts::in(language);
    // Number 0 is passed over. Refusal::none cannot be among the numbers tried, because the last
    // check below would then compare its text with itself and fail.
    for (int number = 1; number < kRefusalCount; ++number) {
      const auto refusal = static_cast<Refusal>(number);
      const std::string words(batch::reason_text(texts, refusal));
      EXPECT_EQ(words.find(refusal_name(refusal)), std::string::npos) << words;
      // An underscore would give away an internal name even if it were that of another refusal.
      EXPECT_EQ(words.find('_'), std::string::npos) << words;
      EXPECT_GT(words.size(), 10u) << refusal_name(refusal);
      EXPECT_NE(words, batch::reason_text(texts, Refusal::none)) << refusal_name(refusal);
    }
    // The overview is named as the overview, not as a PES file.
    const std::string overview(batch::overview_reason_text(texts, Refusal::output_unwritable));
    EXPECT_EQ(overview.find("PES"), std::string::npos) << overview;
  }
}

TEST(BatchSummary, BreaksProseBetweenWordsToTheWidthAndKeepsAPathWhole) {
  // The lead is 45 columns wide and has spaces inside its path, which must not serve as places to
  // break.
  const std::string lead = "  geweigerd: /home/an/een lange map/roos.pec:";
  const std::string prose = "het ontwerp is afgebroken: de steken lopen door tot het einde";
  // "het ontwerp is" with the space before it adds 15 columns to the lead's 45, so it just fits in
  // 60, and at 59 "is" moves down. At 30 the lead alone is too wide: it stays whole and the prose
  // starts on the next line. At 10 the indent of 6 leaves 4 columns, so a longer word such as
  // "afgebroken:" sticks out rather than being split.
  const struct {
    std::size_t width;
    std::string expected;
  } cases[] = {
      {0, lead + " " + prose + "\n"},
      {200, lead + " " + prose + "\n"},
      {60, lead + " het ontwerp is\n      afgebroken: de steken lopen door tot het einde\n"},  // 60 columns
      {59, lead + " het ontwerp\n      is afgebroken: de steken lopen door tot het einde\n"},
      {30, lead + "\n      het ontwerp is\n      afgebroken: de steken\n      lopen door tot het einde\n"},
      {10, lead + "\n      het\n      ontwerp\n      is\n      afgebroken:\n      de\n      steken\n      lopen\n"
               "      door\n      tot\n      het\n      einde\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::laid_out(lead, prose, 6, c.width), c.expected) << c.width;
  // A character of two bytes takes one column: "ab: één twee" is 12 of them.
  EXPECT_EQ(batch::laid_out("ab:", "\xc3\xa9\xc3\xa9n twee", 2, 12), "ab: \xc3\xa9\xc3\xa9n twee\n");
  // One column short of the 12, the last word moves to a new line at the indent of 2. The case
  // before it fails if bytes are counted, as the line has 14 of them.
  EXPECT_EQ(batch::laid_out("ab:", "\xc3\xa9\xc3\xa9n twee", 2, 11), "ab: \xc3\xa9\xc3\xa9n\n  twee\n");
  // A Chinese letter takes two: "\xe5\x88\xba\xe7\xbb\xa3:" is 5 columns, and the prose then begins at the 7th.
  EXPECT_EQ(batch::laid_out("\xe5\x88\xba\xe7\xbb\xa3:", "een twee", 2, 14), "\xe5\x88\xba\xe7\xbb\xa3: een twee\n");
  // The whole line takes 5 + 1 + 8 = 14 columns but is 12 characters and 16 bytes. Counting
  // characters would wrongly keep it on one line here, and counting bytes would wrongly break it
  // at 14.
  EXPECT_EQ(batch::laid_out("\xe5\x88\xba\xe7\xbb\xa3:", "een twee", 2, 13), "\xe5\x88\xba\xe7\xbb\xa3: een\n  twee\n");
  // On a terminal the summary's lines hold to its width, but for a path.
  for (const std::string& line : {summary_of(Language::nl, 1, 50)}) {
    // `line` holds the whole summary, and this loop cuts it at each newline. `start` has to move
    // past the old newline before `end` is searched anew.
    std::size_t start = 0;
    for (std::size_t end = line.find('\n'); end != std::string::npos; start = end + 1, end = line.find('\n', start)) {
      const std::string one = line.substr(start, end - start);
      // A path is never broken, so its line may be wider than the terminal. The lines that carry
      // on its reason hold no path and are still measured.
      const bool names_a_file = one.find("map/") != std::string::npos;
      EXPECT_TRUE(names_a_file || one.size() <= 52) << one;  // the x takes two bytes and one column
    }
  }
}

// Two written designs whose stitches span more than their headers name, one
// of them beyond its hoop, beside one that keeps to its size.
TEST(BatchSummary, CountsAndListsTheDesignsWrittenWithAWarning) {
  ::naldrix::Run run = run_of(1);
  // Only a.pec, the written design, is kept; both lists are cut to the same length so that their
  // indexes still match.
  run.collection.designs.resize(1);
  run.results.resize(1);
  run.results[0].converted = true;
  run.results[0].facts.width_01mm = 900;
  run.results[0].facts.height_01mm = 600;
  // Sizes are in tenths of a millimetre: the stitches span 90.5 mm where the header says 90.0. The
  // design is still expected among those without a warning, so a small excess must be tolerated.
  run.results[0].facts.measured_width_01mm = 905;
  run.results[0].facts.measured_height_01mm = 600;
  // x's header names 0 x 0, y's a size smaller than its stitches.
  for (const auto& [name, measured_width, measured_height, header_width, header_height] :
       {std::tuple{"x.pec", 2225u, 514u, 0, 0}, std::tuple{"y.pec", 700u, 400u, 500, 300}}) {
    batch::Design design;
    design.name = name;
    design.input = std::string("map/") + name;
    design.output = "map/" + design.name.substr(0, 1) + ".pes";
    batch::DesignResult result;
    result.outcome = Outcome::written;
    result.converted = true;
    // x spans 222.5 mm and so gets the remark about the 100 mm hoop, while y, at 70.0 x 40.0 mm,
    // fits and does not. The remark on the preview pictures differs too: bare frames for x's
    // header of 0 x 0, squeezed stitches for y's 50.0 x 30.0 mm.
    result.facts.measured_width_01mm = measured_width;
    result.facts.measured_height_01mm = measured_height;
    result.facts.width_01mm = static_cast<std::uint16_t>(header_width);
    result.facts.height_01mm = static_cast<std::uint16_t>(header_height);
    run.collection.designs.push_back(design);
    run.results.push_back(result);
  }
  const batch::RunReport report{run.collection, run.results, false, false, 0};
  // Designs with a warning are counted apart from the other written ones, 1 + 2 making the 3 of
  // the title. Kept, refused and unreadable show a 0, but the skipped line is left out when there
  // are none, as the warning line is in the summaries without warnings.
  EXPECT_EQ(batch::summary_text(batch::Texts::in(Language::nl), report, 0),
            "Naldrix-batch: 3 ontwerpen\n"
            "  geschreven                               1\n"
            "  geschreven, met waarschuwing             2\n"
            "  behouden                                 0\n"
            "  geweigerd                                0\n"
            "  onleesbaar                               0\n"
            "\n"
            "Geschreven met waarschuwing (de steken gaan buiten de grootte die het bestand opgeeft):\n"
            "  geschreven, met waarschuwing: map/x.pes: de steken beslaan 222,5 \xc3\x97 51,4 mm, meer dan de "
            "0,0 \xc3\x97 0,0 mm die het bestand opgeeft; de machine kan buiten de ring van 100 \xc3\x97 100 mm "
            "naaien; de voorbeeldplaatjes op de machine zijn lege kaders\n"
            "  geschreven, met waarschuwing: map/y.pes: de steken beslaan 70,0 \xc3\x97 40,0 mm, meer dan de "
            "50,0 \xc3\x97 30,0 mm die het bestand opgeeft; de voorbeeldplaatjes op de machine tonen de steken "
            "samengedrukt tegen hun randen\n");
  const std::string english = batch::summary_text(batch::Texts::in(Language::en), report, 0);
  EXPECT_NE(english.find("  written, with a warning                  2\n"), std::string::npos) << english;
  EXPECT_NE(english.find("written, with a warning: map/x.pes: the stitches span 222.5 \xc3\x97 51.4 mm, more than the "
                         "0.0 \xc3\x97 0.0 mm that the file gives; the machine may sew outside the 100 \xc3\x97 "
                         "100 mm hoop; the machine's preview pictures are bare frames\n"),
            std::string::npos)
      << english;
  // The text runs straight from the header's size to the preview pictures, so this also fails if y
  // is given the hoop remark.
  EXPECT_NE(english.find("more than the 50.0 \xc3\x97 30.0 mm that the file gives; the machine's preview pictures "
                         "show the stitches squeezed to their edges\n"),
            std::string::npos)
      << english;
  // A warning does not change the exit status, since every design was written.
  EXPECT_EQ(batch::exit_status(report), batch::kExitAllDone);
  // A dry run says what it would write, the heading too.
  const batch::RunReport dry_report{run.collection, run.results, true, false, 0};
  // Each expected piece runs from the line break before the heading into the first entry, so it
  // checks the wording of both and that nothing stands between them.
  for (const auto& [language, heading] :
       {std::pair{Language::nl, "\nZou schrijven met waarschuwing (de steken gaan buiten de grootte die het bestand "
                                   "opgeeft):\n  zou schrijven, met waarschuwing: map/x.pes: "},
        std::pair{Language::en, "\nWould write with a warning (the stitches go beyond the size that the file "
                                     "gives):\n  would write, with a warning: map/x.pes: "}}) {
    const std::string dry = batch::summary_text(batch::Texts::in(language), dry_report, 0);
    EXPECT_NE(dry.find(heading), std::string::npos) << dry;
  }
}

}  // namespace
}  // namespace naldrix
