// The module apartment: its worker started and stopped, modules made there
// by ProgID and reached through proxies, a module cut off, a worker that
// does not end in time; and the manager's modules of their own apartment,
// which call the manager back on its thread, time out without holding the
// manager up, and end with the manager.
#include "sdk/PRXAxApartment.h"

#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using joinery::CScriptableModule;
using Strings = std::vector<std::string>;

class ModuleApartmentTest : public CSDKModulesFixture {
protected:
    // The module that the apartment makes for `progId`, as ISDKModule.
    plat::CComPtr<ISDKModule> Create(CPRXAxApartment& apartment, const char16_t* progId)
    {
        // The result is checked as a non-fatal expectation so the helper still returns; if
        // creation fails, `object` stays null and an empty pointer comes back, which each caller
        // then tests itself.
        plat::CComPtr<IUnknown> object;
        EXPECT_EQ(apartment.CreateModule(plat::CBstr(progId).Get(), object.Out()), S_OK) << "CreateModule";
        plat::CComPtr<ISDKModule> module;
        // The QueryInterface result is ignored: an object that does not answer ISDKModule leaves
        // `module` null, the same as a failed creation.
        if (object)
            object->QueryInterface(ISDKModule::kIid, module.OutVoid());
        return module;
    }

    // Writes SDKConf.xml with one module "Own" (ProgID Test.ModuleA, initialisation "init",
    // ThreadModel 1); `launch` fills the launch attribute, and with "StartUp" InitializeManager
    // makes the module at once, as the later tests check.
    void ConfigureOwnApartmentModule(const char* launch)
    {
        m_data.Write("SDKConf.xml", std::string(R"(<SDKConfig><SDKModule id="Own" launch=")") + launch
                                        + R"("><ProgID value="Test.ModuleA"/><Initialization value="init"/>)"
                                          R"(<ThreadModel value="1"/></SDKModule></SDKConfig>)");
    }
};

// Each answer depends on whether a worker runs: refused before StartApartment, accepted between
// start and stop, refused again after the stop.
TEST_F(ModuleApartmentTest, StartCreateAndStopAnswerAsTheWorkerStands)
{
    CPRXAxApartment apartment;
    // With no worker yet, stopping reports kNotStopped and creating is refused with
    // E_ACCESSDENIED.
    EXPECT_EQ(apartment.StopApartment(1000), CPRXAxApartment::kNotStopped) << "stop without a worker";
    plat::CComPtr<IUnknown> none;
    EXPECT_EQ(apartment.CreateModule(plat::CBstr(u"Test.ModuleA").Get(), none.Out()), E_ACCESSDENIED)
        << "create without a worker";

    EXPECT_EQ(apartment.StartApartment(), S_OK) << "start";
    // The loop is kept so the test can check that a second start keeps the same worker and that
    // the loop stops taking posts after the stop.
    const std::shared_ptr<plat::CEventLoop> worker = apartment.WorkerLoop();
    EXPECT_EQ(apartment.StartApartment(), CPRXAxApartment::kAlreadyRunning) << "start while running";
    EXPECT_EQ(apartment.WorkerLoop(), worker) << "no second worker";

    const plat::CComPtr<CSDKTestDtm> dtm = plat::CreateComObject<CSDKTestDtm>();
    // `taken` is a non-null pointer used only as a marker in `preset`, to show that an output
    // already set on entry is not overwritten.
    IUnknown* const taken = static_cast<IDtmSDK*>(dtm.Get());
    struct SCase {
        const char* name;
        BSTR progId;
        IUnknown** output;
        HRESULT expected;
    };
    // The BSTRs in the table point into these objects, so they must outlive the loop below.
    const plat::CBstr empty(u"");
    const plat::CBstr unknown(u"Test.Unknown");
    IUnknown* preset = taken;
    plat::CComPtr<IUnknown> output;
    // Each case fails: four have bad arguments and one has a ProgID the apartment cannot create,
    // which comes back as E_FAIL rather than an argument error.
    const SCase cases[] = {
        {"null ProgID", nullptr, output.Out(), E_INVALIDARG},
        {"empty ProgID", empty.Get(), output.Out(), E_INVALIDARG},
        {"output set on entry", unknown.Get(), &preset, E_INVALIDARG},
        {"no output", unknown.Get(), nullptr, E_POINTER},
        {"unknown ProgID", unknown.Get(), output.Out(), E_FAIL},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(apartment.CreateModule(c.progId, c.output), c.expected) << c.name;
        // Every case but two writes into the same `output`, so this also shows that no failed case
        // leaves a pointer behind for the next.
        EXPECT_FALSE(output) << c.name << ": no module";
    }
    EXPECT_EQ(preset, taken) << "an output set on entry is left alone";
    EXPECT_TRUE(apartment.IsRunning()) << "the worker runs on after a failed creation";
    // A failed creation does not spoil the worker; the next valid ProgID still gives a module.
    EXPECT_TRUE(Create(apartment, u"Test.ModuleA")) << "and creates the next module";

    EXPECT_EQ(apartment.StopApartment(1000), CPRXAxApartment::kStoppedInTime) << "stop in time";
    EXPECT_FALSE(apartment.IsRunning()) << "no worker after the stop";
    // Post answering false is how these tests tell that a loop has ended; later tests spin on it
    // to wait for a left worker.
    EXPECT_FALSE(worker->Post([] {})) << "the worker's loop has ended";
    EXPECT_EQ(apartment.StopApartment(1000), CPRXAxApartment::kNotStopped) << "stop again";
}

