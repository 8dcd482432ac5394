/*
 * Tests a GUI event dispatcher that fans each native event out to two kinds of registered sinks:
 * direct sinks get wrapped objects, and marshal sinks get serialised buffers. Every test gets a
 * fresh dispatcher wired to the fixture's object registry. All recording sinks write into one
 * shared journal, so the test can compare the order in which different sinks were called. The
 * tests also cover advise-id bookkeeping, nested GUI locks and lock objects, user-message answers,
 * disconnect queries, the automation and marshal faces, documentation printing, late-bound
 * dispatch ids and the exported factory. Teardown releases the dispatcher and then checks that the
 * module lock count is back at its baseline.
 */
#include "core/com/ComGUI.h"

#include "core/automation/Wrappers.h"
#include "core/com/ComGUILock.h"
#include "core/com/ObjectBuffer.h"
#include "core/com/ObjectHolder.h"
#include "core/com/ObjectShells.h"
#include "core/com/TypedBuffer.h"
#include "core/com/tests/ComTestObjects.h"
#include "core/processing/DeviceLibraryLoader.h"
#include "platform/com/Bstr.h"
#include "testsupport/RecordingGUIMarshalSink.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using DirectSink = plat::CComPtr<CRecordingGUISink>;
using MarshalSink = plat::CComPtr<CRecordingGUIMarshalSink>;

// Fixture shared by every test below. Members are initialised in declaration order, so m_objects
// is built before m_menu and m_variable take pointers into it. m_gui is destroyed before
// m_registry, the registry it was given.
class ComGUITest : public CComTest {
protected:
    // Also called again by hand in QueryGUIDisconnectAsksUntilTheFirstRefusal. There it replaces
    // m_gui and re-samples the lock baseline, but leaves the journal and m_ids as they were.
    void SetUp() override
    {
        CComTest::SetUp();
        // The baseline is sampled before the dispatcher is created, so TearDown can catch any lock
        // left behind by the dispatcher or by objects it created.
        m_locks = dtm::ModuleLockCount();
        m_gui = plat::CreateComObject<ComGUI>();
        // Direct sinks only receive object events while a registry is set;
        // WithoutRegistryDirectSinksGetNoObjectsAndNoDataSetLocks clears it to show the
        // difference.
        m_gui->SetObjectRegistry(&m_registry);
    }
    void TearDown() override
    {
        // Releases the dispatcher before comparing lock counts; otherwise its own lock would still
        // be counted.
        m_gui.Reset();
        EXPECT_EQ(dtm::ModuleLockCount(), m_locks) << "module locks left";
        CComTest::TearDown();
    }

    // Creates a recording sink whose journal entries are prefixed with the label, advises it, and
    // stores the returned id under that label so a test can unadvise it later. A failed advise is
    // reported, but the id stays 0.
    DirectSink AdviseDirect(const std::string& label)
    {
        DirectSink sink = plat::CreateComObject<CRecordingGUISink>(label, &m_journal);
        LONG id = 0;
        EXPECT_EQ(m_gui->AdviseDirect(sink.Get(), &id), S_OK);
        m_ids[label] = id;
        return sink;
    }
    // Same as AdviseDirect, but for a marshal sink, which receives serialised buffers instead of
    // wrapped objects.
    MarshalSink AdviseMarshal(const std::string& label)
    {
        MarshalSink sink = plat::CreateComObject<CRecordingGUIMarshalSink>(label, &m_journal);
        LONG id = 0;
        EXPECT_EQ(m_gui->AdviseMarshal(sink.Get(), &id), S_OK);
        m_ids[label] = id;
        return sink;
    }
    // All three faces belong to the same object. A test picks the native, automation or marshal
    // entry points by which of these it calls through.
    ICoreGUI& Core() { return *m_gui.Get(); }
    IDDGUI& Automation() { return *m_gui.Get(); }
    IDDGUIMarshal& Marshal() { return *m_gui.Get(); }

    CDDObjectSet m_objects = synthetic::WholeDescription();
    CDDMenu* m_menu = FirstOf<CDDMenu>(m_objects);
    CDDVariable* m_variable = FirstOf<CDDVariable>(m_objects);
    CObjectRegistry m_registry;
    CCallRecorder m_journal;
    std::map<std::string, LONG> m_ids;
    plat::CComPtr<ComGUI> m_gui;

private:
    LONG m_locks = 0;
};


