// The GUI marshaler without a device library: its interfaces, the sinks of
// its thread and its registration with a Context (MarshalMode 2, one
// thread), the fan-out of the GUI dispatcher's events to the panels as
// rebuilt copies, its Context face without and with a Context, and the
// wrappers, factory and proxies that outlive it. The processing model
// through the marshaler is tested over the sample device
// (devices/demo/tests).
#include "core/com/DDGUIMarshaler.h"

#include "core/automation/Wrappers.h"
#include "core/com/ComGUI.h"
#include "core/com/Context.h"
#include "core/com/ObjectBuffer.h"
#include "core/com/TypedBuffer.h"
#include "core/com/tests/ComTestObjects.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using PanelSink = plat::CComPtr<CRecordingGUISink>;

LONG OwnThread() { return static_cast<LONG>(plat::CEventLoop::Current().ThreadId()); }

// Every test sets MarshalMode 2, so a Context answers Request only from its marshaler map and a
// marshaler's registration shows up through RequestedForOwnThread.
class DDGUIMarshalerTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // Snapshot of module locks; TearDown requires the same count once the marshaler and the
        // Context are released.
        m_locks = dtm::ModuleLockCount();
        m_registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
        m_registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(2));
        m_marshaler = plat::CreateComObject<DDGUIMarshaler>();
    }
    void TearDown() override
    {
        // The marshaler is released before the Context because, while registered, it holds a
        // reference on it.
        m_marshaler.Reset();
        m_context.Reset();
        EXPECT_EQ(dtm::ModuleLockCount(), m_locks) << "module locks left";
        CComTest::TearDown();
    }

    PanelSink AdvisePanel(const std::string& label)
    {
        // All panels share m_journal, so calls across panels are recorded in one order, each
        // prefixed by the panel's label; the id is kept under that label for later Unadvise.
        PanelSink sink = plat::CreateComObject<CRecordingGUISink>(label, &m_journal);
        LONG id = 0;
        EXPECT_EQ(m_marshaler->Advise(sink.Get(), &id), S_OK);
        m_ids[label] = id;
        return sink;
    }
    // A Context (no device library) that the marshaler is bound to.
    void BindToContext()
    {
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_marshaler->Init(m_context.Get(), OwnThread()), S_OK);
    }
    IUnknown* RequestedForOwnThread()
    {
        plat::CComPtr<IDDContext> answer;
        EXPECT_EQ(m_context->Request(OwnThread(), answer.Out()), S_OK);
        // Not normalized to IUnknown, so callers compare it against the marshaler's IDDContext
        // pointer.
        return answer.Get();
    }
    // Three views of one object, reached by static conversion and not through QueryInterface.
    IDDGUIMarshal& Marshal() { return *m_marshaler.Get(); }
    IDDContext& Face() { return *m_marshaler.Get(); }
    IDDProcessingModel& Model() { return *m_marshaler.Get(); }

    CTestRegistry m_registry;
    CDDObjectSet m_objects = synthetic::WholeDescription();
    // The first menu and the first variable of the synthetic description serve as the dispatcher's
    // objects in the fan-out tests.
    CDDMenu* m_menu = FirstOf<CDDMenu>(m_objects);
    CDDVariable* m_variable = FirstOf<CDDVariable>(m_objects);
    CCallRecorder m_journal;
    std::map<std::string, LONG> m_ids;
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<DDGUIMarshaler> m_marshaler;

private:
    LONG m_locks = 0;
};