TEST_F(ModuleApartmentTest, ACreationWithoutAnAnswerInTimeFailsAndItsLateModuleIsLetGo)
{
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB");
    // A short Timeout in the registry lets the blocked creation run out of time quickly instead of
    // waiting for the default.
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB", u"Timeout", plat::CRegistryValue::FromDWord(50));
    std::promise<void> release;
    // The hook runs while the module is being made and blocks until `release` is set, so the
    // creation cannot answer in time.
    m_classA.Prepare([released = release.get_future().share()](CScriptableModule&) { released.wait(); });
    CPRXAxApartment apartment;
    ASSERT_EQ(apartment.StartApartment(), S_OK);

    const plat::CBstr progId(u"Test.ModuleA");
    plat::CComPtr<IUnknown> module;
    EXPECT_EQ(apartment.CreateModule(progId.Get(), module.Out()), E_FAIL) << "no answer within the time-out";
    // The first creation is still blocked on the worker, so a second one is refused with
    // E_INVALIDARG.
    EXPECT_EQ(apartment.CreateModule(progId.Get(), module.Out()), E_INVALIDARG) << "a creation still running";
    release.set_value();
    // The empty Call queues behind the blocked creation on the serial worker; the checks below
    // rely on it returning only after that creation has finished.
    apartment.WorkerLoop()->Call([] {});
    EXPECT_FALSE(module) << "nothing handed out";
    ASSERT_EQ(m_classA.Made().size(), 1u) << "the module was made late";
    // A count of 1 is the class's own record in Made(); the apartment dropped its reference to the
    // late module instead of handing it out.
    EXPECT_EQ(m_classA.First().RefCount(), 1) << "and let go on the worker";

    // Clearing the hook lets the next module be made at once.
    m_classA.Prepare({});
    EXPECT_TRUE(Create(apartment, u"Test.ModuleA")) << "the next creation goes ahead";
    EXPECT_EQ(apartment.StopApartment(1000), CPRXAxApartment::kStoppedInTime) << "stop";
}

TEST_F(ModuleApartmentTest, ReleaseAtZeroRunsTheFinalReleaseHookAndDestroys)
{
    // The hooks write to a journal outside the object, because after the last Release the object
    // is gone and cannot be inspected.
    struct CHooked final : CPRXAxApartment {
        explicit CHooked(std::vector<std::string>& journal) : m_journal(journal) { }
        ~CHooked() override { m_journal.push_back("destroyed"); }
        void FinalRelease() override { m_journal.push_back("FinalRelease"); }
        std::vector<std::string>& m_journal;
    };
    std::vector<std::string> journal;
    CPRXAxApartment* apartment = new CHooked(journal);
    // A newly constructed apartment starts with no references, so the first AddRef answers 1.
    EXPECT_EQ(apartment->AddRef(), 1u) << "first reference";
    EXPECT_EQ(apartment->AddRef(), 2u) << "second reference";
    EXPECT_EQ(apartment->Release(), 1u) << "one left";
    EXPECT_TRUE(journal.empty()) << "still alive";
    EXPECT_EQ(apartment->Release(), 0u) << "the last";
    // FinalRelease runs before the destructor, and only on the Release that reaches zero.
    EXPECT_EQ(journal, (Strings{"FinalRelease", "destroyed"})) << "the hook, then the end";
}

