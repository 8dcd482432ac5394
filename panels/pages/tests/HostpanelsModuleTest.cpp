// The module Hostpanels as an installation registers it and the host
// creates its classes: by ProgID through the registry store, each face of
// the object reachable, late-bound calls answered from the face's own list.
#include "panels/HostpanelsClasses.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/CompareGrid.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/ModalMessage.h"

#include "platform/base/CodePage.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/registry/Registry.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/ole/OlePicture.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Fixture that registers the built module before each test and reads back, through the test
// registry store, the keys that registration wrote.
class HostpanelsModuleTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        // ASSERT in SetUp stops the test when registration fails, and the registration's own error
        // text is appended to the failure.
        ASSERT_EQ(plat::RegisterServerModule(HOSTPANELS_MODULE, error), S_OK) << error;
    }
    void TearDown() override
    {
        // Lets COM unload the in-process module once the test has released its objects, before the
        // base fixture's teardown runs.
        CoFreeUnusedLibraries();
        CComTest::TearDown();
    }

    // Reads a registry value as UTF-8. The default empty name asks for the key's unnamed value.
    // Any result other than Ok gives "(missing)", so a failed expectation names the absence
    // instead of showing an empty string.
    std::string Text(const std::u16string& key, const std::u16string& name = u"")
    {
        plat::CRegistryValue value;
        if (m_store.GetValue(key, name, value) != plat::ERegistryResult::Ok)
            return "(missing)";
        return plat::Utf16ToUtf8(value.Text());
    }

    // The store that registration writes into and that Text reads from.
    CTestRegistry m_store;
};

} // namespace

// The version-independent ProgID and the ".1" ProgID both map to the same CLSID, and CurVer links
// the first to the second, so either name resolves to one class.
TEST_F(HostpanelsModuleTest, TheModalMessageObjectIsRegisteredWithBothProgIdsAsApartmentThreaded)
{
    const std::u16string clsid = plat::GuidToString(ModalMessageClassEntry().clsid);
    const std::u16string clsidKey = u"SOFTWARE\\Classes\\CLSID\\" + clsid;

    EXPECT_EQ(Text(u"SOFTWARE\\Classes\\Hostpanels.clsModalMessage\\CLSID"), plat::Utf16ToUtf8(clsid));
    EXPECT_EQ(Text(u"SOFTWARE\\Classes\\Hostpanels.clsModalMessage\\CurVer"), "Hostpanels.clsModalMessage.1");
    EXPECT_EQ(Text(u"SOFTWARE\\Classes\\Hostpanels.clsModalMessage.1\\CLSID"), plat::Utf16ToUtf8(clsid));
    // The InprocServer32 default value must equal the module path passed to registration, compared
    // as UTF-8.
    EXPECT_EQ(Text(clsidKey + u"\\InprocServer32"), HOSTPANELS_MODULE);
    EXPECT_EQ(Text(clsidKey + u"\\InprocServer32", u"ThreadingModel"), "Apartment");
}

// Each ProgID, plain and versioned, yields one object that also answers QueryInterface for IDDGUI
// and IGUICtrl.
TEST_F(HostpanelsModuleTest, TheHostCreatesItByNameWithItsThreeFaces)
{
    for (const char16_t* progId : {u"Hostpanels.clsModalMessage", u"Hostpanels.clsModalMessage.1"}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(progId));
        plat::CComPtr<IFdtModalMessage> message;
        ASSERT_EQ(plat::CreateInstanceByName(progId, IFdtModalMessage::kIid, message.OutVoid()), S_OK);
        EXPECT_TRUE(message.As<IDDGUI>());
        EXPECT_TRUE(message.As<IGUICtrl>());

        // The title is written through DTMTitle and read through IGUICtrl's Title, which checks
        // that both faces share one stored text.
        ASSERT_EQ(message->put_DTMTitle(plat::CBstr(u"demo").Get()), S_OK);
        plat::CBstr title;
        EXPECT_EQ(message.As<IGUICtrl>()->get_Title(title.Out()), S_OK);
        EXPECT_EQ(title.View(), u"demo");
    }
}