TEST_F(DDGUIMarshalerTest, AnswersExactlyItsFiveInterfaces)
{
    // Five interfaces are served; IDispatch and the three other interfaces listed are refused.
    const struct {
        const char* label;
        IID iid;
        bool served;
    } cases[] = {
        {"IUnknown", IUnknown::kIid, true},
        {"IDDGUIMarshalManage", IDDGUIMarshalManage::kIid, true},
        {"IDDGUIMarshal", IDDGUIMarshal::kIid, true},
        {"IDDContext", IDDContext::kIid, true},
        {"IDDProcessingModel", IDDProcessingModel::kIid, true},
        {"IDispatch", IDispatch::kIid, false},
        {"IDDContextMarshal", IDDContextMarshal::kIid, false},
        {"IDDProcessingModelMarshal", IDDProcessingModelMarshal::kIid, false},
        {"IDDGUI", IDDGUI::kIid, false},
    };
    for (const auto& c : cases) {
        plat::CComPtr<IUnknown> face;
        EXPECT_EQ(m_marshaler->QueryInterface(c.iid, face.OutVoid()) == S_OK, c.served) << c.label;
    }
}

TEST_F(DDGUIMarshalerTest, AdviseIdsStartAtOneAndAreNeverReused)
{
    PanelSink sink = plat::CreateComObject<CRecordingGUISink>();
    LONG id = 0;
    // Either null argument gives E_POINTER before anything is recorded.
    EXPECT_EQ(m_marshaler->Advise(nullptr, &id), E_POINTER);
    EXPECT_EQ(m_marshaler->Advise(sink.Get(), nullptr), E_POINTER);
    EXPECT_EQ(m_marshaler->Advise(sink.Get(), &id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(m_marshaler->Unadvise(1), S_OK);
    EXPECT_EQ(m_marshaler->Advise(sink.Get(), &id), S_OK);
    // Ids only grow, so the freed id 1 is not handed out again.
    EXPECT_EQ(id, 2) << "not 1 again";
    EXPECT_EQ(m_marshaler->Unadvise(7), E_FAIL) << "an unknown id";
    EXPECT_EQ(m_marshaler->Unadvise(2), S_OK);
    // A count of 1 means only this test's pointer is left: each Unadvise released the marshaler's
    // reference.
    EXPECT_EQ(sink->RefCount(), 1) << "the marshaler let the sink go";
}

TEST_F(DDGUIMarshalerTest, InitRegistersWithTheContextAndTheLastUnadviseUnregistersOnce)
{
    EXPECT_EQ(m_marshaler->Init(nullptr, OwnThread()), E_POINTER);
    m_context = plat::CreateComObject<CContext>();
    const LONG contextHeld = m_context->RefCount();
    const LONG marshalerHeld = m_marshaler->RefCount();
    // Init makes two references: the marshaler holds the Context and the Context's map holds the
    // marshaler.
    ASSERT_EQ(m_marshaler->Init(m_context.Get(), OwnThread()), S_OK);
    EXPECT_EQ(RequestedForOwnThread(), static_cast<IDDContext*>(m_marshaler.Get()))
        << "the Context hands the marshaler out for its thread";
    EXPECT_EQ(m_context->RefCount(), contextHeld + 1);
    EXPECT_EQ(m_marshaler->RefCount(), marshalerHeld + 1) << "the Context holds the marshaler";

    AdvisePanel("first");
    AdvisePanel("second");
    EXPECT_EQ(m_marshaler->Unadvise(m_ids["first"]), S_OK);
    // Registration lasts as long as at least one sink remains.
    EXPECT_EQ(RequestedForOwnThread(), static_cast<IDDContext*>(m_marshaler.Get())) << "a sink remains";

    // The last Unadvise unregisters and drops both references, so each count returns to its value
    // before Init.
    EXPECT_EQ(m_marshaler->Unadvise(m_ids["second"]), S_OK);
    EXPECT_EQ(RequestedForOwnThread(), nullptr) << "unregistered";
    EXPECT_EQ(m_context->RefCount(), contextHeld) << "the marshaler let the Context go";
    EXPECT_EQ(m_marshaler->RefCount(), marshalerHeld);

    AdvisePanel("late");
    // Registration happens only in Init, so advising again afterwards does not restore it.
    EXPECT_EQ(RequestedForOwnThread(), nullptr) << "a later Advise does not register again";
    // Unadvise still succeeds when there is nothing left to unregister.
    EXPECT_EQ(m_marshaler->Unadvise(m_ids["late"]), S_OK) << "nothing left to unregister";
    EXPECT_EQ(m_context->RefCount(), contextHeld);
}

TEST_F(DDGUIMarshalerTest, TheContextFaceRefusesWhatOnlyTheContextDoesAndNeedsAContextForTheRest)
{
    VARIANT_BOOL flag = VARIANT_TRUE;
    BSTR text = nullptr;
    plat::CComPtr<IUnknown> object;
    auto out = [&object]<typename I>(I**) { return reinterpret_cast<I**>(object.OutVoid()); };
    struct SCase {
        const char* label;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // Members that only the Context itself performs fail with E_FAIL, with or without a Context.
    const SCase refused[] = {
        {"Init", [&] { return Face().Init(plat::CBstr(u"demo").Get()); }, E_FAIL},
        {"InitProcessingModel", [&] { return Face().InitProcessingModel(); }, E_FAIL},
        {"QueryDisconnect", [&] { return Face().QueryDisconnect(&flag); }, E_FAIL},
        {"Disconnect", [&] { return Face().Disconnect(); }, E_FAIL},
        {"SetMainCommunicationObject", [&] { return Face().SetMainCommunicationObject(nullptr); }, E_FAIL},
    };
    // Without a Context the first four getters fail with E_FAIL and the rest with E_POINTER; all
    // leave the out slot null.
    const SCase needingAContext[] = {
        {"TypesFactory", [&] { return Face().get_TypesFactory(out(static_cast<IKVXPBTypesFactory**>(nullptr))); }, E_FAIL},
        {"ProcessingModel", [&] { return Face().get_ProcessingModel(out(static_cast<IDDProcessingModel**>(nullptr))); }, E_FAIL},
        {"DDDTMGUI", [&] { return Face().get_DDDTMGUI(out(static_cast<IDDGUI**>(nullptr))); }, E_FAIL},
        {"Communication", [&] { return Face().get_Communication(out(static_cast<IDDCommunication**>(nullptr))); }, E_FAIL},
        {"ErrorHandler", [&] { return Face().get_ErrorHandler(out(static_cast<IDDError**>(nullptr))); }, E_POINTER},
        {"Information", [&] { return Face().get_Information(out(static_cast<IDDInformation**>(nullptr))); }, E_POINTER},
        {"Status", [&] { return Face().get_Status(i_ddmaTOnline, out(static_cast<IDDStatus**>(nullptr))); }, E_POINTER},
        {"Tracer", [&] { return Face().get_Tracer(out(static_cast<IDDTracer**>(nullptr))); }, E_POINTER},
        {"SDKManager", [&] { return Face().get_SDKManager(out(static_cast<ISDK2StdCode**>(nullptr))); }, E_POINTER},
        {"LanguageIdentifier get", [&] { return Face().get_LanguageIdentifier(&text); }, E_POINTER},
        {"LanguageIdentifier put", [&] { return Face().put_LanguageIdentifier(nullptr); }, E_POINTER},
    };
    for (const auto& c : refused)
        EXPECT_EQ(c.call(), c.expected) << c.label << " without a Context";
    for (const auto& c : needingAContext) {
        EXPECT_EQ(c.call(), c.expected) << c.label << " without a Context";
        EXPECT_EQ(object.Get(), nullptr) << c.label;
    }
    EXPECT_EQ(text, nullptr);

    BindToContext();
    const LONG contextHeld = m_context->RefCount();
    for (const auto& c : refused)
        EXPECT_EQ(c.call(), c.expected) << c.label << " with a Context";
    // The refused calls leave the Context's reference count as it was.
    EXPECT_EQ(m_context->RefCount(), contextHeld) << "the Context is left untouched";
    EXPECT_EQ(RequestedForOwnThread(), static_cast<IDDContext*>(m_marshaler.Get())) << "and still registered";
    EXPECT_EQ(Face().get_ErrorHandler(nullptr), E_POINTER);
    // With a Context, a valid out pointer is passed through and gets the Context's own E_FAIL,
    // because the Context has no core before its Init.
    EXPECT_EQ(Face().get_ErrorHandler(reinterpret_cast<IDDError**>(object.OutVoid())), E_FAIL)
        << "the Context's own answer before its Init";
    // Advising and then removing the only panel unregisters the marshaler and releases the Context
    // before TearDown checks the module locks.
    AdvisePanel("panel");
    EXPECT_EQ(m_marshaler->Unadvise(m_ids["panel"]), S_OK);
}

TEST_F(DDGUIMarshalerTest, TheProcessingModelFaceFailsBeforeProcessingModelWasAskedFor)
{
    BindToContext();
    VARIANT_BOOL flag = VARIANT_TRUE;
    // Before the processing model has been fetched, every processing-model member fails and leaves
    // its out value unwritten, as the check on flag shows.
    EXPECT_EQ(Model().get_Modified(&flag), E_FAIL);
    EXPECT_EQ(Model().put_Modified(VARIANT_FALSE), E_FAIL);
    EXPECT_EQ(Model().StopUserEdit(), E_FAIL);
    plat::CComPtr<ICDDVariable> variable;
    EXPECT_EQ(Model().get_Variable(i_ddmaTOffline, nullptr, variable.Out()), E_FAIL);
    EXPECT_EQ(flag, VARIANT_TRUE);

    plat::CComPtr<IDDProcessingModel> model;
    // Fetching the processing model fails because the Context has none before Init, so the
    // marshaler still has nothing to forward to.
    EXPECT_EQ(Face().get_ProcessingModel(model.Out()), E_FAIL) << "the Context has no processing model before Init";
    EXPECT_EQ(Model().get_Modified(&flag), E_FAIL) << "still nothing kept";
    AdvisePanel("panel");
    EXPECT_EQ(m_marshaler->Unadvise(m_ids["panel"]), S_OK);
}

// The GUI dispatcher of the Context's thread with the marshaler as its
// marshal sink: every event reaches the panels in advise order, objects as
// copies rebuilt here.
class DDGUIMarshalerFanOutTest : public DDGUIMarshalerTest {
protected:
    void SetUp() override
    {
        DDGUIMarshalerTest::SetUp();
        // The dispatcher has its own object registry, apart from the marshaler's, so wrappers made
        // on each side can be told apart.
        m_gui = plat::CreateComObject<ComGUI>();
        m_gui->SetObjectRegistry(&m_dispatcherRegistry);
        LONG id = 0;
        ASSERT_EQ(m_gui->AdviseMarshal(m_marshaler.Get(), &id), S_OK);
        m_marshalerId = id;
    }
    void TearDown() override
    {
        // Removing the marshaler from the dispatcher first means the dispatcher no longer holds it
        // when the base TearDown releases it and counts module locks.
        m_gui->UnAdviseMarshal(m_marshalerId);
        m_gui.Reset();
        DDGUIMarshalerTest::TearDown();
    }
    ICoreGUI& Core() { return *m_gui.Get(); }

    CObjectRegistry m_dispatcherRegistry;
    plat::CComPtr<ComGUI> m_gui;
    LONG m_marshalerId = 0;
};

TEST_F(DDGUIMarshalerFanOutTest, EachEventReachesEveryPanelInAdviseOrderWithRebuiltCopies)
{
    std::vector<PanelSink> panels = {AdvisePanel("p1"), AdvisePanel("p2")};
    // The objects live as long as their wrapper: each is read during its call.
    std::vector<void*> menus;
    std::vector<std::string> frames;
    for (const PanelSink& panel : panels) {
        // The handlers run during the call, while the rebuilt copy still lives, so it is read
        // there and not afterwards.
        panel->OnCall("StartMenu", [&](const SRecordedCall& call) {
            menus.push_back(call.objects[0]);
            const CDDMenu* menu = Unwrap(static_cast<ICDDMenu*>(call.objects[0]));
            EXPECT_NE(menu, m_menu) << "a copy, not the dispatcher's object";
            frames.push_back(menu ? FrameOf(*menu) : "not a wrapper of this module");
        });
        panel->OnCall("ShowObject", [&](const SRecordedCall& call) {
            const CDDObject* shown = Unwrap(static_cast<ICDDObject*>(call.objects[0]));
            frames.push_back(shown ? FrameOf(*shown) : "not a wrapper of this module");
        });
    }
    // Task memory blocks are counted before the six events; an equal count afterwards shows the
    // marshaler did not free or keep the dispatcher's buffers.
    const long blocks = plat::LiveTaskMemoryBlocks();
    Core().StartMenu(i_ddmaTOffline, m_menu);
    Core().ShowObject(i_ddmaTOnline, m_variable);
    Core().NotifyConnectionStatusChange(true);
    // The integer 3 reaches the sink as the text argument "3".
    Core().StopEditItem(m_variable->getDefinition(), 3, m_variable->getDefinition());
    Core().LanguageIdentifier("fr");
    // A non-ASCII text is passed through unchanged.
    Core().OnLockDataSet("J\xFCrgen");
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << "the dispatcher's buffers stay its own";
    EXPECT_EQ(m_journal.CallNames(),
              (Texts{"p1.StartMenu", "p2.StartMenu", "p1.ShowObject", "p2.ShowObject",
                     "p1.NotifyConnectionStatusChange", "p2.NotifyConnectionStatusChange", "p1.StopEditItem",
                     "p2.StopEditItem", "p1.LanguageIdentifier", "p2.LanguageIdentifier", "p1.OnLockDataSet",
                     "p2.OnLockDataSet"}));
    ASSERT_EQ(menus.size(), 2u);
    // The marshaler builds one wrapper per event and gives the same one to every panel.
    EXPECT_EQ(menus[0], menus[1]) << "one wrapper for every panel";
    // The copies differ from the originals but carry the same content, so their frames match.
    EXPECT_EQ(frames, (Texts{FrameOf(*m_menu), FrameOf(*m_menu), FrameOf(*m_variable), FrameOf(*m_variable)}));
    EXPECT_EQ(panels[1]->Last("StopEditItem")->arguments[1], "3");
    EXPECT_EQ(panels[0]->Last("LanguageIdentifier")->Text(), "LanguageIdentifier(fr)");
    EXPECT_EQ(panels[0]->Last("OnLockDataSet")->Text(), "OnLockDataSet(J\xFCrgen)");
}

TEST_F(DDGUIMarshalerFanOutTest, BooleanAnswersStartFromTrueAndEverySinkIsAsked)
{
    VARIANT_BOOL answer = VARIANT_FALSE;
    const struct {
        const char* label;
        std::function<HRESULT(VARIANT_BOOL*)> ask;
        const char* sinkMember;
        // The recording sink always finds the view refreshed.
        VARIANT_BOOL withARefusal;
    } cases[] = {
        {"QueryGUIDisconnect", [&](VARIANT_BOOL* r) { return Marshal().QueryGUIDisconnect(r); }, "QueryDisconnect",
         VARIANT_FALSE},
        {"GUIDisconnect", [&](VARIANT_BOOL* r) { return Marshal().GUIDisconnect(r); }, "Disconnect", VARIANT_FALSE},
        {"LockUpdate get", [&](VARIANT_BOOL* r) { return Marshal().get_LockUpdate(r); }, "get_LockUpdate",
         VARIANT_FALSE},
        {"RefreshView", [&](VARIANT_BOOL* r) { return Marshal().RefreshView(r); }, "RefreshView", VARIANT_TRUE},
    };
    for (const auto& c : cases) {
        answer = VARIANT_FALSE;
        EXPECT_EQ(c.ask(&answer), S_OK) << c.label;
        // With no sinks each answer starts from VARIANT_TRUE and stays there; a null out pointer
        // gives E_POINTER.
        EXPECT_EQ(answer, VARIANT_TRUE) << c.label << " without sinks";
        EXPECT_EQ(c.ask(nullptr), E_POINTER) << c.label;
    }
    PanelSink first = AdvisePanel("first");
    PanelSink second = AdvisePanel("second");
    // The first sink refuses both disconnect queries and reports LockUpdate false, while the
    // second reports true.
    first->AnswerAlways("QueryDisconnect", false);
    first->AnswerAlways("Disconnect", false);
    first->put_LockUpdate(VARIANT_FALSE);
    second->put_LockUpdate(VARIANT_TRUE);
    for (const auto& c : cases) {
        m_journal.ClearCalls();
        // Preset to VARIANT_TRUE so that a VARIANT_FALSE can only come from the marshaler.
        answer = VARIANT_TRUE;
        EXPECT_EQ(c.ask(&answer), S_OK) << c.label;
        EXPECT_EQ(answer, c.withARefusal) << c.label << ": the first sink refuses";
        // A refusal by the first sink does not stop the second one from being asked.
        EXPECT_EQ(m_journal.Count(std::string("second.") + c.sinkMember), 1u) << c.label << ": every sink is asked";
    }
}

TEST_F(DDGUIMarshalerFanOutTest, AUserMessageNobodyAnswersStaysCancelled)
{
    // With no panel, the dispatcher returns its preset i_BI_ABORT.
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIQuestion, "T", "P", m_variable, "", -1), i_BI_ABORT)
        << "the dispatcher's preset stands";
    PanelSink panel = AdvisePanel("panel");
    // The queued answer is returned by the first ShowUserMessage that reaches this panel.
    panel->Queue("ShowUserMessage", std::int32_t{i_BI_RETRY});
    std::string asked;
    panel->OnCall("ShowUserMessage", [&](const SRecordedCall& call) {
        const CDDVariable* variable = Unwrap(static_cast<ICDDVariable*>(call.objects[0]));
        asked = variable ? FrameOf(*variable) : "no variable";
    });
    // The panel's queued answer comes back through the marshaler, and the variable it sees is a
    // copy with the original's frame.
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIQuestion, "T", "P", m_variable, "", -1), i_BI_RETRY);
    EXPECT_EQ(asked, FrameOf(*m_variable));

    // A message without a variable reaches the panel with a null object, and this call returns
    // i_BI_SUCCESS.
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIInformation, "T", "P", nullptr, "", 0), i_BI_SUCCESS);
    EXPECT_EQ(asked, "no variable") << "a message without variable reaches the panel with none";
    // Called directly on the marshal interface, null text and buffer pointers give E_POINTER.
    EXPECT_EQ(Marshal().ShowUserMessage(i_ddmIInput, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr), E_POINTER);
}

