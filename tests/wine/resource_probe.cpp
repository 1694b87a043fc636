// A test tool for the Windows program under Wine: reads what an exe tells
// about itself, as Explorer's Properties and the system's loader read it.
//
//   resource_probe.exe EXE
//
// Prints, in UTF-8:
//   "version A.B.C.D"             the fixed file version
//   "language LLLL CCCC"          the first translation, in hex
//   "string NAME VALUE"           each of the version strings of it
//   "icon WIDTH"                  for each image of the exe's first icon
//   "manifest LINE"               each line of the embedded manifest
// Exit code 0 when the exe has version information, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf8_text.h"

namespace {

constexpr const wchar_t* kVersionStrings[] = {L"CompanyName",      L"FileDescription",  L"FileVersion",
                                              L"InternalName",     L"LegalCopyright",   L"OriginalFilename",
                                              L"ProductName",      L"ProductVersion"};

bool print_version(const wchar_t* exe) {
  const DWORD size = GetFileVersionInfoSizeW(exe, nullptr);
  if (size == 0) return false;
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(exe, 0, size, info.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr) {
    std::printf("version %d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
  }
  WORD* translation = nullptr;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < 2 * sizeof(WORD)) {
    return true;
  }
  std::printf("language %04X %04X\n", translation[0], translation[1]);
  for (const wchar_t* name : kVersionStrings) {
    wchar_t query[128];
    swprintf(query, 128, L"\\StringFileInfo\\%04X%04X\\%ls", translation[0], translation[1], name);
    wchar_t* value = nullptr;
    if (VerQueryValueW(info.data(), query, reinterpret_cast<void**>(&value), &length) && value != nullptr) {
      std::printf("string %s %s\n", utf8_of(name).c_str(), utf8_of(value).c_str());
    }
  }
  return true;
}

// The first icon's images, as its directory lists them: each that the
// system can make an icon of is printed with its width.
void print_icons(HMODULE module) {
  const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  if (group == nullptr) return;
  const auto* directory = static_cast<const unsigned char*>(LockResource(LoadResource(module, group)));
  const DWORD directory_size = SizeofResource(module, group);
  constexpr DWORD kHeaderSize = 6;  // reserved, type, count: 16 bits each
  constexpr DWORD kEntrySize = 14;  // width, height, colors, reserved, planes, bits, size, id
  if (directory == nullptr || directory_size < kHeaderSize) return;
  const unsigned count = directory[4] | directory[5] << 8;
  for (unsigned i = 0; i < count && kHeaderSize + (i + 1) * kEntrySize <= directory_size; ++i) {
    const unsigned char* entry = directory + kHeaderSize + i * kEntrySize;
    const int width = entry[0] == 0 ? 256 : entry[0];
    const WORD id = static_cast<WORD>(entry[12] | entry[13] << 8);
    const HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
    if (image == nullptr) continue;
    auto* bits = static_cast<BYTE*>(LockResource(LoadResource(module, image)));
    const HICON icon = CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000, width, width,
                                                LR_DEFAULTCOLOR);
    if (icon == nullptr) continue;
    std::printf("icon %d\n", width);
    DestroyIcon(icon);
  }
}

void print_manifest(HMODULE module) {
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  if (found == nullptr) return;
  const char* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
  const std::string manifest(text, SizeofResource(module, found));
  std::size_t at = 0;
  while (at < manifest.size()) {
    std::size_t end = manifest.find('\n', at);
    if (end == std::string::npos) end = manifest.size();
    std::string line = manifest.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::printf("manifest %s\n", line.c_str());
    at = end + 1;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: resource_probe EXE\n");
    return 2;
  }
  if (!print_version(argv[1])) return 1;
  const HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module != nullptr) {
    print_icons(module);
    print_manifest(module);
  }
  return 0;
}
