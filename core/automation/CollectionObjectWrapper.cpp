// CCollectionObjectWrapper: ICDDCollection over a COLLECTION top object (not
// one of the collection interfaces of CollectionWrappers.cpp): its texts,
// the kind of its items, its members by name and its sub type.
#include "core/automation/ObjectMembers.h"

namespace {

class CCollectionObjectWrapper final : public CObjectMembers<CCollectionObjectWrapper, ICDDCollection> {
public:
    explicit CCollectionObjectWrapper(CDDCollection* collection) : CObjectMembers(collection) {}

    HRESULT CompareToCDDCollection(ICDDCollection* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDCollection& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getHelp(); });
    }

    HRESULT get_ItemsType(i_enumDDObjectKind* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getItemsType(); });
    }

    HRESULT get_MemberSet(ICDDMemberSet** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMemberSet(); });
    }

    HRESULT get_SubType(ICDDSubType** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getSubType(); });
    }
};

} // namespace

ICDDCollection* WrapCDDCollection(CDDCollection* object, const SWrapBinding& binding)
{
    return MakeWrapper<CCollectionObjectWrapper>(object, binding);
}
