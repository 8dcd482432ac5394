#pragma once
// GUIDs (interface, class and library identifiers) and their braces text
// form "{3D5BF6AF-0853-4750-B55B-B8B174D3ECD1}". Identifiers can be written
// as constants: constexpr IID IID_IFoo = plat::MakeGuid("3D5BF6AF-...").
#include "platform/com/ComErrors.h"
#include "platform/com/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }
    friend constexpr bool operator<(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1)
            return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2)
            return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3)
            return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return a.Data4[i] < b.Data4[i];
        return false;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr GUID GUID_NULL{};
constexpr GUID IID_NULL{};
constexpr GUID CLSID_NULL{};

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Writes the braces form with upper-case digits and its terminating zero
// into `text`; returns the number of characters written with the zero (39),
// or 0 when `capacity` is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity);
// Reads the braces form; CO_E_CLASSSTRING for any other text.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// A new random GUID (version 4); E_INVALIDARG for a null pointer.
HRESULT CoCreateGuid(GUID* guid);

namespace plat {

namespace detail {
constexpr int GuidHexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}
} // namespace detail

// Reads "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", with or without braces.
template <typename Char>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<Char> text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    std::uint8_t bytes[16] = {};
    int byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const Char hi = text[i];
        const Char lo = text[i + 1];
        if (hi > 0x7F || lo > 0x7F)
            return std::nullopt;
        const int high = detail::GuidHexDigit(static_cast<char>(hi));
        const int low = detail::GuidHexDigit(static_cast<char>(lo));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    GUID guid;
    guid.Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
                 bytes[3];
    guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return guid;
}

// For constants; a malformed literal fails to compile where it is constexpr.
consteval GUID MakeGuid(const char* text)
{
    std::size_t length = 0;
    while (text[length])
        ++length;
    const auto guid = ParseGuid(std::string_view(text, length));
    if (!guid)
        throw "malformed GUID literal";
    return *guid;
}

std::u16string GuidToString(REFGUID guid);
std::string GuidToAscii(REFGUID guid);

} // namespace plat