TEST_F(DDGUIMarshalerFanOutTest, UnreadableBuffersCallNoSink)
{
    AdvisePanel("panel");
    // A correctly serialized menu, from which the faulty inputs below are cut or misused.
    dtm::TypedBuffer<CDDMenu> menu(true);
    menu.Serialize(*m_menu);
    // The stream written for a null object, used as a ShowObject buffer that holds no object.
    const std::unique_ptr<CDDOMemoryStream> empty = dtm::ObjectToStream(nullptr);
    const struct {
        const char* label;
        std::function<HRESULT()> call;
    } cases[] = {
        {"a short menu", [&] { return Marshal().StartMenu(i_ddmaTOffline, menu.nbytes - 1, menu.bytes); }},
        {"a negative count", [&] { return Marshal().UpdateMenu(i_ddmaTOffline, -5, menu.bytes); }},
        {"a menu read as a record", [&] { return Marshal().StartRecord(i_ddmaTOffline, menu.nbytes, menu.bytes); }},
        {"ShowObject without object",
         [&] { return Marshal().ShowObject(i_ddmaTOffline, empty->pcount(), reinterpret_cast<BYTE*>(empty->str())); }},
        {"ShowObject of nothing", [&] { return Marshal().ShowObject(i_ddmaTOffline, 0, nullptr); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), E_FAIL) << c.label;
    EXPECT_EQ(m_journal.CallNames(), Texts{}) << "no sink called";
}

TEST_F(DDGUIMarshalerFanOutTest, ASinkRemovedDuringAFanOutIsSkippedAndANewOneWaits)
{
    PanelSink first = AdvisePanel("first");
    AdvisePanel("second");
    AdvisePanel("third");
    PanelSink late = plat::CreateComObject<CRecordingGUISink>("late", &m_journal);
    // During the first sink's call, the second is removed and a new one is advised in the middle
    // of the fan-out.
    first->OnCall("StartMenu", [&](const SRecordedCall&) {
        m_marshaler->Unadvise(m_ids["second"]);
        LONG id = 0;
        m_marshaler->Advise(late.Get(), &id);
        m_ids["late"] = id;
    });
    // The first sink fails, yet the fan-out still goes on to the remaining sinks.
    first->SetResult(E_FAIL);
    Core().StartMenu(i_ddmaTOffline, m_menu);
    // The removed sink is skipped and the new one is not called in the fan-out that was already
    // running.
    EXPECT_EQ(m_journal.CallNames(), (Texts{"first.StartMenu", "third.StartMenu"}));
    // All three ids remain advised, so each Unadvise succeeds.
    for (const char* label : {"first", "third", "late"})
        EXPECT_EQ(m_marshaler->Unadvise(m_ids[label]), S_OK) << label;
}

// Wrappers made by the marshaler and its types factory released after the
// marshaler is gone: the registry goes with the last of them (a sanitizer
// build reports any use of it after).
TEST_F(DDGUIMarshalerFanOutTest, WhatTheMarshalerMadeOutlivesIt)
{
    // Binding to a Context is what lets get_TypesFactory succeed.
    BindToContext();
    PanelSink panel = AdvisePanel("panel");
    plat::CComPtr<ICDDMenu> kept;
    // Kept past the call, so the wrapper outlives the marshaler that made it.
    panel->OnCall("StartMenu", [&](const SRecordedCall& call) { kept = static_cast<ICDDMenu*>(call.objects[0]); });
    Core().StartMenu(i_ddmaTOffline, m_menu);
    ASSERT_TRUE(kept);

    plat::CComPtr<IKVXPBTypesFactory> factory;
    plat::CComPtr<IKVXPBTypesFactory> factoryAgain;
    ASSERT_EQ(Face().get_TypesFactory(factory.Out()), S_OK);
    ASSERT_EQ(Face().get_TypesFactory(factoryAgain.Out()), S_OK);
    // Both calls return the same factory object.
    EXPECT_EQ(factory.Get(), factoryAgain.Get()) << "one factory per marshaler";
    factoryAgain.Reset();
    plat::CComPtr<ICDDVariable> made;
    ASSERT_EQ(factory->NewCDDVariable(made.Out()), S_OK);

    // Removing the panel unregisters the marshaler from the Context, and removing it from the
    // dispatcher drops the dispatcher's reference, so only m_marshaler is left.
    EXPECT_EQ(m_marshaler->Unadvise(m_ids["panel"]), S_OK);
    m_gui->UnAdviseMarshal(m_marshalerId);
    ASSERT_EQ(m_marshaler->RefCount(), 1) << "nobody else holds the marshaler";
    m_marshaler.Reset();

    BSTR name = nullptr;
    // The wrapper can still be read after the marshaler is gone.
    EXPECT_EQ(kept->get_Label(&name), S_OK) << "the copy lives with its wrapper";
    SysFreeString(name);
    plat::CComPtr<ICDDVariable> madeLater;
    EXPECT_EQ(factory->NewCDDVariable(madeLater.Out()), S_OK) << "the factory holds the registry open";
    // The registry is released with the last of these four references.
    kept.Reset();
    factory.Reset();
    made.Reset();
    madeLater.Reset();
}

} // namespace
