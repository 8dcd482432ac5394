/*
 * Each test's SetUp fills the simulated device's image, starts both Contexts, puts only the own
 * one online and advises the recording sink through the own Context's GUI manager. It then gives
 * the DTM object the own Context and the recording frame as its container. Tests build menus,
 * either looked up by name through MenuOf or assembled by MakeMenu, and pass them to a compare
 * session from MakeSession. They then place a page with AddPage or StartPage and read the results
 * back through the public static helpers, which the other test files also call without this
 * fixture. TearDown releases the tip forms, the site, the sink's advise, the DTM and both
 * Contexts.
 */
#pragma once
// The fixture of the compare session's and the compare page's tests: the
// panels' and the widgets' classes registered in-process, two Contexts of
// the sample device (the own one online through the simulated device, the
// compared one offline), a recording GUI sink on the own Context that
// answers the core's user messages, the stand-in DTM over the own Context
// with the recording frame as its container, and the page in a visible
// picture box.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/Context.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/demo/testsupport/SampleDeviceChannel.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/CompareGrid.h"
#include "panels/pages/ComparePage.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/Diagnosis.h"
#include "panels/pages/TipForm.h"
#include "panels/pages/demo/SceneDtm.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"
#include "widgets/FieldwidgetsRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The upload's records besides the identity and the configuration:
// hardware revision, device type, serial number, write locking and the
// calibration points.
inline constexpr SSampleRecord kSampleReadBackRecords[] = {{1, 25, 16}, {1, 27, 16}, {1, 28, 16},
                                                           {1, 34, 2},  {2, 27, 4},  {2, 28, 4}};

// Every record of the sample device's upload, zeros but the identity.
inline void PutSampleUploadRecords(CDeviceImage& image)
{
    // The identity goes in first, then every download and read-back record as zero bytes of its
    // own length, so the upload finds each record it asks for.
    PutSampleDeviceIdentity(image);
    for (const SSampleRecord& record : kSampleDownloadRecords)
        image.Put(record.slot, record.index, CDeviceImage::CBytes(record.length, 0));
    for (const SSampleRecord& record : kSampleReadBackRecords)
        image.Put(record.slot, record.index, CDeviceImage::CBytes(record.length, 0));
}

// SetUp and TearDown are protected, while StartContext, CoreOf, DefinitionOf, WriteOffline,
// OfflineValue, MenuOf, Click, ValueText, ForeColor and RowOf are public statics that other
// fixtures reach as CComparePageTest::Name.
class CComparePageTest : public CComTest {
public:
    // The names MenuOf looks up in the offline store; the tests compare against the upload menu
    // and sometimes use the download menu for the own side only.
    static constexpr char16_t kUploadMenu[] = u"UPLOAD_MENU";
    static constexpr char16_t kDownloadMenu[] = u"DOWNLOAD_MENU";

protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // The image is filled before PutContextOnline connects the own Context to the device, so
        // the device already holds every upload record.
        PutSampleUploadRecords(m_device->Device().Image());
        m_own = StartContext();
        // The other Context is never given a communication object, so it stays offline for the
        // whole test.
        m_other = StartContext();
        PutContextOnline(*m_own, m_device.Get());
        plat::CComPtr<IDDGUI> dispatcher;
        ASSERT_EQ(m_own->get_DDDTMGUI(dispatcher.Out()), S_OK);
        // The GUI object is asked for IDDGUIManage so the sink can be advised directly; the
        // returned id is kept for UnAdviseDirect in TearDown.
        ASSERT_EQ(dispatcher->QueryInterface(IDDGUIManage::kIid, m_gui.OutVoid()), S_OK);
        ASSERT_EQ(m_gui->AdviseDirect(m_sink.Get(), &m_adviseId), S_OK);
        // The page's Init reaches the own Context and the frame only through this DTM.
        m_dtm->SetContext(m_own.Get());
        m_dtm->SetContainer(static_cast<IFdtContainer*>(m_frame.Get()));
        plat::CPictureBox::RegisterKind();
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 12000, 9000), S_OK);
        m_site.Show();
    }

    void TearDown() override
    {
        frmTip::ReleaseForThisThread();
        m_site.Destroy();
        // The sink is unadvised before the DTM and the Contexts go.
        m_gui->UnAdviseDirect(m_adviseId);
        m_dtm.Reset();
        // EXPECT rather than ASSERT, so a failed disconnect of the first Context still lets the
        // second disconnect and the base TearDown run.
        for (CContext* context : {m_own.Get(), m_other.Get()})
            EXPECT_EQ(context->Disconnect(), S_OK);
        SetErrorInfo(0, nullptr);
        CComTest::TearDown();
    }

