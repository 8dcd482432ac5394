#pragma once
// CRegisteredDevlore: the core's module Devlore registered in the process's
// registry store (its own DllRegisterServer, as an installation runs it)
// and held open, so that a test creates its classes by name and asks the
// module itself whether it may be unloaded.
#include "platform/base/DynamicLibrary.h"
#include "platform/base/HResult.h"

#include <memory>
#include <string>

class CRegisteredDevlore {
public:
    // Null, with the reason in `error`, when the module cannot be opened or
    // registered.
    static std::unique_ptr<CRegisteredDevlore> Register(const std::string& modulePath, std::string& error);

    HRESULT CanUnloadNow() const;
    HRESULT Unregister() const;

private:
    explicit CRegisteredDevlore(std::unique_ptr<plat::CDynamicLibrary> module) : m_module(std::move(module)) {}
    HRESULT CallExport(const char* name) const;

    std::unique_ptr<plat::CDynamicLibrary> m_module;
};
