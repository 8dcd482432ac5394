// Posting proxies between this thread and a worker apartment: calls run on
// the object's thread, what crosses is copied or wrapped and comes home
// unwrapped, by-reference arguments of late-bound calls get back what the
// member left in them, calls back into the caller's thread are served
// while it waits, and a cut channel, a gone worker or a call that never
// returns end the wait with the documented codes.
#include "platform/joinery/PostingProxy.h"

#include "platform/base/Clock.h"
#include "platform/com/SafeArray.h"
#include "platform/joinery/InterfaceDispatch.h"
#include "platform/joinery/testing/ArgumentForms.h"
#include "platform/joinery/testing/DispatchCall.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "platform/joinery/testing/ScriptableModule.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/loop/Apartment.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A member whose parameters are all by reference.
struct IReferenceTaker : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("5E8A2C71-4B3D-4F19-A6C2-7D0E9B1F3A85");
    using Base = IDispatch;

    // Each parameter points into caller storage: a string, an integer, a variant and an object, in
    // that order. This is also the order of seen and of the parameter tables in the reference
    // tests.
    virtual HRESULT Take(BSTR* text, LONG* number, VARIANT* value, IDispatch** object) = 0;

protected:
    // Protected and non-virtual, so code holding an IReferenceTaker* cannot delete through it; the
    // object ends through Release.
    ~IReferenceTaker() = default;
};

} // namespace

// Registers the interface with joinery's dispatch under the name IReferenceTaker, with Take
// reachable by the name "Take" and dispatch id 1. That name is what the reference fixture's
// GetIDsOfNames looks up.
template <>
struct joinery::SDispatchOf<IReferenceTaker> {
    static constexpr std::u16string_view kName = u"IReferenceTaker";
    static CMemberList<IReferenceTaker> Members()
    {
        return {Method<IReferenceTaker, &IReferenceTaker::Take, EResultRule::None>(u"Take", 1)};
    }
};

namespace {

using joinery::CRecordingAsyncStatus;
using joinery::CRecordingObserverCallback;
using joinery::CScriptableModule;
using joinery::EArgumentForm;

// An object as the test compares it: the object behind a proxy, else
// itself.
const void* ObjectBehind(IUnknown* object)
{
    // Only a posting proxy answers a query for IPostingProxy, and Target gives the object it
    // forwards to, so a proxy and its object compare alike. A null object skips the query and
    // comes back null.
    plat::CComPtr<joinery::IPostingProxy> proxy;
    if (object && SUCCEEDED(object->QueryInterface(joinery::IPostingProxy::kIid, proxy.OutVoid())))
        return proxy->Target();
    return object;
}

std::string DescribeObject(const void* object)
{
    // The address as a number, used only to compare two descriptions for equality, never to reach
    // the object.
    return "object " + std::to_string(reinterpret_cast<std::uintptr_t>(object));
}

// A value as the test compares it across threads: an object by the object
// behind it.
std::string DescribeAcross(const VARIANT& value)
{
    // Only VT_DISPATCH is unwrapped; an object held under any other variant type goes to
    // joinery::Describe as it is.
    return value.vt == VT_DISPATCH ? DescribeObject(ObjectBehind(value.pdispVal)) : joinery::Describe(value);
}

// Records what it was given and puts other values in their places,
// releasing what it replaces.
class CReferenceTaker final : public plat::CDispatchObject<CReferenceTaker, plat::CPlainRefCount, IReferenceTaker> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        // The table comes from the SDispatchOf specialization above, so late-bound calls through
        // the proxy reach Take by its name.
        return joinery::DispatchTableOf<CReferenceTaker, IReferenceTaker>();
    }

    HRESULT Take(BSTR* text, LONG* number, VARIANT* value, IDispatch** object) override
    {
        // Built before anything is written, in parameter order, each value wrapped in a variant of
        // its declared type. This is how the tests check that the member sees the caller's values
        // converted. Objects are described through ObjectBehind, so a proxy of the caller's object
        // reads as that object.
        seen = {DescribeAcross(plat::CVariant(plat::BstrView(*text))), DescribeAcross(plat::CVariant(INT{*number})),
                DescribeAcross(*value), DescribeAcross(plat::CVariant(*object))};
        // The string in the caller's storage is freed here once it is replaced, and the caller
        // then owns "written". Together with -7, these are the values the parameter table expects
        // back in the reference forms.
        SysFreeString(*text);
        *text = plat::AllocBstr(u"written");
        *number = -7;
        // Detach hands the new variant's contents to value instead of copying them.
        plat::CVariant(u"written").Detach(value);
        // The caller's object is released only if one was given. The replacement gets its own
        // AddRef because the caller's storage now owns a reference to it.
        if (*object)
            (*object)->Release();
        *object = Replacement();
        (*object)->AddRef();
        return S_OK;
    }

    // Returns the pointer without an AddRef; it serves only for comparison, as the fixture's
    // m_replacement does.
    IDispatch* Replacement() const { return static_cast<IDispatch*>(replacement.Get()); }

    // One replacement per taker, made once, so every call writes the same object and its reference
    // count shows what each call left holding it.
    const plat::CComPtr<CRecordingObserverCallback> replacement = plat::CreateComObject<CRecordingObserverCallback>();
    // Overwritten by each call and emptied by the fixture's Seen, so an empty record means the
    // member did not run since the last read.
    std::vector<std::string> seen;
};

