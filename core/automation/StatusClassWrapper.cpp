// CStatusClassWrapper: ICDDStatusClass over the status description of a
// status bit: its other-type bits and output status classes.
#include "core/automation/WrapperMembers.h"

namespace {

class CStatusClassWrapper final : public CPlainWrapper<CStatusClassWrapper, ICDDStatusClass> {
public:
    explicit CStatusClassWrapper(CDDStatusClass* statusClass) : CPlainWrapper(statusClass) {}

    HRESULT CompareToCDDStatusClass(ICDDStatusClass* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDStatusClass& theirs) { return *Wrapped() == theirs; });
    }

    // 1 for a set bit, not -1; a type outside the enumeration is clear.
    HRESULT get_other(i_enumDDStatusOtherType type, i_enumDDStatusOtherType* result) override
    {
        return dtm::GetScalar(result, [&] {
            return dtm::EnumeratedBit(type, i_ddsoTMax, [&] {
                return Wrapped()->getOther(static_cast<enumDDStatusOtherType>(type));
            }) ? 1 : 0;
        });
    }

    HRESULT get_Output(ICDDOutputStatusClassSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getOutput(); });
    }

    HRESULT get_OtherObject(ICDDBitArray** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getOtherObject(); });
    }
};

} // namespace

ICDDStatusClass* WrapCDDStatusClass(CDDStatusClass* object, const SWrapBinding& binding)
{
    return MakeWrapper<CStatusClassWrapper>(object, binding);
}