// Every event of the native face, with one sink in each map: the order of
// the maps.
TEST_F(ComGUITest, EachEventReachesTheMapsInItsOrder)
{
    AdviseDirect("direct");
    AdviseMarshal("marshal");
    // Each event needs an object of its own class, taken from the same synthetic description as
    // m_menu and m_variable.
    CDDEditDisplay* edit = FirstOf<CDDEditDisplay>(m_objects);
    CDDRecord* record = FirstOf<CDDRecord>(m_objects);
    CDDWriteAsOne* group = FirstOf<CDDWriteAsOne>(m_objects);
    CDDTransactionDef* transaction = FirstOf<CDDTransactionDef>(m_objects);
    CDDDefinition* definition = m_variable->getDefinition();
    // Each case raises one event through the native face and lists the exact journal it expects.
    // Most events reach the marshal sink first, but StopEditItem and PutLockUpdate reach the
    // direct sink first. RefreshView reaches only the direct sink, and the marshal sink hears
    // LanguageIdentifier as GUILanguageIdentifier.
    const struct {
        const char* label;
        std::function<void(ICoreGUI&)> raise;
        Texts journal;
    } cases[] = {
        {"ShowObject", [&](ICoreGUI& gui) { gui.ShowObject(i_ddmaTOnline, m_variable); },
         {"marshal.ShowObject", "direct.ShowObject"}},
        {"StartMenu", [&](ICoreGUI& gui) { gui.StartMenu(i_ddmaTOffline, m_menu); },
         {"marshal.StartMenu", "direct.StartMenu"}},
        {"StartEditDisplay", [&](ICoreGUI& gui) { gui.StartEditDisplay(i_ddmaTOnline, edit); },
         {"marshal.StartEditDisplay", "direct.StartEditDisplay"}},
        {"StartRecord", [&](ICoreGUI& gui) { gui.StartRecord(i_ddmaTOnline, record); },
         {"marshal.StartRecord", "direct.StartRecord"}},
        {"StartWriteAsOne", [&](ICoreGUI& gui) { gui.StartWriteAsOne(i_ddmaTOnline, group); },
         {"marshal.StartWriteAsOne", "direct.StartWriteAsOne"}},
        {"UpdateMenu", [&](ICoreGUI& gui) { gui.UpdateMenu(i_ddmaTOnline, m_menu); },
         {"marshal.UpdateMenu", "direct.UpdateMenu"}},
        {"UpdateEditDisplay", [&](ICoreGUI& gui) { gui.UpdateEditDisplay(i_ddmaTOnline, edit); },
         {"marshal.UpdateEditDisplay", "direct.UpdateEditDisplay"}},
        {"StopEditItem", [&](ICoreGUI& gui) { gui.StopEditItem(definition, 3, definition); },
         {"direct.StopEditItem", "marshal.StopEditItem"}},
        {"CommunicationSignal", [&](ICoreGUI& gui) { gui.CommunicationSignal(i_kvxSFinished, transaction); },
         {"marshal.CommunicationSignal", "direct.CommunicationSignal"}},
        {"NotifyConnectionStatusChange", [](ICoreGUI& gui) { gui.NotifyConnectionStatusChange(true); },
         {"marshal.NotifyConnectionStatusChange", "direct.NotifyConnectionStatusChange"}},
        {"LanguageIdentifier", [](ICoreGUI& gui) { gui.LanguageIdentifier("de"); },
         {"marshal.GUILanguageIdentifier", "direct.LanguageIdentifier"}},
        {"PutLockUpdate", [](ICoreGUI& gui) { gui.PutLockUpdate(true); }, {"direct.LockUpdate", "marshal.LockUpdate"}},
        {"RefreshView", [](ICoreGUI& gui) { gui.RefreshView(); }, {"direct.RefreshView"}},
        {"OnLockDataSet", [](ICoreGUI& gui) { gui.OnLockDataSet("Anna"); },
         {"marshal.OnLockDataSet", "direct.OnLockDataSet"}},
        {"OnUnlockDataSet", [](ICoreGUI& gui) { gui.OnUnlockDataSet("Anna"); },
         {"marshal.OnUnlockDataSet", "direct.OnUnlockDataSet"}},
        {"ShowUserMessage",
         [&](ICoreGUI& gui) { gui.ShowUserMessage(i_ddmIInput, "T", "P", m_variable, "H", -1); },
         {"marshal.ShowUserMessage", "direct.ShowUserMessage"}},
        {"Initialize and Reserved do nothing",
         [](ICoreGUI& gui) {
             // A null context and arbitrary arguments: the expected journal is empty, so neither
             // call reaches any sink.
             gui.Initialize(nullptr);
             gui.Reserved(1, 2);
         },
         {}},
    };
    // The journal is cleared before each case so that its expectation covers only that case's
    // event.
    for (const auto& c : cases) {
        m_journal.ClearCalls();
        c.raise(Core());
        EXPECT_EQ(m_journal.CallNames(), c.journal) << c.label;
    }
}

// Checks the values carried by events that have no object. A false connection status arrives as 0
// and a true lock-update flag as -1.
TEST_F(ComGUITest, EventsWithoutObjectsPassTheirValuesOn)
{
    AdviseDirect("direct");
    AdviseMarshal("marshal");
    Core().NotifyConnectionStatusChange(false);
    Core().LanguageIdentifier("fr");
    Core().PutLockUpdate(true);
    // The name contains a byte outside ASCII, so the test can check that the text survives
    // unchanged on both the direct and the marshal path.
    Core().OnLockDataSet("J\xFCrgen");
    EXPECT_EQ(m_journal.CallTexts(), (Texts{"marshal.NotifyConnectionStatusChange(0)",
                                            "direct.NotifyConnectionStatusChange(0)", "marshal.GUILanguageIdentifier(fr)",
                                            "direct.LanguageIdentifier(fr)", "direct.LockUpdate(-1)",
                                            "marshal.LockUpdate(-1)", "marshal.OnLockDataSet(J\xFCrgen)",
                                            "direct.OnLockDataSet(J\xFCrgen)"}))
        << "texts cross through the ANSI code page and back";
    // The dispatcher keeps the value it last forwarded, so GetLockUpdate returns it even though
    // the sinks were the ones told.
    EXPECT_TRUE(Core().GetLockUpdate());
}

// With no sink advised, events are dropped quietly and queries fall back to their defaults:
// disconnect is allowed and nothing is locked.
TEST_F(ComGUITest, WithoutSinksEveryEventDoesNothing)
{
    Core().ShowObject(i_ddmaTOnline, m_variable);
    Core().StartMenu(i_ddmaTOnline, m_menu);
    Core().RefreshView();
    EXPECT_TRUE(Core().QueryGUIDisconnect());
    EXPECT_FALSE(Core().IsLocked());
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIQuestion, "T", "P", m_variable, "", -1), i_BI_ABORT)
        << "a message nobody answers is cancelled";
    // PutLockUpdate was never called, so the stored flag is still false.
    EXPECT_FALSE(Core().GetLockUpdate());
}

