#pragma once
// An entry of a parameter row's context menu as AddMenuItem and
// GetMenuItem hand it out: its Caption, Enabled, Visible and Checked, and
// its Index. It refers to the menu, not the row: once the entry or the row
// has gone its members fail with "Control array element does not exist"
// (340).
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/MenuArray.h"

#include <memory>

class CRowMenuItem final : public plat::CDispatchObject<CRowMenuItem, plat::CPlainRefCount, IDispatch> {
public:
    CRowMenuItem(std::weak_ptr<plat::CMenuArray> menu, int index) : m_menu(std::move(menu)), m_index(index) { }

    static const plat::CDispatchTable& DispatchTable();

    // The entry; throws plat::EAutomationError (340) once it has gone.
    plat::SMenuEntry& Entry() const;
    plat::CMenuArray& Menu() const;
    int Index() const { return m_index; }

private:
    std::weak_ptr<plat::CMenuArray> m_menu;
    int m_index;
};