// Runs a worker apartment beside the test thread. Tests touch worker objects only inside
// m_worker.Call and read what the lambda wrote right after Call returns.
class PostingProxyTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // ASSERT ends SetUp if the apartment did not start, so no test body runs without a worker.
        ASSERT_EQ(m_worker.Start(), plat::EStartResult::Started);
        // Recorded once so each test can check which thread its calls ran on.
        m_worker.Call([this] { m_workerThread = std::this_thread::get_id(); });
    }
    void TearDown() override
    {
        // Waits without limit for the worker to stop before the base TearDown runs; the cut test
        // may already have stopped it.
        m_worker.Stop(plat::kInfinite);
        CComTest::TearDown();
    }

    // The third field is left null. The channel is copied from m_channel at each call, so a test
    // that replaces m_channel before making its proxy gives that proxy the new channel.
    joinery::SPostingLink WorkerLink() const { return {m_worker.Loop(), m_channel, nullptr}; }

    // An object made on the worker, as this thread reaches it.
    template <typename I, typename Object>
    plat::CComPtr<I> MadeOnWorker(plat::CComPtr<Object>& made)
    {
        // The object is made, and wrapped with a link to the worker's loop, inside the worker
        // call, so it belongs to the worker's thread; only crossed leaves the lambda.
        plat::CComPtr<IUnknown> crossed;
        m_worker.Call([&] {
            made = plat::CreateComObject<Object>();
            crossed = joinery::WrapForThread(static_cast<I*>(made.Get()), I::kIid, WorkerLink());
        });
        // made receives the worker's own pointer, so tests can compare it with what this returns
        // to see that they hold a proxy.
        plat::CComPtr<IUnknown> received = joinery::ReceiveOnThread(crossed.Get(), I::kIid);
        // Detach hands the received reference to Adopt, so it is owned once with no further
        // AddRef.
        return plat::CComPtr<I>::Adopt(static_cast<I*>(received.Detach()));
    }

    // Worker objects are let go on the worker, before the proxies' releases
    // that the test's end posts there.
    template <typename Object>
    void DropOnWorker(plat::CComPtr<Object>& made)
    {
        // made holds the worker's own reference; clearing it inside Call runs that release on the
        // worker thread.
        m_worker.Call([&] { made = nullptr; });
    }

    // Members are destroyed in reverse order, so the clock and its scope outlive the worker and
    // the channel declared after them.
    plat::CVirtualClock m_clock;
    plat::CScopedClock m_clockScope{m_clock};
    // Shared through WorkerLink with each proxy made, so setting cut here reaches proxies already
    // made, as the cut test relies on.
    std::shared_ptr<joinery::SPostingChannel> m_channel = std::make_shared<joinery::SPostingChannel>(1000);
    plat::CApartment m_worker;
    std::thread::id m_workerThread;
};

