#pragma once
// The server side of a shared module that serves COM classes: its class
// list, and the four exports the class table calls.
//
//   static plat::CServerModule g_module({
//       {.clsid = CLSID_Gauge, .progId = u"Dials.Gauge", .versionedProgId = u"Dials.Gauge.1",
//        .description = u"Gauge Class", .create = &plat::CreateInstanceOf<CGauge>}});
//   DTM_DEFINE_SERVER_EXPORTS(g_module)
//
// Header-only on purpose: the lock count it answers for is the module's own.
#include "platform/base/DynamicLibrary.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"

#include <vector>

namespace plat {

class CServerModule {
public:
    explicit CServerModule(std::vector<SClassEntry> classes) : m_classes(std::move(classes)) {}

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        for (const SClassEntry& entry : m_classes) {
            if (entry.clsid == clsid) {
                CComPtr<CClassFactory> factory = CreateComObject<CClassFactory>(entry.create);
                return factory ? factory->QueryInterface(iid, object) : E_OUTOFMEMORY;
            }
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    HRESULT CanUnloadNow() const { return ThisModuleLock().Count() == 0 ? S_OK : S_FALSE; }
    HRESULT RegisterServer() const
    {
        const std::string path = CDynamicLibrary::PathOfAddress(&ThisModuleLock());
        for (const SClassEntry& entry : m_classes)
            if (FAILED(RegisterClassEntry(entry, path)))
                return SELFREG_E_CLASS;
        return S_OK;
    }
    HRESULT UnregisterServer() const
    {
        HRESULT result = S_OK;
        for (const SClassEntry& entry : m_classes)
            if (FAILED(UnregisterClassEntry(entry)))
                result = SELFREG_E_CLASS;
        return result;
    }

private:
    std::vector<SClassEntry> m_classes;
};

} // namespace plat

#define DTM_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

#define DTM_DEFINE_SERVER_EXPORTS(module)                                                        \
    DTM_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)       \
    {                                                                                            \
        return (module).GetClassObject(clsid, iid, object);                                      \
    }                                                                                            \
    DTM_SERVER_EXPORT HRESULT DllCanUnloadNow() { return (module).CanUnloadNow(); }             \
    DTM_SERVER_EXPORT HRESULT DllRegisterServer() { return (module).RegisterServer(); }         \
    DTM_SERVER_EXPORT HRESULT DllUnregisterServer() { return (module).UnregisterServer(); }
