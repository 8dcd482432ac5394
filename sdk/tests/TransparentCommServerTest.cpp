// The transparent communication server a module gets from the SDK manager:
// made over a host comm server of the communication module (a recording
// double), its members passed on to the host unchanged, its exclusive
// requests arbitrated by the manager's observer manager, and its status
// face standing in for the module's status object.
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "sdk/TransparentCommServer.h"
#include "sdk/tests/CommServerDoubles.h"
#include "sdk/tests/SDKManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingAsyncStatus;
using sdktest::CRecordingCommModule;
using sdktest::CRecordingHostCommServer;
using Statuses = std::vector<LONG>;

// Fixture that adds a recording communication module to the SDK manager fixture; each host comm
// server the module makes is kept in its `made` list in creation order, so Host(0) is the host
// under the first server created.
class TransparentCommServerTest : public CSDKManagerFixture {
protected:
    void TearDown() override
    {
        // The manager and the module are dropped before the base fixture's teardown and before
        // Live() is counted, so the check fails if anything made during the test still holds a
        // host comm server.
        m_manager.Reset();
        m_commModule.Reset();
        CSDKManagerFixture::TearDown();
        EXPECT_EQ(CRecordingHostCommServer::Live(), 0) << "every host comm server given back";
    }

    // Initialised, activated (unless told not to) and given the
    // communication module.
    void StartManager(bool activate = true)
    {
        // The module is given only after activation; StartManager(false) is how the direct-to-host
        // test below gets a manager that is not activated.
        InitializeManager();
        if (activate) {
            ASSERT_TRUE(m_manager->DynActivate()) << "activated";
        }
        m_manager->SetCommModule(m_commModule.Get());
    }
    plat::CComPtr<ISDKCommServer> NewServer()
    {
        plat::CComPtr<ISDKCommServer> server;
        // EXPECT rather than ASSERT, so a failed call still returns its (then possibly null)
        // pointer and the caller checks it.
        EXPECT_EQ(m_manager->CreateCommunicationObject(server.Out()), S_OK) << "CreateCommunicationObject";
        return server;
    }
    // at() throws for an index past the hosts made, so asking for a host that was never created
    // fails the test instead of reading past the list.
    CRecordingHostCommServer& Host(std::size_t index) { return *m_commModule->made.at(index); }
    static plat::CComPtr<CRecordingAsyncStatus> NewStatus() { return plat::CreateComObject<CRecordingAsyncStatus>(); }
    static TransparentCommServer& Transparent(ISDKCommServer& server)
    {
        // Downcast to the concrete server, which is how the tests reach HostServer, IsBound, Bind
        // and the status face members that ISDKCommServer does not offer.
        return static_cast<TransparentCommServer&>(server);
    }

    plat::CComPtr<CRecordingCommModule> m_commModule = plat::CreateComObject<CRecordingCommModule>();
};

TEST_F(TransparentCommServerTest, CreateCommunicationObjectBindsANewServerOverAHostCommServer)
{
    // The null-output check comes before initialisation. In the two cases that follow, the call
    // returns S_OK with a null server, so a caller must test the pointer as well as the HRESULT.
    EXPECT_EQ(m_manager->CreateCommunicationObject(nullptr), E_POINTER) << "null output";
    InitializeManager();
    plat::CComPtr<ISDKCommServer> none;
    EXPECT_EQ(m_manager->CreateCommunicationObject(none.Out()), S_OK) << "without a communication module";
    EXPECT_FALSE(none) << "without a communication module: null";
    m_manager->SetCommModule(m_commModule.Get());
    m_commModule->makeNone = true;
    EXPECT_EQ(m_manager->CreateCommunicationObject(none.Out()), S_OK) << "no host comm server";
    EXPECT_FALSE(none) << "no host comm server: null";
    m_commModule->makeNone = false;

    const plat::CComPtr<ISDKCommServer> first = NewServer();
    const plat::CComPtr<ISDKCommServer> second = NewServer();
    ASSERT_TRUE(first && second) << "made";
    EXPECT_NE(first.Get(), second.Get()) << "a server per call";
    ASSERT_EQ(m_commModule->made.size(), 2u) << "a host comm server each";
    EXPECT_EQ(Transparent(*first).HostServer(), &Host(0)) << "bound to its host comm server";
    EXPECT_TRUE(Transparent(*first).IsBound()) << "bound";
    plat::CComPtr<ISDKAsyncStatus> identity;
    EXPECT_EQ(first->QueryInterface(ISDKAsyncStatus::kIid, identity.OutVoid()), S_OK) << "the status face";
    // The count of 3 is this AddRef on top of the two references the message names; the Release
    // right after puts the count back before `first` goes out of scope.
    EXPECT_EQ(first->AddRef(), 3u) << "the caller's reference and ours";
    first->Release();
}

