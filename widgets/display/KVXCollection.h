#pragma once
// clsKVXCollection: a display panel's items in display order, reached
// through the panel's Items: parameter items (clsKVXParam over a KVXEdit
// row) and action items (clsKVXAction over a KVXMenuItem), each under the
// name of its control (keys and selectors: CItemList). Adding an item makes
// its control, invisible, in the panel's item area; removing one removes
// its control from the panel.
//
// The panel owns the collection; the collection refers back to it without
// a count (CPanelCollection, which answers its other members).
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "widgets/display/KVXItemsInterfaces.h"
#include "widgets/display/PanelCollection.h"

namespace plat {
class CExtender;
}

class clsKVXCollection final : public CPanelCollection<clsKVXCollection, _clsKVXCollection> {
public:
    clsKVXCollection() : CPanelCollection(u"clsKVXCollection") { }

    static const plat::CDispatchTable& DispatchTable();

    // The item object at a position from 1 to Count.
    IDispatch* At(LONG position) const { return m_entries.At(position); }
    // The control of the item `selector` names (a position from 1, a
    // control name); null when it names none.
    plat::CExtender* ItemControl(const plat::CVariant& selector) const;

    // _clsKVXCollection
    HRESULT AddAction(BSTR CtlName, ddtypeAction ActionType, joinery::COptionalVariant AtPosition,
                      IDispatch** item) override;
    HRESULT AddParameter(BSTR CtlName, kvxValueType ParamType, joinery::COptionalVariant AtPosition,
                         IDispatch** item) override;

private:
    friend CPanelCollection;

    // Makes the control, inserts the item under its name (before the
    // position AtPosition names, else at the end) and hands the control over.
    template <typename Item>
    plat::CComPtr<Item> AddItem(BSTR name, const char16_t* prefix, const char16_t* kind, const VARIANT* atPosition);
    void RemoveAt(LONG position);
};
