// A test tool for the Windows program under Wine: what the file layer
// tells of names and files, against what the system itself does.
//
//   file_layer_probe.exe FOLDER
//
// FOLDER (a Windows path) holds the files "one.pec", "linked.pec" and
// "linked.pes" (one file under two names: a hard link) and a folder "sub".
// Prints "differs CASE: ..." (UTF-8) for each case that is not as expected,
// then "N cases, M differ". Exit code 0 when none differ.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "naldrix.h"
#include "system/files/folders.h"
#include "system/paths/windows_path.h"
#include "utf8_text.h"

namespace {

using naldrix::system::NativePath;

int cases = 0;
int differ = 0;

// A case's description: what is checked, and of what.
std::string about(const char* what, const std::string& subject) { return std::string(what).append(subject); }

void expect(const std::string& description, bool holds, const std::string& detail = {}) {
  ++cases;
  if (holds) return;
  ++differ;
  std::printf("differs %s%s%s\n", description.c_str(), detail.empty() ? "" : ": ", detail.c_str());
}

// The core's Windows-1252 table against the system's own conversion, for
// every character of the Basic Multilingual Plane: a form where the system
// has one without best fit, none where it has none.
void compare_windows_1252() {
  int mismatches = 0;
  std::string first;
  for (unsigned code = 1; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // surrogates are halves of characters
    const wchar_t character = static_cast<wchar_t>(code);
    char byte = 0;
    BOOL defaulted = FALSE;
    const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &character, 1, &byte, 1, nullptr, &defaulted);
    const bool system_has = size == 1 && !defaulted;
    const auto ours = naldrix::windows_1252_byte(code);
    if (system_has == ours.has_value() && (!system_has || static_cast<unsigned char>(byte) == *ours)) continue;
    if (++mismatches == 1) {
      char text[96];
      std::snprintf(text, sizeof text, "first U+%04X: system %s%02X, ours %s%02X", code, system_has ? "" : "none ",
                    static_cast<unsigned char>(byte), ours ? "" : "none ", ours ? *ours : 0);
      first = text;
    }
  }
  expect("Windows-1252 of every character as WideCharToMultiByte gives it", mismatches == 0,
         std::to_string(mismatches).append(" differ, ").append(first));
}

// Paths that lead to a device, decided by their names, and paths that lead
// to files.
void classify_paths(const NativePath& folder) {
  const struct {
    const wchar_t* path;
    bool device;
  } kPaths[] = {
      {L"COM1.pec", true},
      {L"com1", true},
      {L"COM1 .pec", true},
      {L"nul.pec", true},
      {L"C:\\ontwerpen\\aux.pec", true},
      {L"LPT1.txt.pec", true},
      {L"\\\\.\\COM1", true},
      {L"//./COM1", true},
      {L"\\\\.\\pipe\\naldrix", true},
      {L"\\\\.\\C:\\ontwerp.pec", true},
      {L"\\\\?\\COM1", true},
      {L"\\??\\COM1", true},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", true},
      {L"\\\\?\\pipe\\naldrix", true},
      {L"CONIN$", true},
      {L"conout$", true},
      {L"COM0.pec", false},
      {L"COMPUTER.pec", false},
      {L"ontwerp.pec", false},
      {L"C:\\ontwerpen\\roos.pec", false},
      {L"\\\\server\\deel\\roos.pec", false},
      {L"\\\\?\\C:\\ontwerpen\\roos.pec", false},
      {L"\\\\?\\c:", false},
      {L"\\\\?\\UNC\\server\\deel\\roos.pec", false},
      {L"\\\\?\\Volume{0a1b2c3d-0000-0000-0000-100000000000}\\roos.pec", false},
      {L"\\??\\C:\\ontwerpen\\roos.pec", false},
  };
  for (const auto& row : kPaths) {
    expect(about("leads to a device: ", utf8_of(row.path)), naldrix::system::leads_to_device(row.path) == row.device,
           row.device ? "taken for a file" : "taken for a device");
  }
  const NativePath file = naldrix::system::joined_path(folder, L"one.pec");
  expect("leads to a device: a file of the folder", !naldrix::system::leads_to_device(file));
}

