// The tracer: its trace stack, the sink it creates by the class name in the
// registry (the recording sink, registered in-process), what it forwards
// and filters, the texts of the four error reports, a sink that throws or
// disconnects itself, the automation faces and the stand-alone tracer; one
// run against the file sink module.
#include "core/com/StandaloneTracer.h"
#include "core/com/TraceConnector.h"

#include "core/processing/LibraryContext.h"
#include "platform/com/Bstr.h"
#include "platform/com/ServerRegistration.h"
#include "platform/outside/tracesink/FileTraceSink.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingTraceSink.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Copies exactly Len() characters from ptr(), so the result does not depend on a terminator.
std::string Text(const CStrPP& text)
{
    return std::string(text.ptr(), static_cast<std::size_t>(text.Len()));
}

// Before each test the registry names the recording sink class. m_sinks records every sink that
// class makes, and m_tracer is the core face of a connector made for this test.
class TraceConnectorTest : public CComTest {
protected:
    TraceConnectorTest() { Configure(CScopedTraceSinkClass::kClassName); }

    // Creates the tracer's key, then writes the class name that Initialize reads to pick its sink.
    void Configure(const char16_t* className)
    {
        m_registry.CreateKey(CTraceConnector::kRegistryKey);
        m_registry.SetValue(CTraceConnector::kRegistryKey, CTraceConnector::kClassNameValue,
                            plat::CRegistryValue::FromString(className));
    }

    // The tracer initialised without a library context; connected when the
    // registry names the recording sink.
    ICoreTracer& Connect()
    {
        m_tracer.Initialize(nullptr);
        return m_tracer;
    }

    // The most recently made sink; tests that make two tracers get the second one's sink.
    CRecordingTraceSink& Sink()
    {
        EXPECT_NE(m_sinks.Last(), nullptr) << "a sink was made";
        return *m_sinks.Last();
    }

    // The sink's calls after SetCallBack.
    std::vector<std::string> Sent()
    {
        // Only a leading SetCallBack is dropped, so the connection step does not clutter the
        // expected lists.
        std::vector<std::string> sent = Sink().CallTexts();
        if (!sent.empty() && sent.front().starts_with("SetCallBack"))
            sent.erase(sent.begin());
        return sent;
    }

    CTestRegistry m_registry;
    CScopedTraceSinkClass m_sinks;
    plat::CComPtr<CTraceConnector> m_connector = plat::CreateComObject<CTraceConnector>();
    // A reference into m_connector, valid for as long as the fixture holds the connector.
    ICoreTracer& m_tracer = m_connector->Core();
};

// An opened level shows as "[name", and each line inside it is indented by one '.' per level. For
// example, A then B gives "[A\n.x\n.[B\n..y\n".
TEST_F(TraceConnectorTest, TheStackKeepsEachLevelIndentedWithLineFeeds)
{
    EXPECT_EQ(m_tracer.AddStack("A"), i_ddhrStandard);
    m_tracer.TraceStack("x");
    m_tracer.AddStack("B");
    m_tracer.TraceStack("y");
    EXPECT_EQ(Text(m_tracer.StackInformation()), "[A\n.x\n.[B\n..y\n");

    m_tracer.ReleaseStack("B");
    // Releasing B removes B's line and everything traced inside it.
    EXPECT_EQ(Text(m_tracer.StackInformation()), "[A\n.x\n") << "the released level is gone";
    m_tracer.ReleaseStack("A");
    // The extra release at depth 0 and the trace after it leave nothing in the stack, so C starts
    // a fresh stack at depth 1.
    m_tracer.ReleaseStack("none open");
    m_tracer.TraceStack("kept nowhere");
    m_tracer.AddStack("C");
    EXPECT_EQ(Text(m_tracer.StackInformation()), "[C\n") << "a release at depth 0 leaves depth and indent alone";
}

