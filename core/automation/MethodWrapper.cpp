// CMethodWrapper: ICDDMethod over a device method: its texts, validity,
// identifier and class.
#include "core/automation/ObjectMembers.h"

namespace {

// The ICDDObject members come from CObjectMembers, so a method wrapper answers any-object
// comparison, copy and casts as well as CompareToCDDMethod.
class CMethodWrapper final : public CObjectMembers<CMethodWrapper, ICDDMethod> {
public:
    explicit CMethodWrapper(CDDMethod* method) : CObjectMembers(method) {}

    HRESULT CompareToCDDMethod(ICDDMethod* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDMethod& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getHelp(); });
    }

    HRESULT get_Validity(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getValidity(); });
    }

    // The UID is passed through GetScalar into a LONG just as the method returns it.
    HRESULT get_UID(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getUID(); });
    }

    // The class bits come back as an ICDDMethodClass wrapper under this wrapper's Binding(), so it
    // keeps the same owner counted in the registry while it lives.
    HRESULT get_Class(ICDDMethodClass** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getClass(); });
    }
};

} // namespace

// The binding names the registry and owner the method wrapper counts.
ICDDMethod* WrapCDDMethod(CDDMethod* object, const SWrapBinding& binding)
{
    return MakeWrapper<CMethodWrapper>(object, binding);
}
