/*
 * Tests ComGUIProxy, which forwards IDDGUI calls to a ComGUI dispatcher's marshal face and sends
 * object arguments as serialised buffers. The fixture gives the dispatcher the Context registry
 * and two sinks that log into one journal, prefixed "direct." and "marshal.". It then binds the
 * proxy to a counted dispatcher reference and a panel registry, and the test objects are wrapped
 * on that panel registry. The tests check the journal's call order, that the marshal sink receives
 * each object's frame, that the direct sink sees a rebuilt equal object, and that failures reach
 * no sink. Task-memory blocks and module locks must end where they started.
 */
#include "core/com/ComGUIProxy.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/ComGUI.h"
#include "core/com/tests/ComTestObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "testsupport/RecordingGUIMarshalSink.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A GUI proxy bound to a dispatcher whose sinks record into one journal: a
// direct sink of the Context's thread and a marshal sink standing in for
// the proxy thread's own GUI marshaler. The proxy's objects are wrapped on
// a registry of their own, as a marshaler's are.
class ComGUIProxyTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // Sampled after the base SetUp, so TearDown can check that the dispatcher, the sinks and
        // the proxy have all gone.
        m_locks = dtm::ModuleLockCount();
        m_dispatcher = plat::CreateComObject<ComGUI>();
        // The dispatcher rebuilds objects on the Context registry, separate from the panel
        // registry the proxy's senders use.
        m_dispatcher->SetObjectRegistry(&m_contextRegistry);
        // One id slot serves both advises, because the tests never unadvise.
        LONG id = 0;
        m_direct = plat::CreateComObject<CRecordingGUISink>("direct", &m_journal);
        ASSERT_EQ(m_dispatcher->AdviseDirect(m_direct.Get(), &id), S_OK);
        m_marshal = plat::CreateComObject<CRecordingGUIMarshalSink>("marshal", &m_journal);
        ASSERT_EQ(m_dispatcher->AdviseMarshal(m_marshal.Get(), &id), S_OK);
        m_proxy = plat::CreateComObject<ComGUIProxy>();
        // Bind takes over the reference that DispatcherReference adds.
        ASSERT_TRUE(m_proxy->Bind(DispatcherReference(), &m_panelRegistry));
    }
    void TearDown() override
    {
        // The proxy holds the dispatcher's marshal face, so it is released before the dispatcher
        // and its sinks.
        m_proxy.Reset();
        m_dispatcher.Reset();
        m_direct.Reset();
        m_marshal.Reset();
        EXPECT_EQ(dtm::ModuleLockCount(), m_locks) << "module locks left";
        CComTest::TearDown();
    }

    // A counted IDDGUI reference on the dispatcher, for a binding to take.
    IDDGUI* DispatcherReference()
    {
        IDDGUI* face = m_dispatcher.Get();
        face->AddRef();
        return face;
    }

    template <typename I, typename T>
    plat::CComPtr<I> Wrapped(T* object)
    {
        return plat::CComPtr<I>::Adopt(WrapAs<I>(object, {.registry = &m_panelRegistry, .owner = nullptr}));
    }

    // m_menu and m_variable point into m_objects, so they must stay declared after it to be
    // initialised from it.
    CDDObjectSet m_objects = synthetic::WholeDescription();
    CDDMenu* m_menu = FirstOf<CDDMenu>(m_objects);
    CDDVariable* m_variable = FirstOf<CDDVariable>(m_objects);
    CObjectRegistry m_contextRegistry;
    CObjectRegistry m_panelRegistry;
    CCallRecorder m_journal;
    plat::CComPtr<ComGUI> m_dispatcher;
    plat::CComPtr<CRecordingGUISink> m_direct;
    plat::CComPtr<CRecordingGUIMarshalSink> m_marshal;
    plat::CComPtr<ComGUIProxy> m_proxy;

private:
    LONG m_locks = 0;
};

