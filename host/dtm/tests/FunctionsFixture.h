#pragma once
// The business object over the real core of the sample device (its files
// variant, whose data folder is a folder of the test's) and the recording
// frame, on the thread's loop and virtual time: for the function list, the
// functions' invocation and the panels' callbacks. The test writes the
// device's "SDKConf.xml" and reads the answers as documents.
#include "host/documents/Xml.h"
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/ScriptedParentChannel.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class CFunctionsFixture : public FDT12BusinessObjectFixture {
protected:
    static constexpr char16_t kMaintenance[] =
        u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"ada\"/></FDT>";
    static constexpr char16_t kObserver[] =
        u"<FDT><FDTUserInformation userLevel=\"observer\" projectName=\"Plant 4\" userName=\"bob\"/></FDT>";
    static constexpr char16_t kOperationState[] = u"<FDT operationPhase=\"engineering\"/>";

    // One entry of the list: its element's name and attributes.
    struct SEntry {
        std::string element;
        std::map<std::string, std::string> attributes;
        std::string operator[](const std::string& name) const
        {
            const auto found = attributes.find(name);
            return found == attributes.end() ? "(none)" : found->second;
        }
    };

    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        PutText(kDeviceKey, u"DLLPATH", u"demo_files");
        m_frame->CreateSchemaFolder();
    }

    void TearDown() override
    {
        ReleaseMadeDtms();
        m_dtm.Reset();
        RunLoop();
        FDT12BusinessObjectFixture::TearDown();
    }

public:
    // Public for the set-up steps of case tables.
    // A new instance, wired to the sample device, Configured for the user.
    void UpToConfigured(std::u16string_view user = kMaintenance)
    {
        if (m_dtm)
            m_dtm->GetAsyncDataHandler()->Disconnect();
        m_dtm = MakeDtm();
        VARIANT_BOOL result = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &result),
                  S_OK);
        ASSERT_EQ(m_dtm->InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &result), S_OK);
        ASSERT_TRUE(result);
        ASSERT_EQ(m_dtm->Config(plat::CBstr(user).Get(), &result), S_OK);
        ASSERT_TRUE(result);
        m_frame->Recorder().ClearCalls();
    }

    // SetCommunication with a channel of the test's: CommunicationSet, the
    // wrapper waiting to connect (NotConnected).
    void SetCommunication()
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->SetCommunication(static_cast<IFdtCommunication*>(m_channel.Get()), &result), S_OK);
        ASSERT_TRUE(result);
    }

    void WriteSdkConfiguration(const std::string& text)
    {
        std::ofstream(m_data.Path() / "SDKConf.xml") << text;
    }

    std::u16string GetFunctions(std::u16string_view operationState = kOperationState)
    {
        plat::CBstr answer;
        EXPECT_EQ(m_dtm->GetFunctions(plat::CBstr(operationState).Get(), answer.Out()), S_OK);
        return answer.Text();
    }

    // The entries of the answer, in order; the answer must load.
    std::vector<SEntry> Entries(const std::u16string& answer)
    {
        clsXml document;
        document.putSchemaPath(m_dtm->SchemaPath());
        document.putXmlStream(answer);
        std::vector<SEntry> entries;
        for (const char16_t* name : {u"StandardFunction", u"Function"})
            for (const plat::CXmlNode& node : document.FindElements(name)) {
                SEntry entry{plat::Utf16ToUtf8(name), {}};
                for (const plat::CXmlNode& attribute : node.AsElement().Attributes())
                    entry.attributes[plat::Utf16ToUtf8(attribute.NodeName())] = plat::Utf16ToUtf8(attribute.Text());
                entries.push_back(std::move(entry));
            }
        return entries;
    }
    // The entries of the current list with that function id.
    std::vector<SEntry> EntriesOf(const std::string& functionId)
    {
        std::vector<SEntry> found;
        for (SEntry& entry : Entries(GetFunctions()))
            if (entry["functionId"] == functionId)
                found.push_back(std::move(entry));
        return found;
    }
    // The enabled flag of the function's only entry.
    std::string Enabled(const std::string& functionId)
    {
        const std::vector<SEntry> found = EntriesOf(functionId);
        return found.size() == 1 ? found[0]["enabled"] : "entries: " + std::to_string(found.size());
    }

    std::size_t FrameCalls(const std::string& name) const { return m_frame->Recorder().Count(name); }

    CTestClock<plat::CLoopVirtualClock> m_clock;
    CScopedEnvironmentVariable m_folders{kDeviceLibraryPathVariable,
                                         std::string(DEMO_DEVICE_FOLDER) + ":" + DEMO_FILES_FOLDER};
    CTempFolder m_data{"functions-data"};
    CScopedEnvironmentVariable m_dataPath{"DEMO_DATA_PATH", m_data.Path().string()};
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<CScriptedParentChannel> m_channel = plat::CreateComObject<CScriptedParentChannel>();
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
};
