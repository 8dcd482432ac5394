#pragma once
// The answers of the controls' dual-interface members: a result through
// its out pointer (E_POINTER without one), a text as a new BSTR, an object
// counted once more, a value moved out; and a BSTR argument as a text.
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/com/VariantBool.h"

#include <string>
#include <string_view>

template <typename T>
HRESULT Answer(T* out, T value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

inline HRESULT AnswerText(BSTR* out, std::u16string_view text)
{
    if (!out)
        return E_POINTER;
    *out = plat::AllocBstr(text);
    return S_OK;
}

// Null stays null.
inline HRESULT AnswerObject(IDispatch** out, IDispatch* object)
{
    if (!out)
        return E_POINTER;
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}

inline HRESULT AnswerValue(VARIANT* out, plat::CVariant value)
{
    if (!out)
        return E_POINTER;
    value.Detach(out);
    return S_OK;
}

inline std::u16string TextOf(BSTR text)
{
    return std::u16string(plat::BstrView(text));
}

// A Boolean read back as VT_BOOL.
inline bool IsTrue(const VARIANT& value)
{
    return plat::IsTrue(value.boolVal);
}