TEST_F(PostingProxyTest, CallsRunOnTheObjectsThreadAndWhatCrossesComesHomeUnwrapped)
{
    // Filled in by MadeOnWorker with the worker's own object; the test uses it only inside worker
    // calls, to install callbacks and clean up.
    plat::CComPtr<CRecordingAsyncStatus> remote;
    const plat::CComPtr<ISDKAsyncStatus> status = MadeOnWorker<ISDKAsyncStatus>(remote);
    ASSERT_TRUE(status);
    EXPECT_NE(status.Get(), static_cast<ISDKAsyncStatus*>(remote.Get())) << "this thread holds a proxy";

    std::vector<std::thread::id> putThreads;
    std::vector<IDispatch*> putObjects;
    m_worker.Call([&] {
        remote->OnPut([&](const joinery::SStatusPut& put) {
            putThreads.push_back(std::this_thread::get_id());
            // Records the object each put carried, null for others. So putText leaves index 0 null
            // and putResult fills index 1, which is why two entries are expected below.
            putObjects.push_back(put.value.vt == VT_DISPATCH ? put.value.pdispVal : nullptr);
        });
    });

    const plat::CComPtr<CRecordingAsyncStatus> local = plat::CreateComObject<CRecordingAsyncStatus>();
    IDispatch* const localDispatch = static_cast<ISDKAsyncStatus*>(local.Get());

    // The temporary CBstr lives until the end of the full expression, through the whole proxied
    // call.
    EXPECT_EQ(status->putText(plat::CBstr(u"abc").Get()), S_OK) << "putText";
    plat::CBstr text;
    EXPECT_EQ(status->getText(text.Out()), S_OK) << "getText";
    EXPECT_EQ(text.View(), u"abc") << "the text copied both ways";

    // The object leaves this thread, so the worker must get a proxy of it, yet getResult must
    // bring back this thread's own pointer rather than a proxy of that proxy.
    EXPECT_EQ(status->putResult(plat::CVariant(localDispatch)), S_OK) << "putResult";
    ASSERT_EQ(putObjects.size(), 2u) << "two puts";
    EXPECT_NE(putObjects[1], nullptr) << "the worker got an object";
    EXPECT_NE(putObjects[1], localDispatch) << "the worker got a proxy of this thread's object";
    plat::CVariant result;
    EXPECT_EQ(status->getResult(&result), S_OK) << "getResult";
    ASSERT_EQ(result.vt, VT_DISPATCH) << "a dispatch came back";
    EXPECT_EQ(result.pdispVal, localDispatch) << "the object came home as itself";

    // Object at index 0 and number at index 1, to check that wrapping reaches inside arrays;
    // SafeArrayPutElement stores a copy of each variant.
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
    // A non-dispatch element compares as null, and a non-I4 number as -1, so a wrong type fails
    // the check instead of reading the wrong union member.
    EXPECT_EQ(backObject.vt == VT_DISPATCH ? backObject.pdispVal : nullptr, localDispatch)
        << "the array's object came home";
    plat::CVariant backNumber;
    SafeArrayGetElement(value.parray, &second, &backNumber);
    EXPECT_EQ(backNumber.vt == VT_I4 ? backNumber.lVal : -1, 5) << "the array's number copied";

    // Three puts reached the worker: text, result and value.
    for (const std::thread::id thread : putThreads)
        EXPECT_EQ(thread, m_workerThread) << "every put ran on the worker";
    // The worker lets go of its proxies of this thread's object; their
    // releases wait here.
    m_worker.Call([&] {
        // The callback is cleared first so the empty puts that follow are not recorded.
        remote->OnPut({});
        remote->putResult(plat::CVariant());
        remote->putValue(plat::CVariant());
        remote->ClearPuts();
    });
    DropOnWorker(remote);
    // local is still alive here, so the releases the worker posted back for its proxies find it.
    plat::CEventLoop::Current().RunPending();
}