// Each case breaks the configuration in one way. The calls must still answer normally and keep the
// stack locally while sending nothing.
TEST_F(TraceConnectorTest, WithoutAConfiguredSinkNothingIsSentAndNothingFails)
{
    const struct {
        const char* label;
        std::function<void(CTestRegistry&)> configure;
        std::function<void(CScopedTraceSinkClass&)> prepare;
    } cases[] = {
        {"no class name", [](CTestRegistry& r) { r.DeleteValue(CTraceConnector::kRegistryKey, u"ClassName"); }, {}},
        {"unknown class", [](CTestRegistry& r) {
             r.SetValue(CTraceConnector::kRegistryKey, u"ClassName", plat::CRegistryValue::FromString(u"No.Such"));
         }, {}},
        {"name longer than its buffer", [](CTestRegistry& r) {
             // A 100-character class name.
             r.SetValue(CTraceConnector::kRegistryKey, u"ClassName",
                        plat::CRegistryValue::FromString(std::u16string(100, u'x')));
         }, {}},
        {"callback refused", {},
         [](CScopedTraceSinkClass& c) { c.OnMake([](CRecordingTraceSink& s) { s.Queue("SetCallBack", E_FAIL); }); }},
    };
    for (const auto& c : cases) {
        if (c.configure)
            c.configure(m_registry);
        if (c.prepare)
            c.prepare(m_sinks);
        // A new connector for each case, because the fixture's own connector has already read the
        // configuration in its constructor.
        plat::CComPtr<CTraceConnector> connector = plat::CreateComObject<CTraceConnector>();
        ICoreTracer& tracer = connector->Core();
        tracer.Initialize(nullptr);
        EXPECT_FALSE(tracer.IsConnected()) << c.label;
        EXPECT_EQ(tracer.AddStack("A"), i_ddhrStandard) << c.label;
        EXPECT_EQ(tracer.TraceText(0, "t"), i_ddhrStandard) << c.label;
        EXPECT_EQ(tracer.RuntimeError(1, "S", "D"), i_ddhrStandard) << c.label;
        EXPECT_EQ(Text(tracer.StackInformation()), "[A\n") << c.label;
        // Restores the class name and clears the make hook, so the next case starts from a good
        // configuration.
        Configure(CScopedTraceSinkClass::kClassName);
        m_sinks.OnMake({});
    }
    // The first three cases never made a sink; only the refusing-callback case did.
    ASSERT_EQ(m_sinks.Made().size(), 1u) << "only the refusing sink was made";
    EXPECT_EQ(m_sinks.Last()->CallNames(), (std::vector<std::string>{"SetCallBack", "Disconnect"}))
        << "a sink that refuses the callback is disconnected";
}

// Initialize creates the tracer's key when it is missing, even though no sink can then be named.
TEST_F(TraceConnectorTest, InitializeOpensTheTracerKeyAndHandsTheSinkItsCallBack)
{
    m_registry.DeleteKey(CTraceConnector::kRegistryKey);
    m_tracer.Initialize(nullptr);
    EXPECT_TRUE(m_registry.KeyExists(CTraceConnector::kRegistryKey)) << "the key is created when missing";
    EXPECT_FALSE(m_tracer.IsConnected());

    Configure(CScopedTraceSinkClass::kClassName);
    Connect();
    ASSERT_TRUE(m_tracer.IsConnected());
    // The callback the sink receives is the connector itself, seen through ITraceSinkCallBack.
    EXPECT_EQ(Sink().CallBack(), static_cast<ITraceSinkCallBack*>(m_connector.Get()));
}

// With the default forward limit, which is 2 as read at the end of the automation test, levels 0
// to 2 go to the sink. Level 3 (opening C, line z, releasing C) stays in the stack only.
TEST_F(TraceConnectorTest, StackOperationsReachTheSinkUpToTheForwardLimit)
{
    Connect();
    m_tracer.TraceStack("at depth 0");
    m_tracer.AddStack("A");
    m_tracer.TraceStack("x");
    m_tracer.AddStack("B");
    m_tracer.AddStack("C");
    m_tracer.TraceStack("z");
    m_tracer.ReleaseStack("C");
    m_tracer.ReleaseStack("B");
    m_tracer.ReleaseStack("A");
    // A release with nothing open is still sent at depth 0, as "]extra".
    m_tracer.ReleaseStack("extra");
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          "StackLine(0, at depth 0)", "StackOpened(1, [A)", "StackLine(1, x)", "StackOpened(2, [B)",
                          "StackReleased(2, ]B)", "StackReleased(1, ]A)", "StackReleased(0, ]extra)"}))
        << "level 3 is kept but not sent";

    Sink().ClearCalls();
    // With limit 0, opening D reaches depth 1, so neither its open nor its release is sent.
    ASSERT_EQ(Sink().CallBack()->put_StackForwardLimit(0), S_OK);
    m_tracer.AddStack("D");
    m_tracer.ReleaseStack("D");
    EXPECT_EQ(Sent(), (std::vector<std::string>{})) << "limit 0: only depth 0 is sent";
}

