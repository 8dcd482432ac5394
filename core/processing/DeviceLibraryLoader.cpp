/*
 * Splits "Library::Function" identifiers, resolves library names to modules held in a per-loader
 * map, and backs that map with a process-wide cache of weak references, so each module is loaded
 * once while any loader holds it. The core module is found through the address of a local object;
 * device libraries go through the locator over the configured folders. GetLibraryFunction ties
 * these steps together and throws a numbered ECommonException at each failure.
 */
#include "core/processing/DeviceLibraryLoader.h"

#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryLocator.h"
#include "core/values/CommonException.h"
#include "platform/base/RuntimeText.h"

#include <map>
#include <mutex>
#include <string_view>

namespace {

constexpr std::string_view kIdentifierSeparator = "::";

// Any object of the core module tells where the module lies.
const char kCoreModuleAnchor = 0;

std::string ToStd(const CStrPP& text)
{
    return std::string(text.ptr(), static_cast<std::size_t>(text.Length()));
}

std::size_t SeparatorPosition(const CStrPP& identifier)
{
    // Finds the first "::" only. For "a::b::c" the library is "a" and the function is "b::c".
    const std::size_t position = std::string_view(identifier.ptr(), identifier.Length()).find(kIdentifierSeparator);
    if (position == std::string_view::npos)
        throw ECommonException(CDeviceLibraryLoader::kWrongIdentifier, CDeviceLibraryLoader::kErrorSource,
                               "Wrong library identifier \"" + identifier + "\"!");
    return position;
}

bool NamesCoreModule(const CStrPP& library)
{
    const std::string_view core = CDeviceLibraryLoader::kCoreLibraryName;
    // Lengths are compared before the case-insensitive text compare, so "tessary.dll" matches the
    // core name.
    return library.Length() == static_cast<int>(core.size()) &&
           plat::StrICmp(library, CDeviceLibraryLoader::kCoreLibraryName) == 0;
}

std::unique_ptr<plat::CDynamicLibrary> OpenCoreModule(std::string& error)
{
    const std::string path = plat::CDynamicLibrary::PathOfAddress(&kCoreModuleAnchor);
    // An empty path opens nothing, and the caller then reports the library as not found.
    return path.empty() ? nullptr : plat::CDynamicLibrary::Open(path, error);
}

// Device libraries come only from the configured folders: the locator
// refuses names that lead anywhere else.
std::unique_ptr<plat::CDynamicLibrary> OpenDeviceLibrary(const CStrPP& library, std::string& error)
{
    return CLibraryLocator(DeviceLibraryFolders()).Open(ToStd(library), error);
}

std::unique_ptr<plat::CDynamicLibrary> OpenModule(const CStrPP& library, std::string& error)
{
    return NamesCoreModule(library) ? OpenCoreModule(error) : OpenDeviceLibrary(library, error);
}

// The modules loaded in the process, by name: every loader that asks for a
// name while its module is loaded gets that module; the last loader to let
// go of it unloads it. Null when the module cannot be loaded.
std::shared_ptr<plat::CDynamicLibrary> SharedModule(const std::string& key, const CStrPP& library)
{
    static std::mutex mutex;
    // Weak references let the cache name modules without keeping them loaded; the last shared
    // owner unloads a module.
    static std::map<std::string, std::weak_ptr<plat::CDynamicLibrary>> loaded;
    // The lock covers both the lookup and the opening, so two loaders asking for the same name at
    // once cannot load it twice.
    const std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty entry for an unseen key. Its lock() then gives null, and control
    // falls through to opening the module.
    if (std::shared_ptr<plat::CDynamicLibrary> module = loaded[key].lock())
        return module;
    // The open error text is not passed on; callers only see null.
    std::string error;
    std::shared_ptr<plat::CDynamicLibrary> module = OpenModule(library, error);
    if (module)
        loaded[key] = module;
    else
        loaded.erase(key);
    return module;
}

} // namespace

CDeviceLibraryLoader::CDeviceLibraryLoader() = default;

CDeviceLibraryLoader::~CDeviceLibraryLoader() = default;

CStrPP CDeviceLibraryLoader::GetLibraryName(const CStrPP& identifier)
{
    // Throws kWrongIdentifier (2001) when the identifier holds no "::".
    return identifier.Left(static_cast<int>(SeparatorPosition(identifier)));
}

CStrPP CDeviceLibraryLoader::GetFunctionName(const CStrPP& identifier)
{
    // The start skips the separator. For "demo::GetInformation" the position is 4, plus 2 gives 6,
    // and Right takes the remaining 20 - 6 = 14 characters.
    const int start = static_cast<int>(SeparatorPosition(identifier) + kIdentifierSeparator.size());
    return identifier.Right(identifier.Length() - start);
}

void* CDeviceLibraryLoader::GetLibraryFunction(const CStrPP& identifier)
{
    const CStrPP library = GetLibraryName(identifier);
    // The library is loaded before the export is looked up, so a missing export (2003) leaves the
    // library loaded and held by this loader.
    plat::CDynamicLibrary& module = Library(library);
    const CStrPP function = GetFunctionName(identifier);
    void* address = module.Symbol(ToStd(function));
    if (!address)
        throw ECommonException(kFunctionNotExported, kErrorSource,
                               "Library \"" + library + "\" does not export function \"" + function + "\"!");
    return address;
}

std::string CDeviceLibraryLoader::LibraryPath(const CStrPP& library) const
{
    // Looks only in this loader's map, never in the process-wide cache, so the result is empty for
    // names this loader has not loaded.
    const auto found = m_libraries.find(ToStd(library));
    return found == m_libraries.end() ? std::string() : found->second->Path();
}

plat::CDynamicLibrary& CDeviceLibraryLoader::Library(const CStrPP& library)
{
    const std::string key = ToStd(library);
    // A loader keeps its first module for each name, so repeated lookups skip the process-wide
    // lock.
    if (const auto found = m_libraries.find(key); found != m_libraries.end())
        return *found->second;
    std::shared_ptr<plat::CDynamicLibrary> module = SharedModule(key, library);
    if (!module)
        throw ECommonException(kLibraryNotFound, kErrorSource, "Library \"" + library + "\" not found!");
    // Holding the shared pointer keeps the module loaded until this loader is destroyed.
    return *m_libraries.emplace(key, std::move(module)).first->second;
}