TEST_F(ModuleApartmentTest, ModulesLiveOnTheWorkerUntilTheyAreCutOff)
{
    std::vector<std::thread::id> threads;
    m_classA.Prepare([&](CScriptableModule& module) {
        module.OnCall([&](const std::string&) { threads.push_back(std::this_thread::get_id()); });
    });
    CPRXAxApartment apartment;
    ASSERT_EQ(apartment.StartApartment(), S_OK);
    std::thread::id workerThread;
    // Not waited for: the creation in Create queues behind this task on the same worker, so
    // `workerThread` is set before it is read.
    apartment.WorkerLoop()->Post([&] { workerThread = std::this_thread::get_id(); });

    const plat::CComPtr<ISDKModule> first = Create(apartment, u"Test.ModuleA");
    ASSERT_TRUE(first) << "the module answers ISDKModule";
    ASSERT_EQ(m_classA.Made().size(), 1u) << "made once";
    // The caller gets a proxy rather than the made object, which is how its calls are carried to
    // the worker.
    EXPECT_NE(first.Get(), static_cast<ISDKModule*>(&m_classA.First())) << "the caller holds a proxy";
    EXPECT_EQ(first->OnLanguageIDChange(plat::CBstr(u"en").Get()), S_OK) << "a call";
    EXPECT_EQ(m_classA.First().Calls(), (Strings{"OnLanguageIDChange(en)"})) << "the module heard it";
    ASSERT_EQ(threads.size(), 1u) << "one call";
    EXPECT_EQ(threads[0], workerThread) << "on the worker";
    EXPECT_NE(threads[0], std::this_thread::get_id()) << "not on the caller's thread";

    EXPECT_EQ(apartment.DisconnectModule(), S_OK) << "disconnect the module";
    // After DisconnectModule the old proxy answers RPC_E_DISCONNECTED, and a second disconnect
    // finds no module and fails.
    EXPECT_EQ(first->Disconnect(), RPC_E_DISCONNECTED) << "a disconnected module's proxy";
    EXPECT_EQ(apartment.DisconnectModule(), E_FAIL) << "no module to disconnect";

    const plat::CComPtr<ISDKModule> second = Create(apartment, u"Test.ModuleA");
    ASSERT_TRUE(second) << "another module";
    EXPECT_EQ(second->LockGUI(), S_OK) << "it answers";
    EXPECT_EQ(apartment.StopApartment(1000), CPRXAxApartment::kStoppedInTime) << "stop";
    // Stopping the apartment cuts off the proxies of the modules it still held.
    EXPECT_EQ(second->UnlockGUI(), RPC_E_DISCONNECTED) << "a proxy after the stop";
    // The hook and each module's call handler capture `threads` by reference, so they are cleared
    // while the class still holds the modules and before the locals go out of scope.
    m_classA.Prepare({});
    for (const plat::CComPtr<CScriptableModule>& made : m_classA.Made())
        made->OnCall({});
}