// A text passes when its level is at most the trace level. 2 and 3 are held back while 1 and -5
// pass; after the level is set to 2, 2 passes and 3 still does not.
TEST_F(TraceConnectorTest, LeveledTextsPassUpToTheTraceLevel)
{
    Connect();
    ITraceSinkCallBack& callBack = *Sink().CallBack();
    m_tracer.TraceText(2, "two");
    m_tracer.TraceText(1, "one");
    m_tracer.TraceText(-5, "below");
    ASSERT_EQ(callBack.put_TraceLevel(2), S_OK);
    m_tracer.TraceText(2, "two again");
    m_tracer.TraceText(3, "three");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LeveledText(1, one)", "LeveledText(-5, below)",
                                                "LeveledText(2, two again)"}));
    // The core's trace info level reads the same value the callback set.
    EXPECT_EQ(m_tracer.GetTraceInfoLevel(), 2);
    LONG value = 0;
    EXPECT_EQ(callBack.get_TraceLevel(&value), S_OK);
    EXPECT_EQ(value, 2);
    // SinkValue is only stored and read back here.
    EXPECT_EQ(callBack.put_SinkValue(7), S_OK);
    EXPECT_EQ(callBack.get_SinkValue(&value), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(callBack.get_StackForwardLimit(nullptr), E_POINTER);
}

// Each report sends one call whose text ends with the current stack, "[M\n.step\n", and each
// answers i_ddhrStandard.
TEST_F(TraceConnectorTest, ErrorReportsSendTheirTextsWithTheStack)
{
    Connect();
    m_tracer.AddStack("M");
    m_tracer.TraceStack("step");
    Sink().ClearCalls();
    const struct {
        const char* label;
        std::function<i_enumHandlerResult()> report;
        std::string sent;
    } cases[] = {
        {"object error, no object", [&] { return m_tracer.ObjectError(nullptr, 3, "bad"); },
         "ObjectError(Object Error: \nbad\n for Object \n\n Stack Information \n[M\n.step\n)"},
        {"response-code error, no objects", [&] { return m_tracer.ResponseCodeError(nullptr, nullptr); },
         "ResponseCodeError(Response Code Error: \n\n in \n\n Stack Information \n[M\n.step\n)"},
        {"evaluation error", [&] { return m_tracer.EvaluationError("x/0"); },
         "EvaluationError(Evaluation Error: x/0\n Stack Information \n[M\n.step\n)"},
        {"run-time error -1", [&] { return m_tracer.RuntimeError(-1, "S", "D"); },
         "LeveledText(-1, Runtime Error #4294967295 in S:\nD\n Stack Information \n[M\n.step\n)"},
    };
    for (const auto& c : cases) {
        // Cleared on each pass, so Sent holds only this report's call.
        Sink().ClearCalls();
        EXPECT_EQ(c.report(), i_ddhrStandard) << c.label;
        EXPECT_EQ(Sent(), (std::vector<std::string>{c.sent})) << c.label;
    }
}

// With a library context, reports show its tracer's stack ("[elsewhere"), not this tracer's own
// "[mine".
TEST_F(TraceConnectorTest, ErrorReportsShowTheStackOfTheLibraryContextsTracer)
{
    CRecordingCoreTracer contextTracer;
    contextTracer.AnswerAlways("StackInformation", std::string("[elsewhere\n"));
    CLibraryContext context;
    context.putTracer(&contextTracer);
    m_tracer.Initialize(&context);
    m_tracer.AddStack("mine");
    Sink().ClearCalls();
    m_tracer.EvaluationError("e");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"EvaluationError(Evaluation Error: e\n Stack Information \n[elsewhere\n)"}));

    ASSERT_EQ(m_connector->put_TraceInfoLevel(4), S_OK);
    // The level set through the connector is passed on to the context's tracer.
    EXPECT_EQ(contextTracer.Last("PutTraceInfoLevel")->Text(), "PutTraceInfoLevel(4)")
        << "a client's level reaches the library context's tracer";
    m_tracer.Disconnect();
    EXPECT_EQ(Sink().CallNames().back(), "Disconnect");
    ASSERT_EQ(m_connector->put_TraceInfoLevel(5), S_OK);
    // Still 1, so the level 5 set after Disconnect never reached the context's tracer.
    EXPECT_EQ(contextTracer.Count("PutTraceInfoLevel"), 1u) << "Disconnect forgets the library context";
}

