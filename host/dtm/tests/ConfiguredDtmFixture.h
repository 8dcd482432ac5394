#pragma once
// A business object over the real core, brought to Configured through the
// recording frame (Environment with the tag "PT-101", InitNew of the device
// type "PA pressure", Config). The device library is the sample device
// unless a test names a variant of its (UseVariant, before Configure);
// the variants' folder and a data folder of the test's own are on the
// device-library path. A recording GUI sink advised directly to the core
// sees the user messages and the objects shown, and a recording trace sink
// the core tracer's texts.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "core/com/TraceConnector.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingTraceSink.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <filesystem>
#include <fstream>
#include <string>

class ConfiguredDtmFixture : public FDT12BusinessObjectFixture {
protected:
    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        InstallSampleDevice();
        m_registry.CreateKey(CTraceConnector::kRegistryKey);
        m_registry.SetValue(CTraceConnector::kRegistryKey, CTraceConnector::kClassNameValue,
                            plat::CRegistryValue::FromString(CScopedTraceSinkClass::kClassName));
        m_frame->CreateSchemaFolder();
    }

    void TearDown() override
    {
        if (m_dtm) {
            if (m_adviseId) {
                plat::CComPtr<IDDGUI> gui;
                if (SUCCEEDED(m_dtm->GetContext()->get_DDDTMGUI(gui.Out())))
                    gui.As<IDDGUIManage>()->UnAdviseDirect(m_adviseId);
            }
            for (const auto& message : m_messages.Made())
                message->put_FdtDialogProvider(nullptr);
            m_dtm->GetAsyncDataHandler()->Disconnect();
            m_dtm.Reset();
        }
        RunLoop();
        FDT12BusinessObjectFixture::TearDown();
    }

    // The device library of the device type "PA pressure", from the
    // variants' folder.
    void UseVariant(std::u16string_view library) { PutText(kDeviceKey, u"DLLPATH", library); }

    // A new DTM, Configured, with the GUI sink advised.
    void Configure()
    {
        m_dtm = clsFDT12BusinessObject::Create();
        VARIANT_BOOL result = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &result),
                  S_OK);
        ASSERT_EQ(m_dtm->InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &result), S_OK);
        ASSERT_EQ(m_dtm->Config(plat::CBstr(kUserInformation).Get(), &result), S_OK);
        ASSERT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured);
        plat::CComPtr<IDDGUI> gui;
        ASSERT_EQ(Context()->get_DDDTMGUI(gui.Out()), S_OK);
        ASSERT_EQ(gui.As<IDDGUIManage>()->AdviseDirect(m_sink.Get(), &m_adviseId), S_OK);
    }

    IDDContext* Context() { return m_dtm->GetContext().Get(); }

    // The offline value of a variable, as a 32-bit number or as text.
    std::int32_t Number(const char16_t* name)
    {
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(ContextVariable(Context(), name)->get_Value(value.Out()), S_OK);
        LONG number = 0;
        EXPECT_EQ(value->get_Long(&number), S_OK);
        return number;
    }
    std::u16string Text(const char16_t* name)
    {
        plat::CComPtr<ICDDCommonVariant> value;
        EXPECT_EQ(ContextVariable(Context(), name)->get_Value(value.Out()), S_OK);
        plat::CBstr text;
        EXPECT_EQ(value->get_String(text.Out()), S_OK);
        return text.Text();
    }
    void Write(const char16_t* name, std::int32_t value)
    {
        m_dtm->SetOfflineVariable(name, plat::CVariant(static_cast<INT>(value)));
    }

    // A file of the device's data folder.
    void WriteData(const std::string& name, const std::string& text)
    {
        std::ofstream(m_data.Path() / name, std::ios::binary) << text;
    }
    void RemoveData(const std::string& name) { std::filesystem::remove(m_data.Path() / name); }

    // The core tracer's texts at level 0, in order.
    std::vector<std::string> TracedTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& sink : m_traceSinks.Made())
            for (const SRecordedCall& call : sink->Calls())
                if (call.name == "LeveledText" && call.arguments.size() == 2 && call.arguments[0] == "0")
                    texts.push_back(call.arguments[1]);
        return texts;
    }

    CTestClock<plat::CLoopVirtualClock> m_clock;
    CScopedTraceSinkClass m_traceSinks;
    CTempFolder m_data{"demo-data"};
    CScopedEnvironmentVariable m_dataPath{"DEMO_DATA_PATH", m_data.Path().string()};
    CScopedEnvironmentVariable m_folders{kDeviceLibraryPathVariable,
                                         std::string(DEMO_DEVICE_FOLDER) + ":" + DEMO_FILES_FOLDER};
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CRecordingGUISink> m_sink = plat::CreateComObject<CRecordingGUISink>();
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
    LONG m_adviseId = 0;
};
