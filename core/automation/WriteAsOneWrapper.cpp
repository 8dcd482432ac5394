// CWriteAsOneWrapper: ICDDWriteAsOne over a group of variables written
// together: its progress flags, texts and the items changed so far.
#include "core/automation/DescribedMembers.h"
#include "core/automation/ObjectMembers.h"

namespace {

// Exposes a CDDWriteAsOne through ICDDWriteAsOne, with each member working on the object returned
// by Wrapped(). The group pointer goes straight to the CDescribedMembers base.
class CWriteAsOneWrapper final : public CDescribedMembers<CObjectMembers<CWriteAsOneWrapper, ICDDWriteAsOne>> {
public:
    explicit CWriteAsOneWrapper(CDDWriteAsOne* group) : CDescribedMembers(group) {}

    HRESULT CompareToCDDWriteAsOne(ICDDWriteAsOne* other, VARIANT_BOOL* result) override
    {
        // Two groups are equal when the wrapped objects' operator== says so. dtm::CompareWrapped
        // hands the lambda the other side as a CDDWriteAsOne.
        return dtm::CompareWrapped(other, result, [&](const CDDWriteAsOne& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_InProgress(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getInProgress(); });
    }
    HRESULT put_InProgress(VARIANT_BOOL value) override
    {
        // Any nonzero VARIANT_BOOL sets the flag, so VARIANT_TRUE (-1) and 1 both mean true. The
        // same holds for IsComplete below.
        return dtm::Put([&] { Wrapped()->putInProgress(value != 0); });
    }

    HRESULT get_IsComplete(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Wrapped()->getIsComplete(); });
    }
    HRESULT put_IsComplete(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Wrapped()->putIsComplete(value != 0); });
    }

    HRESULT get_Modified(ICDDVariableItemList** result) override
    {
        // The list of modified items comes back wrapped through this wrapper's own Binding(), not
        // a fresh one.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getModified(); });
    }
};

} // namespace

ICDDWriteAsOne* WrapCDDWriteAsOne(CDDWriteAsOne* object, const SWrapBinding& binding)
{
    return MakeWrapper<CWriteAsOneWrapper>(object, binding);
}
