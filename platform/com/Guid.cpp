#include "platform/com/Guid.h"

#include "platform/base/HexText.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>

namespace plat {

namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case digits, written
// digit by digit: every invoke id of the host's communication is a new GUID.
template <class Text>
Text FormatGuid(REFGUID guid)
{
    Text text(38, '-');
    std::size_t at = 0;
    const auto put = [&](std::uint64_t value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            text[at++] = static_cast<typename Text::value_type>(kUpperHexDigits[(value >> shift) & 0xF]);
    };
    text[at++] = '{';
    put(guid.Data1, 8);
    ++at;
    put(guid.Data2, 4);
    ++at;
    put(guid.Data3, 4);
    ++at;
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    ++at;
    for (int i = 2; i < 8; ++i)
        put(guid.Data4[i], 2);
    text[at] = '}';
    return text;
}

} // namespace

std::string GuidToAscii(REFGUID guid)
{
    return FormatGuid<std::string>(guid);
}

std::u16string GuidToString(REFGUID guid)
{
    return FormatGuid<std::u16string>(guid);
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
