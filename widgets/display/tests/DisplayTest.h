#pragma once
// The fixture of the display panel's tests: virtual time on the thread's
// loop, message boxes recorded, the keyboard and mouse released, the COM
// leak checks, the library registered in-process, and a panel on its own
// top-level window whose events are journaled ("ItemMenuClick 2 5": the
// name and the parameters as numbers; their ids apart).
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXDisplay.h"

#include <string>
#include <vector>

namespace plat {
class CEventInfo;
}

using Journal = std::vector<std::u16string>;

class CDisplayTest : public CComTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A panel of width × height pixels, loaded from `bag` when given; shown when asked.
    CKVXDisplay& Create(int width = 300, int height = 200, bool show = false, IPropertyBag* bag = nullptr);
    CScriptObject Script() const { return CScriptObject(m_site.Object()); }
    // The panel's child of that name; fails the test when there is none.
    plat::CExtender& Child(const char16_t* name) const;
    template <typename Control>
    Control& ChildControl(const char16_t* name) const
    {
        return dynamic_cast<Control&>(*Child(name).Control());
    }
    // "Name p1 p2 …", every parameter as a number.
    static std::u16string Described(plat::CEventInfo& event);
    // Runs the thread's loop until nothing is left to do.
    static void Pump();

    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    plat::CRecordingMessageBox m_boxes;
    CFieldwidgetsRegistration m_registration;
    plat::CTopLevelSite m_site;
    CKVXDisplay* m_panel = nullptr;
    Journal m_events;
    std::vector<DISPID> m_ids;

private:
    plat::IMessageBoxService* m_previousBoxes = nullptr;
};
