#pragma once
// Scripted objects of the SDK manager's test doubles: CScripted<T, I> is the
// COM object T serving face I from its shell (every member E_NOTIMPL but
// those T answers); CScriptedList<List, Item, Element> is a list face
// serving Count and Item from `items`, an index outside the list answering
// E_INVALIDARG with a null item.
#include "sdk/tests/SDKTestShells.h"

#include <cstddef>
#include <vector>

namespace sdktest {

template <typename T, typename I>
class CScripted : public plat::CDispatchObject<T, plat::CPlainRefCount, dtm::CInterfaceShell<I>> {
public:
    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<T, I>(); }
};

template <typename List, typename Item, typename Element>
class CScriptedList final : public CScripted<CScriptedList<List, Item, Element>, List> {
public:
    HRESULT get_Count(LONG* result) override
    {
        *result = static_cast<LONG>(items.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, Item** result) override
    {
        *result = nullptr;
        if (index < 0 || index >= static_cast<LONG>(items.size()))
            return E_INVALIDARG;
        return items[static_cast<std::size_t>(index)].CopyTo(result);
    }

    std::vector<plat::CComPtr<Element>> items;
};

} // namespace sdktest