// Direct and marshal advises draw ids from one shared counter. Here the direct sink gets 1, the
// marshal sink 2, and the marshal sink advised again gets 3 rather than the freed 2.
TEST_F(ComGUITest, AdviseIdsComeFromOneCounterAndAreNeverReused)
{
    DirectSink direct = plat::CreateComObject<CRecordingGUISink>();
    MarshalSink marshal = plat::CreateComObject<CRecordingGUIMarshalSink>();
    LONG id = 0;
    // These null checks must come before the first valid advise, so that a refused advise can be
    // shown not to use up an id: the next id is still 1.
    EXPECT_EQ(m_gui->AdviseDirect(nullptr, &id), E_POINTER) << "a null sink is refused";
    EXPECT_EQ(m_gui->AdviseMarshal(nullptr, &id), E_POINTER);
    EXPECT_EQ(m_gui->AdviseDirect(direct.Get(), nullptr), E_POINTER);
    EXPECT_EQ(m_gui->AdviseDirect(direct.Get(), &id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(m_gui->AdviseMarshal(marshal.Get(), &id), S_OK);
    EXPECT_EQ(id, 2);
    // Unadvising needs both the right id and the right kind; a marshal id passed to UnAdviseDirect
    // fails.
    EXPECT_EQ(m_gui->UnAdviseDirect(2), E_FAIL) << "id 2 is a marshal sink";
    EXPECT_EQ(m_gui->UnAdviseMarshal(2), S_OK);
    EXPECT_EQ(m_gui->UnAdviseMarshal(2), E_FAIL) << "removed twice";
    EXPECT_EQ(m_gui->AdviseMarshal(marshal.Get(), &id), S_OK);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m_gui->UnAdviseDirect(1), S_OK);
    EXPECT_EQ(m_gui->UnAdviseMarshal(3), S_OK);
    // A count of 1 means only the test's own pointer is left, so unadvising released the reference
    // the dispatcher took at advise time.
    EXPECT_EQ(direct->RefCount(), 1) << "the dispatcher let the sink go";
}

// Three sinks in each map: one buffer and one wrapper for all of them, the
// buffer's bytes the object's, the wrapper the caller's object, and every
// block freed after the event.
TEST_F(ComGUITest, AnEventIsSerialisedOnceAndWrappedOnceForAllSinks)
{
    // Three sinks of each kind, so the test can compare what each sink received against the first
    // sink of its kind.
    std::vector<MarshalSink> marshal = {AdviseMarshal("m1"), AdviseMarshal("m2"), AdviseMarshal("m3")};
    std::vector<DirectSink> direct = {AdviseDirect("d1"), AdviseDirect("d2"), AdviseDirect("d3")};
    std::vector<CDDMenu*> unwrapped;
    for (const DirectSink& sink : direct)
        sink->OnCall("StartMenu", [&](const SRecordedCall& call) {
            // Each direct sink unwraps the ICDDMenu it was handed, so the test can check that the
            // wrapper leads back to the caller's own CDDMenu rather than a copy.
            unwrapped.push_back(Unwrap(static_cast<ICDDMenu*>(call.objects[0])));
        });
    // Marshal sinks are called on the thread that raised the event, the
    // Context's (as with MarshalMode 2).
    std::vector<std::thread::id> threads;
    for (const MarshalSink& sink : marshal)
        sink->OnCall("StartMenu", [&](const SRecordedCall&) { threads.push_back(std::this_thread::get_id()); });
    // Baseline of task-memory blocks; a serialised buffer left alive after the fan-out would show
    // up as a difference.
    const long blocks = plat::LiveTaskMemoryBlocks();
    Core().StartMenu(i_ddmaTOffline, m_menu);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << "the buffer is freed after the last sink";
    // All three marshal sinks recorded the test's own thread, so none was called on another
    // thread.
    EXPECT_EQ(threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    // The wrappers made for the direct sinks are not registered in the object registry, which
    // stays empty.
    EXPECT_EQ(m_registry.getSize(), 0u) << "wrappers count no owner";

    for (const MarshalSink& sink : marshal) {
        // Equal object pointers across all sinks mean a single buffer was serialised and shared
        // rather than one per sink.
        EXPECT_EQ(sink->Last("StartMenu")->objects, marshal[0]->Last("StartMenu")->objects) << "one buffer";
        EXPECT_EQ(sink->Buffers(), Texts{FrameOf(*m_menu)}) << "the menu's own frame";
    }
    for (const DirectSink& sink : direct)
        EXPECT_EQ(sink->Last("StartMenu")->objects, direct[0]->Last("StartMenu")->objects) << "one wrapper";
    EXPECT_EQ(unwrapped, (std::vector<CDDMenu*>{m_menu, m_menu, m_menu}));

    Core().ShowObject(i_ddmaTOnline, m_variable);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);
    for (const MarshalSink& sink : marshal) {
        EXPECT_EQ(sink->Last("ShowObject")->objects, marshal[0]->Last("ShowObject")->objects);
        const std::string bytes = sink->Buffers().back();
        // Unlike the menu's buffer, the ShowObject buffer has 8 bytes in front of the frame. The
        // test skips them and compares the rest with the variable's frame.
        EXPECT_EQ(bytes.substr(8), FrameOf(*m_variable)) << "pointer-framed";
    }
}

// A sink without objects (the job engine) is passed over by the object
// events, for which nothing is wrapped while only such sinks listen; every
// other event reaches it, and a sink advised again without the face gets
// the objects.
TEST_F(ComGUITest, ASinkWithoutObjectsIsPassedOverByTheObjectEventsOnly)
{
    // The engine sink is marked as taking no objects before it is advised.
    DirectSink engine = plat::CreateComObject<CRecordingGUISink>("engine", &m_journal);
    engine->WithoutObjects(true);
    LONG engineId = 0;
    ASSERT_EQ(m_gui->AdviseDirect(engine.Get(), &engineId), S_OK);
    CDDEditDisplay* edit = FirstOf<CDDEditDisplay>(m_objects);
    CDDDefinition* definition = m_variable->getDefinition();
    const auto raiseAll = [&] {
        Core().ShowObject(i_ddmaTOnline, m_variable);
        Core().StartMenu(i_ddmaTOffline, m_menu);
        Core().StartEditDisplay(i_ddmaTOnline, edit);
        Core().StartRecord(i_ddmaTOnline, FirstOf<CDDRecord>(m_objects));
        Core().StartWriteAsOne(i_ddmaTOnline, FirstOf<CDDWriteAsOne>(m_objects));
        Core().UpdateMenu(i_ddmaTOnline, m_menu);
        Core().UpdateEditDisplay(i_ddmaTOnline, edit);
        Core().CommunicationSignal(i_kvxSFinished, FirstOf<CDDTransactionDef>(m_objects));
        Core().StopEditItem(definition, 3, definition);
        Core().NotifyConnectionStatusChange(true);
    };
    raiseAll();
    // Of the events raised, only CommunicationSignal, StopEditItem and the connection-status
    // change reach the engine. The show, start and update events, which carry objects, pass it
    // over.
    EXPECT_EQ(m_journal.CallNames(),
              (Texts{"engine.CommunicationSignal", "engine.StopEditItem", "engine.NotifyConnectionStatusChange"}));
    EXPECT_TRUE(Core().QueryGUIDisconnect()) << "asked as ever";
    // The disconnect query is still asked of the engine, exactly once.
    EXPECT_EQ(engine->Count("QueryDisconnect"), 1u);

    // Once a sink that takes objects joins, the object events flow again, but only to that sink;
    // the journal has no engine entries.
    DirectSink panel = AdviseDirect("panel");
    m_journal.ClearCalls();
    Core().ShowObject(i_ddmaTOnline, m_variable);
    Core().StartMenu(i_ddmaTOffline, m_menu);
    EXPECT_EQ(m_journal.CallNames(), (Texts{"panel.ShowObject", "panel.StartMenu"})) << "the panel's objects only";

    ASSERT_EQ(m_gui->UnAdviseDirect(m_ids["panel"]), S_OK);
    ASSERT_EQ(m_gui->UnAdviseDirect(engineId), S_OK);
    // The flag is changed only after unadvising. Advising the engine again afterwards is what
    // makes it receive ShowObject.
    engine->WithoutObjects(false);
    ASSERT_EQ(m_gui->AdviseDirect(engine.Get(), &engineId), S_OK);
    m_journal.ClearCalls();
    Core().ShowObject(i_ddmaTOnline, m_variable);
    EXPECT_EQ(m_journal.CallNames(), Texts{"engine.ShowObject"}) << "advised again with objects";
}

// The first sink, while handling ShowObject, removes the second sink and advises a new one. The
// expected journal shows the removed sink is skipped and the new one is not called during this
// fan-out.
TEST_F(ComGUITest, SinksRemovedDuringAFanOutAreNotCalledAndNewOnesWait)
{
    DirectSink first = AdviseDirect("first");
    AdviseDirect("second");
    AdviseDirect("third");
    DirectSink late = plat::CreateComObject<CRecordingGUISink>("late", &m_journal);
    first->OnCall("ShowObject", [&](const SRecordedCall&) {
        m_gui->UnAdviseDirect(m_ids["second"]);
        LONG id = 0;
        m_gui->AdviseDirect(late.Get(), &id);
    });
    // The first sink returns a failure, to show that a sink's result does not change what the
    // caller gets back.
    first->SetResult(E_FAIL);
    // Adopt takes over the reference returned by WrapCDDObject. The temporary smart pointer
    // releases it at the end of this full expression, after the call returns.
    EXPECT_EQ(Automation().ShowObject(i_ddmaTOnline, plat::CComPtr<ICDDObject>::Adopt(
                                                          WrapCDDObject(m_variable, &m_registry, nullptr))
                                                          .Get()),
              S_OK)
        << "a sink's failure never reaches the caller";
    EXPECT_EQ(m_journal.CallNames(), (Texts{"first.ShowObject", "third.ShowObject"}));
}

// With the registry cleared (the Context disconnected) direct sinks get
// only the events that need no wrapper; marshal sinks get everything.
TEST_F(ComGUITest, WithoutRegistryDirectSinksGetNoObjectsAndNoDataSetLocks)
{
    DirectSink direct = AdviseDirect("direct");
    MarshalSink marshal = AdviseMarshal("marshal");
    // Clearing the registry, as on disconnect, takes away the direct sinks' ability to receive
    // wrappers.
    m_gui->SetObjectRegistry(nullptr);
    Core().ShowObject(i_ddmaTOnline, m_variable);
    Core().StartMenu(i_ddmaTOnline, m_menu);
    Core().StopEditItem(m_variable->getDefinition(), 1, m_variable->getDefinition());
    Core().OnLockDataSet("Anna");
    Core().OnUnlockDataSet("Anna");
    Core().ShowUserMessage(i_ddmIInformation, "T", "P", nullptr, "", 0);
    Core().NotifyConnectionStatusChange(true);
    Core().LanguageIdentifier("en");
    Core().PutLockUpdate(false);
    Core().RefreshView();
    { const auto lock = Core().LockGUI(); }
    Core().GUIDisconnect();
    // Direct sinks lose every event that needs a wrapper or a data-set lock text: objects,
    // StopEditItem, lock and unlock of the data set, and user messages. Marshal sinks still get
    // all of these, but RefreshView never reaches them.
    EXPECT_EQ(direct->CallNames(), (Texts{"NotifyConnectionStatusChange", "LanguageIdentifier", "LockUpdate",
                                          "RefreshView", "LockGUI", "UnlockGUI", "Disconnect"}));
    EXPECT_EQ(marshal->CallNames(),
              (Texts{"ShowObject", "StartMenu", "StopEditItem", "OnLockDataSet", "OnUnlockDataSet", "ShowUserMessage",
                     "NotifyConnectionStatusChange", "GUILanguageIdentifier", "LockUpdate", "LockGUI", "UnlockGUI",
                     "GUIDisconnect"}));
}

// Locks are counted: the sinks hear LockGUI only when the count goes from 0 to 1, and UnlockGUI
// only when it returns to 0.
TEST_F(ComGUITest, NestedLocksTellTheSinksAtTheFirstLockAndTheLastRelease)
{
    AdviseDirect("direct");
    AdviseMarshal("marshal");
    auto first = Core().LockGUI();
    auto second = Core().LockGUI();
    EXPECT_TRUE(Core().IsLocked());
    // The token taken first is released first; the second token still holds one count, so nothing
    // is sent to the sinks yet.
    first.reset();
    EXPECT_TRUE(Core().IsLocked());
    EXPECT_EQ(m_journal.CallNames(), (Texts{"marshal.LockGUI", "direct.LockGUI"}));
    second.reset();
    EXPECT_FALSE(Core().IsLocked());
    EXPECT_EQ(m_journal.CallNames(),
              (Texts{"marshal.LockGUI", "direct.LockGUI", "marshal.UnlockGUI", "direct.UnlockGUI"}));
}

TEST_F(ComGUITest, ALockObjectHoldsTheLockUntilItsLastReference)
{
    AdviseDirect("direct");
    AdviseMarshal("marshal");
    // With no place to return the object, nothing is created and the lock count stays at 0.
    EXPECT_EQ(m_gui->GetLockObject(nullptr), E_POINTER);
    EXPECT_FALSE(Core().IsLocked()) << "no lock without a place for the object";
    plat::CComPtr<IUnknown> lock;
    // Taking the lock object locks the GUI. The token taken next only raises the count, so the
    // sinks hear LockGUI once in all.
    ASSERT_EQ(m_gui->GetLockObject(lock.Out()), S_OK);
    const auto token = Core().LockGUI();
    VARIANT_BOOL locked = VARIANT_FALSE;
    EXPECT_EQ(m_gui->IsLocked(&locked), S_OK);
    EXPECT_EQ(locked, VARIANT_TRUE);
    EXPECT_TRUE(lock.As<IKVXLockObj>());
    EXPECT_TRUE(lock.As<IDispatch>());
    // The lock object is a separate COM object: it answers IKVXLockObj and IDispatch, but not the
    // dispatcher's own GUI interface.
    EXPECT_FALSE(lock.As<IDDGUI>());
    lock.Reset();
    // Releasing the lock object drops only its own count, so no UnlockGUI reaches the sinks.
    EXPECT_TRUE(Core().IsLocked()) << "the token still holds one";
    EXPECT_EQ(m_journal.CallNames(), (Texts{"marshal.LockGUI", "direct.LockGUI"}));
}

// Locks can be taken only through the native LockGUI or a lock object. The automation and marshal
// faces refuse LockGUI and UnlockGUI with E_ACCESSDENIED, change nothing and call no sink.
TEST_F(ComGUITest, LockingThroughTheDispatchersOwnGUIFacesIsRefused)
{
    AdviseDirect("direct");
    IDDGUI& automation = Automation();
    IDDGUIMarshal& marshal = Marshal();
    EXPECT_EQ(automation.LockGUI(), E_ACCESSDENIED);
    EXPECT_EQ(automation.UnlockGUI(), E_ACCESSDENIED);
    EXPECT_EQ(marshal.LockGUI(), E_ACCESSDENIED);
    EXPECT_EQ(marshal.UnlockGUI(), E_ACCESSDENIED);
    EXPECT_FALSE(Core().IsLocked());
    EXPECT_EQ(m_journal.CallNames(), Texts{});
}

// The lock object holds no reference to the dispatcher: released after it,
// it does nothing.
TEST_F(ComGUITest, ALockReleasedAfterItsDispatcherDoesNothing)
{
    // The dispatcher is released before the lock object and the token that both came from it.
    // Releasing them afterwards must not touch the freed dispatcher.
    plat::CComPtr<IUnknown> lock;
    ASSERT_EQ(m_gui->GetLockObject(lock.Out()), S_OK);
    auto token = Core().LockGUI();
    m_gui.Reset();
    lock.Reset();
    token.reset();
    SUCCEED() << "no freed memory touched (the sanitizers watch)";
}

// The marshal sink is called first and the direct sink second, so the direct sink's answer wins. A
// sink that writes no answer leaves the earlier sink's answer standing.
TEST_F(ComGUITest, UserMessagesGoToEverySinkAndAnswerWithTheLastAnswer)
{
    MarshalSink marshal = AdviseMarshal("marshal");
    DirectSink direct = AdviseDirect("direct");
    marshal->Queue("ShowUserMessage", i_BI_RETRY);
    direct->Queue("ShowUserMessage", i_BI_CONTINUE);
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIInput, "Title", "Prompt", m_variable, "Help", 5), i_BI_CONTINUE);
    // The marshal sink received the variable's frame as its only buffer.
    EXPECT_EQ(marshal->Buffers(), Texts{FrameOf(*m_variable)});

    direct->Queue("ShowUserMessage writes", false);
    marshal->Queue("ShowUserMessage", i_BI_RETRY);
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIInput, "Title", "Prompt", m_variable, "Help", 5), i_BI_RETRY)
        << "a sink that does not answer leaves the answer before it";

    direct->Queue("ShowUserMessage writes", false);
    marshal->Queue("ShowUserMessage writes", false);
    // When no sink writes an answer, the result falls back to abort.
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIInput, "Title", "Prompt", m_variable, "Help", 5), i_BI_ABORT)
        << "nobody answered";

    Core().ShowUserMessage(i_ddmIInformation, "Title", "Prompt", nullptr, "Help", 5);
    // With no variable, the marshal sink gets an empty buffer, recorded as a size of 0, and the
    // direct sink gets a null wrapper.
    EXPECT_EQ(marshal->Last("ShowUserMessage")->Text(), "ShowUserMessage(64, Title, Prompt, 0, Help, 5)")
        << "no variable: an empty buffer";
    EXPECT_EQ(direct->Last("ShowUserMessage")->objects, std::vector<void*>{nullptr}) << "no variable: no wrapper";
}