// The object that a ShowObject raised through the proxy brings to the
// direct sink is one rebuilt on the dispatcher's side, equal to the one
// sent; the thread's marshaler gets its bytes.
TEST_F(ComGUIProxyTest, AShownObjectReachesTheDirectSinksRebuilt)
{
    const auto variable = Wrapped<ICDDVariable>(m_variable);
    const CDDObject* received = nullptr;
    std::string receivedFrame;
    // The hook reads the object and its frame during the call, while the rebuilt object still
    // exists.
    m_direct->OnCall("ShowObject", [&](const SRecordedCall& call) {
        received = Unwrap(static_cast<ICDDObject*>(call.objects.at(0)));
        receivedFrame = received ? FrameOf(*received) : "";
    });
    const long blocks = plat::LiveTaskMemoryBlocks();

    // The variable's wrapper is passed as the plain object argument.
    EXPECT_EQ(m_proxy->ShowObject(i_ddmaTOffline, reinterpret_cast<ICDDObject*>(variable.Get())), S_OK);

    // The marshal sink receives the bytes before the direct sink receives the rebuilt object.
    EXPECT_EQ(m_journal.CallNames(), (Texts{"marshal.ShowObject", "direct.ShowObject"}));
    EXPECT_NE(received, nullptr) << "a wrapped object came";
    // A different pointer with an equal frame shows that the buffer was deserialised into a new
    // object.
    EXPECT_NE(received, m_variable) << "rebuilt, not the sender's";
    EXPECT_EQ(receivedFrame, FrameOf(*m_variable));
    EXPECT_EQ(m_direct->Last("ShowObject")->arguments.at(0), NumberArg(i_ddmaTOffline));
    // The buffer is freed once the call returns, so the count is back where it started.
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << "the buffer is freed after the call";
}

