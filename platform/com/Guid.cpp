#include "platform/com/Guid.h"

#include <cstdio>
#include <exception>
#include <random>

namespace plat {

std::string GuidToAscii(REFGUID guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::u16string GuidToString(REFGUID guid)
{
    const std::string ascii = GuidToAscii(guid);
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace plat

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity)
{
    const std::u16string value = plat::GuidToString(guid);
    const int needed = static_cast<int>(value.size()) + 1;
    if (!text || capacity < needed)
        return 0;
    value.copy(text, value.size());
    text[value.size()] = 0;
    return needed;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    if (!text)
        return CO_E_CLASSSTRING;
    const std::u16string_view view(text);
    if (view.size() != 38 || view.front() != u'{')
        return CO_E_CLASSSTRING;
    const auto guid = plat::ParseGuid(view);
    if (!guid)
        return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    return CLSIDFromString(text, iid);
}

namespace {

// Opening the system's random source costs more than drawing from it, so
// each thread keeps one open. Every GUID still comes from that source, not
// from a generator seeded once.
std::random_device& ThreadRandomSource()
{
    thread_local std::random_device source;
    return source;
}

} // namespace

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    std::uint8_t bytes[16];
    try {
        std::random_device& source = ThreadRandomSource();
        for (std::size_t i = 0; i < sizeof bytes; i += 4) {
            const std::uint32_t word = source();
            for (std::size_t k = 0; k < 4; ++k)
                bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    } catch (const std::exception&) {
        return E_FAIL;
    }
    // Version 4 (random) in the high nibble of Data3, variant 10 in Data4[0].
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    guid->Data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
                  | bytes[3];
    guid->Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    return S_OK;
}
