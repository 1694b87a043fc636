#include "app/front_end.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/platform.h"
#include "pes/convert.h"
#include "pes/path_names.h"

namespace naldrix {

namespace {

constexpr char kBanner[] =
    "Naldrix conversie utility versie 1.1 (c) Vorlantics\n"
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

constexpr char kCaptionWritten[] = "Naldrix schreef:";
constexpr char kCaptionNotWritten[] = "Naldrix schreef NIET:";
constexpr char kFilterPattern[] = "*.PEC";

// A writable copy of a path with room for the output name.
std::vector<char> path_text(const char* path) {
  const std::size_t length = std::strlen(path);
  std::vector<char> text(length + kOutputPathGrowth + 1, '\0');
  std::memcpy(text.data(), path, length);
  return text;
}

// Flushed at once, so that the line is seen in its place even when standard
// output is a pipe or a file.
void report_failure(int result) {
  if (result == kResultOk) return;
  std::printf("naldrix afgebroken met fout #%d\n", result);
  std::fflush(stdout);
}

}  // namespace

int run_naldrix(int argc, char** argv) {
  std::fputs(kBanner, stdout);
  std::fflush(stdout);

  if (argc >= 2) {
    std::vector<char> path = path_text(argv[1]);
    report_failure(convert_pec_to_pes(path));
    return 0;
  }

  char chosen[platform::kDialogPathCapacity] = {};
  std::memcpy(chosen, kFilterPattern, sizeof kFilterPattern);
  if (!platform::choose_pec_file(chosen)) return 0;

  std::vector<char> path = path_text(chosen);
  const int result = convert_pec_to_pes(path);
  platform::show_message(result == kResultOk ? kCaptionWritten : kCaptionNotWritten, path.data());
  report_failure(result);
  return 0;
}

}  // namespace naldrix
