#include "batch/texts.h"

#include <cstdlib>
#include <string>

#include "batch/machine_hoop.h"

namespace naldrix::batch {

namespace {

// What became of a file, in words: the converter's reasons say what is
// wrong with the file, or what stood in the way of the PES file.
std::string_view dutch_reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: return "geschreven";
    case Refusal::too_short: return "het bestand is te kort voor een PEC-bestand";
    case Refusal::not_pec: return "dit is geen PEC-bestand: het begint niet met #PEC0001";
    case Refusal::larger_than_every_hoop:
      return "het ontwerp is groter dan elke ring, ook gedraaid (de grootste is 300 × 200 mm)";
    case Refusal::no_end_mark:
      return "het ontwerp is afgebroken: de steken lopen door tot het einde van het bestand of tot in de "
             "voorbeeldplaatjes, zonder eindteken";
    case Refusal::thumbnails_inside_stream:
      return "het bestand spreekt zichzelf tegen: de voorbeeldplaatjes beginnen midden in de steken";
    case Refusal::thumbnails_past_end:
      return "het bestand is onvolledig: de voorbeeldplaatjes zouden na het einde van het bestand beginnen";
    case Refusal::more_color_changes_than_announced:
      return "het ontwerp wisselt vaker van kleur dan de kop van het bestand aankondigt";
    case Refusal::end_mark_inside_color_change:
      return "een kleurwissel loopt over het eindteken heen, zodat het einde van de steken niet vast te stellen is";
    case Refusal::count_too_large:
      return "het ontwerp heeft meer steken of blokken achter elkaar dan een PES-bestand kan bevatten";
    case Refusal::file_too_large: return "het bestand is groter dan een PEC-bestand kan zijn (2 GiB)";
    case Refusal::read_incomplete: return "het bestand kon niet helemaal gelezen worden";
    case Refusal::output_replaces_input: return "het PES-bestand zou het invoerbestand zelf vervangen";
    case Refusal::input_unreadable:
      return "het bestand kan niet geopend worden: het is er niet, is geen gewoon bestand of mag niet gelezen worden";
    case Refusal::output_unwritable: return "het PES-bestand kan niet gemaakt of geschreven worden";
    case Refusal::output_protected: return "op de plaats van het PES-bestand staat een beveiligd bestand (alleen-lezen)";
    case Refusal::out_of_memory: return "er was niet genoeg geheugen";
    case Refusal::out_of_order: return "de omzetting liep in de verkeerde volgorde (een fout in het programma)";
  }
  return "onbekende reden";
}

std::string_view dutch_overview_reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::output_replaces_input: return "het overzicht zou een invoerbestand vervangen";
    case Refusal::output_unwritable: return "het overzicht kan niet gemaakt of geschreven worden";
    case Refusal::output_protected: return "op de plaats van het overzicht staat een beveiligd bestand (alleen-lezen)";
    default: return dutch_reason(refusal);
  }
}

std::string_view english_reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: return "written";
    case Refusal::too_short: return "the file is too short for a PEC file";
    case Refusal::not_pec: return "this is not a PEC file: it does not begin with #PEC0001";
    case Refusal::larger_than_every_hoop:
      return "the design is larger than every hoop, also turned (the largest is 300 × 200 mm)";
    case Refusal::no_end_mark:
      return "the design is cut off: its stitches run on to the end of the file or into its preview pictures, "
             "without an end mark";
    case Refusal::thumbnails_inside_stream:
      return "the file contradicts itself: its preview pictures begin in the middle of the stitches";
    case Refusal::thumbnails_past_end:
      return "the file is incomplete: its preview pictures would begin after the end of the file";
    case Refusal::more_color_changes_than_announced:
      return "the design changes color more often than the file's header announces";
    case Refusal::end_mark_inside_color_change:
      return "a color change runs over the end mark, so that the end of the stitches cannot be told";
    case Refusal::count_too_large: return "the design has more stitches or blocks in a row than a PES file can hold";
    case Refusal::file_too_large: return "the file is larger than a PEC file can be (2 GiB)";
    case Refusal::read_incomplete: return "the file could not be read completely";
    case Refusal::output_replaces_input: return "the PES file would replace the input file itself";
    case Refusal::input_unreadable:
      return "the file cannot be opened: it is not there, is no ordinary file or may not be read";
    case Refusal::output_unwritable: return "the PES file cannot be made or written";
    case Refusal::output_protected: return "a protected (read-only) file is in the PES file's place";
    case Refusal::out_of_memory: return "there was not enough memory";
    case Refusal::out_of_order: return "the conversion ran out of order (a fault of the program)";
  }
  return "unknown reason";
}

