// A test tool for the Windows program under Wine: the forms in which the
// program hands paths to the system's file functions. Wine takes paths of
// any length without the \\?\ form, which Windows needs beyond MAX_PATH, so
// these forms are checked here, case by case.
//
//   long_path_probe.exe
//
// Prints "differs CASE: got [TEXT] expected [TEXT]" (UTF-8) for each case
// whose form is not the expected one, then "N cases, M differ". Exit code 0
// when none differ.

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "utf8_text.h"
#include "system/files/temporary_name.h"
#include "system/paths/windows_path.h"

namespace {

using naldrix::system::NativePath;

// A path of `length` characters: `start`, then folders of 'd', then `end`.
NativePath path_of_length(const NativePath& start, std::size_t length, const NativePath& end) {
  NativePath path = start;
  while (path.size() + end.size() < length) {
    const std::size_t left = length - path.size() - end.size();
    path += NativePath(left > 101 ? 100 : left - 1, L'd') + L"\\";
  }
  return path + end;
}

int cases = 0;
int differ = 0;

void expect(const char* description, const NativePath& got, const NativePath& expected) {
  ++cases;
  if (got == expected) return;
  ++differ;
  std::printf("differs %s: got [%s] expected [%s]\n", description, utf8_of(got).c_str(), utf8_of(expected).c_str());
}

void expect_process(const char* description, std::optional<std::uint64_t> got, std::uint64_t expected) {
  ++cases;
  if (got == expected) return;
  ++differ;
  std::printf("differs %s: got process %lld expected %llu\n", description, got ? static_cast<long long>(*got) : -1LL,
              static_cast<unsigned long long>(expected));
}

}  // namespace

int wmain() {
  using naldrix::system::long_path_form;
  wchar_t current[MAX_PATH];
  const DWORD current_length = GetCurrentDirectoryW(MAX_PATH, current);
  NativePath here(current, current_length);
  if (!here.ends_with(L"\\")) here += L"\\";

  // Up to 247 characters a full path is used as it is.
  const NativePath short_path = path_of_length(L"C:\\", 247, L"ontwerp.pec");
  expect("247 characters, as given", long_path_form(short_path), short_path);
  const NativePath at_limit = path_of_length(L"C:\\", 248, L"ontwerp.pec");
  expect("248 characters, prefixed", long_path_form(at_limit), L"\\\\?\\" + at_limit);
  const NativePath long_path = path_of_length(L"C:\\", 1000, L"\u03b1\u03bd\u03b8\u03cc\u03c2.pes");
  expect("1000 characters, prefixed", long_path_form(long_path), L"\\\\?\\" + long_path);

  // The prefix turns off the system's own clean-up of a path: it is done first.
  NativePath slashed = long_path;
  for (wchar_t& c : slashed) c = c == L'\\' ? L'/' : c;
  expect("'/' separators made '\\'", long_path_form(slashed), L"\\\\?\\" + long_path);
  const NativePath dotted = long_path.substr(0, 3) + L"weg\\..\\.\\" + long_path.substr(3);
  expect("'.' and '..' resolved", long_path_form(dotted), L"\\\\?\\" + long_path);
  const NativePath relative = path_of_length(L"", 300, L"ontwerp.pec");
  expect("a relative path made full", long_path_form(relative), L"\\\\?\\" + here + relative);

  const NativePath share = path_of_length(L"\\\\server\\deel\\", 300, L"ontwerp.pec");
  expect("a share, by UNC", long_path_form(share), L"\\\\?\\UNC\\" + share.substr(2));
  const NativePath prefixed = L"\\\\?\\" + long_path;
  expect("already prefixed, kept", long_path_form(prefixed), prefixed);
  const NativePath device = path_of_length(L"\\\\.\\C:\\", 300, L"ontwerp.pec");
  expect("a device path, kept", long_path_form(device), device);

  // Temporary files are named in the target's folder, and known again as
  // this process's own by their name alone.
  using naldrix::system::temporary_file_process;
  using naldrix::system::temporary_name;
  const NativePath beside = temporary_name(long_path, 12, 3);
  const std::size_t folder_end = long_path.rfind(L'\\') + 1;
  expect("a temporary file beside its target", beside.substr(0, folder_end), long_path.substr(0, folder_end));
  expect_process("a temporary file beside its target", temporary_file_process(beside.substr(folder_end)), 12);
  const NativePath alone = temporary_name(L"roos.pes", 12, 3);
  expect_process("a temporary file beside a name alone", temporary_file_process(alone), 12);

  std::printf("%d cases, %d differ\n", cases, differ);
  return differ == 0 ? 0 : 1;
}
