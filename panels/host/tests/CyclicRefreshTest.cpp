// The container's cyclic refresh over a scripted context, its two timers
// made by the asynchronizer component and driven by the thread's main loop
// on virtual time: the order of the reads, the end of each read, the
// watchdog, and what the offline device, a locked GUI, a message dispatch
// and a pending release do to it. Every case runs twice: the store read
// through copies of its objects, and in place as the core's store of this
// process answers; the choice must not tell them apart.
#include "panels/host/CyclicRefresh.h"

#include "host/documents/WrapperRead.h"
#include "panels/host/tests/RefreshTestContext.h"
#include "panels/host/tests/SampleContext.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerClient.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Reads = std::vector<std::string>;

// The container as the refresh sees it: its pages show `shown`; its own
// finished signal goes straight back to the refresh.
class CTestHost final : public ICyclicRefreshHost {
public:
    // Every answer comes from a public field, so each test sets the container's state by
    // assignment.
    explicit CTestHost(CRefreshTestContext& context) : m_context(context) {}

    // Unbound, the refresh gets no context and the context is reported not ready, which stops
    // collection, reads and life signals.
    IDDContext* RefreshContext() override { return bound ? &m_context : nullptr; }
    bool IsContextReady() const override { return bound; }
    bool IsGUILocked() override { return locked; }
    i_enumBottomBarStyle RefreshBarStyle() override { return style; }
    // Recorded as the colour and whether the indicator advances, e.g. "2 on" when a read starts
    // and "1 in place" on each tick while offline.
    void LifeSignal(std::int32_t color, bool dontAdvance) override
    {
        lifeSignals.push_back(std::to_string(color) + (dontAdvance ? " in place" : " on"));
    }
    void ShowOnlineState() override { ++onlineStateShown; }
    // Counts collections and fills the set with the definitions of the shown names; a failed
    // insert throws.
    void CollectRefreshData(ICDDDefinitionSet& definitions) override
    {
        ++collections;
        for (const std::string& name : shown)
            plat::ThrowIfFailed(definitions.Insert(m_context.Definition(name).Get()));
    }
    // Calls straight back into the refresh, so the watchdog's finished signal is handled within
    // the same tick; refresh must be set before any timer runs.
    void SignalReadFinished() override
    {
        ++finishedSignals;
        refresh->OnReadFinished();
    }
    bool IsReleasePending() override { return releasePending; }
    // Only counted, to see how often a pending release makes the refresh ask again.
    void PrepareToReleaseAgain() override { ++releaseCalls; }

    CCyclicRefresh* refresh = nullptr;
    bool bound = true;
    bool locked = false;
    bool releasePending = false;
    i_enumBottomBarStyle style = i_bbsSmall;
    std::vector<std::string> shown;
    std::vector<std::string> lifeSignals;
    int onlineStateShown = 0;
    int collections = 0;
    int finishedSignals = 0;
    int releaseCalls = 0;

private:
    CRefreshTestContext& m_context;
};

