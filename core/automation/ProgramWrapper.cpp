// CProgramWrapper: ICDDProgram over a program: its response codes and
// arguments.
#include "core/automation/ObjectMembers.h"

namespace {

// Besides the ICDDObject members from CObjectMembers, a program adds only its response codes and
// arguments, both wrapped under this wrapper's binding.
class CProgramWrapper final : public CObjectMembers<CProgramWrapper, ICDDProgram> {
public:
    explicit CProgramWrapper(CDDProgram* program) : CObjectMembers(program) {}

    // Typed comparison with CDDProgram's operator==; comparing with any object stays
    // CompareToCDDObject.
    HRESULT CompareToCDDProgram(ICDDProgram* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDProgram& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodes(); });
    }

    HRESULT get_Arguments(ICDDArgumentList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getArguments(); });
    }
};

} // namespace

// The binding names the registry and owner the program wrapper counts.
ICDDProgram* WrapCDDProgram(CDDProgram* object, const SWrapBinding& binding)
{
    return MakeWrapper<CProgramWrapper>(object, binding);
}
