#include "platform/com/Guid.h"

#include <cstdio>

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