// A message-control sink answers user messages in place of the regular direct sinks. It is only
// asked while at least one direct sink is advised.
TEST_F(ComGUITest, TheMessageControlSinkTakesOverUserMessages)
{
    MarshalSink marshal = AdviseMarshal("marshal");
    DirectSink control = plat::CreateComObject<CRecordingGUISink>("control", &m_journal);
    control->AnswerAlways("ShowUserMessage", i_BI_SUCCESS);
    ASSERT_EQ(m_gui->put_MessageControl(control.Get()), S_OK);
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIQuestion, "T", "P", m_variable, "", -1), i_BI_ABORT)
        << "without a direct sink the message-control sink is not asked";
    DirectSink direct = AdviseDirect("direct");
    AdviseDirect("direct2");
    // With two direct sinks advised, only the control sink is called, and its answer is returned.
    EXPECT_EQ(Core().ShowUserMessage(i_ddmIQuestion, "T", "P", m_variable, "", -1), i_BI_SUCCESS);
    EXPECT_EQ(m_journal.CallNames(), Texts{"control.ShowUserMessage"});
    ASSERT_EQ(m_gui->put_MessageControl(nullptr), S_OK);
    // Clearing the message control releases the dispatcher's reference to it.
    EXPECT_EQ(control->RefCount(), 1);
}

