#pragma once
// Reading the core's automation wrappers from host code: one call per
// member, the result in an owning C++ form (texts as plat::CBstr, objects as
// plat::CComPtr, scalars as they are).
//
//   plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
//   std::optional<LONG> value = TryWrapperRead(number, &ICDDCommonVariant::get_Long);
//
// WrapperRead raises a failed member as EHostError with the member's code;
// TryWrapperRead answers nothing instead. Collections are walked in their
// own order by ForEachWrapperElement.
#include "host/documents/HostError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/Variant.h"

#include <optional>
#include <utility>

namespace wrapper_read {

inline constexpr char16_t kSource[] = u"Hostlink";

// The owning form of a member's result slot.
template <typename R>
struct SResult {
    using Type = R;
    static R* Slot(Type& value) { return &value; }
};
template <>
struct SResult<BSTR> {
    using Type = plat::CBstr;
    static BSTR* Slot(Type& value) { return value.Out(); }
};
template <>
struct SResult<VARIANT> {
    using Type = plat::CVariant;
    static VARIANT* Slot(Type& value) { return &value; }
};
template <typename I>
struct SResult<I*> {
    using Type = plat::CComPtr<I>;
    static I** Slot(Type& value) { return value.Out(); }
};

inline void Check(HRESULT result)
{
    if (FAILED(result))
        throw EHostError(result, kSource, u"A member of the device description's object failed.");
}

} // namespace wrapper_read

template <typename Object, typename I, typename R>
typename wrapper_read::SResult<R>::Type WrapperRead(Object* object, HRESULT (I::*member)(R*))
{
    typename wrapper_read::SResult<R>::Type result{};
    wrapper_read::Check(object ? (object->*member)(wrapper_read::SResult<R>::Slot(result)) : E_POINTER);
    return result;
}

template <typename Object, typename I, typename A, typename R, typename Argument>
typename wrapper_read::SResult<R>::Type WrapperRead(Object* object, HRESULT (I::*member)(A, R*), Argument argument)
{
    typename wrapper_read::SResult<R>::Type result{};
    wrapper_read::Check(object ? (object->*member)(static_cast<A>(argument), wrapper_read::SResult<R>::Slot(result))
                               : E_POINTER);
    return result;
}

template <typename Object, typename I, typename A, typename B, typename R, typename First, typename Second>
typename wrapper_read::SResult<R>::Type WrapperRead(Object* object, HRESULT (I::*member)(A, B, R*), First first,
                                                    Second second)
{
    typename wrapper_read::SResult<R>::Type result{};
    wrapper_read::Check(object ? (object->*member)(static_cast<A>(first), static_cast<B>(second),
                                                   wrapper_read::SResult<R>::Slot(result))
                               : E_POINTER);
    return result;
}

template <typename Object, typename I, typename R>
std::optional<typename wrapper_read::SResult<R>::Type> TryWrapperRead(Object* object, HRESULT (I::*member)(R*))
{
    typename wrapper_read::SResult<R>::Type result{};
    if (!object || FAILED((object->*member)(wrapper_read::SResult<R>::Slot(result))))
        return std::nullopt;
    return result;
}

template <typename Object, typename I, typename A, typename R, typename Argument>
std::optional<typename wrapper_read::SResult<R>::Type> TryWrapperRead(Object* object, HRESULT (I::*member)(A, R*),
                                                                      Argument argument)
{
    typename wrapper_read::SResult<R>::Type result{};
    if (!object || FAILED((object->*member)(static_cast<A>(argument), wrapper_read::SResult<R>::Slot(result))))
        return std::nullopt;
    return result;
}

// Calls `visit` with each element of an automation collection (Element, as
// the enumerator that `newEnum` hands out yields it) in the collection's
// order; an element that is no object, or null, comes as null.
template <typename Element, typename Collection, typename Face, typename Visit>
void ForEachWrapperElement(Collection* collection, HRESULT (Face::*newEnum)(IUnknown**), Visit&& visit)
{
    plat::CComPtr<IUnknown> unknown = WrapperRead(collection, newEnum);
    plat::CComPtr<IEnumVARIANT> elements;
    wrapper_read::Check(unknown.QueryInterface(elements));
    for (;;) {
        plat::CVariant item;
        ULONG fetched = 0;
        wrapper_read::Check(elements->Next(1, &item, &fetched));
        if (fetched == 0)
            return;
        plat::CComPtr<Element> element;
        if (item.vt == VT_DISPATCH && item.pdispVal)
            wrapper_read::Check(item.pdispVal->QueryInterface(Element::kIid, element.OutVoid()));
        visit(element.Get());
    }
}

// The same for the core's wrapper collections, whose enumerator is _NewEnum.
template <typename Element, typename Collection, typename Visit>
void ForEachWrapperElement(Collection* collection, Visit&& visit)
{
    ForEachWrapperElement<Element>(collection, &Collection::get__NewEnum, std::forward<Visit>(visit));
}