// What the system opens for a name that reads otherwise.
void names_as_opened(const NativePath& folder) {
  using naldrix::system::path_as_opened;
  const NativePath full = naldrix::system::full_path_of(folder) + L"\\";
  const struct {
    NativePath given;
    NativePath opened;
  } kNames[] = {
      {full + L"mis.pes ", full + L"mis.pes"},
      {full + L"x.pes.", full + L"x.pes"},
      {full + L"x.pes::$DATA", full + L"x.pes"},
      {full + L"x.pes::$data", full + L"x.pes"},
      {full + L"x.pes. ::$DATA", full + L"x.pes. ::$DATA"},  // the file "x.pes. " itself
      {full + L"x.pes:stroom", full + L"x.pes:stroom"},      // a named stream, found by the file's identity
      {L"\\\\?\\" + full + L"mis.pes ", L"\\\\?\\" + full + L"mis.pes "},
      {L"\\\\?\\" + full + L"x.pes::$DATA", L"\\\\?\\" + full + L"x.pes"},
  };
  for (const auto& row : kNames) {
    const NativePath opened = path_as_opened(row.given);
    expect(about("as opened: ", utf8_of(row.given)), opened == row.opened, about("[", utf8_of(opened)).append("]"));
  }
}

// The identities that a folder's listing gives are those of the files
// opened one by one, and a hard link is the same file.
void compare_identities(const NativePath& folder) {
  using namespace naldrix::system;
  std::vector<FolderEntry> entries;
  expect("the folder is listed", list_folder(folder, entries));
  int files = 0;
  for (const FolderEntry& entry : entries) {
    const NativePath path = joined_path(folder, entry.name);
    if (entry.kind == PathKind::folder) {
      expect(about("a folder is listed as one: ", utf8_of(entry.name)), entry.name == L"sub");
      continue;
    }
    ++files;
    std::uint64_t size = 0;
    FileIdentity identity;
    const PathKind kind = path_kind(path, size, identity);
    expect(about("listed as path_kind tells: ", utf8_of(entry.name)),
           kind == entry.kind && size == entry.size && identity == entry.identity && identity != FileIdentity{});
  }
  expect("the listing has the three files", files == 3, std::to_string(files));
  const auto one = identity_of(joined_path(folder, L"one.pec"));
  const auto linked = identity_of(joined_path(folder, L"linked.pec"));
  const auto link = identity_of(joined_path(folder, L"linked.pes"));
  expect("a hard link is the same file", linked && link && *linked == *link);
  expect("two files are two", one && linked && *one != *linked);
  expect("nothing there has no identity", !identity_of(joined_path(folder, L"missing.pec")));
  expect("a device has no identity, unopened", !identity_of(L"COM1.pec"));
}

// A file that the program may have made: one name, the user's own.
void own_files(const NativePath& folder) {
  using naldrix::system::is_own_regular_file;
  using naldrix::system::joined_path;
  expect("own: a file made by the user", is_own_regular_file(joined_path(folder, L"one.pec")));
  expect("own: not a file with a second name", !is_own_regular_file(joined_path(folder, L"linked.pec")));
  expect("own: not a folder", !is_own_regular_file(joined_path(folder, L"sub")));
  expect("own: not what is not there", !is_own_regular_file(joined_path(folder, L"missing.pec")));
}

void fold_case() {
  using naldrix::system::case_folded;
  expect("case folded: ASCII", case_folded(L"Roos.Pec") == L"ROOS.PEC");
  const NativePath folded = case_folded(L"\u00e9\u00e9n \u03b1\u03bd\u03b8\u03cc\u03bb");
  expect("case folded: every letter", folded == L"\u00c9\u00c9N \u0391\u039d\u0398\u038c\u039b", utf8_of(folded));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_layer_probe FOLDER\n");
    return 2;
  }
  const NativePath folder = argv[1];
  compare_windows_1252();
  classify_paths(folder);
  names_as_opened(folder);
  compare_identities(folder);
  own_files(folder);
  fold_case();
  std::printf("%d cases, %d differ\n", cases, differ);
  return differ == 0 ? 0 : 1;
}