// Every member reaches its counterpart of the dispatcher's marshal face:
// objects arrive as the same bytes, values and answers pass through, and
// every buffer is freed after the call.
TEST_F(ComGUIProxyTest, EveryMemberReachesTheDispatchersMarshalFace)
{
    CDDEditDisplay* edit = FirstOf<CDDEditDisplay>(m_objects);
    CDDRecord* record = FirstOf<CDDRecord>(m_objects);
    CDDWriteAsOne* group = FirstOf<CDDWriteAsOne>(m_objects);
    CDDTransactionDef* transaction = FirstOf<CDDTransactionDef>(m_objects);
    CDDDefinition* definition = m_variable->getDefinition();
    const auto menu = Wrapped<ICDDMenu>(m_menu);
    const auto editWrapper = Wrapped<ICDDEditDisplay>(edit);
    const auto recordWrapper = Wrapped<ICDDRecord>(record);
    const auto groupWrapper = Wrapped<ICDDWriteAsOne>(group);
    const auto transactionWrapper = Wrapped<ICDDTransactionDef>(transaction);
    const auto variable = Wrapped<ICDDVariable>(m_variable);
    const auto definitionWrapper = Wrapped<ICDDDefinition>(definition);
    const plat::CBstr text(u"Anna");
    VARIANT_BOOL flag = VARIANT_FALSE;
    // Starts as an error so the test can see the dispatcher's answer replace it.
    i_enumDDBuiltinResponses answer = i_BI_ERROR;

    // The journal order differs by member. Object starts and updates reach the marshal sink first,
    // while QueryDisconnect, StopEditItem, the LockUpdate put and Disconnect reach the direct sink
    // first. Some marshal names differ from the IDDGUI ones. An empty frame means no buffer is
    // checked.
    const struct {
        const char* label;
        std::function<HRESULT(IDDGUI&)> call;
        Texts journal;
        // The bytes the thread's marshaler receives: the object's frame.
        std::string frame;
    } cases[] = {
        {"QueryDisconnect",
         [&](IDDGUI& gui) { return gui.QueryDisconnect(&flag); },
         {"direct.QueryDisconnect", "marshal.QueryGUIDisconnect"},
         ""},
        {"StartMenu",
         [&](IDDGUI& gui) { return gui.StartMenu(i_ddmaTOnline, menu.Get()); },
         {"marshal.StartMenu", "direct.StartMenu"},
         FrameOf(*m_menu)},
        {"StartEditDisplay",
         [&](IDDGUI& gui) { return gui.StartEditDisplay(i_ddmaTOnline, editWrapper.Get()); },
         {"marshal.StartEditDisplay", "direct.StartEditDisplay"},
         FrameOf(*edit)},
        {"ShowUserMessage",
         [&](IDDGUI& gui) {
             // One BSTR fills all three text slots, and the count 5 is passed along; both show in
             // the direct sink's text checked after the loop.
             return gui.ShowUserMessage(i_ddmIInput, text.Get(), text.Get(), variable.Get(), text.Get(), 5, &answer);
         },
         {"marshal.ShowUserMessage", "direct.ShowUserMessage"},
         FrameOf(*m_variable)},
        {"CommunicationSignal",
         [&](IDDGUI& gui) { return gui.CommunicationSignal(i_kvxSFinished, transactionWrapper.Get()); },
         {"marshal.CommunicationSignal", "direct.CommunicationSignal"},
         FrameOf(*transaction)},
        {"NotifyConnectionStatusChange",
         [](IDDGUI& gui) { return gui.NotifyConnectionStatusChange(VARIANT_TRUE); },
         {"marshal.NotifyConnectionStatusChange", "direct.NotifyConnectionStatusChange"},
         ""},
        {"LanguageIdentifier",
         [&](IDDGUI& gui) { return gui.put_LanguageIdentifier(text.Get()); },
         {"marshal.GUILanguageIdentifier", "direct.LanguageIdentifier"},
         ""},
        {"StopEditItem",
         [&](IDDGUI& gui) { return gui.StopEditItem(definitionWrapper.Get(), 3, definitionWrapper.Get()); },
         {"direct.StopEditItem", "marshal.StopEditItem"},
         FrameOf(*definition)},
        {"LockUpdate put",
         [](IDDGUI& gui) { return gui.put_LockUpdate(VARIANT_TRUE); },
         {"direct.LockUpdate", "marshal.LockUpdate"},
         ""},
        {"LockUpdate get", [&](IDDGUI& gui) { return gui.get_LockUpdate(&flag); }, {}, ""},
        {"RefreshView", [&](IDDGUI& gui) { return gui.RefreshView(&flag); }, {"direct.RefreshView"}, ""},
        {"StartRecord",
         [&](IDDGUI& gui) { return gui.StartRecord(i_ddmaTOnline, recordWrapper.Get()); },
         {"marshal.StartRecord", "direct.StartRecord"},
         FrameOf(*record)},
        {"StartWriteAsOne",
         [&](IDDGUI& gui) { return gui.StartWriteAsOne(i_ddmaTOnline, groupWrapper.Get()); },
         {"marshal.StartWriteAsOne", "direct.StartWriteAsOne"},
         FrameOf(*group)},
        {"UpdateMenu",
         [&](IDDGUI& gui) { return gui.UpdateMenu(i_ddmaTOffline, menu.Get()); },
         {"marshal.UpdateMenu", "direct.UpdateMenu"},
         FrameOf(*m_menu)},
        {"UpdateEditDisplay",
         [&](IDDGUI& gui) { return gui.UpdateEditDisplay(i_ddmaTOffline, editWrapper.Get()); },
         {"marshal.UpdateEditDisplay", "direct.UpdateEditDisplay"},
         FrameOf(*edit)},
        {"OnLockDataSet",
         [&](IDDGUI& gui) { return gui.OnLockDataSet(text.Get()); },
         {"marshal.OnLockDataSet", "direct.OnLockDataSet"},
         ""},
        {"OnUnlockDataSet",
         [&](IDDGUI& gui) { return gui.OnUnlockDataSet(text.Get()); },
         {"marshal.OnUnlockDataSet", "direct.OnUnlockDataSet"},
         ""},
        {"Disconnect",
         [&](IDDGUI& gui) { return gui.Disconnect(&flag); },
         {"direct.Disconnect", "marshal.GUIDisconnect"},
         ""},
    };
    // The buffer count is taken for each case, because earlier cases leave their buffers. A case
    // with a frame must add at least one, and the newest is compared.
    for (const auto& c : cases) {
        m_journal.ClearCalls();
        const std::size_t buffers = m_marshal->Buffers().size();
        const long blocks = plat::LiveTaskMemoryBlocks();
        EXPECT_EQ(c.call(*m_proxy), S_OK) << c.label;
        EXPECT_EQ(m_journal.CallNames(), c.journal) << c.label;
        if (!c.frame.empty()) {
            ASSERT_GT(m_marshal->Buffers().size(), buffers) << c.label;
            EXPECT_EQ(m_marshal->Buffers().back(), c.frame) << c.label;
        }
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << c.label << ": task memory";
    }
    // Some sink's answer replaced the initial error.
    EXPECT_EQ(answer, i_BI_SUCCESS) << "the user message's answer";
    // The object part of the expected text is built from the object the direct sink actually got,
    // since that object is a rebuilt one.
    EXPECT_EQ(m_direct->Last("ShowUserMessage")->Text(), "ShowUserMessage(80, Anna, Anna, "
                                                             + ObjectArg(m_direct->Last("ShowUserMessage")->objects[0])
                                                             + ", Anna, 5)");
}