// A true parameter makes the context answer read states in place, false through copies of its
// objects; every test runs under both.
class CyclicRefreshTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Chosen before Start, so the refresh sees the same store from its first tick.
        m_context->AnswerReadStatesInPlace(GetParam());
        std::string error;
        // The asynchronizer module provides both timers; its error text is printed if registration
        // fails.
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        m_host.refresh = &m_refresh;
        m_refresh.Start(*m_context);
    }
    // Both timers are released before Stop, so no tick arrives for a stopped refresh.
    void TearDown() override
    {
        m_asynchronizer.Release();
        m_trigger.Release();
        m_refresh.Stop();
    }

    // The two timers as the container starts them: the asynchronizer first.
    void StartTimers()
    {
        ASSERT_EQ(m_asynchronizer.Create(nullptr, [this] { plat::TryStep([&] { m_refresh.OnAsynchronizerTick(); }); }),
                  S_OK);
        ASSERT_EQ(m_trigger.Create(nullptr, [this] { plat::TryStep([&] { m_refresh.OnTriggerTick(); }); }), S_OK);
        // As the tests' numbers trace them, the asynchronizer runs every 500 ms and the trigger
        // every 2000 ms: three trigger intervals hold twelve asynchronizer ticks.
        ASSERT_EQ(m_asynchronizer->StartTimer(CCyclicRefresh::kAsynchronizerIntervalMs), S_OK);
        ASSERT_EQ(m_trigger->StartTimer(CCyclicRefresh::kTriggerIntervalMs), S_OK);
    }
    void Show(std::vector<std::string> names) { m_host.shown = std::move(names); }
    // Past the second trigger tick and the asynchronizer tick after it.
    void RunToFirstRead() { m_clock.Advance(2 * CCyclicRefresh::kTriggerIntervalMs + 500); }
    // Each count is one asynchronizer tick of 500 ms.
    void Ticks(int count) { m_clock.Advance(static_cast<std::uint64_t>(count) * 500); }
    // The device's answer to the outstanding read: the value, shown, then the end.
    void Deliver(const std::string& name)
    {
        // The value is stamped with the current virtual time before OnReadFinished, because the
        // finished signal only ends a read whose value has come.
        m_context->SetAvailable(name, true, static_cast<std::uint32_t>(m_clock.NowMs()));
        m_refresh.OnObjectShown(*m_context->Object(name));
        m_refresh.OnReadFinished();
    }
    // True while the definition is still in the refresh set, that is, not yet read or not yet
    // delivered.
    bool Waiting(const std::string& name)
    {
        VARIANT_BOOL found = VARIANT_FALSE;
        EXPECT_EQ(m_refresh.RefreshSet()->IsInSet(m_context->Definition(name).Get(), &found), S_OK);
        return found != VARIANT_FALSE;
    }

    // Virtual time starting at 1000 ms drives the main loop's timers, so nothing waits in real
    // time.
    CTestClock<plat::CLoopVirtualClock> m_clock{1000};
    // Declared in the order they depend on each other: the context, the host holding a reference
    // to it, then the refresh holding the host.
    plat::CComPtr<CRefreshTestContext> m_context = plat::CreateComObject<CRefreshTestContext>();
    CTestHost m_host{*m_context};
    CCyclicRefresh m_refresh{m_host};
    plat::CAsynchronizerClient m_asynchronizer;
    plat::CAsynchronizerClient m_trigger;
};

TEST_P(CyclicRefreshTest, TheOldestValueIsReadFirstOneReadPerFinishedSignal)
{
    // Last set times of 30, 10 and 20 make B the oldest, then C, then A.
    m_context->AddVariable("A", 30);
    m_context->AddVariable("B", 10);
    m_context->AddVariable("C", 20);
    Show({"A", "B", "C"});
    StartTimers();

    // At 4000 ms the second trigger tick has passed but no asynchronizer tick after it; the tick
    // 500 ms later starts the first read.
    m_clock.Advance(2 * CCyclicRefresh::kTriggerIntervalMs);
    EXPECT_EQ(m_context->Reads(), Reads{}) << "nothing before the tick after the second trigger tick";
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), Reads{"B"}) << "the first read";
    // Starting the read arms the watchdog with its full count and marks B unavailable until the
    // device answers.
    EXPECT_EQ(m_refresh.ReadWatchdog(), CCyclicRefresh::kReadWatchdogTicks) << "watchdog";
    EXPECT_FALSE(m_context->IsAvailable("B")) << "marked not available while read";
    Ticks(3);
    EXPECT_EQ(m_context->Reads(), Reads{"B"}) << "the next read waits for the finished signal";

    // Delivering B takes it out of the set, and the next asynchronizer tick starts the next
    // oldest.
    Deliver("B");
    EXPECT_FALSE(Waiting("B")) << "a value that came leaves the set";
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), (Reads{"B", "C"})) << "then the next oldest";
    Deliver("C");
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), (Reads{"B", "C", "A"})) << "then the last";
    Deliver("A");
    // An emptied set does not free the reader: the next cycle waits for the watchdog's finished
    // signal, so two more ticks read nothing.
    EXPECT_FALSE(m_refresh.HasWaitingDefinitions()) << "the cycle is over";
    EXPECT_FALSE(m_refresh.ReadIdle()) << "the next cycle starts with the watchdog's finished signal";
    Ticks(2);
    EXPECT_EQ(m_context->Reads().size(), 3u) << "each read once";
}

