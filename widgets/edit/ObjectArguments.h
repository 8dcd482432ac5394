#pragma once
// The objects that the widgets' puts by reference take (Set Icon = …,
// Set Font = …): an argument that holds the object, or Nothing.
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

#include <string_view>

struct IFontDisp;
struct IPictureDisp;

// The picture the argument holds; null for Nothing (or an empty argument).
// Any other value fails with type mismatch (13) from `source`.
plat::CComPtr<IPictureDisp> PictureArgument(const VARIANT& value, std::u16string_view source);
// The font the argument holds; null for Nothing. As PictureArgument.
plat::CComPtr<IFontDisp> FontArgument(const VARIANT& value, std::u16string_view source);
