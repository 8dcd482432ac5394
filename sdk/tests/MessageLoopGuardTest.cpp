// The message-loop guard with the outside component registered: the
// observer manager and the description processing queue make the
// message-loop object themselves, and while a handler pumps a nested pass
// of the thread's loop (a method's dialog, a communication wait) no device
// read starts and no request runs; both go on once it has returned.
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/DDProcessingDoubles.h"
#include "sdk/tests/ObserverManagerFixture.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr LONG kVariable = 5;
constexpr LONG kDisplay = 10;

// Runs `handler` as the thread's main loop runs posted work (no nested
// pass counted); the handler itself may pump nested passes.
void RunAsMainLoopWork(const std::function<void()>& handler)
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    loop.Post(handler);
    loop.RunPending();
}

// One nested pass, as a wait inside a handler pumps.
void PumpNested()
{
    plat::CEventLoop::Current().PumpOnce();
}

class MessageLoopGuardTest : public CObserverManagerFixture {
protected:
    MessageLoopGuardTest() { m_withTarget = true; }

    void SetUp() override
    {
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        CObserverManagerFixture::SetUp();
    }
    void TearDown() override
    {
        if (m_processing) {
            m_processing->DestroyTarget();
            m_processing.Reset();
        }
        m_sdkManager.Reset();
        CObserverManagerFixture::TearDown();
        CoFreeUnusedLibraries();
    }

    // Registered before the fixture's objects are made.
    CTestRegistry m_registry;
    plat::CComPtr<CSDKManager> m_sdkManager;
    plat::CComPtr<CSDKDDProcessing> m_processing;
};

TEST_F(MessageLoopGuardTest, TheGuardIsBusyOnlyInsideANestedPass)
{
    const CMessageLoopGuard guard;
    ASSERT_TRUE(guard.HasMessageLoop()) << "made by its ProgID";
    EXPECT_FALSE(guard.IsBusy()) << "the test's own call";
    bool busyInHandler = true;
    bool busyInNestedPass = false;
    RunAsMainLoopWork([&] {
        busyInHandler = guard.IsBusy();
        plat::CEventLoop::Current().Post([&] { busyInNestedPass = guard.IsBusy(); });
        PumpNested();
    });
    EXPECT_FALSE(busyInHandler) << "work of the thread's main loop";
    EXPECT_TRUE(busyInNestedPass) << "work of a nested pass";

    CTestRegistry empty;
    const CMessageLoopGuard without;
    EXPECT_FALSE(without.HasMessageLoop()) << "not registered";
    RunAsMainLoopWork([&] {
        plat::CEventLoop::Current().Post([&] { busyInNestedPass = without.IsBusy(); });
        PumpNested();
    });
    EXPECT_FALSE(busyInNestedPass) << "without the object the loop never counts as busy";
}

TEST_F(MessageLoopGuardTest, NoDeviceReadStartsWhileANestedPassRuns)
{
    ASSERT_TRUE(m_manager->MessageLoop().HasMessageLoop()) << "the observer manager made the object";
    m_manager->NotifyConnectionStatusChange(VARIANT_TRUE);
    Observe(kVariable, 0);
    Observe(kVariable + 1, 0);
    StartCycle();
    const auto reads = [this] { return m_context->model->calls.Count("AsyncReadVariable"); };

    std::size_t readsInNestedPass = 99;
    RunAsMainLoopWork([&] {
        m_manager->WakeCycle();
        PumpNested();
        readsInNestedPass = reads();
    });
    EXPECT_EQ(readsInNestedPass, 0u) << "the wake message's batch ran nested: no read";
    EXPECT_TRUE(m_manager->IsReadSlotFree()) << "nothing pending";

    m_clock.Advance(CKVXObserverManager::kCyclePeriodMs);
    EXPECT_EQ(reads(), 1u) << "the next tick of the main loop starts the read";
}

TEST_F(MessageLoopGuardTest, NoRequestRunsWhileANestedPassRuns)
{
    const auto context = plat::CreateComObject<sdktest::CDDProcessingContext>();
    m_sdkManager = plat::CreateComObject<CSDKManager>();
    m_processing = CreateSDKDDProcessing();
    ASSERT_TRUE(m_processing->MessageLoop().HasMessageLoop()) << "the queue made the object";
    m_processing->Initialize(context.Get());
    m_processing->CreateTarget();
    m_processing->SetManager(m_sdkManager.Get());
    const auto runs = [&] { return context->model->calls.Calls().size(); };

    std::size_t runsInNestedPass = 99;
    RunAsMainLoopWork([&] {
        m_processing->StartEditDisplay(CreateSDKDDObjectID(1, kDisplay).Get(), nullptr);
        PumpNested();
        runsInNestedPass = runs();
    });
    EXPECT_EQ(runsInNestedPass, 0u) << "the queue's message came in a nested pass: held";
    EXPECT_EQ(m_processing->QueueLength(), 1u) << "still queued";

    m_clock.Advance(CSDKDDProcessing::kCyclePeriodMs);
    EXPECT_EQ(context->model->calls.CallTexts(), std::vector<std::string>{"StartEditDisplay(1, 10)"})
        << "the timer's tick in the main loop runs it";
}

} // namespace
