#pragma once
// CDeviceLibraryLoader: turns a library function identifier, "Library::Function"
// such as "demo::GetInformation", into the address of that exported function.
// Each owner (the library context, the processing model) has its own loader,
// which keeps each library under the library part exactly as written until
// it is destroyed. A library is loaded once per name for the whole process:
// every loader that names it while it is loaded shares it, and the last one
// destroyed unloads it. An owner must delete every object it got from a
// library's functions before its loader goes, since their code may lie in
// the library.
//
// Library names are looked for only in the device-library folders
// (DeviceLibraryFolders.h, rules in LibraryLocator.h); a name that points outside them is
// refused, since loading a library runs its code. The name "Tessary.DLL"
// (letter case aside, as the Windows loader compares module names) is the
// core module itself, wherever it lies, and is never looked for in the
// device-library folders.
//
// Failures throw ECommonException with the source "Tessary.DLL":
// 2001 no "::" in the identifier, 2002 library not found or refused, 2003
// the library does not export the function (the library stays loaded).
#include "core/values/StrPP.h"
#include "platform/base/DynamicLibrary.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CDeviceLibraryLoader {
public:
    static constexpr const char* kErrorSource = "Tessary.DLL";
    static constexpr const char* kCoreLibraryName = "Tessary.DLL";
    static constexpr std::int32_t kWrongIdentifier = 2001;
    static constexpr std::int32_t kLibraryNotFound = 2002;
    static constexpr std::int32_t kFunctionNotExported = 2003;

    CDeviceLibraryLoader();
    ~CDeviceLibraryLoader();
    CDeviceLibraryLoader(const CDeviceLibraryLoader&) = delete;
    CDeviceLibraryLoader& operator=(const CDeviceLibraryLoader&) = delete;

    // The exported function's address; never null.
    void* GetLibraryFunction(const CStrPP& identifier);
    template <typename Fn>
    Fn GetFunction(const CStrPP& identifier)
    {
        return reinterpret_cast<Fn>(GetLibraryFunction(identifier));
    }

    // The text before the first "::".
    static CStrPP GetLibraryName(const CStrPP& identifier);
    // The text after the first "::".
    static CStrPP GetFunctionName(const CStrPP& identifier);

    // The libraries this loader holds, and the file behind one of them
    // (empty when it holds none under that name).
    std::size_t LibraryCount() const { return m_libraries.size(); }
    std::string LibraryPath(const CStrPP& library) const;

private:
    plat::CDynamicLibrary& Library(const CStrPP& library);

    std::map<std::string, std::shared_ptr<plat::CDynamicLibrary>> m_libraries;
};