// Sinks are asked in this order: direct, then marshal, then the message-control sink. The first
// refusal stops the query. A sink that fails without writing an answer counts as a refusal, while
// one that throws is skipped.
TEST_F(ComGUITest, QueryGUIDisconnectAsksUntilTheFirstRefusal)
{
    const struct {
        const char* label;
        std::function<void(CRecordingGUISink&, CRecordingGUIMarshalSink&, CRecordingGUISink&)> script;
        bool expected;
        Texts journal;
    } cases[] = {
        {"everybody agrees", [](auto&, auto&, auto&) {}, true,
         {"direct.QueryDisconnect", "marshal.QueryGUIDisconnect", "control.QueryDisconnect"}},
        {"a direct sink refuses", [](auto& d, auto&, auto&) { d.Queue("QueryDisconnect", false); }, false,
         {"direct.QueryDisconnect"}},
        {"a marshal sink refuses", [](auto&, auto& m, auto&) { m.Queue("QueryGUIDisconnect", false); }, false,
         {"direct.QueryDisconnect", "marshal.QueryGUIDisconnect"}},
        {"the message-control sink refuses", [](auto&, auto&, auto& c) { c.Queue("QueryDisconnect", false); }, false,
         {"direct.QueryDisconnect", "marshal.QueryGUIDisconnect", "control.QueryDisconnect"}},
        {"the first sink fails without answering",
         [](auto& d, auto&, auto&) {
             d.Queue("QueryDisconnect writes", false);
             d.SetResult(E_FAIL);
         },
         false, {"direct.QueryDisconnect"}},
        {"a throwing sink is passed over",
         [](auto& d, auto&, auto&) {
             d.OnCall("QueryDisconnect", [](const SRecordedCall&) { throw std::runtime_error("gone"); });
         },
         true, {"direct.QueryDisconnect", "marshal.QueryGUIDisconnect", "control.QueryDisconnect"}},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh dispatcher. SetUp builds one, and the case releases it at the
        // end so that no sink from an earlier case is still advised.
        SetUp();
        DirectSink direct = AdviseDirect("direct");
        MarshalSink marshal = AdviseMarshal("marshal");
        DirectSink control = plat::CreateComObject<CRecordingGUISink>("control", &m_journal);
        m_gui->put_MessageControl(control.Get());
        // Advising does not record in the journal by itself, but clearing it here leaves only the
        // query's calls in the journal.
        m_journal.ClearCalls();
        c.script(*direct, *marshal, *control);
        EXPECT_EQ(Core().QueryGUIDisconnect(), c.expected) << c.label;
        EXPECT_EQ(m_journal.CallNames(), c.journal) << c.label;
        m_gui.Reset();
    }
}