// The dispatcher's own answers come back unchanged: the lock update flag
// put through the proxy, the refusal of GUI locks on its marshal face, a
// sink's refusal to disconnect.
TEST_F(ComGUIProxyTest, TheTargetsAnswersAreTheProxys)
{
    VARIANT_BOOL flag = VARIANT_FALSE;
    // The flag put through the proxy is read back from the dispatcher, and a null slot gets the
    // same HRESULT the dispatcher itself gives.
    EXPECT_EQ(m_proxy->put_LockUpdate(VARIANT_TRUE), S_OK);
    EXPECT_EQ(m_proxy->get_LockUpdate(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(m_proxy->get_LockUpdate(nullptr), m_dispatcher->get_LockUpdate(nullptr)) << "a null slot";
    // The dispatcher's marshal face refuses GUI locks, and the proxy returns that refusal
    // unchanged.
    EXPECT_EQ(m_proxy->LockGUI(), E_ACCESSDENIED);
    EXPECT_EQ(m_proxy->UnlockGUI(), E_ACCESSDENIED);

    // A refusal queued on the direct sink comes back through the proxy, with S_OK and a false
    // flag.
    m_direct->Queue("QueryDisconnect", false);
    EXPECT_EQ(m_proxy->QueryDisconnect(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
}

// Initialize, null and foreign objects fail and call nothing; a message
// without input variable is a message all the same. Task memory stays as
// it was, failures included.
TEST_F(ComGUIProxyTest, MissingObjectsFailWithoutCallingTheTarget)
{
    const auto menu = Wrapped<ICDDMenu>(m_menu);
    const auto definition = Wrapped<ICDDDefinition>(m_variable->getDefinition());
    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    const long blocks = plat::LiveTaskMemoryBlocks();

    // Each case must give E_FAIL and call no sink: Initialize, a null object, StopEditItem missing
    // its context or its item, a menu wrapper cast to a record, and a user message whose variable
    // is a menu wrapper.
    const struct {
        const char* label;
        std::function<HRESULT(IDDGUI&)> call;
    } failing[] = {
        {"Initialize", [](IDDGUI& gui) { return gui.Initialize(nullptr); }},
        {"ShowObject", [](IDDGUI& gui) { return gui.ShowObject(i_ddmaTOnline, nullptr); }},
        {"StartMenu", [](IDDGUI& gui) { return gui.StartMenu(i_ddmaTOnline, nullptr); }},
        {"StartEditDisplay", [](IDDGUI& gui) { return gui.StartEditDisplay(i_ddmaTOnline, nullptr); }},
        {"CommunicationSignal", [](IDDGUI& gui) { return gui.CommunicationSignal(i_kvxSStarted, nullptr); }},
        {"StopEditItem without context", [&](IDDGUI& gui) { return gui.StopEditItem(nullptr, 1, definition.Get()); }},
        {"StopEditItem without item", [&](IDDGUI& gui) { return gui.StopEditItem(definition.Get(), 1, nullptr); }},
        {"StartRecord", [](IDDGUI& gui) { return gui.StartRecord(i_ddmaTOnline, nullptr); }},
        {"StartWriteAsOne", [](IDDGUI& gui) { return gui.StartWriteAsOne(i_ddmaTOnline, nullptr); }},
        {"UpdateMenu", [](IDDGUI& gui) { return gui.UpdateMenu(i_ddmaTOnline, nullptr); }},
        {"UpdateEditDisplay", [](IDDGUI& gui) { return gui.UpdateEditDisplay(i_ddmaTOnline, nullptr); }},
        {"a wrapper of another class",
         [&](IDDGUI& gui) { return gui.StartRecord(i_ddmaTOnline, reinterpret_cast<ICDDRecord*>(menu.Get())); }},
        {"a user message with a foreign variable",
         [&](IDDGUI& gui) {
             return gui.ShowUserMessage(i_ddmIInput, nullptr, nullptr, reinterpret_cast<ICDDVariable*>(menu.Get()),
                                        nullptr, 0, &answer);
         }},
    };
    // The journal is not cleared between cases; it stays empty only if no case reached either
    // sink.
    for (const auto& c : failing) {
        EXPECT_EQ(c.call(*m_proxy), E_FAIL) << c.label;
        EXPECT_EQ(m_journal.CallNames(), Texts{}) << c.label << ": nothing called";
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << c.label << ": task memory";
    }

    // Without an input variable the message still goes through, and the direct sink receives a
    // null object slot.
    EXPECT_EQ(m_proxy->ShowUserMessage(i_ddmIInput, nullptr, nullptr, nullptr, nullptr, 0, &answer), S_OK);
    EXPECT_EQ(answer, i_BI_SUCCESS);
    EXPECT_EQ(m_direct->Last("ShowUserMessage")->objects, std::vector<void*>{nullptr}) << "no input variable";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);
}

// The binding takes the dispatcher reference it is given, keeps the
// marshal face and lets it go with the proxy; an object without the face
// binds nothing, and an unbound proxy answers E_FAIL.
TEST_F(ComGUIProxyTest, BindingKeepsTheMarshalFaceUntilTheProxyGoes)
{
    const LONG before = m_dispatcher->RefCount();
    // A second binding is refused, and the reference passed with it is released, so the count is
    // unchanged.
    EXPECT_FALSE(m_proxy->Bind(DispatcherReference(), &m_panelRegistry)) << "a second binding";
    EXPECT_EQ(m_dispatcher->RefCount(), before) << "its reference released";
    m_proxy.Reset();
    // Destroying the proxy releases the reference it took in SetUp.
    EXPECT_EQ(m_dispatcher->RefCount(), before - 1) << "the target released";

    auto unbound = plat::CreateComObject<ComGUIProxy>();
    // A sink that offers IDDGUI but not IDDGUIMarshal cannot be bound. Its extra reference is
    // released, leaving only the smart pointer's.
    auto sink = plat::CreateComObject<CRecordingGUISink>();
    sink->AddRef();
    EXPECT_FALSE(unbound->Bind(sink.Get(), &m_panelRegistry)) << "no IDDGUIMarshal";
    EXPECT_EQ(sink->RefCount(), 1) << "its reference released";
    VARIANT_BOOL flag = VARIANT_FALSE;
    // An unbound proxy answers E_FAIL and calls nothing on the sink.
    EXPECT_EQ(unbound->RefreshView(&flag), E_FAIL);
    EXPECT_EQ(sink->Calls().size(), 0u);

    plat::CComPtr<IUnknown> face;
    // The unbound proxy offers IDDGUI and IUnknown, but not the marshal face.
    EXPECT_EQ(unbound->QueryInterface(IDDGUI::kIid, face.OutVoid()), S_OK);
    EXPECT_EQ(unbound->QueryInterface(IUnknown::kIid, face.OutVoid()), S_OK);
    EXPECT_EQ(unbound->QueryInterface(IDDGUIMarshal::kIid, face.OutVoid()), E_NOINTERFACE);
}

} // namespace
