#include "app/front_end.h"

#include <cstdio>
#include <vector>

#include "file_conversion/convert_file.h"
#include "system/console/command_line.h"
#include "system/console/console.h"
#include "system/dialogs/dialogs.h"
#include "system/locale/preferred_languages.h"
#include "texts/texts.h"

namespace naldrix {

namespace {

constexpr char kBanner[] =
    "Naldrix conversie utility versie " NALDRIX_VERSION " (c) Vorlantics\n"
    "\n"
    "\n"
    "Alweer een utility van de makers van\n"
    "\n"
    "\n"
    "   #####   ########  ####  ##    ##\n"
    "  ##          ##      ##   ##   ##\n"
    "  ##          ##      ##   ##  ##\n"
    "   ######     ##      ##   #####\n"
    "        ##    ##      ##   ##  ##\n"
    "        ##    ##      ##   ##   ##\n"
    "  #######     ##     ####  ##    ##\n"
    "\n"
    "\n"
    "- Ondersteunt 100*100, 130*180, 180*130, 160*260, 260*160, 300*200 en 200*300\n"
    "- Automatische rotatie over 90 graden\n"
    "\n"
    "Web: https://vorlantics.example\n"
    "E-mail: naldrix@vorlantics.example\n";

constexpr char kDialogTitle[] = "Selecteer PEC bestand";
constexpr char kCaptionWritten[] = "Naldrix schreef:";
constexpr char kCaptionNotWritten[] = "Naldrix schreef NIET:";

// Flushed at once, so that the line is seen in its place even when standard
// output is a pipe or a file.
void report_failure(ResultCode result) {
  if (result == kResultOk) return;
  std::printf("naldrix afgebroken met fout #%d\n", static_cast<int>(result));
  std::fflush(stdout);
}

}  // namespace

int run_naldrix(int argc, char** argv) {
  system::buffer_standard_output();
  std::fputs(kBanner, stdout);
  std::fflush(stdout);

  // Only the first argument is used.
  const std::vector<system::NativePath> arguments = system::command_line_arguments(argc, argv);
  if (!arguments.empty()) {
    const system::NativePath input = system::path_as_opened(arguments.front());
    const ResultCode result = file_conversion::convert_pec_file(input, system::output_path_of(input)).result();
    report_failure(result);
    // Started by a drop or a double-click, the window would close before
    // the error line could be read: the line that asks for Enter is the
    // one text of the user's language.
    if (result != kResultOk && system::console_is_own()) {
      const texts::Texts& texts = texts::Texts::in(texts::language_of(system::preferred_languages()));
      system::wait_for_enter(texts(texts::Message::press_enter));
    }
    return 0;
  }

  const auto chosen = system::choose_pec_file(kDialogTitle);
  if (!chosen) return 0;
  const system::NativePath input = system::path_as_opened(*chosen);
  const system::NativePath output = system::output_path_of(input);
  const file_conversion::FileConversion conversion = file_conversion::convert_pec_file(input, output);
  // The box names the file that was or would have been written once the
  // conversion got that far, else the input.
  const system::NativePath& shown = concerns_output(conversion.refusal) ? output : input;
  system::show_message(conversion.refusal == Refusal::none ? kCaptionWritten : kCaptionNotWritten, shown);
  report_failure(conversion.result());
  return 0;
}

}  // namespace naldrix
