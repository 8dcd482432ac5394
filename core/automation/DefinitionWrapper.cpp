// CDefinitionWrapper: ICDDDefinition over a CDDDefinition, read-only.
#include "core/automation/WrapperMembers.h"

namespace {

// Only three getters and the comparison, so nothing in this wrapper changes the definition, and it
// adds no object members.
class CDefinitionWrapper final : public CPlainWrapper<CDefinitionWrapper, ICDDDefinition> {
public:
    explicit CDefinitionWrapper(CDDDefinition* definition) : CPlainWrapper(definition) {}

    // Answers equal when CDDDefinition's operator== says so, even if the two wrappers are
    // different objects.
    HRESULT CompareToCDDDefinition(ICDDDefinition* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDDefinition& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Name(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getName(); });
    }

    HRESULT get_Kind(i_enumDDObjectKind* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }

    // ID and Kind come straight from the definition; Kind uses the object-kind enumeration
    // i_enumDDObjectKind.
    HRESULT get_ID(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getID(); });
    }
};

} // namespace

ICDDDefinition* WrapCDDDefinition(CDDDefinition* object, const SWrapBinding& binding)
{
    return MakeWrapper<CDefinitionWrapper>(object, binding);
}