public:
    // EXPECT_EQ is used because gtest's ASSERT macros can only appear in functions that return
    // void; a failed step is recorded and the Context is still returned.
    static plat::CComPtr<CContext> StartContext()
    {
        plat::CComPtr<CContext> context = plat::CreateComObject<CContext>();
        EXPECT_EQ(context->Init(plat::CBstr(u"demo").Get()), S_OK);
        EXPECT_EQ(context->InitProcessingModel(), S_OK);
        return context;
    }

    // The Context hands out its core's address as a LONG_PTR, and LiveLibraryContext turns that
    // number back into the library context.
    static ILibraryContext& CoreOf(CContext* context)
    {
        LONG_PTR address = 0;
        EXPECT_EQ(context->GetContextPtr(&address), S_OK);
        return *LiveLibraryContext(address);
    }

    // Null when the offline store does not know the name, which MakeMenu and WriteOffline both
    // check.
    static std::unique_ptr<CDDDefinition> DefinitionOf(CContext* context, const char* name)
    {
        return CoreOf(context).getDataStore(i_ddmaTOffline)->GetDefinition(CStrPP(name));
    }

    // Through the core's write path, which marks the value to be written.
    static void WriteOffline(CContext* context, const char* name, const CDDCommonVariant& value)
    {
        // The write goes through the processing model rather than the store, so the value is
        // marked to be written the way the page's own edits are; an ASSERT here only leaves this
        // helper, with the failure recorded.
        const std::unique_ptr<CDDDefinition> definition = DefinitionOf(context, name);
        ASSERT_TRUE(definition) << name;
        ASSERT_EQ(CoreOf(context).getProcessingModel()->WriteVariableValue(i_ddmaTOffline, *definition, value),
                  i_BI_SUCCESS)
            << name;
    }

    // The offline value as text.
    static std::u16string OfflineValue(CContext* context, const char* name)
    {
        // This reads through the COM store, not the core. The chain is definition, object,
        // variable, common variant and VARIANT, and VariantChangeType then renders it as text. For
        // that reason 4.0f reads "4" and 2.5f reads "2.5", while the grid's fields show "4.000".
        plat::CComPtr<IDDStatus> store;
        EXPECT_EQ(context->get_Status(i_ddmaTOffline, store.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        // Each char is widened to one UTF-16 unit, which is enough for the ASCII variable names
        // the tests use.
        const std::string text(name);
        EXPECT_EQ(store->get_Definition(plat::CBstr(std::u16string(text.begin(), text.end())).Get(), definition.Out()),
                  S_OK);
        plat::CComPtr<ICDDObject> object;
        EXPECT_EQ(store->ReadObject(definition.Get(), object.Out()), S_OK);
        plat::CComPtr<ICDDVariable> variable;
        EXPECT_EQ(object->get_CastToVariable(variable.Out()), S_OK);
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        plat::CVariant result;
        EXPECT_EQ(value->get_ValueAsVariant(&result), S_OK);
        plat::CVariant asText;
        EXPECT_EQ(VariantChangeType(&asText, &result, 0, VT_BSTR), S_OK);
        return std::u16string(plat::BstrView(asText.bstrVal));
    }

    // The menu definition is found by name in the offline store, and the processing model then
    // builds the menu object from it.
    static plat::CComPtr<ICDDMenu> MenuOf(CContext* context, const char16_t* name)
    {
        plat::CComPtr<IDDStatus> store;
        EXPECT_EQ(context->get_Status(i_ddmaTOffline, store.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        EXPECT_EQ(store->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        plat::CComPtr<IDDProcessingModel> model;
        EXPECT_EQ(context->get_ProcessingModel(model.Out()), S_OK);
        plat::CComPtr<ICDDMenu> menu;
        EXPECT_EQ(model->get_Menu(i_ddmaTOffline, definition.Get(), menu.Out()), S_OK);
        return menu;
    }

protected:
    // A menu of the context's variables by name, each item with a
    // description and help when `described`; a name the store does not
    // know gets a variable definition of its own.
    plat::CComPtr<ICDDMenu> MakeMenu(CContext* context, const std::vector<const char*>& names, bool described = false)
    {
        // The menu itself takes id 9000, and names the store lacks take ids from 9100 upward in
        // order, so two unknown names get 9100 and 9101.
        auto* menu = new CDDMenu(CDDDefinition(9000, "TEST_MENU", ddoKMenuDef));
        CDDMenuItemList items;
        std::int32_t ownId = 9100;
        for (const char* name : names) {
            std::unique_ptr<CDDDefinition> definition = DefinitionOf(context, name);
            CDDMenuItem item(definition ? *definition : CDDDefinition(ownId++, name, ddoKVariableDef));
            if (described) {
                item.putDescription("Shown with its description");
                item.putHelp("And a help text");
            }
            items.Add(item);
        }
        menu->putMenuItems(items);
        // The wrapper uses the fixture's m_registry, a member that lives as long as the test.
        return plat::CComPtr<ICDDMenu>::Adopt(WrapCDDMenu(menu, &m_registry, menu));
    }

    // The session compares the own Context against the other with the two menus, under the tag
    // "PT-102".
    plat::CComPtr<hostpanels::clsDiagnosis> MakeSession(ICDDMenu* ownMenu, ICDDMenu* otherMenu)
    {
        plat::CComPtr<hostpanels::clsDiagnosis> session = plat::CreateComObject<hostpanels::clsDiagnosis>();
        EXPECT_EQ(session->InitCompare(plat::CBstr(u"PT-102").Get(), m_own.Get(), m_other.Get(), ownMenu, otherMenu),
                  S_OK);
        return session;
    }

    // A page named `name` in the site at `width` × `height` twips.
    ctrlCompare& AddPage(double width = 9000, double height = 6000, const char16_t* name = u"page")
    {
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        EXPECT_EQ(container->Controls().Add(ctrlCompare::kProgId, name, nullptr, &m_pageSite), S_OK);
        m_pageSite->Move(0, 0, width, height);
        m_pageSite->SetVisible(true);
        return *plat::ControlOf<ctrlCompare>(m_pageSite);
    }

    // Init gets the invocation id "invoke-3" and a bare "<FDT/>" call; the result is true only
    // when Init answered True.
    bool Init(ctrlCompare& page, IDtm* dtm)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(page.Init(plat::CBstr(u"invoke-3").Get(), plat::CBstr(u"<FDT/>").Get(), dtm, &result), S_OK);
        return result != VARIANT_FALSE;
    }

    // The page started on the stand-in DTM, its Init answered True.
    ctrlCompare& StartPage()
    {
        ctrlCompare& page = AddPage();
        EXPECT_TRUE(Init(page, m_dtm.Get()));
        return page;
    }

public:
    // Setting a command button's value to true acts as a click.
    static void Click(ctrlCompare& page, const char16_t* button)
    {
        plat::ControlOf<plat::CCommandButton>(page.Controls().Item(button))->SetValue(true);
    }

    // Row `row`'s value text of field 1 or 2.
    static std::u16string ValueText(ctrlCompare& page, SHORT row, int side)
    {
        ctrlRow* found = page.Grid().FindRow(row);
        if (!found)
            return u"(no row)";
        plat::CBstr text;
        found->Field(side == 1 ? ctrlRow::kFirstField : ctrlRow::kSecondField)->get_ValueText(text.Out());
        return text.Text();
    }

    // Only the first field's colour is read, with -1 left when get_ForeColor does not set it.
    static LONG ForeColor(ctrlCompare& page, SHORT row)
    {
        LONG color = -1;
        page.Grid().FindRow(row)->Field(ctrlRow::kFirstField)->get_ForeColor(&color);
        return color;
    }

    // The row of the parameter `name`; -1 when none shows it.
    static SHORT RowOf(ctrlCompare& page, std::u16string_view name)
    {
        const std::vector<std::u16string>& names = page.ParameterNames();
        for (std::size_t slot = 1; slot < names.size(); ++slot)
            if (names[slot] == name)
                return static_cast<SHORT>(slot - 1);
        return -1;
    }

protected:
    // The user messages the own Context showed, as "icon|title|prompt|help|delay".
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const SRecordedCall& call : m_sink->Calls())
            if (call.name == "ShowUserMessage")
                messages.push_back(call.arguments.at(0) + "|" + call.arguments.at(1) + "|" + call.arguments.at(2) +
                                   "|" + call.arguments.at(4) + "|" + call.arguments.at(5));
        return messages;
    }

    // As a member, the variable is set before the registrations and Contexts are built and
    // restored after they are destroyed.
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTestRegistry m_settings;
    CHostpanelsRegistration m_panels;
    CFieldwidgetsRegistration m_widgets;
    // Used by MakeMenu when wrapping the menus it builds.
    CObjectRegistry m_registry;
    // Its Device() side holds the image that SetUp fills and that the tests change or make respond
    // with errors.
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<CContext> m_own;
    plat::CComPtr<CContext> m_other;
    plat::CComPtr<IDDGUIManage> m_gui;
    LONG m_adviseId = 0;
    plat::CComPtr<CRecordingGUISink> m_sink = plat::CreateComObject<CRecordingGUISink>();
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    // The DTM the page's Init receives; tests give it a session, withhold interfaces from it or
    // set how it answers downloads.
    plat::CComPtr<hostpanels::demo::CSceneDtm> m_dtm = plat::CreateComObject<hostpanels::demo::CSceneDtm>();
    plat::CTopLevelSite m_site;
    // Not owned; set by AddPage and cleared by tests that remove the page.
    plat::CExtender* m_pageSite = nullptr;
};
