// A test tool for the Windows program under Wine: splits command lines with
// the program's own splitter and with the system's CommandLineToArgvW, and
// prints each line whose words differ.
//
//   command_line_probe.exe
//
// Prints "differs LINE: ours [WORD]... system [WORD]..." (UTF-8) for each
// difference, then "N lines, M differ". Exit code 0 when none differ.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf8_text.h"
#include "system/console/command_line.h"

namespace {

// As Explorer, cmd, a shortcut or another program writes them.
constexpr const wchar_t* kCommandLines[] = {
    L"naldrix.exe",
    L"naldrix.exe roos.pec",
    L"\"C:\\Program Files\\Naldrix\\naldrix.exe\" \"C:\\Users\\Ann\\Mijn ontwerpen\\roos.pec\"",
    L"naldrix.exe C:\\a\\\\b.pec tweede derde",
    L"naldrix.exe   \t ruim\t\tgescheiden  ",
    L"naldrix.exe \"C:\\map met spatie\\\" rest",
    L"naldrix.exe \"C:\\map met spatie\\\\\" rest",
    L"naldrix.exe a\\\\\\\"b",
    L"naldrix.exe a\\\\\"b c\" d",
    L"naldrix.exe \"\" leeg",
    L"naldrix.exe a\"b c\"d e",
    L"naldrix.exe \"a\"\"b\" c",
    L"naldrix.exe \"\"\"a\"\"\" b",
    L"naldrix.exe a\"\"b",
    L"naldrix.exe \"open einde",
    L"\"C:\\x y\\naldrix.exe\"vast eraan",
    L"C:\\geen\"aanhaling\\naldrix.exe x",
    L"naldrix.exe \u03b1\u03bd\u03b8\u03cc\u03c2.pec \u82b1\u6837.pec \u00e9\u00e9n.pec",
};

std::vector<std::wstring> system_split(const wchar_t* line) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(line, &count);
  std::vector<std::wstring> split(words, words + (words != nullptr ? count : 0));
  LocalFree(words);
  return split;
}

std::string listed(const std::vector<std::wstring>& words) {
  std::string text;
  for (const std::wstring& word : words) text += " [" + utf8_of(word) + "]";
  return text;
}

}  // namespace

int wmain() {
  int differ = 0;
  for (const wchar_t* line : kCommandLines) {
    const std::vector<std::wstring> ours = naldrix::system::split_command_line(line);
    const std::vector<std::wstring> system = system_split(line);
    if (ours == system) continue;
    ++differ;
    std::printf("differs %s: ours%s system%s\n", utf8_of(line).c_str(), listed(ours).c_str(), listed(system).c_str());
  }
  std::printf("%zu lines, %d differ\n", std::size(kCommandLines), differ);
  return differ == 0 ? 0 : 1;
}
