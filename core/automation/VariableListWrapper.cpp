// CVariableListWrapper: ICDDVariableList over a VARIABLE_LIST: its members
// by name and its response codes.
#include "core/automation/ObjectMembers.h"

namespace {

// Object shape: only the three ICDDVariableList members (ids 100 to 102) are written here, and the
// ICDDObject ones come through CObjectMembers.
class CVariableListWrapper final : public CObjectMembers<CVariableListWrapper, ICDDVariableList> {
public:
    explicit CVariableListWrapper(CDDVariableList* list) : CObjectMembers(list) {}

    // Equality is CDDVariableList's operator== on the wrapped lists, not identity of the wrappers.
    HRESULT CompareToCDDVariableList(ICDDVariableList* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDVariableList& theirs) { return *Wrapped() == theirs; });
    }

    // A name-keyed set whose wrapper takes this wrapper's binding, so the owner stays counted.
    HRESULT get_Members(ICDDMemberSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMembers(); });
    }

    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodes(); });
    }
};

} // namespace

// Null for a null list or when the wrapper cannot be made; otherwise one reference for the caller.
ICDDVariableList* WrapCDDVariableList(CDDVariableList* object, const SWrapBinding& binding)
{
    return MakeWrapper<CVariableListWrapper>(object, binding);
}
