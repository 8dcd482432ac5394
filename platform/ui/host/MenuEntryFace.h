#pragma once
// One entry of a menu array as code sees it (a Menu object of a control
// array): Caption, Enabled, Visible and Checked to read and write, Index
// and Name to read. The object holds the menu's holder (counted), so the
// menu stays while the object is used; once its entry is unloaded every
// member fails with 340.
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/MenuArray.h"

namespace plat {

class CMenuEntryFace final : public CDispatchObject<CMenuEntryFace, CPlainRefCount, IDispatch> {
public:
    // `menu` lives as long as `holder` does.
    CMenuEntryFace(CComPtr<IUnknown> holder, CMenuArray& menu, int index)
        : m_holder(std::move(holder)), m_menu(menu), m_index(index)
    {
    }
    static const CDispatchTable& DispatchTable();

    CMenuArray& Menu() const { return m_menu; }
    int Index() const { return m_index; }
    // The entry as it is now; 340 once it is unloaded.
    HRESULT Entry(SMenuEntry* entry) const { return m_menu.Read(m_index, entry); }

private:
    CComPtr<IUnknown> m_holder;
    CMenuArray& m_menu;
    int m_index;
};

} // namespace plat