TEST_P(CyclicRefreshTest, TheChoiceKeepsSetOrderOnEqualTimesAndDropsWhatIsCurrent)
{
    struct SCase {
        const char* name;
        std::vector<std::pair<std::string, std::uint32_t>> variables;
        std::vector<std::string> availableMeanwhile;
        std::string chosen;
        std::vector<std::string> left;
    } cases[] = {
        {"equal times: the lower ID, earlier in the set", {{"E7", 5}, {"E3", 5}}, {}, "E3", {"E3", "E7"}},
        {"a value that came by another road is dropped unread", {{"A", 30}, {"B", 10}, {"C", 20}}, {"B"}, "C",
         {"A", "C"}},
        {"nothing waiting", {{"A", 30}}, {"A"}, "", {}},
    };
    // Each case builds its own context and refresh and fills the set directly, then calls
    // ChooseNextRead without any timers.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        const plat::CComPtr<CRefreshTestContext> context = plat::CreateComObject<CRefreshTestContext>();
        CTestHost host{*context};
        CCyclicRefresh refresh{host};
        refresh.Start(*context);
        for (const auto& [name, time] : test.variables) {
            // Only E7 and E3 get distinct IDs, 7 and 3. With equal times of 5 the lower ID, E3, is
            // chosen, and both stay in the set because choosing does not remove.
            const std::int32_t id = name == "E7" ? 7 : name == "E3" ? 3 : 0;
            context->AddVariable(name, time, false, id);
            ASSERT_EQ(refresh.RefreshSet()->Insert(context->Definition(name).Get()), S_OK);
        }
        // A value stamped available at 99 after insertion counts as current: it leaves the set
        // unread, and the oldest of the rest is chosen.
        for (const std::string& name : test.availableMeanwhile)
            context->SetAvailable(name, true, 99);
        const plat::CComPtr<ICDDDefinition> chosen = refresh.ChooseNextRead();
        plat::CBstr name;
        // With nothing chosen the name stays empty and is compared against the case's empty
        // expectation.
        if (chosen) {
            ASSERT_EQ(chosen->get_Name(name.Out()), S_OK);
        }
        EXPECT_EQ(plat::Utf16ToUtf8(name.View()), test.chosen) << "chosen";
        std::vector<std::string> left;
        for (const auto& [variable, time] : test.variables) {
            VARIANT_BOOL found = VARIANT_FALSE;
            ASSERT_EQ(refresh.RefreshSet()->IsInSet(context->Definition(variable).Get(), &found), S_OK);
            if (found)
                left.push_back(variable);
        }
        // Sorted, because only membership is compared here, not set order.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, test.left) << "still waiting";
    }
}

TEST_P(CyclicRefreshTest, ArraysAreChosenByTheirOwnStateAndReadAsArrays)
{
    // X, last set at 5, is older than V at 10. Y is added already current and leaves the set
    // unread. An array is read as a whole, recorded as "ARRAY X".
    m_context->AddVariable("V", 10);
    m_context->AddArray("X", 5);
    m_context->AddArray("Y", 1, true);
    Show({"V", "X", "Y"});
    StartTimers();
    RunToFirstRead();
    EXPECT_EQ(m_context->Reads(), Reads{"ARRAY X"}) << "the older array first";
    EXPECT_FALSE(Waiting("Y")) << "a current array leaves the set";
    Deliver("X");
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), (Reads{"ARRAY X", "V"})) << "then the variable";
}

