#pragma once
// The fixture of the hosting layer's tests: an in-memory registry, "Test.X"
// registered, virtual time, the COM leak checks, and a picture box on a
// top-level site as the user control whose Controls the tests fill.
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/host/testing/TestControl.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <memory>

struct IPictureDisp;
namespace plat {
class CEventInfo;
class CPicture;
} // namespace plat

// The extender's GotFocus and LostFocus: the tests that journal a control's own events leave them out.
bool IsFocusEvent(const plat::CEventInfo& event);

// An icon picture object of `pixels`, as the image list faces take them.
plat::CComPtr<IPictureDisp> IconPictureOf(std::shared_ptr<const plat::CPicture> pixels);

class CHostTest : public CComTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The picture box that holds the test's controls.
    plat::CPictureBox& Form() { return *m_form; }
    // Adds a "Test.X" under `name` and shows it.
    plat::CExtender* AddShown(const std::u16string& name);
    static plat::testing::CTestX& TestXOf(plat::CExtender* child);

    CTestRegistry m_registry;
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    DWORD m_cookie = 0;
    plat::CTopLevelSite m_site;
    plat::CPictureBox* m_form = nullptr;
};
