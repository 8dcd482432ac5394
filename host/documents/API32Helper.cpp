#include "host/documents/API32Helper.h"

bool API32Helper_CreateGuid(GUID& guid)
{
    return SUCCEEDED(CoCreateGuid(&guid));
}

std::u16string API32Helper_GuidToString(const GUID& guid)
{
    return plat::GuidToString(guid);
}

std::u16string API32Helper_NewGuidString(bool keepBraces)
{
    GUID guid;
    if (!API32Helper_CreateGuid(guid))
        return {};
    std::u16string text = API32Helper_GuidToString(guid);
    // Every request record takes a new one: the braces go in place.
    if (!keepBraces && text.size() >= 2 && text.front() == u'{' && text.back() == u'}') {
        text.pop_back();
        text.erase(0, 1);
    }
    return text;
}
