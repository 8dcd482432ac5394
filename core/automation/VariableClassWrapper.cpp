// CVariableClassWrapper: ICDDVariableClass over the class bits of a
// variable.
#include "core/automation/WrapperMembers.h"

namespace {

class CVariableClassWrapper final : public CPlainWrapper<CVariableClassWrapper, ICDDVariableClass> {
public:
    explicit CVariableClassWrapper(CDDVariableClass* variableClass) : CPlainWrapper(variableClass) {}

    HRESULT CompareToCDDVariableClass(ICDDVariableClass* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDVariableClass& theirs) { return *Wrapped() == theirs; });
    }

    // -1 for a set class bit; a type outside the enumeration is clear.
    HRESULT get_ClassInfo(i_enumDDVariableClassType type, VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] {
            return dtm::EnumeratedBit(type, i_ddvCMax, [&] {
                return Wrapped()->getClassInfo(static_cast<enumDDVariableClassType>(type));
            });
        });
    }
};

} // namespace

ICDDVariableClass* WrapCDDVariableClass(CDDVariableClass* object, const SWrapBinding& binding)
{
    return MakeWrapper<CVariableClassWrapper>(object, binding);
}
