#pragma once
// The objects that the widgets' puts by reference take (Set Icon = …,
// Set Font = …): an argument that holds the object, or Nothing; and the
// font object that a control's Font get hands out and its Font set takes.
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/ui/FontSpec.h"

#include <string_view>

struct IFontDisp;
struct IPictureDisp;

// The picture the argument holds; null for Nothing (or an empty argument).
// Any other value fails with type mismatch (13) from `source`.
plat::CComPtr<IPictureDisp> PictureArgument(const VARIANT& value, std::u16string_view source);
// The font the argument holds; null for Nothing. As PictureArgument.
plat::CComPtr<IFontDisp> FontArgument(const VARIANT& value, std::u16string_view source);

// A new font object of `font` for a Font get; E_POINTER without `out`.
HRESULT AnswerFont(IFontDisp** out, const plat::CFontSpec& font);
// The font a Font set takes; Nothing (or an object that is no font) fails
// with "object variable not set" (91) from `source`.
plat::CFontSpec FontObjectSpec(IFontDisp* font, std::u16string_view source);
