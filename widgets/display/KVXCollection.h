#pragma once
// clsKVXCollection: a display panel's items in display order, reached
// through the panel's Items: parameter items (clsKVXParam over a KVXEdit
// row) and action items (clsKVXAction over a KVXMenuItem), each under the
// name of its control (keys and selectors: CItemList). Adding an item makes
// its control, invisible, in the panel's item area; removing one removes
// its control from the panel.
//
// The panel owns the collection; the collection refers back to it without
// a count.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "widgets/display/ItemList.h"
#include "widgets/display/KVXItemsInterfaces.h"
#include "widgets/edit/HiddenRef.h"

#include <string>

class CKVXDisplay;
namespace plat {
class CExtender;
}

class clsKVXCollection final
    : public plat::CDispatchObject<clsKVXCollection, plat::CPlainRefCount, _clsKVXCollection> {
public:
    clsKVXCollection() : m_items(u"clsKVXCollection") { }

    static const plat::CDispatchTable& DispatchTable();

    // The panel that owns the collection, held without a count.
    void Attach(IDispatch* panel) { m_owner.SetObject(panel); }

    LONG Count() const { return m_items.Count(); }
    // The item object at a position from 1 to Count.
    IDispatch* At(LONG position) const { return m_items.At(position); }
    // The control of the item `selector` names (a position from 1, a
    // control name); null when it names none.
    plat::CExtender* ItemControl(const plat::CVariant& selector) const;
    // GetIndexOf of an item object: 0x80040003 when it is not held.
    LONG IndexOfObject(IDispatch* item) const;
    // Removes every item, each step's failure ignored: the panel's end.
    void Clear();

    // _clsKVXCollection
    HRESULT AddAction(BSTR CtlName, ddtypeAction ActionType, joinery::COptionalVariant AtPosition,
                      IDispatch** item) override;
    HRESULT AddParameter(BSTR CtlName, kvxValueType ParamType, joinery::COptionalVariant AtPosition,
                         IDispatch** item) override;
    HRESULT Remove(VARIANT aSelector) override;
    HRESULT RemoveAll() override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_NewEnum(IUnknown** enumerator) override;
    HRESULT GetIndexOf(VARIANT aSelector, LONG* position) override;
    HRESULT get_Item(VARIANT aSelector, IDispatch** item) override;

private:
    CKVXDisplay& Panel() const;
    // Makes the control, inserts the item under its name (before the
    // position AtPosition names, else at the end) and hands the control over.
    template <typename Item>
    plat::CComPtr<Item> AddItem(BSTR name, const char16_t* prefix, const char16_t* kind, const VARIANT* atPosition);
    void RemoveAt(LONG position);

    clsHiddenRef<> m_owner;
    CItemList m_items;
};