TEST_F(PostingProxyTest, TheObjectCallsBackIntoTheWaitingThread)
{
    plat::CComPtr<CScriptableModule> remote;
    const plat::CComPtr<ISDKModule> module = MadeOnWorker<ISDKModule>(remote);
    // Made on this thread and passed to Initialize, so the worker receives it wrapped, and its
    // calls on it post back here.
    const plat::CComPtr<joinery::CScriptedSDKManager> manager = plat::CreateComObject<joinery::CScriptedSDKManager>();
    // The variable GetObjectID below looks up; its 77 is what idSeen must read.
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
            // Runs while this thread is still inside module->Initialize, waiting. It returns only
            // because the waiting thread serves calls posted to it.
            idAnswer = remote->Manager()->GetObjectID(0, plat::CBstr(u"PV").Get(), id.Out());
            // id stays null if the call failed, so get_ID is skipped and idSeen keeps 0, failing
            // the check below.
            if (id)
                id->get_ID(&idSeen);
        });
    });

    EXPECT_EQ(module->Initialize(plat::CBstr(u"A").Get(), -1, plat::CBstr(u"init").Get(), manager.Get()), S_OK)
        << "Initialize";
    EXPECT_EQ(moduleThread, m_workerThread) << "the module ran on the worker";
    EXPECT_EQ(idAnswer, S_OK) << "the manager answered the worker";
    EXPECT_EQ(idSeen, 77) << "the identity made here was read from the worker";
    // The callback captures this test's locals by reference; clearing it keeps the worker's object
    // from holding them past the test.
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

    // Invoke puts 9 through putStatus late-bound, and getStatus below reads it back through the
    // typed interface.
    plat::CVariant argument(9);
    DISPPARAMS params;
    params.rgvarg = &argument;
    params.cArgs = 1;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(u"putStatus");
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << "GetIDsOfNames";
    EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK) << "Invoke";

    plat::CComPtr<ISDKAsyncStatus> status;
    // The proxy answers a query for another interface of the same worker object, and calls through
    // it reach the same state the late-bound call changed.
    ASSERT_EQ(dispatch->QueryInterface(ISDKAsyncStatus::kIid, status.OutVoid()), S_OK) << "the typed face";
    LONG value = 0;
    EXPECT_EQ(status->getStatus(&value), S_OK) << "getStatus";
    EXPECT_EQ(value, 9) << "the late-bound put arrived";
    plat::CComPtr<ISDKModule> none;
    // A query the worker object refuses comes back through the proxy as E_NOINTERFACE.
    EXPECT_EQ(dispatch->QueryInterface(ISDKModule::kIid, none.OutVoid()), E_NOINTERFACE) << "a face it lacks";
    DropOnWorker(remote);
}

// A late-bound call through a proxy with by-reference arguments, as a
// script on another thread makes it.
class PostingProxyReferenceTest : public PostingProxyTest {
protected:
    void SetUp() override
    {
        PostingProxyTest::SetUp();
        m_taker = MadeOnWorker<IDispatch>(m_remote);
        LPOLESTR name = const_cast<LPOLESTR>(u"Take");
        // Take is reached only by this dispatch id, looked up once per test.
        ASSERT_EQ(m_taker->GetIDsOfNames(IID_NULL, &name, 1, 0, &m_take), S_OK) << "the member found by name";
        // Read on the worker, and kept only to compare against what comes back.
        m_worker.Call([&] { m_replacement = m_remote->Replacement(); });
    }
    void TearDown() override
    {
        // The proxy goes first, then the worker object, both while the worker still runs; the base
        // TearDown stops it afterwards.
        m_taker = nullptr;
        DropOnWorker(m_remote);
        PostingProxyTest::TearDown();
    }

    // What the member saw in the last call; empty when it did not run.
    std::vector<std::string> Seen()
    {
        std::vector<std::string> seen;
        // std::exchange empties the member's record, so a later call that never reaches Take reads
        // back empty.
        m_worker.Call([&] { seen = std::exchange(m_remote->seen, {}); });
        return seen;
    }
    // The reference count of the worker's replacement object, once the
    // worker has served the releases posted to it.
    LONG ReplacementCount()
    {
        LONG count = 0;
        m_worker.Call([&] { count = m_remote->replacement->RefCount(); });
        return count;
    }
    // The caller's object, once this thread has served the releases of its
    // proxies that the worker let go.
    LONG GivenCount()
    {
        // Calling the worker with nothing to do waits for it to take that call; RunPending then
        // serves here what it posted back, before the count is read.
        m_worker.Call([] {});
        plat::CEventLoop::Current().RunPending();
        return m_given->RefCount();
    }

    // The arguments as the caller passes them.
    static std::vector<plat::CVariant> Passed(const std::deque<joinery::SCallerArgument>& arguments)
    {
        // Each argument's variant is copied out. For the reference forms the copy still points at
        // that argument's storage, which is where the tests look for what came back.
        std::vector<plat::CVariant> passed;
        for (const joinery::SCallerArgument& argument : arguments)
            passed.emplace_back(argument.argument);
        return passed;
    }

    plat::CComPtr<CReferenceTaker> m_remote;
    plat::CComPtr<IDispatch> m_taker;
    DISPID m_take = DISPID_UNKNOWN;
    IDispatch* m_replacement = nullptr;
    const plat::CComPtr<CRecordingObserverCallback> m_given = plat::CreateComObject<CRecordingObserverCallback>();
};

