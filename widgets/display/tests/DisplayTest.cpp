/*
 * Sets each test up and tears it down. SetUp resets input, installs the recording message-box
 * service and journals every panel event twice: once as text and once as its dispatch id. TearDown
 * undoes these steps in reverse order. Create passes each dimension to the site multiplied by 15,
 * so the default 300 × 200 becomes 4500 × 3000.
 */
#include "widgets/display/tests/DisplayTest.h"

#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/InputState.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "testsupport/platform/RunLoop.h"

#include <stdexcept>

void CDisplayTest::SetUp()
{
    CComTest::SetUp();
    plat::CInputState::Reset();
    m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
    m_site.OnAnyEvent([this](plat::CEventInfo& event) {
        m_events.push_back(Described(event));
        m_ids.push_back(event.Dispid());
    });
}

void CDisplayTest::TearDown()
{
    // The site is destroyed first and the loop drained after it, so messages posted while the
    // panel shuts down still run inside this fixture.
    m_site.Destroy();
    Pump();
    // Error details the test left behind are taken and dropped here, so they cannot surface in the
    // next test.
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    plat::CMessageBoxService::Install(m_previousBoxes);
    plat::CInputState::Reset();
    CComTest::TearDown();
}

CKVXDisplay& CDisplayTest::Create(int width, int height, bool show, IPropertyBag* bag)
{
    EXPECT_EQ(m_site.Create(CKVXDisplay::kProgId, width * 15, height * 15, bag), S_OK) << "created";
    m_panel = dynamic_cast<CKVXDisplay*>(m_site.Control());
    EXPECT_NE(m_panel, nullptr) << "a display panel";
    if (show)
        m_site.Show();
    Pump();
    return *m_panel;
}

plat::CExtender& CDisplayTest::Child(const char16_t* name) const
{
    plat::CExtender* child = m_panel->Controls().Item(name);
    if (!child)
        throw std::logic_error("the panel has no child " + plat::Utf16ToUtf8(name));
    return *child;
}

std::u16string CDisplayTest::Described(plat::CEventInfo& event)
{
    std::u16string text = event.Name();
    for (std::size_t index = 0; index < event.Count(); ++index) {
        plat::CVariant value = event.Parameter(index);
        // Every parameter is converted to a 32-bit integer before printing, so a KeyDown carrying
        // 27 and 0 is journaled as "KeyDown 27 0".
        value.ChangeType(VT_I4);
        text += u" " + plat::Utf8ToUtf16(std::to_string(value.lVal));
    }
    return text;
}

void CDisplayTest::Pump()
{
    RunLoop();
}
