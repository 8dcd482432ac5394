/*
 * Turns the library's error numbers into automation errors and shows them. KVXErrors_RaiseError
 * throws an EAutomationError whose code, source and description come from the helpers below. A
 * description that is given wins; otherwise the library's own text, then the runtime's standard
 * text. The source falls back to the library name. KVXErrors_ShowError formats such an error into
 * a message box.
 */
#include "widgets/edit/KVXErrors.h"

#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <string>
#include <string_view>

namespace {

// Numbers from 0 to 65535 go through VbError and may take a runtime standard text; any other
// number, such as a negative HRESULT, is used as the code unchanged.
constexpr std::int32_t kFirstUnchangedNumber = 65536;

// Not given: left out, or passed as an omitted optional argument.
bool IsGiven(const std::optional<plat::CVariant>& value)
{
    return value && !(value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND);
}

// The name of the object's class, as its type information gives it; empty
// when it has none.
std::u16string ClassNameOf(IUnknown* object)
{
    plat::CComPtr<IDispatch> dispatch;
    plat::CComPtr<ITypeInfo> typeInfo;
    if (!object || FAILED(object->QueryInterface(IDispatch::kIid, dispatch.OutVoid()))
        || FAILED(dispatch->GetTypeInfo(0, 0, typeInfo.Out())))
        return {};
    plat::CBstr name;
    // DISPID_UNKNOWN asks the type information for the documentation of the type itself, so the
    // name is the class's, not a member's.
    if (FAILED(typeInfo->GetDocumentation(DISPID_UNKNOWN, name.Out(), nullptr, nullptr, nullptr)))
        return {};
    return name.Text();
}

// An object's class name or a value's text; empty for a value without one.
std::u16string TextOf(const plat::CVariant& value)
{
    if (value.vt == VT_DISPATCH)
        return ClassNameOf(value.pdispVal);
    if (value.vt == VT_UNKNOWN)
        return ClassNameOf(value.punkVal);
    std::u16string text;
    return SUCCEEDED(plat::VbCStr(value, text)) ? text : std::u16string();
}

std::u16string SourceOf(const std::optional<plat::CVariant>& source)
{
    std::u16string text = IsGiven(source) ? TextOf(*source) : std::u16string();
    // A source that is absent, omitted, of another type, or without a class name or text falls
    // back to the library name.
    return text.empty() ? std::u16string(fieldwidgets::kLibraryName) : text;
}

std::u16string DescriptionOf(std::int32_t number, const std::optional<plat::CVariant>& description)
{
    if (IsGiven(description))
        return TextOf(*description);
    // The library's own texts come first; a number without one, say 5, falls to the runtime's
    // standard text, and a negative number gets an empty description.
    const plat::CVariant text = KVXErrors_GetErrorText(number);
    if (text.vt == VT_BSTR)
        return std::u16string(plat::BstrView(text.bstrVal));
    if (number >= 0 && number < kFirstUnchangedNumber)
        return std::u16string(plat::CRuntimeErrors::StandardText(static_cast<std::uint32_t>(number)));
    return {};
}

HRESULT CodeOf(std::int32_t number)
{
    // For example, 383 becomes VbError(383), while a failure HRESULT such as E_INVALIDARG is
    // negative as a 32-bit number and passes through as it is.
    return number >= 0 && number < kFirstUnchangedNumber ? VbError(static_cast<std::uint32_t>(number)) : number;
}

} // namespace

plat::CVariant KVXErrors_GetErrorText(std::int32_t number)
{
    switch (number) {
    case kvxErrObjectNotInitialized:
        return plat::CVariant(u"Object is not initialized.");
    case kvxErrObjectAlreadyInitialized:
        return plat::CVariant(u"Object is already initialized.");
    case kvxErrObjectNotInCollection:
        return plat::CVariant(u"Object not in collection.");
    case kvxErrLetAtRunTime:
        return plat::CVariant(u"Let/Set not supported at run time.");
    case kvxErrLetAtDesignTime:
        return plat::CVariant(u"Let/Set not supported at design time.");
    case kvxErrGetAtRunTime:
        return plat::CVariant(u"Get not supported at run time.");
    case kvxErrGetAtDesignTime:
        return plat::CVariant(u"Get not supported at design time.");
    default:
        return plat::CVariant();
    }
}

void KVXErrors_RaiseError(std::int32_t number, const std::optional<plat::CVariant>& source,
                          const std::optional<plat::CVariant>& description)
{
    // Never returns: the throw ends the caller's member call.
    throw plat::EAutomationError(CodeOf(number), SourceOf(source), DescriptionOf(number, description));
}

void KVXErrors_ShowError(const plat::EAutomationError& error)
{
    // The text reads "Error", the number, "from", the source, then a colon and the description.
    const std::u16string text =
        u"Error " + plat::Utf8ToUtf16(std::to_string(error.Number())) + u" from " + error.Source() + u": " + error.Description();
    // A null owner gives the box no owner window.
    MessageBoxW(nullptr, text.c_str(), fieldwidgets::kLibraryName, MB_OK | MB_ICONSTOP);
}