TEST_F(ModuleApartmentTest, AWorkerThatDoesNotEndInTimeIsLeftToEndOnItsOwn)
{
    CPRXAxApartment apartment;
    ASSERT_EQ(apartment.StartApartment(), S_OK);
    const std::shared_ptr<plat::CEventLoop> worker = apartment.WorkerLoop();
    std::promise<void> release;
    std::promise<void> busy;
    // The task signals `busy` once it is running and then keeps the worker blocked until `release`
    // is set.
    worker->Post([&busy, released = release.get_future().share()] {
        busy.set_value();
        released.wait();
    });
    busy.get_future().wait();

    // A stop that does not end the worker within the wait gives up on it: the apartment counts as
    // not running and a fresh worker may start.
    EXPECT_EQ(apartment.StopApartment(50), CPRXAxApartment::kNotStopped) << "the worker is busy";
    EXPECT_FALSE(apartment.IsRunning()) << "the apartment has let it go";
    EXPECT_EQ(apartment.StartApartment(), S_OK) << "a new worker may start";
    release.set_value();
    // Spins until the old loop refuses posts, i.e. it has ended on its own after the release; only
    // then is the new worker stopped.
    while (worker->Post([] {}))
        std::this_thread::yield();
    EXPECT_EQ(apartment.StopApartment(1000), CPRXAxApartment::kStoppedInTime) << "the new worker stops";
}

TEST_F(ModuleApartmentTest, ALeftWorkersCallsIntoTheOwnersThreadAnswerDisconnected)
{
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB");
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB", u"Timeout", plat::CRegistryValue::FromDWord(50));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    plat::CComPtr<ISDKManager> kept;
    HRESULT lateAnswer = S_OK;
    // On Initialize the handler keeps the manager the module was given; on LockGUI it blocks until
    // released, then calls back into the manager and drops that reference on the worker.
    m_classA.Prepare([&](CScriptableModule& module) {
        module.OnCall([&module, &kept, &lateAnswer, released](const std::string& member) {
            if (member == "Initialize")
                kept = module.Manager();
            if (member != "LockGUI")
                return;
            released.wait();
            plat::CBstr path;
            lateAnswer = kept->GetInstanceRelatedPath(path.Out());
            kept = nullptr;
        });
    });
    const plat::CComPtr<joinery::CScriptedSDKManager> owner = plat::CreateComObject<joinery::CScriptedSDKManager>();
    CPRXAxApartment apartment;
    ASSERT_EQ(apartment.StartApartment(), S_OK);
    const std::shared_ptr<plat::CEventLoop> worker = apartment.WorkerLoop();
    const plat::CComPtr<ISDKModule> module = Create(apartment, u"Test.ModuleA");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->Initialize(plat::CBstr(u"A").Get(), -1, plat::CBstr(u"init").Get(), owner.Get()), S_OK)
        << "Initialize";

    // The short Timeout makes the blocked LockGUI come back as RPC_E_TIMEOUT, and the stop that
    // follows leaves the busy worker behind.
    EXPECT_EQ(module->LockGUI(), RPC_E_TIMEOUT) << "the module does not answer in time";
    EXPECT_EQ(apartment.StopApartment(50), CPRXAxApartment::kNotStopped) << "the worker is busy";
    release.set_value();
    while (worker->Post([] {}))
        std::this_thread::yield();
    // Once the worker has been left, its late call back into this thread is refused with
    // RPC_E_DISCONNECTED instead of being served.
    EXPECT_EQ(lateAnswer, RPC_E_DISCONNECTED) << "the left worker's call into this thread";
    // Anything queued on this thread's loop runs now; the handler and hook are then cleared
    // because they capture this test's locals.
    plat::CEventLoop::Current().RunPending();
    m_classA.First().OnCall({});
    m_classA.Prepare({});
}

