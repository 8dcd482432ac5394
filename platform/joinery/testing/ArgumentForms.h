#pragma once
// For tests of by-reference parameters called through IDispatch: an
// argument in each form a client passes it, and values compared by type
// and text, an object by its identity.
#include "platform/base/CodePage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <string>

namespace joinery {

// A script's variable passed to a member: VT_BYREF | VT_VARIANT at it.
inline VARIANT VariableReference(VARIANT& variable)
{
    VARIANT reference;
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &variable;
    return reference;
}

enum class EArgumentForm { ExactReference, Value, VariantReference };

// The argument a caller passes in one form, over storage that outlives the
// call: the reference of the parameter's own type over a value of that
// type, the value itself, or a reference to a VARIANT holding it. A value
// that does not convert to the declared type leaves the storage empty. It
// stays where it was made, as the reference points into it.
struct SCallerArgument {
    plat::CVariant storage;
    VARIANT argument{};

    SCallerArgument(const SCallerArgument&) = delete;
    SCallerArgument& operator=(const SCallerArgument&) = delete;

    SCallerArgument(EArgumentForm form, const plat::CVariant& value, VARTYPE declared)
    {
        if (form == EArgumentForm::Value) {
            storage = value;
            argument = storage;
            return;
        }
        if (form == EArgumentForm::ExactReference && declared != VT_VARIANT) {
            VariantChangeType(&storage, &value, 0, declared);
            argument.vt = VT_BYREF | declared;
            argument.byref = &storage.lVal;
            return;
        }
        storage = value;
        argument = VariableReference(storage);
    }
};

// The identity of the object a value holds; null for anything else.
inline IUnknown* IdentityOf(const VARIANT& value)
{
    if ((value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) || !value.punkVal)
        return nullptr;
    plat::CComPtr<IUnknown> identity;
    value.punkVal->QueryInterface(IID_IUnknown, identity.OutVoid());
    return identity.Get();
}

// A value as a test compares it: its type and its text, an object by its
// identity.
inline std::string Describe(const VARIANT& value)
{
    const std::string type = "vt " + std::to_string(value.vt) + ": ";
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN)
        return type + "object " + std::to_string(reinterpret_cast<std::uintptr_t>(IdentityOf(value)));
    plat::CVariant shown;
    if (FAILED(VariantChangeType(&shown, &value, 0, VT_BSTR)))
        return type + "?";
    return type + plat::Utf16ToUtf8(plat::BstrView(shown.bstrVal));
}

} // namespace joinery
