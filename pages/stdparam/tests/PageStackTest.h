#pragma once
// The fixture of the tests that build pages on the widget library's real
// page stack: the stack on its own top-level window (virtual time, the
// library registered in-process), the owner double, menus of shapes built
// for a case, and reading the pages back by name.
#include "pages/stdparam/tests/PageOwnerDouble.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CKVXDisplay;
class CKVXDisplayStack;

// A menu item of a shape built for a case: its object, read-only or not,
// and the description that labels its row instead of the object's label.
struct SItem {
    std::shared_ptr<CDDObject> object;
    bool readOnly = false;
    const char* description = "";
};

// A double variable, available, checked.
std::shared_ptr<CDDObject> Var(const char* name, std::int32_t id, double value = 1.5);
std::shared_ptr<CDDObject> Method(const char* name, std::int32_t id);
std::shared_ptr<CDDObject> SubMenu(const char* name, std::int32_t id);
std::shared_ptr<CDDObject> EditDisplay(const char* name, std::int32_t id,
                                       std::initializer_list<const CDDObject*> editItems);
// Its members are double variables with the IDs after `id`.
std::shared_ptr<CDDObject> Record(const char* name, std::int32_t id, std::initializer_list<const char*> members);

class CPageStackTest : public CPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    IDispatch& Stack() const { return *m_stack; }
    CKVXDisplayStack& StackControl() const;
    LONG Count() const;
    CKVXDisplay& Panel(LONG page) const;
    CScriptObject Page(LONG page) const;
    CScriptObject Row(LONG page, LONG position) const;
    LONG Rows(LONG page) const;
    // The key of every row of the page, in order.
    std::vector<std::u16string> Keys(LONG page) const;
    LONG State(LONG page, LONG position) const;
    double Value(LONG page, LONG position) const;

    plat::CComPtr<ICDDMenu> MenuOf(const char* name, std::int32_t id, const std::vector<SItem>& items,
                                   enumDDAccessType access = ddmaTOnline);

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CFieldwidgetsRegistration m_widgets;
    plat::CTopLevelSite m_site;
    plat::CComPtr<IDispatch> m_stack;
    plat::CComPtr<CPageOwnerDouble> m_owner = plat::CreateComObject<CPageOwnerDouble>(true);
};
