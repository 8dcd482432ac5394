/*
 * Shared support for the host tests. The fixture sets up COM, registers the Test.X class and
 * creates a picture-box site before each test, and TearDown undoes these steps in reverse order,
 * then checks that no Test.X instance is left. The free helpers filter focus events out of event
 * journals and build icon pictures.
 */
#include "platform/ui/host/tests/HostTestSupport.h"

#include "platform/com/ClassTable.h"
#include "platform/ui/Icons.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/ole/OlePicture.h"

bool IsFocusEvent(const plat::CEventInfo& event)
{
    // GotFocus and LostFocus are recognised by dispid, whatever the control's kind.
    return event.Dispid() == plat::kGotFocusEvent || event.Dispid() == plat::kLostFocusEvent;
}

plat::CComPtr<IPictureDisp> IconPictureOf(std::shared_ptr<const plat::CPicture> pixels)
{
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    // The icon handle is made from the given pixels.
    description.icon.hicon = plat::CreateIconFromPicture(std::move(pixels));
    plat::CComPtr<IPictureDisp> picture;
    // TRUE gives the icon handle to the picture, which destroys it when released.
    EXPECT_EQ(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid()), S_OK);
    return picture;
}

void CHostTest::SetUp()
{
    CComTest::SetUp();
    // The journals are cleared before registering, so each test starts with empty ones.
    plat::testing::CTestX::Journal().clear();
    plat::testing::CTestX::KeyJournal().clear();
    m_cookie = plat::testing::CTestX::Register();
    plat::CPictureBox::RegisterKind();
    // 300 × 200 pixels.
    ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 4500, 3000), S_OK);
    // dynamic_cast gives null if the site's control is not a picture box; the ASSERT below ends
    // SetUp in that case.
    m_form = dynamic_cast<plat::CPictureBox*>(m_site.Control());
    ASSERT_NE(m_form, nullptr);
}

void CHostTest::TearDown()
{
    // The site is destroyed before its class is revoked, and both happen before the check for live
    // instances.
    m_site.Destroy();
    plat::CClassTable::RevokeInProcess(m_cookie);
    EXPECT_EQ(plat::testing::CTestX::LiveInstances(), 0) << "Test.X instances left";
    CComTest::TearDown();
}

plat::CExtender* CHostTest::AddShown(const std::u16string& name)
{
    plat::CExtender* child = nullptr;
    EXPECT_EQ(Form().Controls().Add(plat::testing::CTestX::kProgId, name, nullptr, &child), S_OK)
        << "adding " << name.size();
    if (child)
        child->SetVisible(true);
    return child;
}

plat::testing::CTestX& CHostTest::TestXOf(plat::CExtender* child)
{
    // The child's control must be a CTestX, because the result of the cast is dereferenced without
    // a check.
    return *dynamic_cast<plat::testing::CTestX*>(child->Control());
}
