#include "explorer/com_server.h"

namespace naldrix::explorer {
namespace {

LONG held = 0;

// The class object: one for the server's life, which holds the server while
// it is referred to.
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(MakeObject make) : make_(make) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override {
    const bool has = IsEqualIID(interface_id, IID_IUnknown) || IsEqualIID(interface_id, IID_IClassFactory);
    return give_interface(has ? this : nullptr, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    server_held();
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    server_released();
    return 1;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interface_id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return make_(interface_id, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) server_held(); else server_released();
    return S_OK;
  }

 private:
  MakeObject make_;
};

}  // namespace

void server_held() { InterlockedIncrement(&held); }
void server_released() { InterlockedDecrement(&held); }
HRESULT server_can_unload() { return InterlockedCompareExchange(&held, 0, 0) == 0 ? S_OK : S_FALSE; }

HRESULT class_object(REFCLSID asked, REFIID interface_id, void** object, REFCLSID served, MakeObject make) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(asked, served)) return CLASS_E_CLASSNOTAVAILABLE;
  // One factory per server (each DLL serves one class).
  static ClassFactory factory(make);
  return factory.QueryInterface(interface_id, object);
}

}  // namespace naldrix::explorer
