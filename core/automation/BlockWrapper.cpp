// CBlockWrapper: ICDDBlock over a BLOCK: its type, number, kind and texts,
// and its characteristics, parameters, item list and parameter lists.
#include "core/automation/ObjectMembers.h"

namespace {

// Adds the block's own members on top of the ICDDObject members from CObjectMembers; each getter
// reads the wrapped CDDBlock on every call and keeps no copy of it.
class CBlockWrapper final : public CObjectMembers<CBlockWrapper, ICDDBlock> {
public:
    explicit CBlockWrapper(CDDBlock* block) : CObjectMembers(block) {}

    HRESULT CompareToCDDBlock(ICDDBlock* other, VARIANT_BOOL* result) override
    {
        // Two blocks are equal when CDDBlock's operator== says so, even if they are wrapped by
        // different interfaces.
        return dtm::CompareWrapped(other, result, [&](const CDDBlock& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Type(i_enumDDBlockType* result) override
    {
        // Type, number and kind are returned by value through GetScalar; the number is a LONG, and
        // the type and kind are enumeration values.
        return dtm::GetScalar(result, [&] { return Wrapped()->getType(); });
    }

    HRESULT get_Number(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getNumber(); });
    }

    HRESULT get_BlockKind(i_enumDDBlockKind* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getBlockKind(); });
    }

    HRESULT get_Help(BSTR* result) override
    {
        // Help and label pass through GetText, which takes the code page route that the texts of
        // every wrapper take.
        return dtm::GetText(result, [&] { return Wrapped()->getHelp(); });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    HRESULT get_Characteristics(ICDDDefinitionList** result) override
    {
        // Characteristics, parameters, item list and parameter lists each come back as a list
        // wrapper bound like this one; item list and parameter lists are definition lists, and
        // parameters is a parameter list.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getCharacteristics(); });
    }

    HRESULT get_Parameters(ICDDParameterList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getParameters(); });
    }

    HRESULT get_ItemList(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getItemList(); });
    }

    HRESULT get_ParameterLists(ICDDDefinitionList** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getParameterLists(); });
    }
};

} // namespace

ICDDBlock* WrapCDDBlock(CDDBlock* object, const SWrapBinding& binding)
{
    return MakeWrapper<CBlockWrapper>(object, binding);
}