TEST_F(ComGUITest, DisconnectTellsEverySinkThenLetsTheMessageControlAndTheContextGo)
{
    DirectSink direct = AdviseDirect("direct");
    AdviseMarshal("marshal");
    DirectSink control = plat::CreateComObject<CRecordingGUISink>("control", &m_journal);
    m_gui->put_MessageControl(control.Get());
    // A bare shell object stands in as the context, so its reference count can be watched.
    const plat::CComPtr<dtm::CObjectShell<IDDContext>> context = plat::CreateComObject<dtm::CObjectShell<IDDContext>>();
    ASSERT_EQ(Automation().Initialize(context.Get()), S_OK);
    // Initialize takes its own counted reference to the context, on top of the test's.
    EXPECT_EQ(context->RefCount(), 2) << "a counted reference";
    direct->AnswerAlways("Disconnect", false);
    // The direct sink both refuses and throws; the expected result shows disconnect goes on
    // regardless.
    direct->OnCall("Disconnect", [](const SRecordedCall&) { throw std::runtime_error("gone"); });

    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(Automation().Disconnect(&result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE) << "whatever the sinks answer";
    EXPECT_EQ(m_journal.CallNames(), (Texts{"direct.Disconnect", "marshal.GUIDisconnect", "control.Disconnect"}));
    // After disconnect, the dispatcher's references to the context and the message control are
    // both gone.
    EXPECT_EQ(context->RefCount(), 1);
    EXPECT_EQ(control->RefCount(), 1);

    m_journal.ClearCalls();
    Core().RefreshView();
    // Disconnect does not unadvise the sinks; a later event still reaches them.
    EXPECT_EQ(m_journal.CallNames(), Texts{"direct.RefreshView"}) << "the sinks stay registered";
}

// The automation face rejects a missing object or a wrapper of the wrong class with E_FAIL, and a
// null required pointer with E_POINTER, in every case before any sink is called.
TEST_F(ComGUITest, TheAutomationFaceUnwrapsItsObjectsAndRefusesMissingOnes)
{
    DirectSink direct = AdviseDirect("direct");
    MarshalSink marshal = AdviseMarshal("marshal");
    const auto menu = plat::CComPtr<ICDDMenu>::Adopt(WrapCDDMenu(m_menu, &m_registry, nullptr));
    const auto definition =
        plat::CComPtr<ICDDDefinition>::Adopt(WrapCDDDefinition(m_variable->getDefinition(), &m_registry, nullptr));
    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    const plat::CBstr title(u"Title");

    EXPECT_EQ(Automation().ShowObject(i_ddmaTOnline, nullptr), E_FAIL);
    EXPECT_EQ(Automation().StartMenu(i_ddmaTOnline, nullptr), E_FAIL);
    // A menu wrapper is passed where a record is expected, to show that the unwrap checks the
    // class.
    EXPECT_EQ(Automation().StartRecord(i_ddmaTOnline, reinterpret_cast<ICDDRecord*>(menu.Get())), E_FAIL)
        << "a wrapper of another class";
    EXPECT_EQ(Automation().StopEditItem(nullptr, 1, definition.Get()), E_POINTER);
    EXPECT_EQ(Automation().StopEditItem(definition.Get(), 1, nullptr), E_POINTER);
    EXPECT_EQ(Automation().ShowUserMessage(i_ddmIInput, title.Get(), nullptr, nullptr, nullptr, 0, nullptr), E_POINTER);
    EXPECT_EQ(m_journal.CallNames(), Texts{}) << "no sink called";

    EXPECT_EQ(Automation().StartMenu(i_ddmaTOffline, menu.Get()), S_OK);
    EXPECT_EQ(marshal->Buffers().back(), FrameOf(*m_menu));
    // No answer was queued on either sink, and the answer written back is success.
    EXPECT_EQ(Automation().ShowUserMessage(i_ddmIInput, title.Get(), nullptr, nullptr, nullptr, 0, &answer), S_OK);
    EXPECT_EQ(answer, i_BI_SUCCESS);
    EXPECT_EQ(direct->Last("ShowUserMessage")->Text(), "ShowUserMessage(80, Title, , null, , 0)")
        << "no variable passes on as none, null texts as empty ones";

    // A null transaction is replaced by a default-constructed definition. The marshal sink gets
    // its frame, and the direct sink still gets a non-null wrapper.
    EXPECT_EQ(Automation().CommunicationSignal(i_kvxSStarted, nullptr), S_OK);
    EXPECT_EQ(marshal->Buffers().back(), FrameOf(CDDTransactionDef())) << "an empty transaction definition";
    EXPECT_NE(direct->Last("CommunicationSignal")->objects[0], nullptr);
}

// Events that come serialised from another thread's proxy are rebuilt and
// raised to every sink, the sending thread's marshal sink included; the
// caller's buffers stay the caller's.
TEST_F(ComGUITest, TheMarshalFaceRebuildsObjectsAndRaisesThemToEverySink)
{
    DirectSink direct = AdviseDirect("direct");
    MarshalSink marshal = AdviseMarshal("marshal");
    std::string rebuilt;
    direct->OnCall("StartMenu", [&](const SRecordedCall& call) {
        rebuilt = FrameOf(*Unwrap(static_cast<ICDDMenu*>(call.objects[0])));
    });
    // The caller serialises the menu itself, as another thread's proxy would, and keeps ownership
    // of the bytes.
    dtm::TypedBuffer<CDDMenu> menu(true);
    menu.Serialize(*m_menu);
    const long blocks = plat::LiveTaskMemoryBlocks();
    EXPECT_EQ(Marshal().StartMenu(i_ddmaTOffline, menu.nbytes, menu.bytes), S_OK);
    // The block count is unchanged, so the dispatcher neither freed the caller's buffer nor left a
    // buffer of its own alive.
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);
    EXPECT_EQ(marshal->Buffers(), Texts{FrameOf(*m_menu)});
    // The direct sink unwraps a menu rebuilt from the caller's bytes, and that menu serialises
    // back to the same frame.
    EXPECT_EQ(rebuilt, FrameOf(*m_menu));

    LONG nbytes = 0;
    BYTE* bytes = nullptr;
    dtm::ObjectToBuffer(m_variable, &nbytes, &bytes);
    EXPECT_EQ(Marshal().ShowObject(i_ddmaTOnline, nbytes, bytes), S_OK);
    // The marshal sink receives exactly the bytes that ObjectToBuffer produced for the variable,
    // without re-serialising them.
    EXPECT_EQ(marshal->Buffers().back(), std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(nbytes)));
    // The buffer from ObjectToBuffer belongs to the test, which frees it.
    CoTaskMemFree(bytes);

    m_journal.ClearCalls();
    // A buffer one byte shorter than its frame and a negative size are both refused, and neither
    // reaches a sink.
    EXPECT_EQ(Marshal().StartMenu(i_ddmaTOffline, menu.nbytes - 1, menu.bytes), E_FAIL) << "a short buffer";
    EXPECT_EQ(Marshal().StartRecord(i_ddmaTOffline, -5, menu.bytes), E_FAIL) << "a negative count";
    EXPECT_EQ(Marshal().StopEditItem(0, nullptr, 1, 0, nullptr), E_FAIL);
    EXPECT_EQ(m_journal.CallNames(), Texts{}) << "no sink called";

    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    // Without a place for the answer the call is refused; with one, empty texts and an empty
    // variable buffer are accepted.
    EXPECT_EQ(Marshal().ShowUserMessage(i_ddmIInput, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr), E_POINTER);
    EXPECT_EQ(Marshal().ShowUserMessage(i_ddmIInput, nullptr, nullptr, 0, nullptr, nullptr, 0, &answer), S_OK);
    EXPECT_EQ(answer, i_BI_SUCCESS);
    EXPECT_EQ(direct->Last("ShowUserMessage")->objects, std::vector<void*>{nullptr})
        << "an empty variable buffer is no variable";
}

