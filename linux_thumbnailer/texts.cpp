#include "linux_thumbnailer/texts.h"

#include "batch/texts.h"

namespace naldrix::thumbnailer {

namespace {

constexpr Texts kDutch = {
    "Gebruik: naldrix-thumbnailer -s GROOTTE INVOER UITVOER\n"
    "Tekent het borduurpatroon INVOER (een PEC- of PES-bestand, pad of file://-URI) als PNG-bestand\n"
    "UITVOER van GROOTTE bij GROOTTE beeldpunten, zoals een bestandsbeheerder een miniatuur vraagt.\n",
    "naldrix-thumbnailer: onjuiste opdrachtregel; zie naldrix-thumbnailer --help\n",
    "naldrix-thumbnailer: de grootte moet een geheel getal zijn van 1 tot ",
    "naldrix-thumbnailer: invoer en uitvoer moeten lokale bestanden zijn\n",
    "kan niet worden gelezen",
    "is geen leesbaar borduurpatroon",
    "kan niet worden geschreven",
    "kon niet als PNG worden gemaakt",
};

constexpr Texts kEnglish = {
    "Usage: naldrix-thumbnailer -s SIZE INPUT OUTPUT\n"
    "Draws the embroidery design INPUT (a PEC or PES file, a path or file:// URI) into the PNG file\n"
    "OUTPUT of SIZE by SIZE pixels, as a file manager asks for a thumbnail.\n",
    "naldrix-thumbnailer: wrong command line; see naldrix-thumbnailer --help\n",
    "naldrix-thumbnailer: the size must be a whole number from 1 to ",
    "naldrix-thumbnailer: the input and the output must be local files\n",
    "cannot be read",
    "is no readable embroidery design",
    "cannot be written",
    "could not be made into a PNG file",
};

}  // namespace

const Texts& thumbnailer_texts() {
  return batch::language_from_environment() == batch::Language::english ? kEnglish : kDutch;
}

}  // namespace naldrix::thumbnailer
