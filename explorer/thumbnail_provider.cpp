#include "explorer/thumbnail_provider.h"

#include <algorithm>
#include <cstdint>

#include "explorer/com_server.h"
#include "explorer/shell_interfaces.h"
#include "naldrix.h"
#include "render/rgba_picture.h"
#include "system/memory/heap_memory.h"

namespace naldrix::explorer {
namespace {

// The first reads, before a stream's size is known from what it gives.
constexpr std::size_t kFirstBlock = std::size_t{1} << 20;

// All of the stream, into `bytes`; an error for a stream that fails or
// holds more than kMaxPictureFileSize bytes.
HRESULT read_stream(IStream* stream, Memory& memory, OwnedBytes& bytes) {
  STATSTG facts = {};
  std::size_t block = kFirstBlock;
  if (SUCCEEDED(stream->Stat(&facts, STATFLAG_NONAME))) {
    if (facts.cbSize.QuadPart > kMaxPictureFileSize) return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // One more byte than it says it has: a read that fills it is longer.
    block = static_cast<std::size_t>(facts.cbSize.QuadPart) + 1;
  }
  bytes = OwnedBytes::allocate(memory, block);
  if (bytes.empty()) return E_OUTOFMEMORY;
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > kMaxPictureFileSize) return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
      if (!bytes.resize(std::min(have * 2, kMaxPictureFileSize + 1))) return E_OUTOFMEMORY;
    }
    ULONG read = 0;
    const HRESULT result = stream->Read(bytes.data() + have, static_cast<ULONG>(bytes.size() - have), &read);
    if (FAILED(result)) return result;
    if (read == 0) break;
    have += std::min<std::size_t>(read, bytes.size() - have);
  }
  if (!bytes.resize(have)) return E_OUTOFMEMORY;
  return S_OK;
}

// A top-down 32-bit DIB section of `rgba`'s side x side pixels, its colors
// premultiplied by alpha as the shell takes them (blue, green, red, alpha).
HBITMAP premultiplied_bitmap(const OwnedBytes& rgba, std::uint32_t side) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(side);
  info.bmiHeader.biHeight = -static_cast<LONG>(side);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap == nullptr || pixels == nullptr) return bitmap;
  const std::uint8_t* from = rgba.data();
  auto* to = static_cast<std::uint8_t*>(pixels);
  const std::size_t count = std::size_t{side} * side;
  for (std::size_t pixel = 0; pixel < count; ++pixel, from += 4, to += 4) {
    const unsigned alpha = from[3];
    to[0] = static_cast<std::uint8_t>((from[2] * alpha + 127) / 255);
    to[1] = static_cast<std::uint8_t>((from[1] * alpha + 127) / 255);
    to[2] = static_cast<std::uint8_t>((from[0] * alpha + 127) / 255);
    to[3] = static_cast<std::uint8_t>(alpha);
  }
  return bitmap;
}

class ThumbnailProvider final : public ServerObject<IInitializeWithStream, IThumbnailProvider> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override {
    IUnknown* found = nullptr;
    if (IsEqualIID(interface_id, IID_IUnknown) || IsEqualIID(interface_id, IID_IInitializeWithStream)) {
      found = static_cast<IInitializeWithStream*>(this);
    } else if (IsEqualIID(interface_id, IID_IThumbnailProvider)) {
      found = static_cast<IThumbnailProvider*>(this);
    }
    return give_interface(found, object);
  }

  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD) override {
    if (stream == nullptr) return E_POINTER;
    if (initialized_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    initialized_ = true;
    const HRESULT result = read_stream(stream, memory_, design_);
    if (FAILED(result)) design_ = OwnedBytes();
    return result;
  }

  HRESULT STDMETHODCALLTYPE GetThumbnail(UINT largest_side, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override {
    if (bitmap == nullptr || alpha == nullptr) return E_POINTER;
    *bitmap = nullptr;
    *alpha = WTSAT_UNKNOWN;
    if (design_.empty()) return E_UNEXPECTED;
    if (largest_side == 0) return E_INVALIDARG;
    const std::uint32_t side = std::min<std::uint32_t>(largest_side, kMaxPictureSide);
    OwnedBytes rgba;
    if (render_design_rgba(design_.bytes(), side, side, memory_, rgba) != Refusal::none) return E_FAIL;
    *bitmap = premultiplied_bitmap(rgba, side);
    if (*bitmap == nullptr) return E_OUTOFMEMORY;
    *alpha = WTSAT_ARGB;
    return S_OK;
  }

 private:
  bool initialized_ = false;
  Memory& memory_ = system::heap_memory();
  OwnedBytes design_;
};

}  // namespace

HRESULT make_thumbnail_provider(REFIID interface_id, void** object) { return make_object<ThumbnailProvider>(interface_id, object); }

}  // namespace naldrix::explorer
