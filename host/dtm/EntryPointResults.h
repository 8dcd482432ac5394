#pragma once
// The small steps every entry point of the business object takes: a
// Boolean (plat::AnswerBool) or text answer put into the caller's result
// slot, and a failed call of the core or of the frame raised as the host's
// error, which the entry point hands back to its caller as the call's
// failure.
#include "host/documents/HostError.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"

#include <string>
#include <string_view>

inline HRESULT AnswerText(BSTR* result, const std::u16string& text)
{
    *result = plat::AllocBstr(text);
    return S_OK;
}

inline void CheckCall(HRESULT result, std::u16string_view what)
{
    if (FAILED(result))
        throw EHostError(result, clsFDT12BusinessObject::kErrorSource, std::u16string(what));
}