TEST_P(CyclicRefreshTest, ARefusedReadLeavesTheCycleAndTheNextStartsOnTheNextTick)
{
    m_context->AddVariable("A", 30);
    m_context->AddVariable("B", 10);
    // B's read is answered with i_BI_ERROR, so B is dropped from this cycle, nothing stays
    // outstanding and the reader is idle; the next tick reads A.
    m_context->AnswerRead("B", i_BI_ERROR);
    Show({"A", "B"});
    StartTimers();
    RunToFirstRead();
    EXPECT_EQ(m_context->Reads(), Reads{"B"}) << "tried";
    EXPECT_FALSE(Waiting("B")) << "not retried in this cycle";
    EXPECT_EQ(m_refresh.PendingRead(), nullptr) << "nothing outstanding";
    EXPECT_TRUE(m_refresh.ReadIdle()) << "idle";
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), (Reads{"B", "A"})) << "the next one";
}

TEST_P(CyclicRefreshTest, AReadWithoutItsEndIsGivenUpAfterTwentyTriggerTicks)
{
    m_context->AddVariable("A", 30);
    m_context->AddVariable("B", 10);
    Show({"A", "B"});
    StartTimers();
    RunToFirstRead();
    ASSERT_EQ(m_context->Reads(), Reads{"B"});
    const int signalsBefore = m_host.finishedSignals;

    // The trigger ticks of the next 40 s count the watchdog down to 0.
    m_clock.Advance(CCyclicRefresh::kReadWatchdogTicks * CCyclicRefresh::kTriggerIntervalMs - 500);
    // The read started at 4500 ms; 20 × 2000 − 500 = 39500 ms later the watchdog is at 0 but still
    // waiting. The next trigger tick sends its finished signal, and B, never delivered, is still
    // the oldest and is read again.
    EXPECT_EQ(m_refresh.ReadWatchdog(), 0) << "run out";
    EXPECT_EQ(m_context->Reads(), Reads{"B"}) << "still waiting";
    m_clock.Advance(CCyclicRefresh::kTriggerIntervalMs);
    EXPECT_EQ(m_host.finishedSignals, signalsBefore + 1) << "the watchdog's finished signal";
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), (Reads{"B", "B"})) << "the oldest, given up, is read again";
}

TEST_P(CyclicRefreshTest, OfflineNothingIsCollectedOrReadAndTheSmallIndicatorStays)
{
    m_context->AddVariable("A", 30);
    Show({"A"});
    // Offline the set stays empty. Each of the 12 asynchronizer ticks in 6000 ms holds the small
    // bar's first column in place, and the big bar gets no signal at all.
    m_context->SetOnline(false);
    StartTimers();
    m_clock.Advance(3 * CCyclicRefresh::kTriggerIntervalMs);
    EXPECT_EQ(m_host.collections, 0) << "no collection";
    EXPECT_EQ(m_context->Reads(), Reads{}) << "no read";
    EXPECT_FALSE(m_refresh.HasWaitingDefinitions()) << "an empty set";
    EXPECT_EQ(m_host.lifeSignals, std::vector<std::string>(12, "1 in place")) << "every tick: first column in place";

    m_host.style = i_bbsBig;
    m_host.lifeSignals.clear();
    Ticks(4);
    EXPECT_EQ(m_host.lifeSignals, std::vector<std::string>{}) << "the big bar has no such indicator";
}

TEST_P(CyclicRefreshTest, ReadsStartWithTheLifeSignalOfTheBar)
{
    struct SCase {
        i_enumBottomBarStyle style;
        long started;
    } cases[] = {{i_bbsSmall, 1}, {i_bbsBig, 1}, {i_bbsNone, 0}};
    for (const SCase& test : cases) {
        // Each style gets its own variable and a restarted refresh. The small and big bars get one
        // "2 on" signal when reading starts, none gets no signal, and the online state is shown
        // once in every case.
        SCOPED_TRACE(test.style);
        m_host.style = test.style;
        m_context->AddVariable("A" + std::to_string(test.style), 30);
        Show({"A" + std::to_string(test.style)});
        StartTimers();
        m_refresh.Start(*m_context);
        m_host.lifeSignals.clear();
        m_host.onlineStateShown = 0;
        RunToFirstRead();
        EXPECT_EQ(std::count(m_host.lifeSignals.begin(), m_host.lifeSignals.end(), "2 on"), test.started)
            << "one signal at the start";
        EXPECT_EQ(m_host.onlineStateShown, 1) << "the online state shown";
    }
}