// The exception from the sink does not reach AddStack's caller. The sink is told Disconnect once,
// and later texts are not sent.
TEST_F(TraceConnectorTest, ASinkThatThrowsIsDroppedAndTheCallerSeesNothing)
{
    Connect();
    Sink().OnCall("StackOpened", [](const SRecordedCall&) { throw std::runtime_error("sink failed"); });
    EXPECT_EQ(m_tracer.AddStack("A"), i_ddhrStandard);
    EXPECT_FALSE(m_tracer.IsConnected());
    m_tracer.TraceText(0, "after");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"StackOpened(1, [A)", "Disconnect()"}))
        << "told once, then nothing more";
    EXPECT_EQ(Text(m_tracer.StackInformation()), "[A\n") << "the stack is kept";
}

// The sink disconnects from inside StackLine and again from inside its own Disconnect; neither
// call may loop or repeat.
TEST_F(TraceConnectorTest, ASinkMayDisconnectItselfInsideACallAndFromItsDisconnect)
{
    Connect();
    Sink().OnCall("StackLine", [this](const SRecordedCall&) { Sink().CallBack()->Disconnect(); });
    Sink().OnCall("Disconnect", [this](const SRecordedCall&) {
        if (ITraceSinkCallBack* callBack = Sink().CallBack())
            callBack->Disconnect();
    });
    m_tracer.TraceStack("x");
    EXPECT_FALSE(m_tracer.IsConnected());
    m_tracer.TraceStack("y");
    // Only one Disconnect arrives, and "y" is not sent after the connection is gone.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"StackLine(0, x)", "Disconnect()"}))
        << "the re-entering disconnect does nothing";
}

// The automation face converts BSTRs into the core calls and refuses null result slots.
TEST_F(TraceConnectorTest, TheAutomationFacesConvertTextsAndCheckTheirArguments)
{
    Connect();
    plat::CComPtr<IDDTracer> tracer;
    ASSERT_EQ(m_connector->QueryInterface(IDDTracer::kIid, tracer.OutVoid()), S_OK);
    i_enumHandlerResult result = i_ddhrAbort;
    EXPECT_EQ(tracer->AddStack(plat::CBstr(u"A").Get(), &result), S_OK);
    EXPECT_EQ(result, i_ddhrStandard);
    // The null text adds an empty line at depth 1, which shows below as ".\n".
    EXPECT_EQ(tracer->TraceStack(nullptr, &result), S_OK) << "a null text is empty";
    EXPECT_EQ(tracer->AddStack(plat::CBstr(u"B").Get(), nullptr), E_POINTER);
    EXPECT_EQ(tracer->ObjectError(nullptr, 0, nullptr, &result), E_FAIL) << "no object to report";
    EXPECT_EQ(tracer->ResponseCodeError(nullptr, nullptr, &result), E_FAIL);
    EXPECT_EQ(tracer->get_StackInformation(nullptr), E_POINTER);

    // IDDTracer's own dispatch list, not the callback's.
    CScriptObject script {plat::CComPtr<IDispatch>(tracer.Get())};
    const SScriptResult information = script.Get(u"StackInformation");
    ASSERT_EQ(information.hr, S_OK);
    EXPECT_EQ(plat::BstrView(information.value.bstrVal), u"[A\n.\n");
    EXPECT_EQ(script.Put(u"TraceInfoLevel", plat::CVariant(3)), S_OK);
    EXPECT_EQ(m_tracer.GetTraceInfoLevel(), 3);
    CScriptObject callBack {plat::CComPtr<IDispatch>(static_cast<ITraceSinkCallBack*>(m_connector.Get()))};
    // The callback's dispatch reports a default forward limit of 2.
    EXPECT_EQ(callBack.Get(u"StackForwardLimit").value.lVal, 2);

    plat::CComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(m_connector->QueryInterface(ISupportErrorInfo::kIid, errorInfo.OutVoid()), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IDDTracer::kIid), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(ITraceSinkCallBack::kIid), S_OK);
    // Error info covers IDDTracer and ITraceSinkCallBack but not ITraceSink.
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(ITraceSink::kIid), S_FALSE);
    m_tracer.Disconnect();
}

