#pragma once
// A loaded shared module. Symbols are looked up in that module only: the
// loader's own lookup also searches the module's dependencies, which would
// let a missing export resolve to some other library's function. Its
// functions may be called from any thread.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

class CDynamicLibrary {
public:
    // Loads the module at `path` (taken as given: callers decide which paths
    // are acceptable). Returns null and sets `error` when it cannot be loaded.
    static std::unique_ptr<CDynamicLibrary> Open(const std::string& path, std::string& error);

    ~CDynamicLibrary();
    CDynamicLibrary(const CDynamicLibrary&) = delete;
    CDynamicLibrary& operator=(const CDynamicLibrary&) = delete;

    // The address of `name` when this very module exports it, else null.
    void* Symbol(const std::string& name) const;

    template <typename Fn>
    Fn Function(const std::string& name) const
    {
        return reinterpret_cast<Fn>(Symbol(name));
    }

    const std::string& Path() const { return m_path; }

    // The file of the loaded module that contains `address`; empty when none does.
    static std::string PathOfAddress(const void* address);

private:
    CDynamicLibrary(void* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}

    void* OwnSymbol(const std::string& name) const;

    void* m_handle;
    std::string m_path;
    // The answers of Symbol, by name: the module's exports stay while it is
    // loaded.
    mutable std::mutex m_symbolsMutex;
    mutable std::map<std::string, void*> m_symbols;
};

} // namespace plat
