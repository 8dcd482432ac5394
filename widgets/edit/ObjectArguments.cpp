/*
 * Turns automation arguments into typed picture and font interfaces and font objects into font
 * specs, raising the library's errors with the caller's name as their source. Pictures and fonts
 * share one template that accepts a dispatch or unknown pointer; each Font get builds a fresh font
 * object.
 */
#include "widgets/edit/ObjectArguments.h"

#include "platform/com/ComErrors.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/KVXErrors.h"

namespace {

template <typename Interface>
plat::CComPtr<Interface> ObjectArgument(const VARIANT& value, std::u16string_view source)
{
    // Only VT_DISPATCH and VT_UNKNOWN can carry an object; every other type leaves it null.
    IUnknown* object = value.vt == VT_DISPATCH ? value.pdispVal : value.vt == VT_UNKNOWN ? value.punkVal : nullptr;
    // Nothing here means a null pointer in an object variant, or VT_EMPTY; a string or number gets
    // past this test with no object and raises type mismatch below.
    if (!object && (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN || value.vt == VT_EMPTY))
        return {};
    plat::CComPtr<Interface> typed;
    if (!object || FAILED(object->QueryInterface(Interface::kIid, typed.OutVoid())))
        KVXErrors_RaiseError(static_cast<std::int32_t>(kVbTypeMismatch), plat::CVariant(source));
    return typed;
}

} // namespace

plat::CComPtr<IPictureDisp> PictureArgument(const VARIANT& value, std::u16string_view source)
{
    return ObjectArgument<IPictureDisp>(value, source);
}

plat::CComPtr<IFontDisp> FontArgument(const VARIANT& value, std::u16string_view source)
{
    return ObjectArgument<IFontDisp>(value, source);
}

HRESULT AnswerFont(IFontDisp** out, const plat::CFontSpec& font)
{
    if (!out)
        return E_POINTER;
    *out = plat::CreateFontObject(font).Detach();
    // Detach yields null when the object could not be made, reported as out of memory.
    return *out ? S_OK : E_OUTOFMEMORY;
}

plat::CFontSpec FontObjectSpec(IFontDisp* font, std::u16string_view source)
{
    plat::CComPtr<IFont> spec;
    if (!font || FAILED(font->QueryInterface(IFont::kIid, spec.OutVoid())))
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(source));
    return spec->Spec();
}
