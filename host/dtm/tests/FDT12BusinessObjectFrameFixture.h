#pragma once
// A business object in the recording frame's environment, wired to the real
// core of the sample device, with a recording panel advised to its core GUI
// dispatcher: the frame's requests are the recorded container calls, the
// core GUI's reports the panel's calls. On the thread's loop and virtual time.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestClock.h"

#include <string>
#include <vector>

class FDT12BusinessObjectFrameFixture : public FDT12BusinessObjectFixture {
public:
    using Texts = std::vector<std::string>;

protected:
    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        InstallSampleDevice();
        m_frame->CreateSchemaFolder();
        NewDtm();
    }

    void TearDown() override
    {
        ReleaseMadeDtms();
        m_context.Reset();
        m_dtm.Reset();
        RunLoop();
        FDT12BusinessObjectFixture::TearDown();
    }

public:
    // A new instance as the test's DTM, in the frame's environment (state
    // NewEnabled) and wired, with a new panel; the frame's record cleared.
    void NewDtm()
    {
        m_dtm = MakeDtm();
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &done), S_OK);
        ASSERT_TRUE(done);
        m_dtm->SetDeviceType(u"PA pressure");
        m_context = m_dtm->GetContext();
        plat::CComPtr<IDDGUI> dispatcher;
        ASSERT_EQ(m_context->get_DDDTMGUI(dispatcher.Out()), S_OK);
        m_panel = plat::CreateComObject<CRecordingGUISink>("panel");
        LONG adviseId = 0;
        ASSERT_EQ(dispatcher.As<IDDGUIManage>()->AdviseDirect(m_panel.Get(), &adviseId), S_OK);
        m_frame->Recorder().ClearCalls();
    }

    std::size_t FrameCalls(const std::string& name) const { return m_frame->Recorder().Count(name); }
    Texts FrameCallNames() const { return m_frame->Recorder().CallNames(); }

    // Public for the set-up steps of case tables.
    CTestClock<plat::CLoopVirtualClock> m_clock;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingGUISink> m_panel;
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
    plat::CComPtr<IDDContext> m_context;
};
