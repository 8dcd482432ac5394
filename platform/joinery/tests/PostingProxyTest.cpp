// Posting proxies between this thread and a worker apartment: calls run on
// the object's thread, what crosses is copied or wrapped and comes home
// unwrapped, calls back into the caller's thread are served while it
// waits, and a cut channel, a gone worker or a call that never returns end
// the wait with the documented codes.
#include "platform/joinery/PostingProxy.h"

#include "platform/base/Clock.h"
#include "platform/com/SafeArray.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/ScriptableModule.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/loop/Apartment.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using joinery::CRecordingAsyncStatus;
using joinery::CScriptableModule;

class PostingProxyTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        ASSERT_EQ(m_worker.Start(), plat::EStartResult::Started);
        m_worker.Call([this] { m_workerThread = std::this_thread::get_id(); });
    }
    void TearDown() override
    {
        m_worker.Stop(plat::kInfinite);
        CComTest::TearDown();
    }

    joinery::SPostingLink WorkerLink() const { return {m_worker.Loop(), m_channel, nullptr}; }

    // An object made on the worker, as this thread reaches it.
    template <typename I, typename Object>
    plat::CComPtr<I> MadeOnWorker(plat::CComPtr<Object>& made)
    {
        plat::CComPtr<IUnknown> crossed;
        m_worker.Call([&] {
            made = plat::CreateComObject<Object>();
            crossed = joinery::WrapForThread(static_cast<I*>(made.Get()), I::kIid, WorkerLink());
        });
        plat::CComPtr<IUnknown> received = joinery::ReceiveOnThread(crossed.Get(), I::kIid);
        return plat::CComPtr<I>::Adopt(static_cast<I*>(received.Detach()));
    }

    // Worker objects are let go on the worker, before the proxies' releases
    // that the test's end posts there.
    template <typename Object>
    void DropOnWorker(plat::CComPtr<Object>& made)
    {
        m_worker.Call([&] { made = nullptr; });
    }

    plat::CVirtualClock m_clock;
    plat::CScopedClock m_clockScope{m_clock};
    std::shared_ptr<joinery::SPostingChannel> m_channel = std::make_shared<joinery::SPostingChannel>(1000);
    plat::CApartment m_worker;
    std::thread::id m_workerThread;
};

TEST_F(PostingProxyTest, CallsRunOnTheObjectsThreadAndWhatCrossesComesHomeUnwrapped)
{
    plat::CComPtr<CRecordingAsyncStatus> remote;
    const plat::CComPtr<ISDKAsyncStatus> status = MadeOnWorker<ISDKAsyncStatus>(remote);
    ASSERT_TRUE(status);
    EXPECT_NE(status.Get(), static_cast<ISDKAsyncStatus*>(remote.Get())) << "this thread holds a proxy";

    std::vector<std::thread::id> putThreads;
    std::vector<IDispatch*> putObjects;
    m_worker.Call([&] {
        remote->OnPut([&](const joinery::SStatusPut& put) {
            putThreads.push_back(std::this_thread::get_id());
            putObjects.push_back(put.value.vt == VT_DISPATCH ? put.value.pdispVal : nullptr);
        });
    });

    const plat::CComPtr<CRecordingAsyncStatus> local = plat::CreateComObject<CRecordingAsyncStatus>();
    IDispatch* const localDispatch = static_cast<ISDKAsyncStatus*>(local.Get());

    EXPECT_EQ(status->putText(plat::CBstr(u"abc").Get()), S_OK) << "putText";
    plat::CBstr text;
    EXPECT_EQ(status->getText(text.Out()), S_OK) << "getText";
    EXPECT_EQ(text.View(), u"abc") << "the text copied both ways";

    EXPECT_EQ(status->putResult(plat::CVariant(localDispatch)), S_OK) << "putResult";
    ASSERT_EQ(putObjects.size(), 2u) << "two puts";
    EXPECT_NE(putObjects[1], nullptr) << "the worker got an object";
    EXPECT_NE(putObjects[1], localDispatch) << "the worker got a proxy of this thread's object";
    plat::CVariant result;
    EXPECT_EQ(status->getResult(&result), S_OK) << "getResult";
    ASSERT_EQ(result.vt, VT_DISPATCH) << "a dispatch came back";
    EXPECT_EQ(result.pdispVal, localDispatch) << "the object came home as itself";

    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    const LONG first = 0;
    const LONG second = 1;
    plat::CVariant element(localDispatch);
    SafeArrayPutElement(array, &first, &element);
    plat::CVariant number(5);
    SafeArrayPutElement(array, &second, &number);
    EXPECT_EQ(status->putValue(plat::CVariant::Array(VT_VARIANT, array)), S_OK) << "putValue";
    plat::CVariant value;
    EXPECT_EQ(status->getValue(&value), S_OK) << "getValue";
    ASSERT_EQ(value.vt, VT_ARRAY | VT_VARIANT) << "an array came back";
    plat::CVariant backObject;
    SafeArrayGetElement(value.parray, &first, &backObject);
    EXPECT_EQ(backObject.vt == VT_DISPATCH ? backObject.pdispVal : nullptr, localDispatch)
        << "the array's object came home";
    plat::CVariant backNumber;
    SafeArrayGetElement(value.parray, &second, &backNumber);
    EXPECT_EQ(backNumber.vt == VT_I4 ? backNumber.lVal : -1, 5) << "the array's number copied";

    for (const std::thread::id thread : putThreads)
        EXPECT_EQ(thread, m_workerThread) << "every put ran on the worker";
    // The worker lets go of its proxies of this thread's object; their
    // releases wait here.
    m_worker.Call([&] {
        remote->OnPut({});
        remote->putResult(plat::CVariant());
        remote->putValue(plat::CVariant());
        remote->ClearPuts();
    });
    DropOnWorker(remote);
    plat::CEventLoop::Current().RunPending();
}

