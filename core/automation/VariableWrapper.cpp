// CVariableWrapper: ICDDVariable over a CDDVariable, with the members of
// ICDDObject and those that variables and arrays share.
#include "core/automation/ObjectMembers.h"
#include "core/automation/ObjectVariableMembers.h"

namespace {

class CVariableWrapper final : public CObjectVariableMembers<CObjectMembers<CVariableWrapper, ICDDVariable>> {
public:
    explicit CVariableWrapper(CDDVariable* variable) : CObjectVariableMembers(variable) {}

    HRESULT CompareToCDDVariable(ICDDVariable* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDVariable& theirs) { return *Wrapped() == theirs; });
    }

    // Also true for a variable that is not read from the device.
    HRESULT get_Available(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getAvailable(); });
    }

    // A kind other than write and read has no handling bit: false.
    HRESULT get_Handling(i_enumDDVariableHandlingType kind, VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] {
            return (kind == i_ddvhTWrite || kind == i_ddvhTRead)
                && Wrapped()->getHandling(static_cast<enumDDVariableHandlingType>(kind));
        });
    }

    // The value keeps the kind it has (a Null one first filled from the
    // default), as far as the conversion of the VARIANT keeps it: an Integer
    // becomes a Long. Storing it stamps the last set time.
    HRESULT put_ValueAsVariant(VARIANT value) override
    {
        return dtm::Put([&] {
            const auto kind = static_cast<i_enumVariantType>(Wrapped()->getValue()->getVariantType());
            Wrapped()->putValue(VariantToCommonVariant(value, kind));
        });
    }

    HRESULT get_IsLegalValue(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->IsLegalValue(nullptr, ddvTUndefined); });
    }

    HRESULT get_IsDefaultValue(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->IsDefaultValue(); });
    }

    HRESULT get_DisplayString(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getDisplayString(); });
    }

    // Unit texts keep the bytes 0x80 to 0x9F as the characters of their code.
    HRESULT get_VariableUnit(BSTR* result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            BSTR unit = TextToBSTRLatin1(Wrapped()->getVariableUnit());
            SysFreeString(*result);
            *result = unit;
            return S_OK;
        });
    }

    HRESULT get_ValuePlain(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getValuePlain(); });
    }

    // A stored Null value is first replaced by the default.
    HRESULT get_Value(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getValue(); });
    }

    HRESULT get_DefaultValue(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getDefaultValue(); });
    }

    HRESULT get_TypeInfo(ICDDType** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getTypeInfo(); });
    }
};

} // namespace

ICDDVariable* WrapCDDVariable(CDDVariable* object, const SWrapBinding& binding)
{
    return MakeWrapper<CVariableWrapper>(object, binding);
}
