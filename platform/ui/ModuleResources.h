#pragma once
// The resources of modules: bitmaps, icons, cursors and string tables by
// number, as a Windows module carries them. A module (program or shared
// library) gets its resources from the CMake helper dtm_add_module_resources
// (cmake/DtmModuleResources.cmake), whose generated source registers them
// when the module is loaded and withdraws them when it is unloaded.
//
// A module handle is a number that fits 32 bits, so code may keep it in a
// `long`; ThisModuleInstance() is the handle of the module whose code calls
// it, as a Windows module's own instance handle is.
#include "platform/ui/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;

// Bitmap resource `name` (a number, MAKEINTRESOURCEW) as a new bitmap; null when the module has none.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// Icon resource `name` at 32 × 32 (its image of that size, else its largest
// scaled); the same shared handle every time.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// A bitmap, icon or cursor from a resource of `instance`, or with
// LR_LOADFROMFILE from the file named by `name` (BMP for bitmaps, icon or
// cursor files for the others). Icons and cursors are scaled to width ×
// height when those are given (LR_DEFAULTSIZE: 32 × 32 when not). LR_SHARED
// hands out one handle per resource. Null when there is no such image.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// Copies string `id` of the module's string table into `buffer` (at most
// size − 1 characters and a terminating 0) and answers its length; with
// size 0 `buffer` receives a pointer to the read-only text instead. 0 when
// there is no such string.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);

namespace plat {

enum class EResourceType { Bitmap, Icon, Cursor, StringTable };

// One embedded resource. A string table is a UTF-8 text of lines
// "<id><tab><text>" (\n, \t and \\ stand for themselves in the text; lines
// starting with # and empty lines are skipped).
struct SModuleResource {
    EResourceType type = EResourceType::Bitmap;
    WORD id = 0;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

class CModuleResources {
public:
    static CModuleResources& Instance();

    // The handle of the module that contains `address`; every address of a
    // module gives the same handle. Null for an address of no module.
    HINSTANCE ModuleOf(const void* address);

    // `resources` must stay where they are until Withdraw: they are the module's own data.
    HINSTANCE Register(const void* addressInModule, std::span<const SModuleResource> resources);
    void Withdraw(HINSTANCE module);

    // The bytes of a resource; empty when the module has none of that type and number.
    std::span<const std::uint8_t> Find(HINSTANCE module, EResourceType type, WORD id) const;
    // A string of the module's string tables; null when there is none.
    const std::u16string* String(HINSTANCE module, UINT id) const;

    // One handle per module, resource and size (LoadIconW, LoadCursorW, LR_SHARED).
    HANDLE Shared(HINSTANCE module, EResourceType type, WORD id, int width, int height);

private:
    CModuleResources() = default;
    void AddStrings(HINSTANCE module, std::span<const std::uint8_t> table);

    mutable std::mutex m_mutex;
    std::map<std::uintptr_t, HINSTANCE> m_modules; // by load address
    std::map<std::tuple<HINSTANCE, EResourceType, WORD>, std::span<const std::uint8_t>> m_resources;
    std::map<std::pair<HINSTANCE, UINT>, std::u16string> m_strings;
    std::map<std::tuple<HINSTANCE, EResourceType, WORD, int, int>, HANDLE> m_shared;
    std::uint32_t m_nextHandle = 0x00400000;
};

// Registers a module's resources for as long as the module is loaded; the
// generated resource source of a module holds one.
class CModuleResourceRegistration {
public:
    explicit CModuleResourceRegistration(std::span<const SModuleResource> resources)
        : m_module(CModuleResources::Instance().Register(resources.data(), resources))
    {
    }
    ~CModuleResourceRegistration() { CModuleResources::Instance().Withdraw(m_module); }
    CModuleResourceRegistration(const CModuleResourceRegistration&) = delete;
    CModuleResourceRegistration& operator=(const CModuleResourceRegistration&) = delete;

private:
    HINSTANCE m_module;
};

// Hidden: every module that calls it has its own copy, and so its own anchor.
[[gnu::visibility("hidden")]] inline HINSTANCE ThisModuleInstance()
{
    static const char anchor = 0;
    return CModuleResources::Instance().ModuleOf(&anchor);
}

// The number of a resource name given with MAKEINTRESOURCEW; nullopt for a text name.
std::optional<WORD> ResourceNumber(LPCWSTR name);

} // namespace plat
