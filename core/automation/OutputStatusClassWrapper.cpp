// COutputStatusClassWrapper: ICDDOutputStatusClass over one output status
// class of a status bit: its kind, range, reliability and mode bits.
#include "core/automation/WrapperMembers.h"

namespace {

class COutputStatusClassWrapper final : public CPlainWrapper<COutputStatusClassWrapper, ICDDOutputStatusClass> {
public:
    explicit COutputStatusClassWrapper(CDDOutputStatusClass* statusClass) : CPlainWrapper(statusClass) {}

    HRESULT CompareToCDDOutputStatusClass(ICDDOutputStatusClass* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDOutputStatusClass& theirs) { return *Wrapped() == theirs; });
    }

    // 1 for a set mode bit, not -1; a mode outside the enumeration is clear.
    HRESULT get_Mode(i_enumDDOutputStatusClassMode mode, i_enumDDOutputStatusClassMode* result) override
    {
        return dtm::GetScalar(result, [&] {
            return dtm::EnumeratedBit(mode, i_ddosMMax, [&] {
                return Wrapped()->getMode(static_cast<enumDDOutputStatusClassMode>(mode));
            }) ? 1 : 0;
        });
    }

    HRESULT get_Reliability(i_enumDDOutputStatusReliability* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getReliability(); });
    }

    HRESULT get_Range(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getRange(); });
    }

    HRESULT get_Kind(i_enumDDOutputStatusClass* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }
};

} // namespace

ICDDOutputStatusClass* WrapCDDOutputStatusClass(CDDOutputStatusClass* object, const SWrapBinding& binding)
{
    return MakeWrapper<COutputStatusClassWrapper>(object, binding);
}
