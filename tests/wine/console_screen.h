#pragma once

// What a console's screen shows, as the Wine probes read it back.

#include <windows.h>

#include <string>
#include <vector>

// The rows of the screen up to its cursor, without their trailing blanks.
inline std::vector<std::wstring> lines_of(HANDLE screen) {
  std::vector<std::wstring> lines;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(screen, &info)) return lines;
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    lines.push_back(line);
  }
  return lines;
}
