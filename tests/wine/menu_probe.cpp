// A test tool for the installed menu on PEC files under Wine: does what
// Explorer does for "Converteren naar PES" on files chosen in one folder.
//
//   menu_probe.exe FOLDER NAME...
//
// Reads the verb's drop target as the installer registered it (the value
// Clsid of the verb's key DropTarget, under the user's
// Software\Classes\SystemFileAssociations\.pec\shell), makes it as COM
// does (registered_server.h), and drops on it the folder's data
// object for the named files, as the shell's folder gives it
// (IShellFolder::GetUIObjectOf). Prints "drop HRESULT" and "processes N",
// the naldrix-batch.exe processes that the drop started. For one, it joins
// that process's console and puts a key that is not Enter (Shift) into its
// input; then, when the process has either read it (so that it waits for
// Enter: "waited") or ended by itself ("did not wait": joined, the console
// was no longer its own), it prints the screen's rows ("screen " before
// each, UTF-8), presses Enter where it waits, and prints "ended CODE". The
// polls are bounded by a minute, which only a failure reaches.

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console_keys.h"
#include "console_screen.h"
#include "registered_server.h"
#include "utf8_text.h"

namespace {

constexpr DWORD kPollMs = 10;
constexpr DWORD kLongestWaitMs = 60000;
constexpr wchar_t kVerbKey[] =
    L"Software\\Classes\\SystemFileAssociations\\.pec\\shell\\Naldrix.ConverterenNaarPes\\DropTarget";

// The folder's data object for its files `names`, as Explorer has it for
// the chosen files.
HRESULT data_object_of(const wchar_t* folder, const std::vector<std::wstring>& names, IDataObject** data) {
  IShellFolder* desktop = nullptr;
  HRESULT result = SHGetDesktopFolder(&desktop);
  if (FAILED(result)) return result;
  LPITEMIDLIST folder_id = nullptr;
  result = desktop->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(folder), nullptr, &folder_id, nullptr);
  IShellFolder* shell_folder = nullptr;
  if (SUCCEEDED(result)) result = desktop->BindToObject(folder_id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&shell_folder));
  std::vector<LPITEMIDLIST> items;
  for (const std::wstring& name : names) {
    if (FAILED(result)) break;
    LPITEMIDLIST item = nullptr;
    result = shell_folder->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(name.c_str()), nullptr, &item, nullptr);
    if (SUCCEEDED(result)) items.push_back(item);
  }
  if (SUCCEEDED(result)) {
    result = shell_folder->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()),
                                         const_cast<LPCITEMIDLIST*>(items.data()), IID_IDataObject, nullptr,
                                         reinterpret_cast<void**>(data));
  }
  for (LPITEMIDLIST item : items) CoTaskMemFree(item);
  if (shell_folder != nullptr) shell_folder->Release();
  CoTaskMemFree(folder_id);
  desktop->Release();
  return result;
}

// The naldrix-batch.exe processes that this one started.
std::vector<DWORD> started_batch_processes() {
  std::vector<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiW(entry.szExeFile, L"naldrix-batch.exe") == 0) {
      found.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return found;
}

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

void print_screen(HANDLE screen) {
  for (const std::wstring& line : lines_of(screen)) std::printf("screen %s\n", utf8_of(line).c_str());
}

// Joins the console of the process, and follows it to its end.
int follow(DWORD id) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
  FreeConsole();
  // Its console may still be in the making: joined once it is there.
  bool joined = false;
  for (DWORD waited_ms = 0; process != nullptr && !joined && waited_ms < kLongestWaitMs; waited_ms += kPollMs) {
    joined = AttachConsole(id) != 0;
    if (!joined && WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) break;
  }
  if (!joined) {
    std::printf("cannot join its console: error %lu\n", GetLastError());
    return 1;
  }
  HANDLE input = open_console(L"CONIN$");
  HANDLE screen = open_console(L"CONOUT$");
  if (input == INVALID_HANDLE_VALUE || screen == INVALID_HANDLE_VALUE || !press_shift(input)) {
    std::printf("cannot use its console: error %lu\n", GetLastError());
    return 1;
  }
  bool waits = false;
  DWORD waited_ms = 0;
  for (; waited_ms < kLongestWaitMs; waited_ms += kPollMs) {
    if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) break;
    DWORD events = 0;
    if (GetNumberOfConsoleInputEvents(input, &events) && events == 0) {
      waits = WaitForSingleObject(process, 0) != WAIT_OBJECT_0;
      break;
    }
  }
  if (waited_ms >= kLongestWaitMs) {
    std::printf("still running\n");
    TerminateProcess(process, 1);
    return 1;
  }
  std::printf(waits ? "waited\n" : "did not wait\n");
  print_screen(screen);
  if (waits) press_enter(input);
  if (WaitForSingleObject(process, kLongestWaitMs) != WAIT_OBJECT_0) {
    std::printf("still running\n");
    TerminateProcess(process, 1);
    return 1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  std::printf("ended %lu\n", code);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: menu_probe FOLDER NAME...\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IDropTarget* target = nullptr;
  HRESULT result = make_registered_object(user_value(kVerbKey, L"Clsid"), IID_IDropTarget, reinterpret_cast<void**>(&target));
  if (FAILED(result)) {
    std::printf("cannot make the drop target: %08lx\n", static_cast<unsigned long>(result));
    return 1;
  }
  IDataObject* data = nullptr;
  result = data_object_of(argv[1], std::vector<std::wstring>(argv + 2, argv + argc), &data);
  if (FAILED(result)) {
    std::printf("no data object for the files: %08lx\n", static_cast<unsigned long>(result));
    return 1;
  }
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  const POINTL point = {0, 0};
  result = target->DragEnter(data, MK_RBUTTON, point, &effect);
  if (SUCCEEDED(result)) result = target->Drop(data, MK_RBUTTON, point, &effect);
  std::printf("drop %08lx\n", static_cast<unsigned long>(result));
  data->Release();
  target->Release();
  const std::vector<DWORD> started = started_batch_processes();
  std::printf("processes %zu\n", started.size());
  std::fflush(stdout);
  const int status = started.size() == 1 ? follow(started[0]) : 0;
  std::fflush(stdout);
  CoUninitialize();
  return status;
}
