/*
 * Wraps shell, GUID and window calls so that none of them throws. A failed shell open becomes
 * false, a GUID that could not be made becomes empty text, and z-order changes keep the window's
 * place and size.
 */
#include "host/documents/API32Helpers.h"

#include "host/documents/API32Helper.h"
#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/base/HexText.h"
#include "platform/base/Shell.h"
#include "platform/ui/Windowing.h"

namespace {

// Assembles four bytes with the first as least significant, whatever the machine's byte order:
// bytes 01 02 03 04 give 0x04030201.
std::uint32_t LittleEndianWord(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
           | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

bool API32Helpers_ShellOpen(std::u16string_view path)
{
    // Any exception from the path conversion or the shell call reads as false.
    try {
        return plat::CShell::Open(plat::NativePath(plat::Utf16ToUtf8(path)), std::string());
    } catch (...) {
        return false;
    }
}

std::u16string API32Helpers_NewGuidText()
{
    GUID guid;
    return API32Helper_CreateGuid(guid) ? API32Helpers_GuidText(guid) : std::u16string();
}

std::u16string API32Helpers_GuidText(const GUID& guid)
{
    // Data1 to Data3 lie in memory little-endian, Data4 as it stands.
    const std::uint32_t words[] = {guid.Data1, guid.Data2 | static_cast<std::uint32_t>(guid.Data3) << 16,
                                   LittleEndianWord(guid.Data4), LittleEndianWord(guid.Data4 + 4)};
    // Words are joined by one hyphen, with none before the first.
    std::u16string text;
    for (const std::uint32_t word : words) {
        if (!text.empty())
            text += u'-';
        text += plat::HexOfNumber(word);
    }
    return text;
}

std::int32_t API32Helpers_SetTopmost(HWND window, bool topmost)
{
    constexpr UINT kKeepPlaceAndSize = SWP_NOSIZE | SWP_NOMOVE;
    // Taking a window out of the topmost band ignores SetWindowPos's result and reports 0.
    if (!topmost) {
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlaceAndSize);
        return 0;
    }
    return SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlaceAndSize);
}