// An exact reference and a variable get back what the member wrote, in
// their own types, the member's object as a proxy of it; a value is left
// alone. The member sees the caller's values in its declared types.
TEST_F(PostingProxyReferenceTest, ReferencesGetBackWhatTheMemberWroteAndValuesStayAsTheyWere)
{
    // Described through DescribeAcross like the member's record, so the member seeing a proxy of
    // given still matches.
    IDispatch* given = static_cast<IDispatch*>(m_given.Get());
    const std::string givenObject = DescribeAcross(plat::CVariant(given));
    const std::string replacementObject = DescribeObject(m_replacement);
    // One row per Take parameter, in Take's order. passed is what the caller holds, seen is what
    // the member should record, and written is what the reference forms should hold afterwards,
    // taken from Take's "written", -7 and replacement.
    const struct {
        const char* label;
        VARTYPE declared;
        plat::CVariant passed;
        std::string seen;
        std::string written;
    } parameters[] = {
        {"BSTR", VT_BSTR, plat::CVariant(u"given"), DescribeAcross(plat::CVariant(u"given")),
         DescribeAcross(plat::CVariant(u"written"))},
        {"LONG", VT_I4, plat::CVariant(INT{5}), DescribeAcross(plat::CVariant(INT{5})),
         DescribeAcross(plat::CVariant(INT{-7}))},
        {"VARIANT", VT_VARIANT, plat::CVariant(12.5), DescribeAcross(plat::CVariant(12.5)),
         DescribeAcross(plat::CVariant(u"written"))},
        {"IDispatch", VT_DISPATCH, plat::CVariant(given), givenObject, replacementObject},
    };
    const struct {
        const char* label;
        EArgumentForm form;
        bool writtenBack;
    } forms[] = {
        {"exact reference", EArgumentForm::ExactReference, true},
        {"variant reference", EArgumentForm::VariantReference, true},
        {"value", EArgumentForm::Value, false},
    };
    // Baselines are taken after setup, so the checks below count only what each call adds.
    const LONG givenCount = GivenCount();
    const LONG replacementCount = ReplacementCount();
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        {
            // A deque keeps the addresses of earlier elements as later ones are added, so
            // references into earlier storage stay valid.
            std::deque<joinery::SCallerArgument> arguments;
            for (const auto& parameter : parameters)
                arguments.emplace_back(form.form, parameter.passed, parameter.declared);
            EXPECT_EQ(joinery::InvokeByDispid(m_taker.Get(), m_take, DISPATCH_METHOD, Passed(arguments)), S_OK)
                << "Take";
            const std::vector<std::string> seen = Seen();
            ASSERT_EQ(seen.size(), std::size(parameters)) << "the member ran";
            for (std::size_t index = 0; index < seen.size(); ++index) {
                const auto& parameter = parameters[index];
                EXPECT_EQ(seen[index], parameter.seen) << parameter.label << ": the member sees its declared type";
                // In the value form the storage must still describe as passed: 5 stays 5, and
                // given stays given.
                const std::string expected = form.writtenBack ? parameter.written : DescribeAcross(parameter.passed);
                EXPECT_EQ(DescribeAcross(arguments[index].storage), expected)
                    << parameter.label
                    << (form.writtenBack ? ": written back in the caller's type" : ": a value left alone");
            }
            // With baselines N and M: the value form expects N + 1 for given, since its storage
            // still holds it, and M for the replacement. The reference forms expect N, since Take
            // released given and the storage holds the replacement's proxy instead, and M + 1 for
            // the replacement.
            EXPECT_EQ(GivenCount(), givenCount + (form.writtenBack ? 0 : 1))
                << "the caller's object: held by its storage only while not replaced";
            EXPECT_EQ(ReplacementCount(), replacementCount + (form.writtenBack ? 1 : 0))
                << "the member's object: held by the proxy in the caller's storage";
        }
        // The block's end destroyed the deque and its storage, so both counts return to their
        // baselines before the next form.
        EXPECT_EQ(GivenCount(), givenCount) << "the caller's object let go with its storage";
        EXPECT_EQ(ReplacementCount(), replacementCount) << "the member's object let go with its proxy";
    }
}

