#include "explorer/convert_menu.h"

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "explorer/batch_command_lines.h"
#include "explorer/com_server.h"

namespace naldrix::explorer {
namespace {

// The folder of this DLL, with its final backslash.
std::wstring own_folder() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&make_convert_menu), &module)) {
    return {};
  }
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The medium that a drop's data is given in, released however its reading
// ends (memory can run out while the paths are taken).
struct HeldMedium {
  STGMEDIUM medium = {};
  HeldMedium() = default;
  HeldMedium(const HeldMedium&) = delete;
  HeldMedium& operator=(const HeldMedium&) = delete;
  ~HeldMedium() { ReleaseStgMedium(&medium); }
};

// The paths of the files in a drop, in its order.
HRESULT dropped_paths(IDataObject* data, std::vector<std::wstring>& paths) {
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  HeldMedium held;
  const HRESULT got = data->GetData(&format, &held.medium);
  if (FAILED(got)) {
    held.medium = {};  // nothing was given to release
    return got;
  }
  const auto drop = static_cast<HDROP>(held.medium.hGlobal);
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT file = 0; file < count; ++file) {
    std::wstring path(DragQueryFileW(drop, file, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, file, path.data(), static_cast<UINT>(path.size())));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return S_OK;
}

// Starts the program of the command line in a console of its own.
bool start_in_own_console(const std::wstring& program, std::wstring command_line) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

class ConvertMenu final : public ServerObject<IDropTarget> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override {
    const bool has = IsEqualIID(interface_id, IID_IUnknown) || IsEqualIID(interface_id, IID_IDropTarget);
    return give_interface(has ? this : nullptr, object);
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return copy(effect); }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return copy(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    if (data == nullptr || effect == nullptr) return E_POINTER;
    // Nothing thrown leaves for Explorer: memory that runs out is an error.
    try {
      std::vector<std::wstring> paths;
      const HRESULT got = dropped_paths(data, paths);
      if (FAILED(got)) return got;
      const std::wstring folder = own_folder();
      if (folder.empty()) return HRESULT_FROM_WIN32(GetLastError());
      const std::wstring program = folder + L"naldrix-batch.exe";
      for (const std::wstring& line : batch_command_lines(program, paths)) {
        if (!start_in_own_console(program, line)) return HRESULT_FROM_WIN32(GetLastError());
      }
      *effect &= DROPEFFECT_COPY;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  static HRESULT copy(DWORD* effect) {
    if (effect == nullptr) return E_POINTER;
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
};

}  // namespace

HRESULT make_convert_menu(REFIID interface_id, void** object) { return make_object<ConvertMenu>(interface_id, object); }

}  // namespace naldrix::explorer
