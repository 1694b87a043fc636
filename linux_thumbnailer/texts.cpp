/*
 * Holds the thumbnailer's messages as two constant tables, one per language, and picks one by the
 * environment. Reasons for a failed read or write come from the batch program's texts through a
 * function in each table, except the one for an output that is no plain file.
 */
#include "linux_thumbnailer/texts.h"

#include "batch/texts.h"

namespace naldrix::thumbnailer {

namespace {

// The file layer's reasons, as the batch program gives them, but for what
// stands in OUTPUT's place, which the thumbnailer refuses also as a link.
std::string_view dutch_cause(Refusal refusal) {
  if (refusal == Refusal::output_not_a_file) {
    return "daar staat geen gewoon bestand maar een koppeling, map, pijp, apparaat of socket, die blijft staan";
  }
  return batch::texts_in(batch::Language::dutch).reason_text(refusal);
}

// Makes the same exception as dutch_cause; a change to one belongs in the other.
std::string_view english_cause(Refusal refusal) {
  if (refusal == Refusal::output_not_a_file) {
    return "a link, folder, pipe, device or socket stands there instead of a plain file and is left alone";
  }
  return batch::texts_in(batch::Language::english).reason_text(refusal);
}

// The entries fill the fields of Texts by position, so their order must follow the struct's and
// match kEnglish. The size message ends in "1 tot " because the largest size is written after it.
constexpr Texts kDutch = {
    "Gebruik: naldrix-thumbnailer -s GROOTTE INVOER UITVOER\n"
    "Tekent het borduurpatroon INVOER (een PEC- of PES-bestand, pad of file://-URI) als PNG-bestand\n"
    "UITVOER van GROOTTE bij GROOTTE beeldpunten, zoals een bestandsbeheerder een miniatuur vraagt.\n",
    "naldrix-thumbnailer: onjuiste opdrachtregel; zie naldrix-thumbnailer --help\n",
    "naldrix-thumbnailer: de grootte moet een geheel getal zijn van 1 tot ",
    "naldrix-thumbnailer: invoer en uitvoer moeten lokale bestanden zijn\n",
    "kan niet worden gelezen",
    "is geen leesbaar borduurpatroon",
    "zou veel te lang duren om te tekenen (lange steken over het hele plaatje, vele malen)",
    "kan niet worden geschreven",
    "kon niet als PNG worden gemaakt",
    dutch_cause,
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
    "would take far too long to draw (long stitches across the whole picture, many times over)",
    "cannot be written",
    "could not be made into a PNG file",
    english_cause,
};

}  // namespace

// Any language but English gets Dutch. The reference is to a constant that lasts as long as the
// program, so callers may keep it.
const Texts& thumbnailer_texts() {
  return batch::language_from_environment() == batch::Language::english ? kEnglish : kDutch;
}

}  // namespace naldrix::thumbnailer