// Sinks that do not print are skipped. The returned data is that of the last printing sink, and
// the result is the last one actually written, so the first sink's true stands.
TEST_F(ComGUITest, DocumentationComesFromTheDirectSinksThatPrint)
{
    DirectSink first = AdviseDirect("first");
    DirectSink silent = AdviseDirect("silent");
    DirectSink last = AdviseDirect("last");
    AdviseMarshal("marshal");
    silent->Printing(false);
    first->Queue("printData", std::string("first page"));
    first->Queue("GetDocumentation", true);
    last->Queue("printData", std::string("last page"));
    last->Queue("GetDocumentation writes", false);
    plat::CComPtr<IDDPrint> print = m_gui.As<IDDPrint>();
    ASSERT_TRUE(print);
    plat::CBstr data;
    VARIANT_BOOL result = VARIANT_FALSE;
    const plat::CBstr type(u"html");
    // The data and result out-pointers are both required.
    EXPECT_EQ(print->GetDocumentation(4, type.Get(), nullptr, &result), E_POINTER);
    EXPECT_EQ(print->GetDocumentation(4, type.Get(), data.Out(), nullptr), E_POINTER);
    EXPECT_EQ(print->GetDocumentation(4, type.Get(), data.Out(), &result), S_OK);
    EXPECT_EQ(result, VARIANT_TRUE) << "the first sink's answer stands";
    EXPECT_EQ(std::u16string(data.View()), u"last page");
    EXPECT_EQ(m_journal.CallNames(), (Texts{"first.GetDocumentation", "last.GetDocumentation"}));
}