TEST_F(PostingProxyTest, TheObjectCallsBackIntoTheWaitingThread)
{
    plat::CComPtr<CScriptableModule> remote;
    const plat::CComPtr<ISDKModule> module = MadeOnWorker<ISDKModule>(remote);
    const plat::CComPtr<joinery::CScriptedSDKManager> manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    manager->AddVariable(u"PV", 77);

    LONG idSeen = 0;
    HRESULT idAnswer = E_FAIL;
    std::thread::id moduleThread;
    m_worker.Call([&] {
        remote->OnCall([&](const std::string& member) {
            if (member != "Initialize")
                return;
            moduleThread = std::this_thread::get_id();
            plat::CComPtr<ISDKDDObjectID> id;
            idAnswer = remote->Manager()->GetObjectID(0, plat::CBstr(u"PV").Get(), id.Out());
            if (id)
                id->get_ID(&idSeen);
        });
    });

    EXPECT_EQ(module->Initialize(plat::CBstr(u"A").Get(), -1, plat::CBstr(u"init").Get(), manager.Get()), S_OK)
        << "Initialize";
    EXPECT_EQ(moduleThread, m_workerThread) << "the module ran on the worker";
    EXPECT_EQ(idAnswer, S_OK) << "the manager answered the worker";
    EXPECT_EQ(idSeen, 77) << "the identity made here was read from the worker";
    m_worker.Call([&] { remote->OnCall({}); });
    DropOnWorker(remote);
    // The identity's proxy was let go on the worker: its release waits here.
    plat::CEventLoop::Current().RunPending();
}

TEST_F(PostingProxyTest, LateBoundCallsAndOtherInterfacesCrossToo)
{
    plat::CComPtr<CRecordingAsyncStatus> remote;
    const plat::CComPtr<IDispatch> dispatch = MadeOnWorker<IDispatch>(remote);
    ASSERT_TRUE(dispatch);

    plat::CVariant argument(9);
    DISPPARAMS params;
    params.rgvarg = &argument;
    params.cArgs = 1;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(u"putStatus");
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << "GetIDsOfNames";
    EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK) << "Invoke";

    plat::CComPtr<ISDKAsyncStatus> status;
    ASSERT_EQ(dispatch->QueryInterface(ISDKAsyncStatus::kIid, status.OutVoid()), S_OK) << "the typed face";
    LONG value = 0;
    EXPECT_EQ(status->getStatus(&value), S_OK) << "getStatus";
    EXPECT_EQ(value, 9) << "the late-bound put arrived";
    plat::CComPtr<ISDKModule> none;
    EXPECT_EQ(dispatch->QueryInterface(ISDKModule::kIid, none.OutVoid()), E_NOINTERFACE) << "a face it lacks";
    DropOnWorker(remote);
}

TEST_F(PostingProxyTest, ACutChannelAGoneWorkerAndACallThatNeverReturnsEndTheWait)
{
    m_channel = std::make_shared<joinery::SPostingChannel>(50);
    plat::CComPtr<CScriptableModule> remote;
    const plat::CComPtr<ISDKModule> module = MadeOnWorker<ISDKModule>(remote);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    m_worker.Call([&] {
        remote->OnCall([released](const std::string& member) {
            if (member == "LockGUI")
                released.wait();
        });
    });
    EXPECT_EQ(module->LockGUI(), RPC_E_TIMEOUT) << "a call that does not return in time";
    EXPECT_EQ(module->UnlockGUI(), RPC_E_TIMEOUT) << "the worker is still busy";
    release.set_value();
    LONG answer = 0;
    EXPECT_EQ(module->QueryDisconnect(&answer), S_OK) << "the worker answers again";

    m_channel->cut = true;
    EXPECT_EQ(module->Disconnect(), RPC_E_DISCONNECTED) << "a cut channel";
    m_channel->cut = false;
    m_worker.Call([&] { remote->OnCall({}); });
    DropOnWorker(remote);
    m_worker.Stop(plat::kInfinite);
    EXPECT_EQ(module->Disconnect(), RPC_E_DISCONNECTED) << "a worker that has gone";
}

} // namespace
