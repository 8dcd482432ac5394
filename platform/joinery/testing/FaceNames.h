#pragma once
// For tests of objects with several dual interfaces: the names of face I's
// member list that the object's I (queried from `object`) does not answer
// through IDispatch with their own dispatch ids, as one UTF-8 text ("A, B");
// empty when the face answers all of them.
#include "platform/base/CodePage.h"
#include "platform/joinery/InterfaceDispatch.h"

#include <string>

namespace joinery {

template <typename I>
std::string NamesTheFaceMisses(IUnknown* object)
{
    plat::CComPtr<I> face;
    if (!object || FAILED(object->QueryInterface(I::kIid, face.OutVoid())) || !face)
        return "no face " + plat::Utf16ToUtf8(SDispatchOf<I>::kName);
    std::string missed;
    for (const auto& member : SDispatchOf<I>::Members()) {
        std::u16string name = member.name;
        LPOLESTR names[] = {name.data()};
        DISPID id = DISPID_UNKNOWN;
        if (face->GetIDsOfNames(IID_NULL, names, 1, 0, &id) == S_OK && id == member.dispid)
            continue;
        missed += (missed.empty() ? "" : ", ") + plat::Utf16ToUtf8(member.name);
    }
    return missed;
}

} // namespace joinery
