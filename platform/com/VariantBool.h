#pragma once
// The automation Boolean beside bool. Any value other than VARIANT_FALSE
// reads as true, since callers written in other languages pass 1 as well
// as -1; true is always answered as VARIANT_TRUE.
#include "platform/base/HResult.h"
#include "platform/com/WinTypes.h"

namespace plat {

constexpr bool IsTrue(VARIANT_BOOL value)
{
    return value != VARIANT_FALSE;
}

constexpr VARIANT_BOOL ToVariantBool(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A Boolean getter's answer through its out pointer; E_POINTER without one.
inline HRESULT AnswerBool(VARIANT_BOOL* result, bool value)
{
    if (!result)
        return E_POINTER;
    *result = ToVariantBool(value);
    return S_OK;
}

} // namespace plat
