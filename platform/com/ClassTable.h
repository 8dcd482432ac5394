#pragma once
// Creation of COM classes by ProgID or CLSID. Servers are our shared
// modules, registered in the registry store the way in-process servers are
// registered (below SOFTWARE\Classes: the ProgID keys with CLSID and CurVer,
// CLSID\{...}\InprocServer32 with the module path and ThreadingModel). A
// server is loaded on first use and unloaded by CoFreeUnusedLibraries once
// its DllCanUnloadNow agrees. Classes can also be registered in-process
// (test doubles); those are found first.
#include "platform/com/ClassEntry.h"
#include "platform/com/Unknown.h"

#include <string>
#include <vector>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_MULTITHREADED = 0x0;

// The thread's COM initialisation count: S_OK for the first call on a
// thread, S_FALSE for the later ones. Creation does not require it.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();

// CO_E_CLASSSTRING for a name that is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The versioned ProgID registered for the class, in new task memory.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
// REGDB_E_CLASSNOTREG for an unknown class, CO_E_DLLNOTFOUND when its
// module cannot be loaded, CO_E_ERRORINDLL when it lacks DllGetClassObject.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

namespace plat {

// CLSIDFromProgID then CoCreateInstance.
HRESULT CreateInstanceByName(std::u16string_view progId, REFIID iid, void** object);

class CClassTable {
public:
    // In-process registration (ProgIDs included); returns a cookie for Revoke.
    static DWORD RegisterInProcess(const SClassEntry& entry);
    static void RevokeInProcess(DWORD cookie);

    // The paths of the server modules loaded now.
    static std::vector<std::string> LoadedServers();
};

// The registry keys of a class served by `modulePath`, and their removal.
HRESULT RegisterClassEntry(const SClassEntry& entry, const std::string& modulePath);
HRESULT UnregisterClassEntry(const SClassEntry& entry);

} // namespace plat