// CreateTraceConnector returns the object with a reference count of 0; the CComPtr takes the first
// reference and releases it at the end of the test.
TEST_F(TraceConnectorTest, TheCreatorHandsOutATracerWithoutAReference)
{
    CTraceConnector* made = nullptr;
    ASSERT_EQ(CreateTraceConnector(&made), S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->RefCount(), 0);
    plat::CComPtr<CTraceConnector> held(made);
    EXPECT_EQ(held->RefCount(), 1);
}

// A tracer from GetTracer is owned through unique_ptr. It connects only on Initialize, and
// destroying it sends no Disconnect.
TEST_F(TraceConnectorTest, TheStandaloneTracerLetsGoOfItsSinkWithoutTellingIt)
{
    std::unique_ptr<ICoreTracer> tracer(GetTracer());
    ASSERT_NE(tracer, nullptr);
    // Opened before Initialize, so "before" is never sent; "A" then opens at depth 2, inside the
    // forward limit.
    tracer->AddStack("before");
    EXPECT_FALSE(tracer->IsConnected()) << "unconnected until Initialize";
    tracer->Initialize(nullptr);
    ASSERT_TRUE(tracer->IsConnected());
    tracer->AddStack("A");
    tracer.reset();
    EXPECT_EQ(Sink().CallNames(), (std::vector<std::string>{"SetCallBack", "StackOpened"}))
        << "no Disconnect from the destructor";

    // A second tracer makes a new sink, and only an explicit Disconnect reaches it.
    std::unique_ptr<ICoreTracer> told(GetTracer());
    told->Initialize(nullptr);
    told->Disconnect();
    EXPECT_EQ(Sink().CallNames().back(), "Disconnect");
    EXPECT_FALSE(told->IsConnected());
}

} // namespace

namespace {

// One short run against the runnable file sink, switched on as the README
// says: its module registered, its class and file named in the registry.
TEST(TraceConnectorWithFileSink, ARunLeavesOneLinePerCallInTheFile)
{
    // Uses the real file sink module: its ProgID names the sink class and the registry gives it
    // the log path.
    CTestRegistry registry;
    CTempFolder folder {"tracer"};
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(TRACE_SINK_MODULE, error), S_OK) << error;
    registry.CreateKey(CTraceConnector::kRegistryKey);
    registry.SetValue(CTraceConnector::kRegistryKey, CTraceConnector::kClassNameValue,
                      plat::CRegistryValue::FromString(kFileTraceSinkProgId));
    registry.CreateKey(CFileTraceSink::kRegistryKey);
    const std::string path = folder.File("trace.log").string();
    registry.SetValue(CFileTraceSink::kRegistryKey, CFileTraceSink::kFileValue,
                      plat::CRegistryValue::FromString(std::u16string(path.begin(), path.end())));
    {
        std::unique_ptr<ICoreTracer> tracer(GetTracer());
        tracer->Initialize(nullptr);
        ASSERT_TRUE(tracer->IsConnected());
        tracer->AddStack("Upload");
        tracer->RuntimeError(-1, "S", "D");
        tracer->ReleaseStack("Upload");
        tracer->Disconnect();
    }
    CoFreeUnusedLibraries();
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // One line per sink call, with the line feeds inside a text written out as backslash-n, so a
    // multi-line report still takes a single line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SetCallBack", "StackOpened 1 [Upload",
                         "LeveledText -1 Runtime Error #4294967295 in S:\\nD\\n Stack Information \\n[Upload\\n",
                         "StackReleased 1 ]Upload", "Disconnect"}));
}

} // namespace
