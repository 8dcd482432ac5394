/*
 * Wraps the dynamic loader: Open loads a module with every symbol bound at once and kept out of
 * the global namespace, and the destructor unloads it. Symbol answers from a mutex-guarded cache
 * and fills the cache through OwnSymbol on the first request for a name.
 */
#include "platform/base/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace plat {

std::unique_ptr<CDynamicLibrary> CDynamicLibrary::Open(const std::string& path, std::string& error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        // dlerror can return null, so the message then falls back to one built from the path.
        error = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    return std::unique_ptr<CDynamicLibrary>(new CDynamicLibrary(handle, path));
}

CDynamicLibrary::~CDynamicLibrary()
{
    dlclose(m_handle);
}

// Telling which module an address lies in (dladdr1) searches the module's
// whole symbol table: each name is checked once for the life of the module.
void* CDynamicLibrary::Symbol(const std::string& name) const
{
    const std::lock_guard<std::mutex> lock(m_symbolsMutex);
    if (const auto found = m_symbols.find(name); found != m_symbols.end())
        return found->second;
    void* address = OwnSymbol(name);
    // Null answers are cached too, so a name the module lacks is also searched only once.
    m_symbols.emplace(name, address);
    return address;
}

void* CDynamicLibrary::OwnSymbol(const std::string& name) const
{
    void* address = dlsym(m_handle, name.c_str());
    if (!address)
        return nullptr;
    link_map* own = nullptr;
    // The address counts only when dladdr1 places it in this handle's own link map. A name that
    // dlsym found in a dependency gives null.
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &own) != 0 || !own)
        return nullptr;
    Dl_info info{};
    link_map* owner = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != own)
        return nullptr;
    return address;
}

std::string CDynamicLibrary::PathOfAddress(const void* address)
{
    Dl_info info{};
    // An address outside every loaded module, or one with no file name, gives an empty string.
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return info.dli_fname;
}

} // namespace plat
