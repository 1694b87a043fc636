// A test tool for the installed thumbnail provider under Wine: asks it for a
// thumbnail as Explorer does, and holds its bitmap against the design's
// picture.
//
//   thumbnail_probe.exe TYPE SIDE FILE [PIXELS]
//   thumbnail_probe.exe TYPE SIDE --endless
//
// Takes the provider that the installer registered for TYPE (.pec, .pes:
// the class named by the type's ShellEx key {e357fccd-...} under the user's
// Software\Classes\SystemFileAssociations), made as COM does
// (registered_server.h), initialises it with a stream on FILE (or with a
// stream that gives zeros without end and tells no size) and asks for a
// thumbnail of SIDE pixels. Prints "initialize HRESULT", then
// "thumbnail HRESULT alpha N", and for a bitmap "bitmap WIDTH HEIGHT BITS"
// and "picture equal" when its pixels, the top row first in memory (a
// top-down DIB), are those of
// render_design_rgba for FILE at that size (at most kMaxPictureSide), each
// color premultiplied by its alpha, in the order blue, green, red, alpha
// ("picture differs at X Y" else), with "opaque N", its pixels of full
// alpha. For the endless stream, "read N": the bytes the provider took.
// PIXELS, when given, receives the bitmap's pixels as they lie in memory.

#include <windows.h>
#include <ole2.h>
#include <shlwapi.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "explorer/shell_interfaces.h"
#include "naldrix.h"
#include "registered_server.h"
#include "render/rgba_picture.h"
#include "system/memory/heap_memory.h"

namespace {

using naldrix::explorer::IInitializeWithStream;
using naldrix::explorer::IID_IInitializeWithStream;
using naldrix::explorer::IID_IThumbnailProvider;
using naldrix::explorer::IThumbnailProvider;
using naldrix::explorer::WTS_ALPHATYPE;

// A stream of zeros without end, which tells no size.
class EndlessStream final : public IStream {
 public:
  std::uint64_t given = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IStream) || IsEqualIID(id, IID_ISequentialStream)) {
      *object = static_cast<IStream*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Read(void* into, ULONG size, ULONG* read) override {
    ZeroMemory(into, size);
    given += size;
    if (read != nullptr) *read = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

std::vector<std::uint8_t> file_bytes(const wchar_t* path) {
  std::vector<std::uint8_t> bytes;
  FILE* file = _wfopen(path, L"rb");
  if (file == nullptr) return bytes;
  std::uint8_t block[65536];
  for (std::size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + read);
  std::fclose(file);
  return bytes;
}

// Compares the bitmap's pixels with the renderer's picture of the file.
void compare(const DIBSECTION& section, const wchar_t* path) {
  const auto side = static_cast<std::uint32_t>(section.dsBm.bmWidth);
  const std::vector<std::uint8_t> design = file_bytes(path);
  naldrix::OwnedBytes rgba;
  if (naldrix::render_design_rgba(naldrix::ByteSpan(design.data(), design.size()), side, side,
                                  naldrix::system::heap_memory(), rgba) != naldrix::Refusal::none) {
    std::printf("the renderer refuses the file\n");
    return;
  }
  const auto* pixels = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  std::size_t opaque = 0;
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      const std::uint8_t* want = rgba.data() + (std::size_t{y} * side + x) * 4;
      const std::uint8_t* got = pixels + (std::size_t{y} * side + x) * 4;  // the top row first
      const unsigned alpha = want[3];
      const std::uint8_t expected[4] = {
          static_cast<std::uint8_t>((want[2] * alpha + 127) / 255), static_cast<std::uint8_t>((want[1] * alpha + 127) / 255),
          static_cast<std::uint8_t>((want[0] * alpha + 127) / 255), static_cast<std::uint8_t>(alpha)};
      if (got[0] != expected[0] || got[1] != expected[1] || got[2] != expected[2] || got[3] != expected[3]) {
        std::printf("picture differs at %u %u\n", x, y);
        return;
      }
      opaque += alpha == 255;
    }
  }
  std::printf("picture equal\nopaque %zu\n", opaque);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: thumbnail_probe TYPE SIDE FILE|--endless [PIXELS]\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring type_key = std::wstring(L"Software\\Classes\\SystemFileAssociations\\") + argv[1] +
                                L"\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";
  IInitializeWithStream* initialize = nullptr;
  HRESULT result = make_registered_object(user_value(type_key, nullptr), IID_IInitializeWithStream,
                                          reinterpret_cast<void**>(&initialize));
  if (FAILED(result)) {
    std::printf("cannot make the thumbnail provider: %08lx\n", static_cast<unsigned long>(result));
    return 1;
  }
  const bool endless = std::wstring(argv[3]) == L"--endless";
  EndlessStream endless_stream;
  IStream* stream = &endless_stream;
  if (!endless) {
    result = SHCreateStreamOnFileEx(argv[3], STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                                    &stream);
    if (FAILED(result)) {
      std::printf("cannot open the file: %08lx\n", static_cast<unsigned long>(result));
      return 1;
    }
  }
  result = initialize->Initialize(stream, STGM_READ);
  std::printf("initialize %08lx\n", static_cast<unsigned long>(result));
  if (endless) std::printf("read %llu\n", static_cast<unsigned long long>(endless_stream.given));
  IThumbnailProvider* provider = nullptr;
  if (SUCCEEDED(initialize->QueryInterface(IID_IThumbnailProvider, reinterpret_cast<void**>(&provider)))) {
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = naldrix::explorer::WTSAT_UNKNOWN;
    result = provider->GetThumbnail(static_cast<UINT>(_wtoi(argv[2])), &bitmap, &alpha);
    std::printf("thumbnail %08lx alpha %d\n", static_cast<unsigned long>(result), static_cast<int>(alpha));
    DIBSECTION section = {};
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof section, &section) == sizeof section) {
      std::printf("bitmap %ld %ld %u\n", section.dsBm.bmWidth, section.dsBm.bmHeight,
                  static_cast<unsigned>(section.dsBm.bmBitsPixel));
      if (section.dsBm.bmBitsPixel == 32 && section.dsBm.bmWidth == section.dsBm.bmHeight) {
        compare(section, argv[3]);
      }
      if (argc == 5) {
        FILE* out = _wfopen(argv[4], L"wb");
        if (out != nullptr) {
          std::fwrite(section.dsBm.bmBits, 1, std::size_t(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight, out);
          std::fclose(out);
        }
      }
    } else if (bitmap != nullptr) {
      std::printf("bitmap without a DIB section\n");
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    provider->Release();
  }
  initialize->Release();
  if (!endless) stream->Release();
  std::fflush(stdout);
  CoUninitialize();
  return 0;
}