// Name lookup goes through whichever IDispatch the script object holds, so members of IDDGUI and
// IGUICtrl are found only after a QueryInterface to that face.
TEST_F(HostpanelsModuleTest, LateBoundCallsReachEachFaceByItsOwnNames)
{
    const CScriptObject message = CScriptObject::Create(u"Hostpanels.clsModalMessage");
    ASSERT_FALSE(message.IsEmpty());
    ASSERT_EQ(message.Put(u"DTMTitle", plat::CVariant(u"PA pressure")), S_OK);
    EXPECT_EQ(message.Get(u"TopmostWindow").value.boolVal, VARIANT_FALSE);
    EXPECT_EQ(message.IdOf(u"ShowUserMessage"), DISPID_UNKNOWN) << "not a member of the default face";

    plat::CComPtr<IDispatch> gui;
    ASSERT_EQ(message.Get()->QueryInterface(IDDGUI::kIid, gui.OutVoid()), S_OK);
    // ShowUserMessage takes six arguments here. This object was given no dialog provider, so the
    // call succeeds and carries i_BI_ERROR as its answer rather than a failing HRESULT.
    const SScriptResult answer = CScriptObject(gui).Call(
        u"ShowUserMessage", {plat::CVariant(64), plat::CVariant(u"Title"), plat::CVariant(u"Prompt"),
                             plat::CVariant(static_cast<IDispatch*>(nullptr)), plat::CVariant(u""), plat::CVariant(0)});
    EXPECT_EQ(answer.hr, S_OK);
    EXPECT_EQ(answer.value.lVal, i_BI_ERROR) << "no dialog provider";

    plat::CComPtr<IDispatch> control;
    ASSERT_EQ(message.Get()->QueryInterface(IGUICtrl::kIid, control.OutVoid()), S_OK);
    // The title put through the default face's DTMTitle comes back as a BSTR through IGUICtrl's
    // Title.
    const SScriptResult title = CScriptObject(control).Get(u"Title");
    ASSERT_EQ(title.value.vt, VT_BSTR);
    EXPECT_EQ(plat::BstrView(title.value.bstrVal), u"PA pressure");
}

// Runs without the fixture. CHostpanelsRegistration registers the linked-in classes for this
// process, and each entry must resolve from its ProgID to its own CLSID and be creatable
// in-process.
TEST(HostpanelsRegistration, TheRegistrationMakesEveryClassOfTheListCreatableInProcess)
{
    const CHostpanelsRegistration registration;
    for (const plat::SClassEntry& entry : HostpanelsClassEntries()) {
        SCOPED_TRACE(plat::Utf16ToUtf8(entry.progId));
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(entry.progId.c_str(), &clsid), S_OK) << "registered";
        EXPECT_EQ(clsid, entry.clsid) << "under its class id";
        plat::CComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid()), S_OK)
            << "created from the code linked in";
    }
    // Keeps the loop above from passing with nothing checked when the list is empty.
    EXPECT_FALSE(HostpanelsClassEntries().empty()) << "the modal message object at least";
}

TEST_F(HostpanelsModuleTest, ServesTheCompareGridAndRowAndCarriesTheComparePictures)
{
    for (const auto& entry : {ctrlGrid::ClassEntry(), ctrlRow::ClassEntry()}) {
        const std::u16string clsid = plat::GuidToString(entry.clsid);
        EXPECT_EQ(Text(u"SOFTWARE\\Classes\\" + entry.progId + u"\\CLSID"), plat::Utf16ToUtf8(clsid))
            << plat::Utf16ToUtf8(entry.progId);
        EXPECT_EQ(Text(u"SOFTWARE\\Classes\\CLSID\\" + clsid + u"\\InprocServer32"), HOSTPANELS_MODULE)
            << plat::Utf16ToUtf8(entry.progId);
    }
    std::string error;
    // ModuleOf maps an address inside the opened module, here its DllGetClassObject export, to the
    // instance handle under which the module registered its resources; nullptr means none were
    // registered.
    const std::unique_ptr<plat::CDynamicLibrary> module = plat::CDynamicLibrary::Open(HOSTPANELS_MODULE, error);
    ASSERT_NE(module, nullptr) << error;
    HINSTANCE instance = plat::CModuleResources::Instance().ModuleOf(module->Symbol("DllGetClassObject"));
    ASSERT_NE(instance, nullptr) << "the module registered its resources";
    // Each listed picture id must load from that instance as an IPictureDisp.
    for (const WORD picture : {101, 102, 103, 104}) {
        plat::CComPtr<IPictureDisp> image;
        EXPECT_EQ(plat::LoadResPicture(instance, picture, image.Out()), S_OK) << "bitmap " << picture;
    }
}
