#pragma once
// Registers a server module in the process's registry store, as an
// installation would: the module's own DllRegisterServer writes its class
// ids and ProgIDs with the module's path.
#include "platform/base/DynamicLibrary.h"
#include "platform/com/ClassTable.h"

#include <memory>
#include <string>

namespace plat {

inline HRESULT RegisterServerModule(const std::string& modulePath, std::string& error)
{
    const std::unique_ptr<CDynamicLibrary> module = CDynamicLibrary::Open(modulePath, error);
    if (!module)
        return CO_E_DLLNOTFOUND;
    const auto registerServer = module->Function<HRESULT (*)()>("DllRegisterServer");
    if (!registerServer) {
        error = modulePath + " has no DllRegisterServer";
        return CO_E_ERRORINDLL;
    }
    return registerServer();
}

} // namespace plat