// Each dual interface resolves names from its own table: GetDocumentation gets id 1 on the print
// face, and ShowObject gets id 4 on the GUI face.
TEST_F(ComGUITest, EachDualFaceAnswersLateBoundCallsFromItsOwnList)
{
    const plat::CComPtr<IDDPrint> print = m_gui.As<IDDPrint>();
    const plat::CComPtr<IDDGUI> gui = m_gui.As<IDDGUI>();
    ASSERT_TRUE(print && gui);
    EXPECT_TRUE(m_gui.As<IDDGUIManage>() && m_gui.As<IDDGUIMarshal>());
    std::u16string name = u"GetDocumentation";
    // The names array points into the string's buffer, so each GetIDsOfNames call looks up the
    // string's current contents.
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(print->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);
    name = u"ShowObject";
    EXPECT_EQ(gui->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 4);
}

// Loads the exported factory function by name through the library loader.
TEST(ComGUIExport, TheCoreModuleHandsOutDispatchersByThePlainName)
{
    const LONG locks = dtm::ModuleLockCount();
    CDeviceLibraryLoader loader;
    using GetComGUIFunction = ICoreGUI* (*)();
    const auto factory = loader.GetFunction<GetComGUIFunction>("Tessary.DLL::GetComGUI");
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<ICoreGUI> gui(factory());
    // The factory returns a plain ICoreGUI pointer; the cast checks that it is really a ComGUI
    // dispatcher.
    ASSERT_NE(dynamic_cast<ComGUI*>(gui.get()), nullptr);
    EXPECT_TRUE(gui->QueryGUIDisconnect());
    gui.reset();
    // Destroying the dispatcher gives back every module lock it took.
    EXPECT_EQ(dtm::ModuleLockCount(), locks);
}

} // namespace
