#pragma once
// Registers the KVXAsynchronizer server module in the process's registry
// store, as an installation would (plat::RegisterServerModule).
#include "platform/com/ServerRegistration.h"

namespace plat {

inline HRESULT RegisterAsynchronizerModule(const std::string& modulePath, std::string& error)
{
    return RegisterServerModule(modulePath, error);
}

} // namespace plat
