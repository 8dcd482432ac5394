#pragma once
// CTrendDemoTest: the base fixture of the trend page over the sample
// device's real Context, online behind the simulated DP-V1 device, in the
// panel host's stand-in, advised as a direct sink of the core's GUI
// dispatcher beside a watcher that counts the pressure values shown; with
// one refresh cycle of the panel host to drive it.
#include "core/automation/Wrappers.h"
#include "core/com/CommunicationInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "pages/PlotwidgetsRegistration.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/demo/PanelHostStandIn.h"
#include "platform/com/Bstr.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/RecordingTrendChart.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CTrendDemoTest : public CRegisteredDevloreTest {
protected:
    static constexpr std::int32_t kTransducerSlot = 2;
    static constexpr std::int32_t kPrimaryValueIndex = 33;
    static constexpr std::int32_t kUnitIndex = 34;
    // 1500.0 (big-endian float) and a good status.
    static inline const CDeviceImage::CBytes kPrimaryValue1500{0x44, 0xBB, 0x80, 0x00, 0x80};
    static inline const CDeviceImage::CBytes kPrimaryValue250{0x43, 0x7A, 0x00, 0x00, 0x80};
    static inline const CDeviceImage::CBytes kUnitBar{0x04, 0x71};

    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        m_device->Device().Image().Put(kTransducerSlot, kPrimaryValueIndex, kPrimaryValue1500);
        m_device->Device().Image().Put(kTransducerSlot, kUnitIndex, kUnitBar);
        m_script = CScriptObject::Create(u"Devlore.Context");
        ASSERT_FALSE(m_script.IsEmpty());
        ASSERT_EQ(m_script.Call(u"Init", {u"demo"}).hr, S_OK);
        ASSERT_EQ(m_script.Call(u"InitProcessingModel").hr, S_OK);
        ASSERT_EQ(m_script.Call(u"SetMainCommunicationObject", {static_cast<IDispatch*>(m_device.Get())}).hr, S_OK);
        ASSERT_EQ(m_script.Get(u"Communication").Object().Put(u"CommunicationMode", INT(i_kvxMCommunicate)), S_OK);
        PutFdtStateOnline(m_script.Get());
        ASSERT_EQ(m_script.Get()->QueryInterface(IDDContext::kIid, m_context.OutVoid()), S_OK);

        ASSERT_EQ(m_site.Create(CPanelHostStandIn::kProgId, 9000, 6000), S_OK);
        m_site.Show();
        auto* host = dynamic_cast<CPanelHostStandIn*>(m_site.Control());
        ASSERT_EQ(host->AddPage(ctrlStdTrend::kProgId), S_OK);
        m_page = host->Page<ctrlStdTrend>();
        ASSERT_NE(m_page, nullptr);
        // The panel host's part: the page hears the core's GUI events.
        plat::CComPtr<IDispatch> dispatcher = m_script.Get(u"DDDTMGUI").Object().Get();
        ASSERT_EQ(dispatcher->QueryInterface(IDDGUIManage::kIid, m_gui.OutVoid()), S_OK);
        ASSERT_EQ(m_gui->AdviseDirect(static_cast<IDDGUI*>(m_page), &m_adviseId), S_OK);
        // The online values of the pressure shown to the page as available (read), counted beside it.
        m_watcher->OnCall("ShowObject", [this](const SRecordedCall& call) {
            const auto* shown = dynamic_cast<const CDDVariable*>(Unwrap(static_cast<ICDDObject*>(call.objects[0])));
            m_pressureShown += call.arguments[0] == "0" && shown
                               && shown->getcDefinition()->getID() == demo::kPrimaryValue && shown->getAvailable();
        });
        // The dispatcher answers for documentation as the last sink asked: the watcher answers none.
        m_watcher->Printing(false);
        ASSERT_EQ(m_gui->AdviseDirect(m_watcher.Get(), &m_watcherId), S_OK);
    }

    void TearDown() override
    {
        if (m_gui) {
            m_gui->UnAdviseDirect(m_adviseId);
            m_gui->UnAdviseDirect(m_watcherId);
        }
        m_gui.Reset();
        if (m_page) {
            VARIANT_BOOL done = VARIANT_FALSE;
            m_page->Disconnect(&done);
        }
        m_site.Destroy();
        m_context.Reset();
        if (!m_script.IsEmpty())
            m_script.Call(u"Disconnect");
        m_script = CScriptObject();
        CRegisteredDevloreTest::TearDown();
    }

    // One cycle of the panel host's refresh: a new set filled by the page,
    // each of its variables read asynchronously, the reads' ends delivered.
    // The names of the variables read.
    std::vector<std::string> RefreshCycle()
    {
        plat::CComPtr<IKVXPBTypesFactory> factory;
        EXPECT_EQ(m_context->get_TypesFactory(factory.Out()), S_OK);
        plat::CComPtr<ICDDDefinitionSet> set;
        EXPECT_EQ(factory->NewCDDDefinitionSet(set.Out()), S_OK);
        EXPECT_EQ(m_page->CollectRefreshData(set.Get()), S_OK);
        plat::CComPtr<IDDProcessingModel> model;
        m_context->get_ProcessingModel(model.Out());
        std::vector<std::string> names;
        const CDDDefinitionSet* definitions = Unwrap(set.Get());
        for (auto entry = definitions->getcBegin(); entry != definitions->getcEnd(); ++entry) {
            const CDDDefinition& definition = (*entry).second;
            names.emplace_back(static_cast<const char*>(definition.getName()));
            plat::CComPtr<ICDDDefinition> wrapped;
            EXPECT_EQ(set->get_Item(definition.getID(), wrapped.Out()), S_OK);
            i_enumDDBuiltinResponses started = i_BI_ERROR;
            EXPECT_EQ(model->AsyncReadVariable(i_ddmaTOnline, wrapped.Get(), &started), S_OK);
            RunLoop();
        }
        return names;
    }

    std::size_t Points(LONG curve) { return CRecordingTrendChart::Latest()->Data().Curve(curve).points.size(); }

    CTestClock<> m_clock;
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingTrendChart::CRegistration m_chart;
    CPlotwidgetsRegistration m_pages;
    CPanelHostStandIn::CRegistration m_host;
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
    CScriptObject m_script;
    plat::CComPtr<IDDContext> m_context;
    plat::CTopLevelSite m_site;
    ctrlStdTrend* m_page = nullptr;
    plat::CComPtr<IDDGUIManage> m_gui;
    LONG m_adviseId = 0;
    plat::CComPtr<CRecordingGUISink> m_watcher = plat::CreateComObject<CRecordingGUISink>();
    LONG m_watcherId = 0;
    std::size_t m_pressureShown = 0;
};