std::string_view english_overview_reason(Refusal refusal) {
  switch (refusal) {
    case Refusal::output_replaces_input: return "the overview would replace an input file";
    case Refusal::output_unwritable: return "the overview cannot be made or written";
    case Refusal::output_protected: return "a protected (read-only) file is in the overview's place";
    default: return english_reason(refusal);
  }
}

// "222,5 × 51,4 mm": a size in 0.1 mm with the language's decimal mark.
std::string size_text(std::uint32_t width_01mm, std::uint32_t height_01mm, std::string_view decimal_mark) {
  return tenths_text(width_01mm, decimal_mark) + " \xc3\x97 " + tenths_text(height_01mm, decimal_mark) +
         " mm";  // U+00D7
}

// The machine's previews are drawn in the size the header names: of none,
// nothing.
bool previews_are_bare(const ConversionFacts& facts) { return facts.width_01mm == 0 && facts.height_01mm == 0; }

std::string dutch_size_warning(const ConversionFacts& facts) {
  std::string text = "de steken beslaan " +
                     size_text(facts.sewn_measured_width_01mm(), facts.sewn_measured_height_01mm(), ",") +
                     ", de kop van het bestand noemt " +
                     size_text(facts.sewn_width_01mm(), facts.sewn_height_01mm(), ",");
  if (facts.leaves_hoop()) text += "; de machine kan buiten de ring van " + hoop_text(facts.hoop) + " naaien";
  text += previews_are_bare(facts) ? "; de voorbeeldplaatjes op de machine zijn lege kaders"
                                   : "; de voorbeeldplaatjes op de machine tonen de steken samengedrukt tegen hun randen";
  return text;
}

std::string english_size_warning(const ConversionFacts& facts) {
  std::string text = "the stitches span " +
                     size_text(facts.sewn_measured_width_01mm(), facts.sewn_measured_height_01mm(), ".") +
                     " where the file's header names " +
                     size_text(facts.sewn_width_01mm(), facts.sewn_height_01mm(), ".");
  if (facts.leaves_hoop()) text += "; the machine may sew outside the " + hoop_text(facts.hoop) + " hoop";
  text += previews_are_bare(facts) ? "; the machine's preview pictures are bare frames"
                                   : "; the machine's preview pictures show the stitches squeezed to their edges";
  return text;
}

