// CDataItemWrapper: ICDDDataItem over one item of a request or reply: a
// constant, or a reference to the variable it carries.
#include "core/automation/WrapperMembers.h"

namespace {

// A plain wrapper, without the object members, since a data item is one part of a request or reply
// rather than an object of its own.
class CDataItemWrapper final : public CPlainWrapper<CDataItemWrapper, ICDDDataItem> {
public:
    explicit CDataItemWrapper(CDDDataItem* item) : CPlainWrapper(item) {}

    HRESULT CompareToCDDDataItem(ICDDDataItem* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDDataItem& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Kind(i_enumDDDataItemType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getKind(); });
    }

    HRESULT get_Index(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getIndex(); });
    }
    // Any nonzero VARIANT_BOOL counts as true, so both VARIANT_TRUE (-1) and 1 set the flag, and
    // only 0 clears it; put_Info below works the same way.
    HRESULT put_Index(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Wrapped()->putIndex(value != 0); });
    }

    HRESULT get_Info(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getInfo(); });
    }
    HRESULT put_Info(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Wrapped()->putInfo(value != 0); });
    }

    // Mask can only be read here, because no put member is defined for it.
    HRESULT get_Mask(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getMask(); });
    }

    // The constant comes back as an ICDDCommonVariant, bound with this wrapper's registry and
    // owner.
    HRESULT get_ConstantValue(ICDDCommonVariant** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getConstantValue(); });
    }

    // Reference gives the reference itself, while ReferencedObject below gives the object that the
    // reference carries.
    HRESULT get_Reference(ICDDReference** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReference(); });
    }

    // As ICDDObject, whatever the class of the object carried.
    HRESULT get_ReferencedObject(ICDDObject** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getReferencedObject(); });
    }
};

} // namespace

// Wraps the item with the given binding; the getters above pass that binding on to every object
// they return.
ICDDDataItem* WrapCDDDataItem(CDDDataItem* object, const SWrapBinding& binding)
{
    return MakeWrapper<CDataItemWrapper>(object, binding);
}
