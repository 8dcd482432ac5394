// CMethodClassWrapper: ICDDMethodClass over the class bits of a method.
#include "core/automation/WrapperMembers.h"

namespace {

class CMethodClassWrapper final : public CPlainWrapper<CMethodClassWrapper, ICDDMethodClass> {
public:
    explicit CMethodClassWrapper(CDDMethodClass* methodClass) : CPlainWrapper(methodClass) {}

    HRESULT CompareToCDDMethodClass(ICDDMethodClass* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDMethodClass& theirs) { return *Wrapped() == theirs; });
    }

    // 1 for a set class bit, not -1; a class outside the enumeration is clear.
    HRESULT get_ClassInfo(i_enumDDMethodClass type, i_enumDDMethodClass* result) override
    {
        return dtm::GetScalar(result, [&] {
            return dtm::EnumeratedBit(type, i_ddmCMax, [&] {
                return Wrapped()->getClassInfo(static_cast<enumDDMethodClass>(type));
            }) ? 1 : 0;
        });
    }
};

} // namespace

ICDDMethodClass* WrapCDDMethodClass(CDDMethodClass* object, const SWrapBinding& binding)
{
    return MakeWrapper<CMethodClassWrapper>(object, binding);
}
