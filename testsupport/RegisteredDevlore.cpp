/*
 * Registers a server module through plat::RegisterServerModule, then opens it as a dynamic library
 * held for the object's life, and calls its exported HRESULT functions by name.
 */
#include "testsupport/RegisteredDevlore.h"

#include "platform/com/ServerRegistration.h"

std::unique_ptr<CRegisteredDevlore> CRegisteredDevlore::Register(const std::string& modulePath, std::string& error)
{
    if (FAILED(plat::RegisterServerModule(modulePath, error)))
        return nullptr;
    std::unique_ptr<plat::CDynamicLibrary> module = plat::CDynamicLibrary::Open(modulePath, error);
    // When registration succeeds but opening fails, the answer is null with the reason in `error`,
    // and nothing here undoes the registration.
    return module ? std::unique_ptr<CRegisteredDevlore>(new CRegisteredDevlore(std::move(module))) : nullptr;
}

HRESULT CRegisteredDevlore::CanUnloadNow() const
{
    return CallExport("DllCanUnloadNow");
}

HRESULT CRegisteredDevlore::Unregister() const
{
    return CallExport("DllUnregisterServer");
}

HRESULT CRegisteredDevlore::CallExport(const char* name) const
{
    const auto call = m_module->Function<HRESULT (*)()>(name);
    // A module without the named export answers E_NOTIMPL.
    return call ? call() : E_NOTIMPL;
}
