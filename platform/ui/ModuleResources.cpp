/*
 * Keeps the resources that modules register in one process-wide table guarded by a single mutex,
 * and answers the Win32 loading calls from it. Bitmaps, icons and cursors are kept as raw bytes by
 * module, type and number. Strings are parsed from string tables and kept by module and id.
 * Handles built for shared loads are kept by module, resource and size. A module's handle comes
 * from the load base that dladdr reports, so every address inside a module maps to the same
 * handle. LoadImageW either decodes a file named by the caller or looks the number up here. Shared
 * loads go through Shared, which builds each handle once and keeps it until Withdraw drops
 * everything of that module.
 */
#include "platform/ui/ModuleResources.h"

#include "platform/base/CodePage.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpReader.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/IcoReader.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Picture.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace plat {

namespace {

constexpr int kDefaultIconSize = 32;

// A backslash and the character after it become a newline for n, a tab for t, and the character
// itself otherwise, so a doubled backslash gives one; a lone backslash at the very end is kept as
// it is. The result is then converted from UTF-8.
std::u16string Unescaped(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            plain.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            plain.push_back(text[i]);
        }
    }
    return Utf8ToUtf16(plain);
}

// An icon or cursor handle from the bytes of an icon or cursor file; null when they hold none.
HANDLE MakeIcon(std::span<const std::uint8_t> bytes, int width, int height, bool shared)
{
    SIconImage image = CIcoReader::Read(bytes, width);
    if (!image.picture)
        return nullptr;
    std::shared_ptr<const CPicture> picture = image.picture;
    const int shownWidth = width > 0 ? width : picture->Width();
    // With no height given, a picture shown at its own width keeps its own height, and a rescaled
    // one becomes square: a 48 × 48 image asked for at width 32 and height 0 is shown at 32 × 32.
    const int shownHeight = height > 0 ? height : shownWidth == picture->Width() ? picture->Height() : shownWidth;
    POINT hotSpot = image.hotSpot;
    if (shownWidth != picture->Width() || shownHeight != picture->Height()) {
        // The hot spot scales with the picture, truncated by integer division: (24, 12) in a 48 ×
        // 48 cursor becomes (16, 8) at 32 × 32.
        hotSpot = POINT{hotSpot.x * shownWidth / picture->Width(), hotSpot.y * shownHeight / picture->Height()};
        picture = picture->Stretched(0, 0, picture->Width(), picture->Height(), shownWidth, shownHeight);
    }
    const CIconObject icon{std::move(picture), image.cursor, hotSpot};
    CGdiObjectTable& table = CGdiObjectTable::Instance();
    // Shared handles go into the object table as permanent entries, the others as ordinary ones.
    return shared ? table.AddPermanent(icon) : table.Add(icon);
}

HANDLE MakeBitmap(std::span<const std::uint8_t> bytes)
{
    const auto picture = CBmpReader::ReadFile(bytes);
    return picture ? CreateBitmapFromPicture(*picture) : nullptr;
}

int RequestedSize(int size, UINT flags)
{
    // A positive size is kept as given; otherwise LR_DEFAULTSIZE asks for 32, and 0 leaves the
    // picture at its own size in MakeIcon.
    return size > 0 ? size : (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : 0;
}

EResourceType ResourceTypeOf(UINT imageType)
{
    // Every type other than bitmap or icon maps to Cursor; LoadImageW has already rejected types
    // above IMAGE_CURSOR.
    return imageType == IMAGE_BITMAP ? EResourceType::Bitmap
           : imageType == IMAGE_ICON ? EResourceType::Icon
                                     : EResourceType::Cursor;
}

} // namespace

std::optional<WORD> ResourceNumber(LPCWSTR name)
{
    // Values up to 0xFFFF are numbers packed into the pointer, as MAKEINTRESOURCEW makes them: the
    // pointer value 101 is resource 101. Any higher value is a text name and has no number.
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<WORD>(value);
}

CModuleResources& CModuleResources::Instance()
{
    // Never destroyed: modules withdraw their resources from static destructors.
    static CModuleResources* resources = new CModuleResources();
    return *resources;
}

HINSTANCE CModuleResources::ModuleOf(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fbase)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_modules.find(base);
    if (it == m_modules.end()) {
        // A load base not seen before gets the next handle: 0x00400000 for the first module,
        // 0x00410000 for the second, and so on in steps of 0x10000.
        it = m_modules.emplace(base, reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(m_nextHandle))).first;
        m_nextHandle += 0x10000;
    }
    return it->second;
}

HINSTANCE CModuleResources::Register(const void* addressInModule, std::span<const SModuleResource> resources)
{
    HINSTANCE module = ModuleOf(addressInModule);
    if (!module)
        return nullptr;
    for (const SModuleResource& resource : resources) {
        const std::span<const std::uint8_t> bytes(resource.bytes, resource.size);
        // String tables are parsed into copies at once. Other resources keep only a span into the
        // module's own bytes, which therefore must stay in place until Withdraw.
        if (resource.type == EResourceType::StringTable) {
            AddStrings(module, bytes);
            continue;
        }
        // The lock is taken per resource and not around the loop, because AddStrings takes the
        // same non-recursive mutex itself.
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second resource with the same type and number replaces the first.
        m_resources[{module, resource.type, resource.id}] = bytes;
    }
    return module;
}

