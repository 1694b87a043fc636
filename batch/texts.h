#pragma once

// What the batch program says, in Dutch (its own language) or in English.

#include <cstdint>
#include <string>
#include <string_view>

#include "naldrix.h"

namespace naldrix::batch {

enum class Language { dutch, english };

// Dutch on Windows and by default; English where the first of LC_ALL,
// LC_MESSAGES and LANG that is set names an English locale ("en", "en_GB.UTF-8").
Language language_from_environment();

struct Texts {
  std::string_view usage;

  // Words of the command-line errors; each is followed by the option or argument.
  std::string_view unknown_option;
  std::string_view missing_value;
  std::string_view bad_job_count;
  std::string_view no_inputs;
  std::string_view overview_not_html;   // followed by the overview's path
  std::string_view overview_is_input;   // followed by the overview's path

  // Labels of the plain line per file, each followed by ": " and a path.
  std::string_view written;
  std::string_view kept;
  std::string_view would_write;
  std::string_view would_keep;
  std::string_view refused;
  std::string_view unreadable;
  std::string_view not_started;
  std::string_view skipped;
  // After a skipped file's path: why, followed by the other file's path.
  std::string_view same_file_as;
  std::string_view same_pes_file_as;

  // The terminal's progress line: "12/100 done, 1 refused, 35 files/s, 0:03 left",
  // with the unreadable and skipped files counted where there are any.
  std::string_view progress_done;      // after "12/100"
  std::string_view progress_refused;   // after the number refused
  std::string_view progress_unreadable;
  std::string_view progress_skipped;
  std::string_view progress_rate;      // after the files per second
  std::string_view progress_left;      // around the time left: before it when it ends in a space
  bool time_left_first;                // "nog 0:03" (Dutch) or "0:03 left" (English)

  // The summary.
  std::string_view summary_title;  // followed by the number of designs
  std::string_view design_one;     // "1 ontwerp"
  std::string_view design_many;    // "2 ontwerpen"
  std::string_view unreadable_folders;
  std::string_view stale_files_removed;
  std::string_view stale_files_to_remove;  // in a dry run
  std::string_view stale_files;            // heading of their list, in a dry run
  std::string_view interrupted;
  std::string_view refused_files;
  std::string_view with_warning;    // after "geschreven" or "zou schrijven": ", met waarschuwing"
  std::string_view warned_files;    // heading of their list
  std::string_view warned_files_dry;  // the same, in a dry run
  std::string_view unreadable_files;
  std::string_view skipped_files;
  std::string_view overview_written;
  std::string_view overview_failed;
  std::string_view press_enter;

  // The overview page.
  std::string_view page_title;
  std::string_view hoop;
  std::string_view size_as_sewn;
  std::string_view size_of_stitches;  // where it exceeds the size as the file gives it
  std::string_view turned;
  std::string_view yes;
  std::string_view no;
  std::string_view colors;
  std::string_view stitches;
  std::string_view millimetres_decimal_mark;  // "," or "."

  // The machine's hoop and the overview's numbers and pictures.
  std::string_view bad_hoop;  // a command-line error, followed by the value given to --hoop
  // The written designs placed in a larger hoop than the machine's largest
  // (--hoop): after "geschreven" (", voor een grotere ring"), the heading
  // of their list, followed by the machine's hoop, and in the list before
  // the design's hoop ("vraagt de ring van").
  std::string_view for_larger_hoop;
  std::string_view larger_hoop_files;
  std::string_view larger_hoop_files_dry;
  std::string_view needs_hoop;
  std::string_view thousands_separator;  // "." or ","
  std::string_view picture_of;           // before a design's name: its picture's name

  // Why a written design has a warning: its stitches span more than its
  // header names, where they leave the hoop that the machine may sew
  // outside it, and what the machine's previews, drawn in the size the
  // header names, show: bare frames (0 x 0) or the stitches squeezed to
  // their edges.
  std::string (*size_warning_text)(const ConversionFacts& facts);

  // Why a file was refused, by the converter's reason, in words.
  std::string_view (*reason_text)(Refusal refusal);
  // Why the overview was not written: the same, where it names the page in
  // place of a PES file.
  std::string_view (*overview_reason_text)(Refusal refusal);
};

const Texts& texts_in(Language language);

// "10.000": a count with the language's thousands separator.
std::string grouped_number(std::size_t count, const Texts& texts);

// "222,5": a length in 0.1 mm with `decimal_mark` (a language's
// millimetres_decimal_mark).
std::string tenths_text(std::uint32_t tenths, std::string_view decimal_mark);

}  // namespace naldrix::batch
