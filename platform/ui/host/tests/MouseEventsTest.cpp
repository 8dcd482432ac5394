// The intrinsic controls' mouse events: Button, Shift and X, Y in twips
// from the control's top left corner (the picture box: in its own scale),
// also for the mouse over a control's constituent window.
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/tests/HostTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class CMouseEventsForm : public plat::CForm {
public:
    CMouseEventsForm() : CForm(u"Mouse", 6000, 4500) { }
};

// One mouse event as "MouseDown 1 0 150 300" (Button, Shift, X, Y).
std::u16string MouseEventText(plat::CEventInfo& event)
{
    std::string text(event.Name().begin(), event.Name().end());
    for (std::size_t i = 0; i < event.Count(); ++i) {
        plat::CVariant value = event.Parameter(i);
        EXPECT_EQ(value.ChangeType(VT_I4), S_OK);
        text += " " + std::to_string(value.lVal);
    }
    return std::u16string(text.begin(), text.end());
}

class MouseEventsTest : public CHostTest {
protected:
    void SetUp() override
    {
        CHostTest::SetUp();
        m_mouseForm = plat::CForm::New<CMouseEventsForm>();
        m_mouseForm->Show();
    }
    void TearDown() override
    {
        m_mouseForm->Unload();
        m_mouseForm.reset();
        CHostTest::TearDown();
    }
    // Adds the control at 600, 450 twips, shown, journalling its mouse events.
    plat::CExtender* AddMouseWatched(const char16_t* kind, const char16_t* name)
    {
        plat::CExtender* child = nullptr;
        EXPECT_EQ(m_mouseForm->Controls().Add(kind, name, nullptr, &child), S_OK);
        child->Move(600, 450, 1500, 600);
        child->SetVisible(true);
        child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name().starts_with(u"Mouse"))
                m_mouseEvents.push_back(MouseEventText(event));
        });
        return child;
    }

    // The screen point (x, y) pixels from the control's corner: on its window, or on its container's for a windowless one.
    static POINT ScreenPointIn(plat::CExtender* child, int x, int y)
    {
        if (child->hWnd())
            return plat::CInputSimulator::OnScreen(child->hWnd(), x, y);
        const RECT place = dynamic_cast<plat::CUserControlCore*>(child->Control())->WindowlessPlace();
        return plat::CInputSimulator::OnScreen(child->PlacedIn()->ContainerWindow(), place.left + x, place.top + y);
    }

    std::shared_ptr<CMouseEventsForm> m_mouseForm;
    std::vector<std::u16string> m_mouseEvents;
    plat::CInputSimulator m_mouseUser;
};

using MouseJournal = std::vector<std::u16string>;

TEST_F(MouseEventsTest, ControlsWithoutAScaleGiveTwipsFromTheirCorner)
{
    struct Case {
        const char* label;
        const char16_t* kind;
        // The window under the mouse: the control's own or its constituent.
        std::function<HWND(plat::CExtender*)> window;
    } cases[] = {
        {"a windowless label: its container's window", plat::CLabel::kKind,
         [](plat::CExtender* c) { return c->PlacedIn()->ContainerWindow(); }},
        {"a text box's edit window", plat::CTextBox::kKind,
         [](plat::CExtender* c) { return dynamic_cast<plat::CTextBox*>(c->Control())->EditWindow(); }},
        {"a command button's button window", plat::CCommandButton::kKind,
         [](plat::CExtender* c) { return dynamic_cast<plat::CCommandButton*>(c->Control())->ButtonWindow(); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        m_mouseEvents.clear();
        plat::CExtender* child = AddMouseWatched(c.kind, (u"ctl" + std::u16string(1, char16_t(u'A' + n++))).c_str());
        const POINT at = ScreenPointIn(child, 10, 20);
        ASSERT_EQ(WindowFromPoint(at), c.window(child)) << c.label;
        m_mouseUser.MoveMouse(at);
        m_mouseUser.ButtonDown(at, VK_RBUTTON);
        m_mouseUser.ButtonUp(at, VK_RBUTTON);
        m_mouseUser.ButtonDown(at);
        m_mouseUser.MoveMouse(ScreenPointIn(child, 11, 20));
        m_mouseUser.ButtonUp(at);
        EXPECT_EQ(m_mouseEvents, (MouseJournal{u"MouseMove 0 0 150 300", u"MouseDown 2 0 150 300", u"MouseUp 2 0 150 300",
                                               u"MouseDown 1 0 150 300", u"MouseMove 1 0 165 300",
                                               u"MouseUp 1 0 150 300"}))
            << c.label;
        const std::u16string name = child->Name();
        ASSERT_EQ(m_mouseForm->Controls().Remove(name), S_OK);
    }
}

TEST_F(MouseEventsTest, APictureBoxGivesItsOwnScale)
{
    plat::CExtender* child = AddMouseWatched(plat::CPictureBox::kKind, u"picPlot");
    auto* picture = dynamic_cast<plat::CPictureBox*>(child->Control());
    ASSERT_EQ(picture->Scale().SetScaleMode(plat::vbPixels), S_OK);
    const POINT at = plat::CInputSimulator::OnScreen(child->hWnd(), 10, 20);
    m_mouseUser.ButtonDown(at);
    EXPECT_EQ(m_mouseEvents, (MouseJournal{u"MouseDown 1 0 10 20"}));
    m_mouseUser.ButtonUp(at);
}

TEST_F(MouseEventsTest, AHandlerThatUnloadsTheFormEndsTheMessageCleanly)
{
    plat::CExtender* child = AddMouseWatched(plat::CTextBox::kKind, u"txtGone");
    child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"MouseDown")
            m_mouseForm->Unload();
    });
    HWND edit = dynamic_cast<plat::CTextBox*>(child->Control())->EditWindow();
    m_mouseUser.ButtonDown(plat::CInputSimulator::OnScreen(edit, 5, 5));
    EXPECT_FALSE(m_mouseForm->IsLoaded());
    EXPECT_FALSE(IsWindow(edit));
}

} // namespace
