#pragma once
// clsKVXCollection: a display panel's items (parameter rows and command
// items) in display order, reached through the panel's Items. So far a
// shell: it holds no items, every member of its automation interface
// answers E_NOTIMPL, and a selector names no item.
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "widgets/edit/HiddenRef.h"

namespace plat {
class CExtender;
}

class clsKVXCollection final : public plat::CDispatchObject<clsKVXCollection, plat::CPlainRefCount, IDispatch> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // The panel that owns the collection, held without a count.
    void Attach(IDispatch* panel) { m_owner.SetObject(panel); }
    // The control of the item `selector` names (a position from 1, a
    // control name); null when it names none.
    plat::CExtender* ItemControl(const plat::CVariant& selector) const;
    void RemoveAll();

private:
    clsHiddenRef<> m_owner;
};
