// CItemArrayWrapper: ICDDItemArray over an item array: a label, a help text
// and the elements keyed by their index values.
#include "core/automation/ObjectMembers.h"

namespace {

class CItemArrayWrapper final : public CObjectMembers<CItemArrayWrapper, ICDDItemArray> {
public:
    explicit CItemArrayWrapper(CDDItemArray* itemArray) : CObjectMembers(itemArray) {}

    HRESULT CompareToCDDItemArray(ICDDItemArray* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDItemArray& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getHelp(); });
    }

    HRESULT get_Count(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getCount(); });
    }

    HRESULT get_ElementSet(ICDDElementSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getElementSet(); });
    }

    // By index value, not position: null when no element carries it. The
    // wrapper holds the element's node, as the element set's wrappers do, so
    // that the element outlives its removal or replacement.
    HRESULT get_Item(LONG indexValue, ICDDElement** result) override
    {
        return dtm::GetWrapped(result, ElementBinding(Binding(), ElementNode(indexValue)),
                               [&] { return Wrapped()->getItem(indexValue); });
    }

private:
    std::shared_ptr<CDDElement> ElementNode(LONG indexValue) const
    {
        const CDDElementSet* elements = Wrapped()->getcElementSet();
        return elements ? elements->getNode(indexValue) : nullptr;
    }
};

} // namespace

ICDDItemArray* WrapCDDItemArray(CDDItemArray* object, const SWrapBinding& binding)
{
    return MakeWrapper<CItemArrayWrapper>(object, binding);
}