// A reference that cannot take back what the member left, or that refers
// to nothing, fails the call naming the argument (counted from the last),
// and no argument changes.
TEST_F(PostingProxyReferenceTest, AReferenceThatCannotBeGivenBackFailsTheCallAndChangesNothing)
{
    IDispatch* given = static_cast<IDispatch*>(m_given.Get());
    // All four arguments suit Take except the third, an integer where Take takes a VARIANT and
    // writes text into it.
    const plat::CVariant kept[] = {plat::CVariant(u"given"), plat::CVariant(INT{5}), plat::CVariant(INT{3}),
                                   plat::CVariant(given)};
    // Index 2 gives the caller's storage VT_I4, so it cannot take back the string Take leaves
    // there.
    const VARTYPE types[] = {VT_BSTR, VT_I4, VT_I4, VT_DISPATCH};
    // Zero-initialized, this by-reference variant points at no variant.
    VARIANT nothing{};
    nothing.vt = VT_BYREF | VT_VARIANT;
    const struct {
        const char* label;
        bool referToNothing;
        bool ran;
    } cases[] = {
        {"a LONG reference for the VARIANT that the member leaves text in", false, true},
        {"a reference to nothing", true, false},
    };
    const LONG givenCount = GivenCount();
    const LONG replacementCount = ReplacementCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        {
            std::deque<joinery::SCallerArgument> arguments;
            for (std::size_t index = 0; index < std::size(kept); ++index)
                arguments.emplace_back(EArgumentForm::ExactReference, kept[index], types[index]);
            std::vector<plat::CVariant> passed = Passed(arguments);
            // Replaced after Passed, so the third argument's own storage goes unused in this case.
            if (c.referToNothing)
                passed[2] = plat::CVariant(nothing);
            // 99 lies outside 0 to 3, so an argError the call never set fails the check.
            UINT argError = 99;
            EXPECT_EQ(joinery::InvokeByDispid(m_taker.Get(), m_take, DISPATCH_METHOD, passed, nullptr, &argError),
                      DISP_E_TYPEMISMATCH)
                << "Take";
            // Counted from the last argument: with four arguments, index 2 gives 4 − 1 − 2 = 1.
            EXPECT_EQ(argError, 1u) << "the third of four arguments, counted from the last";
            // In the first case Take runs and the failure comes on the way back; in the second the
            // call fails before reaching it.
            EXPECT_EQ(Seen().empty(), !c.ran) << "whether the member ran";
            for (std::size_t index = 0; index < std::size(kept); ++index)
                EXPECT_EQ(DescribeAcross(arguments[index].storage), DescribeAcross(kept[index]))
                    << "argument " << index << " unchanged";
            // Even when Take ran and released its copy of given, the caller's storage still holds
            // given, keeping the count one above baseline.
            EXPECT_EQ(GivenCount(), givenCount + 1) << "the caller's object held by its storage alone";
            EXPECT_EQ(ReplacementCount(), replacementCount) << "the member's object let go on the way back";
        }
        EXPECT_EQ(GivenCount(), givenCount) << "the caller's object let go with its storage";
    }
}

TEST_F(PostingProxyTest, ACutChannelAGoneWorkerAndACallThatNeverReturnsEndTheWait)
{
    // Replaced before MadeOnWorker, so this test's proxy gets the channel built from 50 through
    // WorkerLink.
    m_channel = std::make_shared<joinery::SPostingChannel>(50);
    plat::CComPtr<CScriptableModule> remote;
    const plat::CComPtr<ISDKModule> module = MadeOnWorker<ISDKModule>(remote);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    m_worker.Call([&] {
        // The shared future is copied into the callback, so it stays valid while the callback is
        // stored on the worker. LockGUI then blocks the worker thread until release is set.
        remote->OnCall([released](const std::string& member) {
            if (member == "LockGUI")
                released.wait();
        });
    });
    // The proxy gives up waiting while the worker is still inside LockGUI.
    EXPECT_EQ(module->LockGUI(), RPC_E_TIMEOUT) << "a call that does not return in time";
    // The worker is still blocked in LockGUI, so this call times out as well.
    EXPECT_EQ(module->UnlockGUI(), RPC_E_TIMEOUT) << "the worker is still busy";
    release.set_value();
    LONG answer = 0;
    // After the timeouts, the same proxy still reaches the worker once it is free.
    EXPECT_EQ(module->QueryDisconnect(&answer), S_OK) << "the worker answers again";

    // Set on the shared channel, so the proxy already made sees it.
    m_channel->cut = true;
    EXPECT_EQ(module->Disconnect(), RPC_E_DISCONNECTED) << "a cut channel";
    // Cleared again so that the final failure comes from the stopped worker alone.
    m_channel->cut = false;
    m_worker.Call([&] { remote->OnCall({}); });
    DropOnWorker(remote);
    // Stopped here rather than in TearDown, so the next call finds no worker.
    m_worker.Stop(plat::kInfinite);
    EXPECT_EQ(module->Disconnect(), RPC_E_DISCONNECTED) << "a worker that has gone";
}

} // namespace