constexpr Texts kDutch = {
    .usage =
        "Gebruik: naldrix-batch [opties] PEC-BESTAND|MAP...\n"
        "Zet PEC-bestanden om in PES-bestanden ernaast; mappen worden met al hun\n"
        "submappen doorzocht op namen die op .pec eindigen.\n"
        "\n"
        "  -j, --jobs N           N bestanden tegelijk (standaard: het aantal processors)\n"
        "  -k, --keep-existing    bestaande PES-bestanden laten staan\n"
        "  -n, --dry-run          alleen zeggen wat geschreven zou worden\n"
        "  -o, --overview BESTAND.html\n"
        "                         een overzichtspagina van alle ontwerpen schrijven\n"
        "      --hoop BxH         de grootste ring van de machine (100x100, 130x180,\n"
        "                         160x260 of 300x200): ontwerpen voor een grotere\n"
        "                         ring worden apart geteld en genoemd\n"
        "  -w, --wait-for-enter   aan het eind op Enter wachten\n"
        "  -h, --help             deze tekst\n",
    .unknown_option = "onbekende optie",
    .missing_value = "waarde ontbreekt bij",
    .bad_job_count = "geen geldig aantal bij -j",
    .no_inputs = "geen PEC-bestand of map gegeven",
    .overview_not_html = "het overzicht moet een .html- of .htm-bestand zijn:",
    .overview_is_input = "het overzicht zou een invoerbestand vervangen:",
    .written = "geschreven",
    .kept = "behouden",
    .would_write = "zou schrijven",
    .would_keep = "zou behouden",
    .refused = "geweigerd",
    .unreadable = "onleesbaar",
    .not_started = "niet begonnen",
    .skipped = "overgeslagen",
    .same_file_as = "hetzelfde bestand als",
    .same_pes_file_as = "hetzelfde PES-bestand als",
    .progress_done = "klaar",
    .progress_refused = "geweigerd",
    .progress_unreadable = "onleesbaar",
    .progress_skipped = "overgeslagen",
    .progress_rate = "bestanden/s",
    .progress_left = "nog ",
    .time_left_first = true,
    .summary_title = "Naldrix-batch:",
    .design_one = "ontwerp",
    .design_many = "ontwerpen",
    .unreadable_folders = "onleesbare mappen",
    .stale_files_removed = "achtergebleven tijdelijke bestanden verwijderd",
    .stale_files_to_remove = "achtergebleven tijdelijke bestanden, te verwijderen",
    .stale_files = "Achtergebleven tijdelijke bestanden, die een echte run verwijdert:",
    .interrupted = "onderbroken: geen nieuwe bestanden meer begonnen",
    .refused_files = "Geweigerde bestanden:",
    .with_warning = ", met waarschuwing",
    .warned_files = "Geschreven met waarschuwing (de steken gaan buiten de grootte die het bestand opgeeft):",
    .warned_files_dry = "Zou schrijven met waarschuwing (de steken gaan buiten de grootte die het bestand opgeeft):",
    .unreadable_files = "Onleesbare bestanden en mappen:",
    .skipped_files = "Overgeslagen bestanden (een ander bestand wordt in hun plaats omgezet):",
    .overview_written = "overzicht geschreven",
    .overview_failed = "overzicht NIET geschreven",
    .press_enter = "Druk op Enter om af te sluiten.",
    .page_title = "Naldrix-overzicht",
    .hoop = "Ring",
    .size_as_sewn = "Grootte (zoals geborduurd)",
    .size_of_stitches = "Grootte van de steken",
    .turned = "Gedraaid",
    .yes = "ja",
    .no = "nee",
    .colors = "Kleuren",
    .stitches = "Steken",
    .millimetres_decimal_mark = ",",
    // The machine's hoop and the overview's numbers and pictures.
    .bad_hoop = "geen ring van de machine (100x100, 130x180, 160x260 of 300x200) bij --hoop:",
    .for_larger_hoop = ", voor een grotere ring",
    .larger_hoop_files = "Geschreven voor een grotere ring dan de grootste van de machine",
    .larger_hoop_files_dry = "Zou schrijven voor een grotere ring dan de grootste van de machine",
    .needs_hoop = "vraagt de ring van",
    .thousands_separator = ".",
    .picture_of = "Borduurbeeld van",
    .size_warning_text = dutch_size_warning,
    .reason_text = dutch_reason,
    .overview_reason_text = dutch_overview_reason,
};

