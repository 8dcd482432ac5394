// The file trace sink as the tracer reaches it: registered from its module,
// created by its class name, one line per call in the file that the
// registry names.
#include "platform/outside/tracesink/FileTraceSink.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "platform/registry/Registry.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test registers the TraceSink server module so its class name resolves, creates the key the
// sink reads, and frees unused libraries at the end so the module can unload.
class FileTraceSinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // A failed registration stops the test and shows the error text.
        ASSERT_EQ(plat::RegisterServerModule(TRACE_SINK_MODULE, error), S_OK) << error;
        m_registry.CreateKey(CFileTraceSink::kRegistryKey);
    }
    void TearDown() override { CoFreeUnusedLibraries(); }

    void NameFile(const std::string& path)
    {
        // The path is widened char by char, so it must be plain ASCII here.
        m_registry.SetValue(CFileTraceSink::kRegistryKey, CFileTraceSink::kFileValue,
                            plat::CRegistryValue::FromString(std::u16string(path.begin(), path.end())));
    }

    HRESULT Create(plat::CComPtr<ITraceSink>& sink)
    {
        // Creates the sink by its ProgID, the way the tracer reaches it, not by constructing the
        // class.
        return plat::CreateInstanceByName(kFileTraceSinkProgId, ITraceSink::kIid, sink.OutVoid());
    }

    std::vector<std::string> Lines()
    {
        // Reads the file anew on each call, so it sees everything written so far.
        std::ifstream file(m_folder.File("trace.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    CTestRegistry m_registry;
    CTempFolder m_folder {"tracesink"};
};

TEST_F(FileTraceSinkTest, EveryCallIsOneLineOfTheNamedFile)
{
    NameFile(m_folder.File("trace.log").string());
    {
        plat::CComPtr<ITraceSink> sink;
        ASSERT_EQ(Create(sink), S_OK);
        // A null callback is accepted and still recorded.
        EXPECT_EQ(sink->SetCallBack(nullptr), S_OK);
        EXPECT_EQ(sink->StackOpened(1, plat::CBstr(u"[Upload").Get()), S_OK);
        sink->StackLine(1, plat::CBstr(u"read \u00b0C").Get());
        sink->StackReleased(1, plat::CBstr(u"]Upload").Get());
        sink->LeveledText(-1, plat::CBstr(u"Runtime Error #1 in S:\nD\\E\r").Get());
        sink->ObjectError(plat::CBstr(u"Object Error: \nm").Get());
        // A null text still writes the member's name followed by its blank.
        sink->EvaluationError(nullptr);
        sink->ResponseCodeError(plat::CBstr(u"r").Get());
        sink->Disconnect();
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SetCallBack", "StackOpened 1 [Upload", "StackLine 1 read \xc2\xb0" "C",
                                                 "StackReleased 1 ]Upload",
                                                 "LeveledText -1 Runtime Error #1 in S:\\nD\\\\E\\r",
                                                 "ObjectError Object Error: \\nm", "EvaluationError ",
                                                 "ResponseCodeError r", "Disconnect"}));

    // A second sink on the same file adds after the first run's lines instead of replacing them.
    plat::CComPtr<ITraceSink> again;
    ASSERT_EQ(Create(again), S_OK);
    again->StackOpened(2, plat::CBstr(u"[next run").Get());
    again.Reset();
    EXPECT_EQ(Lines().back(), "StackOpened 2 [next run") << "a later sink appends";
}

TEST_F(FileTraceSinkTest, WithoutAFileThatOpensThereIsNoSink)
{
    plat::CComPtr<ITraceSink> sink;
    EXPECT_EQ(Create(sink), E_FAIL) << "no file named";
    // A file in a folder that does not exist cannot be opened, so creation fails as well.
    NameFile(m_folder.File("missing/trace.log").string());
    EXPECT_EQ(Create(sink), E_FAIL) << "a folder that does not exist";
    // The out pointer stays null after each failure.
    EXPECT_EQ(sink.Get(), nullptr);
}

} // namespace