void CModuleResources::AddStrings(HINSTANCE module, std::span<const std::uint8_t> table)
{
    const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        UINT id = 0;
        // Skipped lines are empty lines, lines starting with #, lines with no tab, and lines whose
        // text before the tab does not begin with a number. For example, 7, a tab, then
        // Hello\nWorld stores id 7 as Hello, a newline, World.
        if (line.empty() || line.front() == '#' || tab == std::string_view::npos ||
            std::from_chars(line.data(), line.data() + tab, id).ec != std::errc())
            continue;
        // A later line with the same id overwrites an earlier one, across tables too.
        m_strings[{module, id}] = Unescaped(line.substr(tab + 1));
    }
}

void CModuleResources::Withdraw(HINSTANCE module)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_resources, [module](const auto& entry) { return std::get<0>(entry.first) == module; });
    std::erase_if(m_strings, [module](const auto& entry) { return entry.first.first == module; });
    std::erase_if(m_shared, [module](const auto& entry) { return std::get<0>(entry.first) == module; });
    // The module's handle is dropped as well, so a module loaded again later gets a new handle
    // from ModuleOf.
    std::erase_if(m_modules, [module](const auto& entry) { return entry.second == module; });
}

std::span<const std::uint8_t> CModuleResources::Find(HINSTANCE module, EResourceType type, WORD id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_resources.find({module, type, id});
    return it == m_resources.end() ? std::span<const std::uint8_t>() : it->second;
}

const std::u16string* CModuleResources::String(HINSTANCE module, UINT id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_strings.find({module, id});
    return it == m_strings.end() ? nullptr : &it->second;
}

HANDLE CModuleResources::Shared(HINSTANCE module, EResourceType type, WORD id, int width, int height)
{
    const auto key = std::make_tuple(module, type, id, width, height);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_shared.find(key); it != m_shared.end())
            return it->second;
    }
    // The lock is released before Find, which takes the same mutex, and stays released while the
    // image is decoded.
    const auto bytes = Find(module, type, id);
    if (bytes.empty())
        return nullptr;
    HANDLE handle = type == EResourceType::Bitmap ? MakeBitmap(bytes) : MakeIcon(bytes, width, height, true);
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // If another caller stored a handle for this key in the meantime, emplace keeps that one and
    // answers it, so every caller gets the same handle.
    return m_shared.emplace(key, handle).first->second;
}

} // namespace plat

using plat::CModuleResources;
using plat::EResourceType;

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags)
{
    if (type > IMAGE_CURSOR || !name)
        return nullptr;
    // Bitmaps are never scaled, so their sizes stay 0.
    const int requestedWidth = type == IMAGE_BITMAP ? 0 : plat::RequestedSize(width, flags);
    const int requestedHeight = type == IMAGE_BITMAP ? 0 : plat::RequestedSize(height, flags);
    // A file is read and decoded on every call, and LR_SHARED has no effect on it; the name is a
    // path, converted from UTF-16 to UTF-8.
    if (flags & LR_LOADFROMFILE) {
        const auto bytes = plat::CImageDecoder::ReadFile(plat::Utf16ToUtf8(name));
        if (!bytes)
            return nullptr;
        return type == IMAGE_BITMAP ? plat::MakeBitmap(*bytes)
                                    : plat::MakeIcon(*bytes, requestedWidth, requestedHeight, false);
    }
    // Resources are found by number only, so a text name gives null.
    const auto number = plat::ResourceNumber(name);
    if (!number)
        return nullptr;
    const EResourceType resourceType = plat::ResourceTypeOf(type);
    CModuleResources& resources = CModuleResources::Instance();
    if (flags & LR_SHARED)
        return resources.Shared(instance, resourceType, *number, requestedWidth, requestedHeight);
    const auto bytes = resources.Find(instance, resourceType, *number);
    if (bytes.empty())
        return nullptr;
    return type == IMAGE_BITMAP ? plat::MakeBitmap(bytes) : plat::MakeIcon(bytes, requestedWidth, requestedHeight, false);
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size)
{
    const std::u16string* text = CModuleResources::Instance().String(instance, id);
    if (!buffer || size < 0)
        return 0;
    // With size 0 the buffer is used as the slot for a pointer into the kept string itself, not a
    // copy.
    if (size == 0) {
        *reinterpret_cast<const char16_t**>(buffer) = text ? text->c_str() : nullptr;
        return text ? static_cast<int>(text->size()) : 0;
    }
    // For example, size 4 and the string Hello copy Hel and a terminating 0 and answer 3. A
    // missing string leaves an empty string and answers 0.
    const std::size_t length = text ? std::min<std::size_t>(text->size(), static_cast<std::size_t>(size - 1)) : 0;
    if (text)
        std::copy_n(text->begin(), length, buffer);
    buffer[length] = u'\0';
    return static_cast<int>(length);
}