constexpr Texts kEnglish = {
    .usage =
        "Usage: naldrix-batch [options] PEC-FILE|FOLDER...\n"
        "Converts PEC files into PES files beside them; folders are searched, with\n"
        "all their subfolders, for names that end in .pec.\n"
        "\n"
        "  -j, --jobs N           N files at a time (default: the number of processors)\n"
        "  -k, --keep-existing    leave existing PES files alone\n"
        "  -n, --dry-run          only say what would be written\n"
        "  -o, --overview FILE.html\n"
        "                         write an overview page of all designs\n"
        "      --hoop WxH         the machine's largest hoop (100x100, 130x180,\n"
        "                         160x260 or 300x200): designs for a larger hoop\n"
        "                         are counted and listed apart\n"
        "  -w, --wait-for-enter   wait for Enter at the end\n"
        "  -h, --help             this text\n",
    .unknown_option = "unknown option",
    .missing_value = "missing value for",
    .bad_job_count = "not a valid number for -j",
    .no_inputs = "no PEC file or folder given",
    .overview_not_html = "the overview must be a .html or .htm file:",
    .overview_is_input = "the overview would replace an input file:",
    .written = "written",
    .kept = "kept",
    .would_write = "would write",
    .would_keep = "would keep",
    .refused = "refused",
    .unreadable = "unreadable",
    .not_started = "not started",
    .skipped = "skipped",
    .same_file_as = "the same file as",
    .same_pes_file_as = "the same PES file as",
    .progress_done = "done",
    .progress_refused = "refused",
    .progress_unreadable = "unreadable",
    .progress_skipped = "skipped",
    .progress_rate = "files/s",
    .progress_left = " left",
    .time_left_first = false,
    .summary_title = "Naldrix batch:",
    .design_one = "design",
    .design_many = "designs",
    .unreadable_folders = "unreadable folders",
    .stale_files_removed = "stale temporary files removed",
    .stale_files_to_remove = "stale temporary files, to be removed",
    .stale_files = "Stale temporary files, which a real run removes:",
    .interrupted = "interrupted: no new files were started",
    .refused_files = "Refused files:",
    .with_warning = ", with a warning",
    .warned_files = "Written with a warning (the stitches go beyond the size that the file gives):",
    .warned_files_dry = "Would write with a warning (the stitches go beyond the size that the file gives):",
    .unreadable_files = "Unreadable files and folders:",
    .skipped_files = "Skipped files (another file is converted in their place):",
    .overview_written = "overview written",
    .overview_failed = "overview NOT written",
    .press_enter = "Press Enter to close.",
    .page_title = "Naldrix overview",
    .hoop = "Hoop",
    .size_as_sewn = "Size as sewn",
    .size_of_stitches = "Size of the stitches",
    .turned = "Turned",
    .yes = "yes",
    .no = "no",
    .colors = "Colors",
    .stitches = "Stitches",
    .millimetres_decimal_mark = ".",
    // The machine's hoop and the overview's numbers and pictures.
    .bad_hoop = "not a machine's hoop (100x100, 130x180, 160x260 or 300x200) for --hoop:",
    .for_larger_hoop = ", for a larger hoop",
    .larger_hoop_files = "Written for a larger hoop than the machine's largest",
    .larger_hoop_files_dry = "Would write for a larger hoop than the machine's largest",
    .needs_hoop = "needs a hoop of",
    .thousands_separator = ",",
    .picture_of = "Picture of",
    .size_warning_text = english_size_warning,
    .reason_text = english_reason,
    .overview_reason_text = english_overview_reason,
};

#if !defined(_WIN32)
bool names_english_locale(const char* value) {
  const std::string_view locale = value;
  return locale.starts_with("en") && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}
#endif

}  // namespace

Language language_from_environment() {
#if defined(_WIN32)
  return Language::dutch;
#else
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return names_english_locale(value) ? Language::english : Language::dutch;
  }
  return Language::dutch;
#endif
}

std::string tenths_text(std::uint32_t tenths, std::string_view decimal_mark) {
  return std::to_string(tenths / 10) + std::string(decimal_mark) + std::to_string(tenths % 10);
}

std::string grouped_number(std::size_t count, const Texts& texts) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += texts.thousands_separator;
    text += digits[i];
  }
  return text;
}

const Texts& texts_in(Language language) { return language == Language::english ? kEnglish : kDutch; }

}  // namespace naldrix::batch