TEST_F(ModuleApartmentTest, AnApartmentModuleCallsTheManagerOnTheManagersThread)
{
    // The online store answers 4711 for "PV", which the module must read back through GetObjectID
    // from the worker.
    m_context->onlineStore->ids[u"PV"] = 4711;
    LONG deviceId = 0;
    LONG objectId = 0;
    std::thread::id moduleThread;
    // On Initialize, which runs on the worker, the handler asks the manager for the device ID and
    // the identity of "PV".
    m_classA.Prepare([&](CScriptableModule& module) {
        module.OnCall([&](const std::string& member) {
            m_journal.push_back("Test.ModuleA." + member);
            if (member != "Initialize")
                return;
            moduleThread = std::this_thread::get_id();
            plat::CComPtr<ISDKDDInformation2> information;
            if (SUCCEEDED(module.Manager()->get_DDInformation(information.Out())) && information)
                information->get_DeviceID(&deviceId);
            plat::CComPtr<ISDKDDObjectID> identity;
            if (SUCCEEDED(module.Manager()->GetObjectID(0, plat::CBstr(u"PV").Get(), identity.Out())) && identity)
                identity->get_ID(&objectId);
        });
    });
    ConfigureOwnApartmentModule("StartUp");
    InitializeManager();
    // The module's calls into the manager are carried to this thread, so its pending work has to
    // run before the results are read.
    plat::CEventLoop::Current().RunPending();

    ASSERT_EQ(m_classA.Made().size(), 1u) << "the start-up module made in the apartment";
    EXPECT_EQ(m_classA.First().Calls(),
              (Strings{"OnConnectionStatusChange(PROFIBUS, 2)", "OnLanguageIDChange(de)", "Initialize(Own, -1, init)"}))
        << "connection, language, initialisation";
    EXPECT_NE(moduleThread, std::this_thread::get_id()) << "the module ran on the worker";
    EXPECT_EQ(deviceId, 1234) << "the description facts reached the worker";
    EXPECT_EQ(objectId, 4711) << "the identity reached the worker";
    const std::thread::id here = std::this_thread::get_id();
    // askedOn lists the thread each request arrived on; one entry equal to this thread shows the
    // worker's calls were served here, not on the worker.
    EXPECT_EQ(m_context->information->askedOn, (std::vector<std::thread::id>{here})) << "facts asked here";
    EXPECT_EQ(m_context->onlineStore->askedOn, (std::vector<std::thread::id>{here})) << "definition asked here";

    m_manager->AddModule([] {
        SSDKModuleEntry second = SdkEntry(u"Second", u"Test.ModuleB");
        second.ownApartment = true;
        return second;
    }());
    // A second entry marked ownApartment is refused: its request answers null and its class makes
    // nothing.
    EXPECT_EQ(Request(u"Second").result, nullptr) << "one module of its own apartment per manager";
    EXPECT_TRUE(m_classB.Made().empty()) << "the second is not made";

    const SAnswer own = Request(u"Own");
    EXPECT_NE(own.result, nullptr) << "the module answers a request";
    EXPECT_NE(own.result, AsDispatch(m_classA.First())) << "through its proxy";

    const std::shared_ptr<plat::CEventLoop> worker = m_manager->Apartment().WorkerLoop();
    ASSERT_TRUE(worker) << "the worker runs";
    // The journal is cleared first so that any call made to the module while the manager ends
    // would show up.
    m_journal.clear();
    m_manager.Reset();
    // Resetting the manager stops the worker, so the loop no longer takes posts.
    EXPECT_FALSE(worker->Post([] {})) << "the manager's end ended the worker";
    EXPECT_EQ(m_classA.First().RefCount(), 1) << "only the test's class holds the module";
    EXPECT_TRUE(m_journal.empty()) << "the module is released without a call";
    m_classA.Prepare({});
}

TEST_F(ModuleApartmentTest, AModuleThatNeverAnswersDoesNotHoldTheManagerUp)
{
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB");
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB", u"Timeout", plat::CRegistryValue::FromDWord(50));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    m_classA.Prepare([released](CScriptableModule& module) {
        module.OnCall([released](const std::string& member) {
            if (member == "QueryDisconnect")
                released.wait();
        });
    });
    ConfigureOwnApartmentModule("StartUp");
    InitializeManager();
    ASSERT_EQ(m_classA.Made().size(), 1u) << "made in the apartment";

    // Only the pauses taken during QueryDisconnect are kept for the check below.
    m_clock.sleeps.clear();
    // The blocked module's question times out and counts as agreement, so the manager answers
    // without waiting for it.
    EXPECT_TRUE(m_manager->QueryDisconnect()) << "a question that timed out counts as agreed";
    for (const std::uint32_t pause : m_clock.sleeps)
        EXPECT_NE(pause, 1000u) << "no question round was repeated";
    // Releasing the module and clearing the hook lets the worker and the manager end normally.
    release.set_value();
    m_classA.Prepare({});
}

} // namespace
