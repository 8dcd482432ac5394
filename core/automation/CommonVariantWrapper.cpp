// CCommonVariantWrapper: ICDDCommonVariant over a typed value
// (CDDCommonVariant), which may be a part of another object (a variable's
// value, a named variant). Getters the value's kind refuses answer E_FAIL;
// the value changes only through ValueAsVariant.
#include "core/automation/WrapperMembers.h"
#include "core/values/DDVariantOperators.h"

namespace {

class CCommonVariantWrapper final : public CPlainWrapper<CCommonVariantWrapper, ICDDCommonVariant> {
public:
    explicit CCommonVariantWrapper(CDDCommonVariant* value) : CPlainWrapper(value) {}

    // E_FAIL for a pair of kinds that cannot be compared.
    HRESULT CompareToCDDCommonVariant(ICDDCommonVariant* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDCommonVariant& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_ValueAsVariant(VARIANT* result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] { return CommonVariantToVariant(*Wrapped(), result); });
    }

    // Converted for the value's own kind: Integer, DateTime, Byte and
    // UnsignedInteger values change kind on the way (see
    // VariantToCommonVariant), and a Null value stays Null. Only the value
    // is assigned: a named variant keeps its name.
    HRESULT put_ValueAsVariant(VARIANT value) override
    {
        return dtm::Put([&] {
            const auto kind = static_cast<i_enumVariantType>(Wrapped()->getVariantType());
            *Wrapped() = VariantToCommonVariant(value, kind);
        });
    }

    HRESULT get_VariantType(i_enumVariantType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getVariantType(); });
    }

    HRESULT get_Bool(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getBool(); });
    }

    HRESULT get_Byte(BYTE* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getByte(); });
    }

    HRESULT get_Int(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getInt(); });
    }

    HRESULT get_Long(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getLong(); });
    }

    HRESULT get_UnsignedLong(ULONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getUnsignedLong(); });
    }

    HRESULT get_Float(FLOAT* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getFloat(); });
    }

    HRESULT get_Double(DOUBLE* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getDouble(); });
    }

    HRESULT get_Currency(DOUBLE* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getCurrency(); });
    }

    HRESULT get_String(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getString(); });
    }
};

} // namespace

ICDDCommonVariant* WrapCDDCommonVariant(CDDCommonVariant* object, const SWrapBinding& binding)
{
    return MakeWrapper<CCommonVariantWrapper>(object, binding);
}