TEST_P(CyclicRefreshTest, ALockedGuiShowsTheOnlineStateEveryTickAndReadsNothing)
{
    m_context->AddVariable("A", 30);
    Show({"A"});
    // A locked GUI shows the online state on each of the 12 asynchronizer ticks in 6000 ms and
    // never collects.
    m_host.locked = true;
    StartTimers();
    m_clock.Advance(3 * CCyclicRefresh::kTriggerIntervalMs);
    EXPECT_EQ(m_host.onlineStateShown, 12) << "every 500 ms";
    EXPECT_EQ(m_host.collections, 0) << "no collection";
    EXPECT_EQ(m_context->Reads(), Reads{}) << "no read";
}

TEST_P(CyclicRefreshTest, NoReadStartsInsideAMessageDispatch)
{
    m_context->AddVariable("A", 30);
    Show({"A"});
    StartTimers();
    m_clock.Advance(2 * CCyclicRefresh::kTriggerIntervalMs);
    ASSERT_TRUE(m_refresh.ReadIdle()) << "ready to read";

    // The clock is moved to the next tick and one message is pumped by hand. A tick delivered
    // inside that dispatch starts no read, while the next tick run by the loop itself does.
    m_clock.Set(m_clock.NowMs() + 500);
    plat::CEventLoop::Current().PumpOnce();
    EXPECT_EQ(m_context->Reads(), Reads{}) << "the tick inside a dispatch starts nothing";
    Ticks(1);
    EXPECT_EQ(m_context->Reads(), Reads{"A"}) << "the loop's own tick does";
}

TEST_P(CyclicRefreshTest, APendingReleaseTakesTheAsynchronizerTick)
{
    m_context->AddVariable("A", 30);
    Show({"A"});
    // With a release pending, every asynchronizer tick only asks for the release again; the 4500
    // ms hold 9 such ticks.
    m_host.releasePending = true;
    StartTimers();
    RunToFirstRead();
    EXPECT_EQ(m_host.releaseCalls, 9) << "every tick asks again";
    EXPECT_EQ(m_context->Reads(), Reads{}) << "and nothing else";
    EXPECT_EQ(m_host.lifeSignals, std::vector<std::string>{}) << "no life signal";
}

TEST_P(CyclicRefreshTest, UnboundNothingHappens)
{
    m_context->AddVariable("A", 30);
    Show({"A"});
    // Unbound, there is no context, so there is no collection, read or life signal.
    m_host.bound = false;
    StartTimers();
    m_clock.Advance(3 * CCyclicRefresh::kTriggerIntervalMs);
    EXPECT_EQ(m_host.collections, 0) << "no collection";
    EXPECT_EQ(m_context->Reads(), Reads{}) << "no read";
    EXPECT_EQ(m_host.lifeSignals, std::vector<std::string>{}) << "no life signal";
}

TEST_P(CyclicRefreshTest, TheFinishedSignalEndsOnlyAReadWhoseValueCame)
{
    m_context->AddVariable("A", 30);
    m_context->AddVariable("B", 10);
    Show({"A", "B"});
    StartTimers();
    RunToFirstRead();
    ASSERT_NE(m_refresh.PendingRead(), nullptr) << "B outstanding";

    // A finished signal while B is still not available is taken as the end of another transaction,
    // so B stays outstanding.
    m_refresh.OnReadFinished();
    EXPECT_NE(m_refresh.PendingRead(), nullptr) << "the end of another transaction";
    EXPECT_FALSE(m_refresh.ReadIdle()) << "still busy";

    // Once B is available the same signal ends the read, frees the reader and resets the watchdog
    // to 0.
    m_context->SetAvailable("B", true, 1);
    m_refresh.OnReadFinished();
    EXPECT_EQ(m_refresh.PendingRead(), nullptr) << "B came";
    EXPECT_TRUE(m_refresh.ReadIdle()) << "free";
    EXPECT_EQ(m_refresh.ReadWatchdog(), 0) << "watchdog reset";

    // Offline, a finished signal touches only the watchdog.
    m_context->SetOnline(false);
    m_refresh.OnReadFinished();
    EXPECT_EQ(m_refresh.ReadWatchdog(), 0) << "offline: only the watchdog";
}

