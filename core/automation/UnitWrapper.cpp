// CUnitWrapper: ICDDUnit over a unit relation (CDDUnit): the unit variable
// and the variables that a change of it concerns.
#include "core/automation/ObjectMembers.h"

namespace {

// Object shape: only the four ICDDUnit members (ids 100 to 103) are written here, while the
// ICDDObject ones it extends come through CObjectMembers.
class CUnitWrapper final : public CObjectMembers<CUnitWrapper, ICDDUnit> {
public:
    explicit CUnitWrapper(CDDUnit* unit) : CObjectMembers(unit) {}

    // Equality is CDDUnit's operator== on the two wrapped units, not whether both pointers are the
    // same wrapper.
    HRESULT CompareToCDDUnit(ICDDUnit* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDUnit& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Unit(ICDDDefinition** result) override
    {
        // The definition's wrapper takes this wrapper's binding, so the same owner stays counted
        // while it lives.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getUnit(); });
    }

    HRESULT get_Reread(ICDDVariableDefinitionSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReread(); });
    }

    HRESULT get_Modified(ICDDVariableDefinitionSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getModified(); });
    }
};

} // namespace

// Null for a null unit or when the wrapper cannot be made; otherwise the interface carries one
// reference for the caller.
ICDDUnit* WrapCDDUnit(CDDUnit* object, const SWrapBinding& binding)
{
    return MakeWrapper<CUnitWrapper>(object, binding);
}
