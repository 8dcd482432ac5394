// CEditDisplayItemWrapper: ICDDEditDisplayItem over one item of an edit
// display: its texts, definition and the object it holds.
#include "core/automation/DescribedMembers.h"
#include "core/automation/ItemObjectMembers.h"

namespace {

class CEditDisplayItemWrapper final
    : public CDescribedMembers<CItemObjectMembers<CPlainWrapper<CEditDisplayItemWrapper, ICDDEditDisplayItem>>> {
public:
    explicit CEditDisplayItemWrapper(CDDEditDisplayItem* item) : CDescribedMembers(item) {}

    HRESULT CompareToCDDEditDisplayItem(ICDDEditDisplayItem* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result,
                                   [&](const CDDEditDisplayItem& theirs) { return *Wrapped() == theirs; });
    }
};

} // namespace

ICDDEditDisplayItem* WrapCDDEditDisplayItem(CDDEditDisplayItem* object, const SWrapBinding& binding)
{
    return MakeWrapper<CEditDisplayItemWrapper>(object, binding);
}