// The core's online store of the sample device answers in place, for each
// definition of the set in set order, what the copies of its objects
// answer; a record and a menu have no read state and are left out.
TEST(CyclicRefreshStore, TheCoresStoreAnswersInPlaceWhatItsCopiesAnswer)
{
    // Virtual time, so each member's stamp falls 10 ms after the previous one and every time can
    // be told apart.
    CTestClock<plat::CLoopVirtualClock> clock{1000};
    const CSampleContext sample;
    const plat::CComPtr<IDDStatus> online = sample.Status(i_ddmaTOnline);
    plat::CComPtr<IDDStatusReadStates> inPlace;
    ASSERT_EQ(online->QueryInterface(IDDStatusReadStates::kIid, inPlace.OutVoid()), S_OK) << "the face";

    const plat::CComPtr<IKVXPBTypesFactory> factory = WrapperRead(sample.Get(), &IDDContext::get_TypesFactory);
    const plat::CComPtr<ICDDDefinitionSet> set = WrapperRead(factory.Get(), &IKVXPBTypesFactory::NewCDDDefinitionSet);
    struct SMember {
        const char16_t* name;
        bool setAvailable;
        bool clearAvailable;
    };
    // The members cover availability set, set then cleared, and never set; the menu has no read
    // state.
    const SMember members[] = {
        {u"CAL_POINT_HI", true, true}, {u"CAL_POINT_LO", true, false},  {u"CAL_MIN_SPAN", false, false},
        {u"AI_PV_SCALE", true, true},  {u"AI_OUT_SCALE", false, false}, {u"CALIBRATION_MENU", false, false},
    };
    for (const SMember& member : members) {
        const plat::CComPtr<ICDDDefinition> definition = sample.Definition(member.name);
        ASSERT_EQ(set->Insert(definition.Get()), S_OK) << "a member";
        clock.Advance(10);
        if (member.setAvailable) {
            ASSERT_EQ(online->SetVariableAvailable(definition.Get(), VARIANT_TRUE), S_OK) << "stamped";
        }
        if (member.clearAvailable) {
            ASSERT_EQ(online->SetVariableAvailable(definition.Get(), VARIANT_FALSE), S_OK) << "gone again";
        }
    }

    std::vector<SDefinitionReadState> expected;
    // The expected states come from copies read one by one in set order, skipping objects without
    // a read state; four remain.
    ForEachWrapperElement<ICDDDefinition>(set.Get(), [&](ICDDDefinition* definition) {
        plat::CComPtr<ICDDObject> object;
        ASSERT_EQ(online->ReadObject(definition, object.Out()), S_OK) << "a copy";
        if (const std::optional<SReadState> state = object ? ReadStateOf(*object) : std::nullopt)
            expected.push_back(
                {WrapperRead(definition, &ICDDDefinition::get_ID), state->available, state->lastSetTime});
    });
    ASSERT_EQ(expected.size(), 4U) << "the variables and the array";
    std::vector<SDefinitionReadState> states;
    // The in-place query must give the same IDs, availability and times in the same order as the
    // copies.
    ASSERT_EQ(inPlace->ReadStatesOf(set.Get(), &states), S_OK) << "read in place";
    ASSERT_EQ(states.size(), expected.size()) << "the same definitions";
    for (std::size_t index = 0; index < states.size(); ++index) {
        EXPECT_EQ(states[index].id, expected[index].id) << index << ": set order";
        EXPECT_EQ(states[index].available, expected[index].available) << index << ": Available";
        EXPECT_EQ(states[index].lastSetTime, expected[index].lastSetTime) << index << ": LastSetTime";
    }
    // A null set is refused with E_POINTER.
    EXPECT_EQ(inPlace->ReadStatesOf(nullptr, &states), E_POINTER) << "no set";
}

// Each run is named by its parameter: InPlace for true, ByCopies for false.
INSTANTIATE_TEST_SUITE_P(StoreReads, CyclicRefreshTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& read) {
                             return read.param ? "InPlace" : "ByCopies";
                         });

} // namespace
