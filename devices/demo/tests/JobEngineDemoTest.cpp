// The job engine over the sample device's Context with the recording frame:
// the DTM function "Refresh Online Data" as the frame asks for it, run by
// the engine's own timer and signal on the thread's loop and virtual time.
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class JobEngineDemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // An ASSERT failure here ends SetUp at once, and the module's own error text is streamed
        // into the failure message.
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        // The Context is made here and not as a field initializer, so it is created after the
        // registry, clock and device folder fields above are in place.
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        plat::CComPtr<IDDGUI> gui;
        ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
        // The manage face is kept in a field because TearDown needs it to undo the advise; the
        // cookie goes into m_panelAdvise for the same reason.
        ASSERT_EQ(gui.QueryInterface(m_guiManage), S_OK);
        ASSERT_EQ(m_guiManage->AdviseDirect(m_panel.Get(), &m_panelAdvise), S_OK);
        // The online status is read once and reused by AvailableVariables and by the test body.
        ASSERT_EQ(m_context->get_Status(i_ddmaTOnline, m_online.Out()), S_OK);
        m_engine = CAsnycDataHandler::Create();
        // Connect ties the engine to the tag "PT-101" with the provider, Context and frame, so the
        // frame is told when the engine finishes a job.
        m_engine->Connect(u"PT-101", m_provider.Get(), m_context.Get(), m_frame.Get());
    }

    void TearDown() override
    {
        // TearDown undoes SetUp in reverse order: the engine is disconnected and released before
        // the Context itself is disconnected.
        m_engine->Disconnect();
        m_guiManage->UnAdviseDirect(m_panelAdvise);
        m_engine.Reset();
        EXPECT_EQ(m_context->Disconnect(), S_OK);
    }

    // The names of the online variables that count as available.
    std::vector<std::string> AvailableVariables()
    {
        // The result follows the order of the definition set, so the exact-vector comparison in
        // the test depends on that order. It is empty when no variable reads as available.
        std::vector<std::string> available;
        const plat::CComPtr<ICDDDefinitionSet> definitions =
            WrapperRead(m_online.Get(), &IDDStatus::get_DefinitionSet, i_ddoKVariableDef);
        ForEachWrapperElement<ICDDDefinition>(definitions.Get(), [&](ICDDDefinition* definition) {
            VARIANT_BOOL flag = VARIANT_FALSE;
            // Availability is asked one definition at a time, and each failing call counts as a
            // non-fatal failure.
            EXPECT_EQ(m_online->GetVariableAvailable(definition, &flag), S_OK);
            if (flag)
                available.push_back(plat::BstrToAnsi(WrapperRead(definition, &ICDDDefinition::get_Name).Get()));
        });
        return available;
    }

    // Fields are built in declaration order and destroyed in reverse, so the registry, virtual
    // clock and folder variable outlive the COM objects declared after them.
    CTestRegistry m_registry;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingModelProvider> m_provider = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<CRecordingGUISink> m_panel = plat::CreateComObject<CRecordingGUISink>("panel");
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<IDDGUIManage> m_guiManage;
    LONG m_panelAdvise = 0;
    plat::CComPtr<IDDStatus> m_online;
    plat::CComPtr<CAsnycDataHandler> m_engine;
};

TEST_F(JobEngineDemoTest, ARefreshMarksEveryOnlineValueUnavailableAndTheFrameHearsItsEnd)
{
    // No definition is passed here; the next check only confirms that at least one variable is
    // available before the job starts.
    ASSERT_EQ(m_online->SetVariableAvailable(nullptr, VARIANT_TRUE), S_OK);
    ASSERT_FALSE(AvailableVariables().empty()) << "the values as read before";

    // StartJob returns the job's id, which here is the same id that was passed in.
    EXPECT_EQ(m_engine->StartJob(u"F-1", JobKindRefresh), u"F-1");
    // RunLoop drains the thread's loop without moving virtual time, so only the engine's signal
    // runs, which is the job's first step.
    RunLoop();
    // The first step, on the signal. Write-only values are never read from
    // the device: the core keeps them available.
    EXPECT_EQ(AvailableVariables(), (std::vector<std::string>{"FACTORY_RESET", "SERVICE_PASSWORD"}));
    EXPECT_EQ(m_panel->Count("RefreshView"), 1u) << "the panels are asked to read them again";
    EXPECT_EQ(m_frame->Recorder().Count("OnInvokedFunctionFinished"), 0u) << "not before the second tick";

    // Advancing by exactly one timer interval fires the engine's timer once; that tick finishes
    // the job, removes it and notifies the frame.
    m_clock.Advance(CAsnycDataHandler::kTimerIntervalMs);
    EXPECT_FALSE(m_engine->JobExists(u"F-1"));
    ASSERT_EQ(m_frame->Recorder().Count("OnInvokedFunctionFinished"), 1u);
    // The count was asserted to be 1 just above, so this loop checks the arguments of exactly one
    // call: the job id and "true".
    for (const SRecordedCall& call : m_frame->Recorder().Calls()) {
        if (call.name == "OnInvokedFunctionFinished") {
            EXPECT_EQ(call.arguments, (std::vector<std::string>{"F-1", "true"}));
        }
    }
}

} // namespace
