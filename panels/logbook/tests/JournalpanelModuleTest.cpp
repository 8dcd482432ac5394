// The module Journalpanel as an installation registers it: the logbook page
// by its ProgID and class id, created by name with its three faces, each
// answering late-bound calls from its own member list.
#include "panels/logbook/Logbook.h"

#include "platform/base/CodePage.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/registry/Registry.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test starts with the module registered as a server, and the test registry stands for the
// system store. A failed registration stops the test and prints the error text.
class JournalpanelModuleTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(JOURNALPANEL_MODULE, error), S_OK) << error;
    }
    void TearDown() override
    {
        // Unused libraries are released before the base teardown, so the module loaded by
        // CreateInstanceByName can be let go.
        CoFreeUnusedLibraries();
        CComTest::TearDown();
    }

    // Returns the default value of `key` as UTF-8, or "(missing)" when the key or value is absent,
    // so a failed expectation prints a readable text.
    std::string Text(const std::u16string& key)
    {
        plat::CRegistryValue value;
        if (m_store.GetValue(key, u"", value) != plat::ERegistryResult::Ok)
            return "(missing)";
        return plat::Utf16ToUtf8(value.Text());
    }

    CTestRegistry m_store;
};

TEST_F(JournalpanelModuleTest, TheLogbookPageIsRegisteredByItsProgIdAndClassId)
{
    // The ProgID's key names the class id, and that class id's InprocServer32 key names the same
    // module file that was registered.
    EXPECT_EQ(Text(u"SOFTWARE\\Classes\\Journalpanel.ctrlLogbook\\CLSID"), "{07F22CAF-6DA7-4779-8E0B-4AA6C288001F}");
    EXPECT_EQ(Text(u"SOFTWARE\\Classes\\CLSID\\{07F22CAF-6DA7-4779-8E0B-4AA6C288001F}\\InprocServer32"),
              JOURNALPANEL_MODULE);
}

TEST_F(JournalpanelModuleTest, ThePanelHostCreatesItByNameWithItsThreeFaces)
{
    plat::CComPtr<IGUICtrl> page;
    // Creation goes by ProgID only, so it depends on the keys the first test checks.
    ASSERT_EQ(plat::CreateInstanceByName(ctrlLogbook::kProgId, IGUICtrl::kIid, page.OutVoid()), S_OK);
    EXPECT_TRUE(page.As<IDDGUI>()) << "IDDGUI";
    EXPECT_TRUE(page.As<IDDPrint>()) << "IDDPrint";

    const CScriptObject control(page.As<IDispatch>());
    // This is the IDispatch that IGUICtrl derives from, reached by conversion rather than by
    // QueryInterface. Its late-bound Put and Get reach IGUICtrl's Title, which reads "Logbook"
    // whatever was put.
    const CScriptObject face(plat::CComPtr<IDispatch>(page.Get()));
    ASSERT_EQ(face.Put(u"Title", plat::CVariant(u"Audit trail")), S_OK) << "a late-bound put of IGUICtrl";
    EXPECT_EQ(plat::BstrView(face.Get(u"Title").value.bstrVal), u"Logbook") << "and its get";
    // IDDPrint's own dispatch, through which its member names are looked up.
    const CScriptObject print(plat::CComPtr<IDispatch>(page.As<IDDPrint>().Get()));
    EXPECT_NE(print.IdOf(u"GetDocumentation"), DISPID_UNKNOWN) << "IDDPrint's own member list";
    EXPECT_EQ(control.IdOf(u"Title"), DISPID_UNKNOWN) << "the default interface has no members of its own";
}

} // namespace
