#pragma once
// The members the script faces of the common controls (their collections
// and items) build their dispatch tables from: a number or a text to read,
// a text to write, an object handed out.
#include "platform/com/DispatchTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::face {

// The text a VT_BSTR argument holds; empty for a missing or null one.
inline std::u16string TextOf(const VARIANT& value)
{
    return value.vt == VT_BSTR && value.bstrVal ? std::u16string(value.bstrVal) : std::u16string();
}

// Hands `object` out as the member's result (counted for the caller).
inline HRESULT AnswerObject(IDispatch* object, VARIANT* result)
{
    CVariant(object).Detach(result);
    return S_OK;
}

// A number property; `get(self)` answers an int.
template <typename T, typename Get>
SDispMember IntGet(const char16_t* name, DISPID id, Get get)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = VT_I4,
            .invoke = Thunk<T>([get](T& self, CDispArgs&, VARIANT* result) -> HRESULT {
                CVariant(static_cast<INT>(get(self))).Detach(result);
                return S_OK;
            })};
}

// A text property; `get(self)` answers the text or fails with an HRESULT through `hr`.
template <typename T, typename Get>
SDispMember TextGet(const char16_t* name, DISPID id, Get get)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyGet,
            .resultType = VT_BSTR,
            .invoke = Thunk<T>([get](T& self, CDispArgs&, VARIANT* result) -> HRESULT {
                HRESULT hr = S_OK;
                const std::u16string text = get(self, hr);
                if (SUCCEEDED(hr))
                    CVariant(std::u16string_view(text)).Detach(result);
                return hr;
            })};
}

// Writing a text property; `put(self, text)` answers an HRESULT.
template <typename T, typename Put>
SDispMember TextPut(const char16_t* name, DISPID id, Put put)
{
    return {.name = name,
            .dispid = id,
            .kind = EDispKind::PropertyPut,
            .params = {{u"value", VT_BSTR}},
            .invoke = Thunk<T>([put](T& self, CDispArgs& args, VARIANT*) -> HRESULT { return put(self, TextOf(args[0])); })};
}

// A collection's Item(Index) (dispatch id 0); `item(self, index, result)` hands the object out.
template <typename T, typename Item>
SDispMember ItemGet(VARTYPE indexType, Item item)
{
    return {.name = u"Item",
            .dispid = 0,
            .kind = EDispKind::PropertyGet,
            .params = {{u"Index", indexType}},
            .resultType = VT_DISPATCH,
            .invoke = Thunk<T>([item](T& self, CDispArgs& args, VARIANT* result) -> HRESULT {
                return item(self, args[0], result);
            })};
}

// The thunk of a member of an item object that holds its item (a tab, a
// row, an image): the item's `Position(&at)` first (9 once the item is
// gone), then `fn(self, at, args, result)`.
template <typename Item, typename Fn>
DispThunk OnLiveItem(Fn fn)
{
    return Thunk<Item>([fn](Item& self, CDispArgs& args, VARIANT* result) -> HRESULT {
        int at = 0;
        if (const HRESULT hr = self.Position(&at); FAILED(hr))
            return hr;
        return fn(self, at, args, result);
    });
}

// A whole member of such an item object.
template <typename Item, typename Fn>
SDispMember LiveItemMember(const char16_t* name, DISPID id, EDispKind kind, std::vector<SDispParam> params,
                           VARTYPE type, Fn fn)
{
    return {.name = name,
            .dispid = id,
            .kind = kind,
            .params = std::move(params),
            .resultType = type,
            .invoke = OnLiveItem<Item>(std::move(fn))};
}

} // namespace plat::face
