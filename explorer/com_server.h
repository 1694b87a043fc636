#pragma once

// What every in-process COM server of Explorer's needs: the count of its
// objects and locks, which tells whether it may be unloaded, the references
// and interfaces of its objects, and the class object that makes its one
// class.

#include <windows.h>
#include <unknwn.h>

#include <new>

namespace naldrix::explorer {

// An object of the server was made or has gone; a lock was taken or given back.
void server_held();
void server_released();

// S_OK when no object and no lock is left, else S_FALSE.
HRESULT server_can_unload();

// QueryInterface's answer: `found`, the interface asked for (null when the
// object has none), given with a reference of its own. Each interface
// begins with IUnknown, so an interface's IUnknown* is the interface.
inline HRESULT give_interface(IUnknown* found, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = found;
  if (found == nullptr) return E_NOINTERFACE;
  found->AddRef();
  return S_OK;
}

// An object of the server that implements the COM interfaces `Interfaces`:
// it holds the server while it lives, begins with one reference and goes
// with its last. The class derived from it gives QueryInterface.
template <typename... Interfaces>
class ServerObject : public Interfaces... {
 public:
  ServerObject() { server_held(); }
  virtual ~ServerObject() { server_released(); }
  ServerObject(const ServerObject&) = delete;
  ServerObject& operator=(const ServerObject&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

 private:
  LONG references_ = 1;
};

// Makes a new object and gives its interface `interface_id` (null and an
// error when it has none or memory runs out).
using MakeObject = HRESULT (*)(REFIID interface_id, void** object);

// A MakeObject for the class T, a ServerObject.
template <typename T>
HRESULT make_object(REFIID interface_id, void** object) {
  T* const made = new (std::nothrow) T;
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(interface_id, object);
  made->Release();
  return result;
}

// DllGetClassObject for a server of one class, `served`, made by `make`.
HRESULT class_object(REFCLSID asked, REFIID interface_id, void** object, REFCLSID served, MakeObject make);

}  // namespace naldrix::explorer