TEST_F(TransparentCommServerTest, TheModulesCallsReachTheHostUnchanged)
{
    StartManager();
    const plat::CComPtr<ISDKCommServer> server = NewServer();
    CRecordingHostCommServer& host = Host(0);
    const auto status = NewStatus();
    const plat::CVariant data(LONG{7});
    // Each case names the server call, the text the recording host must log for it, and how many
    // CommunicationSignal calls the GUI must have seen by the moment the host is reached.
    struct SCase {
        const char* name;
        std::function<HRESULT()> call;
        std::string hostCall;
        std::size_t signals;
    };
    const SCase cases[] = {
        {"Attach", [&] { return server->Attach(nullptr); }, "Attach(null)", 0},
        {"OnPreparedToReleaseCommServer", [&] { return server->OnPreparedToReleaseCommServer(); },
         "OnPreparedToReleaseCommServer()", 0},
        {"Detach", [&] { return server->Detach(); }, "Detach()", 0},
        {"SynchronousTransaction", [&] { return server->SynchronousTransaction(status.Get(), data); },
         "SynchronousTransaction(status, 7)", 0},
        {"AsynchronousTransaction", [&] { return server->AsynchronousTransaction(status.Get(), data); },
         "AsynchronousTransaction(status, 7)", 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.ClearCalls();
        m_context->gui->ClearCalls();
        std::size_t signalsBefore = 0;
        // The hook is keyed by the text before '(' (e.g. "SynchronousTransaction(status, 7)" gives
        // "SynchronousTransaction"). It samples the GUI's signal count when the host records the
        // call, which shows that the asynchronous call's signal went out before the host saw it.
        host.calls.OnCall(c.hostCall.substr(0, c.hostCall.find('(')),
                          [&](const SRecordedCall&) { signalsBefore = m_context->gui->Count("CommunicationSignal"); });
        // A distinctive failure code, so the checks can tell the host's answer returned as is from
        // one the server made up.
        host.answer = E_ACCESSDENIED;
        EXPECT_EQ(c.call(), E_ACCESSDENIED) << "the host's answer";
        EXPECT_EQ(host.calls.CallTexts(), std::vector<std::string>{c.hostCall}) << "passed on";
        EXPECT_EQ(signalsBefore, c.signals) << "in progress signalled before the host sees it";
        EXPECT_EQ(m_context->gui->CallTexts(),
                  c.signals ? std::vector<std::string>{"CommunicationSignal(1, null)"} : std::vector<std::string>{})
            << "the GUI dispatcher";
    }
}

TEST_F(TransparentCommServerTest, TheStatusFaceForwardsToTheKeptStatusObjectUntilTheOperationEnds)
{
    StartManager();
    const plat::CComPtr<ISDKCommServer> server = NewServer();
    TransparentCommServer& face = Transparent(*server);
    EXPECT_EQ(face.getArgument(nullptr), E_POINTER) << "null argument output";
    EXPECT_EQ(face.getStatus(nullptr), E_POINTER) << "null status output";
    // With no kept status object, puts still answer S_OK, and getStatus leaves its output alone,
    // which is why `read` keeps 42.
    EXPECT_EQ(face.putResult(plat::CVariant(true)), S_OK) << "without a kept object";
    LONG read = 42;
    EXPECT_EQ(face.getStatus(&read), S_OK) << "without a kept object";
    EXPECT_EQ(read, 42) << "nothing written without a kept object";

    // Both final statuses, 5 and 6, must end the operation and drop the kept object, so the whole
    // request-to-release round runs once for each.
    for (const LONG last : {5L, 6L}) {
        SCOPED_TRACE("final status " + std::to_string(last));
        const auto status = NewStatus();
        // Runs when the host receives RequestExclusive and reports status 2 through the pointer
        // the host was handed, so the value must travel through the server's face to reach
        // `status`.
        Host(0).onRequest = [](ISDKAsyncStatus* reports) {
            ASSERT_NE(reports, nullptr) << "the host reports to the server's face";
            reports->putStatus(2);
        };
        ASSERT_EQ(server->RequestExclusive(status.Get()), S_OK) << "granted";
        EXPECT_TRUE(face.HoldsStatusObject()) << "kept while the host works";
        EXPECT_EQ(face.putText(plat::CBstr(u"granted").Get()), S_OK) << "a text";
        EXPECT_EQ(face.putResult(plat::CVariant(true)), S_OK) << "the result";
        EXPECT_EQ(face.getStatus(&read), S_OK) << "read back";
        EXPECT_EQ(read, 2) << "read from the module's object";
        EXPECT_EQ(face.putStatus(last), S_OK) << "the final status";
        EXPECT_FALSE(face.HoldsStatusObject()) << "dropped after the final status";
        EXPECT_EQ(face.putResult(plat::CVariant(false)), S_OK) << "a later put";
        // The first 2 comes from the manager queueing the request, the second from the host's
        // report in onRequest, then the final status the face forwarded.
        EXPECT_EQ(status->Statuses(), (Statuses{2, 2, last})) << "queued, accepted by the host, ended";
        // Five entries for the five puts made while the object was kept (two statuses of 2, the
        // text, the result, the final status); the put after the final status adds none.
        EXPECT_EQ(status->PutSlots(), (std::vector<int>{9, 9, 11, 15, 9})) << "the later put reached nobody";
        ASSERT_EQ(server->ReleaseExclusive(), S_OK) << "released";
        // A zero wait cycle plus one timer tick lets the observer manager run its batch after the
        // release, so the loop's second round starts with nothing pending.
        m_manager->ObserverManager()->SetWaitCycleSetting(0);
        m_manager->ObserverManager()->OnTimer();
    }
}

TEST_F(TransparentCommServerTest, ExclusiveRequestsAreTakenUnlessTheHostFailsTheGrant)
{
    StartManager();
    const plat::CComPtr<ISDKCommServer> a = NewServer();
    const plat::CComPtr<ISDKCommServer> b = NewServer();
    const plat::CComPtr<ISDKCommServer> c = NewServer();
    const auto statusA = NewStatus();
    const auto statusB = NewStatus();
    const auto statusC = NewStatus();
    // Only the third server's host fails its grant; A's and B's hosts accept.
    Host(2).requestAnswer = E_FAIL;

    EXPECT_EQ(a->RequestExclusive(statusA.Get()), S_OK) << "passed on to the host, which accepts";
    EXPECT_EQ(Host(0).calls.CallTexts(), std::vector<std::string>{"RequestExclusive(status)"}) << "A granted";
    EXPECT_TRUE(m_manager->IsExclusiveActive()) << "A holds";
    EXPECT_EQ(b->RequestExclusive(statusB.Get()), S_OK) << "queued";
    EXPECT_EQ(c->RequestExclusive(statusC.Get()), S_OK) << "queued";
    EXPECT_EQ(statusB->Statuses(), Statuses{2}) << "B queued";
    // B is only queued, so its release answers S_FALSE and never reaches B's host.
    EXPECT_EQ(b->ReleaseExclusive(), S_FALSE) << "B holds nothing";
    EXPECT_EQ(Host(1).calls.Count("ReleaseExclusive"), 0u) << "B's host not called";

    // The host refuses B's grant later: B's phase ends without a release.
    m_manager->ObserverManager()->SetWaitCycleSetting(0);
    EXPECT_EQ(a->ReleaseExclusive(), S_OK) << "A releases";
    EXPECT_EQ(Host(0).calls.Count("ReleaseExclusive"), 1u) << "A's host released";
    // The batch after A's release grants the next queued request, B's, by calling B's host.
    m_manager->ObserverManager()->OnTimer();
    ASSERT_EQ(Host(1).calls.Count("RequestExclusive"), 1u) << "B granted";
    // B's host refusing the grant through B's face ends the phase with no ReleaseExclusive call,
    // and the -1 is forwarded to statusB.
    Transparent(*b).putStatus(-1);
    EXPECT_FALSE(m_manager->IsExclusiveActive()) << "a refusal ends B's phase";
    EXPECT_EQ(statusB->Statuses(), (Statuses{2, -1})) << "B told";

    // C's grant fails within a request of A: S_FALSE for A's call, and A
    // is granted by the end of the next batch.
    EXPECT_EQ(a->RequestExclusive(statusA.Get()), S_FALSE) << "the grant within the call failed";
    EXPECT_EQ(statusC->Statuses(), (Statuses{2, -1})) << "C told of the failure";
    EXPECT_FALSE(m_manager->IsExclusiveActive()) << "nobody holds";
    m_manager->ObserverManager()->OnTimer();
    // The count of 2 includes A's first grant at the start of the test.
    EXPECT_EQ(Host(0).calls.Count("RequestExclusive"), 2u) << "A granted at the next batch";
}

TEST_F(TransparentCommServerTest, WithoutAnObserverManagerTheHostIsAskedDirectly)
{
    // The manager is left inactive, so requests and releases go straight to the host: E_FAIL from
    // the host comes back as S_FALSE, and no status is queued on the module's object.
    StartManager(false);
    const plat::CComPtr<ISDKCommServer> server = NewServer();
    const auto status = NewStatus();
    Host(0).requestAnswer = E_FAIL;
    EXPECT_EQ(server->RequestExclusive(status.Get()), S_FALSE) << "the host's failure";
    Host(0).requestAnswer = S_OK;
    EXPECT_EQ(server->RequestExclusive(status.Get()), S_OK) << "the host accepts";
    EXPECT_EQ(server->ReleaseExclusive(), S_OK) << "released by the host";
    EXPECT_EQ(Host(0).calls.CallNames(),
              (std::vector<std::string>{"RequestExclusive", "RequestExclusive", "ReleaseExclusive"}))
        << "every call went to the host";
    EXPECT_TRUE(status->Statuses().empty()) << "nothing queued";
}

TEST_F(TransparentCommServerTest, BindingHappensOnceAndTheManagersEndUnbinds)
{
    StartManager();
    const plat::CComPtr<ISDKCommServer> server = NewServer();
    TransparentCommServer& transparent = Transparent(*server);
    const auto other = plat::CreateComObject<CRecordingHostCommServer>();
    // A second Bind with a different host leaves the first binding in place, as the next check
    // shows.
    transparent.Bind(m_context.Get(), m_manager.Get(), other.Get());
    EXPECT_EQ(transparent.HostServer(), &Host(0)) << "a second binding is ignored";
    const plat::CComPtr<TransparentCommServer> unbound = CreateTransparentCommServer();
    // A null manager leaves the server unbound, and an unbound server answers E_UNEXPECTED even
    // for a plain pass-through call such as Attach.
    unbound->Bind(m_context.Get(), nullptr, other.Get());
    EXPECT_FALSE(unbound->IsBound()) << "a null manager is ignored";
    EXPECT_EQ(unbound->Attach(nullptr), E_UNEXPECTED) << "an unbound server";

    // Ending the manager while `server` is still held unbinds it: exclusive requests then fail for
    // want of arbitration, yet plain calls like Detach still reach the host.
    m_manager.Reset();
    EXPECT_FALSE(transparent.IsBound()) << "the manager's end unbinds";
    const auto status = NewStatus();
    EXPECT_EQ(server->RequestExclusive(status.Get()), E_UNEXPECTED) << "no manager to arbitrate";
    EXPECT_EQ(server->ReleaseExclusive(), E_UNEXPECTED) << "no manager to arbitrate";
    EXPECT_EQ(server->Detach(), S_OK) << "the host is still reached";
}

} // namespace
