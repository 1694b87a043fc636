// A test tool for the console layer's writes under Wine: writes a fixed
// set of texts through system::write_output and write_error_output, the
// way the programs do, then waits for Enter as they do in a console of
// their own. console_mode.sh reads the console's screen back through
// console_probe.exe, and compares the bytes when standard output is a file.
//
//   console_write_probe.exe
//
// Each case is one line that begins with its number:
//   1, 2, 3  standard output kept in the C library's buffer, a direct write
//            and standard error: they keep their order
//   4        names in Dutch, Greek and Chinese in one write
//   5        the same letters and an emoji cut inside their UTF-8 sequences,
//            over several writes
//   6        a line rewritten after '\r', as the progress line is
//   7        one text of 24,000 bytes, longer than one piece for the
//            console: each cut between two pieces falls inside a character
//   8        the line that asks for Enter

#include <cstdio>
#include <string>

#include "system/console/console.h"

namespace {

using naldrix::system::write_error_output;
using naldrix::system::write_output;

// "刺é" 4,800 times after "7 lang": 5 bytes each, so that the first piece
// of 8,192 bytes ends inside "é", the second inside "刺".
std::string long_text() {
  std::string text = "7 lang";
  for (int i = 0; i < 4800; ++i) text += "刺é";
  return text + "\n";
}

}  // namespace

int wmain() {
  naldrix::system::buffer_standard_output();
  std::fputs("1 buffered\n", stdout);  // not flushed: held in the buffer
  write_output("2 direct\n");
  write_error_output("3 error\n");
  write_output("4 kapot één κέντημα 刺绣\n");
  for (const char* piece : {"5 \xC3", "\xA9\xC3", "\xA9n \xCE", "\xBA \xE5", "\x88", "\xBA\xE7\xBB\xA3 \xF0\x9F",
                            "\x98\x80", "\n"}) {
    write_output(piece);
  }
  write_output("\r6 klaar 1/3, 0 geweigerd");
  write_output("\r6 klaar 3/3");
  write_output("\n");
  write_output(long_text());
  naldrix::system::wait_for_enter("8 einde");
  return 0;
}
