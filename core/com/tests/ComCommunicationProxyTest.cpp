/*
 * Tests ComCommunicationProxy, which forwards IDDCommunication calls to a ComCommunication that is
 * bound to a recording adaptor. SetUp binds the communication object to the adaptor and the
 * Context registry. It then binds the proxy to a counted reference on that object and to a
 * separate panel registry, and wraps a copy of the description's first transaction on the panel
 * registry. The adaptor logs every call that reaches it and hands out queued answers. The tests
 * check which calls arrived, which objects went as copies, and that live task-memory blocks and
 * module locks end where they began.
 */
#include "core/com/ComCommunicationProxy.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/ComCommunication.h"
#include "core/com/tests/ComTestObjects.h"
#include "platform/com/TaskMemory.h"
#include "testsupport/CallBackHoldingCommunication.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScriptClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The main-object holder of the communication object, unused here.
class CProxyTestMainHolder final : public IMainCommunicationHolder {
public:
    // Answers S_OK and stores nothing, so nothing here keeps a reference on the communication
    // object it is given.
    HRESULT SetMainCommunicationObject(IDDCommunication*) override { return S_OK; }
};

// A communication proxy bound to the Context's communication object over a
// recording adaptor. The proxy's wrappers live on a registry of their own
// (the GUI marshaler's), which the test closes when it is done.
class ComCommunicationProxyTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // Sampled after the base SetUp, so TearDown can check that every COM object made by the
        // test has gone again.
        m_locks = dtm::ModuleLockCount();
        m_communication = plat::CreateComObject<ComCommunication>();
        // The communication object works against the recording adaptor and puts its wrappers on
        // the Context registry. The last argument is left null.
        ASSERT_EQ(m_communication->Bind(&m_adaptor, &m_mainHolder, &m_contextRegistry, nullptr), S_OK);
        m_proxy = plat::CreateComObject<ComCommunicationProxy>();
        // Bind takes over the extra reference that CommunicationReference adds. The binding test
        // below shows that a refused Bind releases it as well.
        ASSERT_TRUE(m_proxy->Bind(CommunicationReference(), m_panelRegistry));
        // A copy of the description's first transaction, given response code 3. A change made on
        // the Context's side, such as the adaptor hook's code 7, can then be told apart from the
        // caller's own object.
        m_transaction = std::make_unique<CDDTransactionDef>(*FirstOf<CDDTransactionDef>(m_objects));
        m_transaction->putCommandResponseCode(3);
        // Adopt takes the reference the wrapper is returned with, without adding one. The wrapper
        // sits on the panel registry with no owner.
        m_wrapper = plat::CComPtr<ICDDTransactionDef>::Adopt(
            WrapCDDTransactionDef(m_transaction.get(), m_panelRegistry, nullptr));
    }
    void TearDown() override
    {
        // Wrapper and proxy both count on the panel registry, so they go first. The communication
        // object follows, and only then can Close report the registry empty and unheld.
        m_wrapper.Reset();
        m_proxy.Reset();
        m_communication.Reset();
        // The registry pointer is null when a test has already let the registry delete itself with
        // its last entry, as the binding test does.
        if (m_panelRegistry) {
            EXPECT_TRUE(m_panelRegistry->Close()) << "the proxy's registry is left empty and unheld";
        }
        // Any object still alive at this point keeps a module lock, and this count shows it.
        EXPECT_EQ(dtm::ModuleLockCount(), m_locks) << "module locks left";
        CComTest::TearDown();
    }

    // Returns an extra counted reference for a Bind call to take over, whether that binding
    // succeeds or is refused.
    IDDCommunication* CommunicationReference()
    {
        IDDCommunication* face = m_communication.Get();
        face->AddRef();
        return face;
    }

    CDDObjectSet m_objects = synthetic::WholeDescription();
    CRecordingCoreCommunication m_adaptor;
    CProxyTestMainHolder m_mainHolder;
    CObjectRegistry m_contextRegistry;
    // Made with new and never deleted by the fixture. It goes either through Close in TearDown or
    // by itself once its last entry leaves after a failed Close.
    CObjectRegistry* m_panelRegistry = new CObjectRegistry;
    plat::CComPtr<ComCommunication> m_communication;
    plat::CComPtr<ComCommunicationProxy> m_proxy;
    std::unique_ptr<CDDTransactionDef> m_transaction;
    plat::CComPtr<ICDDTransactionDef> m_wrapper;

private:
    LONG m_locks = 0;
};

// A late-bound client runs a synchronous transaction by name: the
// transaction goes by reference, the answer comes back as a boolean.
TEST_F(ComCommunicationProxyTest, ALateBoundClientRunsASynchronousTransactionByName)
{
    // The queued answer for the adaptor's next ExecuteTransaction, which the script call must
    // return as a VT_BOOL false.
    m_adaptor.Queue("ExecuteTransaction", false);
    IDispatch* transaction = m_wrapper.Get();
    // This reference belongs to the by-reference slot, so the test releases whatever the slot
    // holds at the end.
    transaction->AddRef();
    VARIANT reference;
    // A by-reference dispatch argument: the callee receives the slot's address, as a late-bound
    // caller passes an in/out object.
    reference.vt = VT_BYREF | VT_DISPATCH;
    reference.ppdispVal = &transaction;
    // The call goes through IDispatch on the communication object itself, not on the proxy, so
    // ExecuteTransaction is resolved by name.
    const CScriptObject communication(plat::CComPtr<IDispatch>(static_cast<IDDCommunication*>(m_communication.Get())));

    const SScriptResult ran =
        communication.Call(u"ExecuteTransaction", {plat::CVariant(INT{i_ddmaTOnline}), plat::CVariant(reference)});

    ASSERT_EQ(ran.hr, S_OK);
    EXPECT_EQ(ran.value.vt, VT_BOOL);
    EXPECT_EQ(ran.value.boolVal, VARIANT_FALSE) << "the adaptor's answer";
    ASSERT_NE(m_adaptor.Last("ExecuteTransaction"), nullptr);
    // On this path the adaptor receives the wrapper's own transaction, not a copy, unlike calls
    // that go through the proxy.
    EXPECT_EQ(m_adaptor.Last("ExecuteTransaction")->objects.at(0), m_transaction.get()) << "the wrapper's transaction";
    EXPECT_EQ(transaction, static_cast<IDispatch*>(m_wrapper.Get())) << "the caller keeps its wrapper";
    transaction->Release();
}

// Members without objects reach the communication object and bring its
// answers back; no task memory is left behind by any call.
TEST_F(ComCommunicationProxyTest, MembersWithoutObjectsGoToTheTargetItself)
{
    // Both are captured by reference in the lambdas. The mode ends as monitor only if the put case
    // runs before the get case.
    VARIANT_BOOL flag = VARIANT_FALSE;
    i_enumCommunicationMode mode = i_kvxMUndefined;
    // Only these two calls draw on queued answers in this test.
    m_adaptor.Queue("EstablishConnection", false);
    m_adaptor.Queue("IsOnline", true);
    // Each case gives the proxy call, its expected HRESULT and the adaptor calls it must cause.
    // Initialize returns the communication object's own constant without reaching the adaptor, and
    // IsOnline with a null slot is refused with E_POINTER before the adaptor is called.
    const struct {
        const char* label;
        std::function<HRESULT(IDDCommunication&)> call;
        HRESULT hr;
        Texts adaptorCalls;
    } cases[] = {
        {"Initialize",
         [](IDDCommunication& c) { return c.Initialize(nullptr); },
         ComCommunication::kInitializeResult,
         {}},
        {"QueryDisconnect", [&](IDDCommunication& c) { return c.QueryDisconnect(&flag); }, S_OK, {"QueryDisconnect"}},
        {"EstablishConnection",
         [&](IDDCommunication& c) { return c.EstablishConnection(&flag); },
         S_OK,
         {"EstablishConnection"}},
        {"DisestablishConnection",
         [&](IDDCommunication& c) { return c.DisestablishConnection(&flag); },
         S_OK,
         {"DisestablishConnection"}},
        {"IsOnline", [&](IDDCommunication& c) { return c.IsOnline(&flag); }, S_OK, {"IsOnline"}},
        {"IsOnline without slot", [](IDDCommunication& c) { return c.IsOnline(nullptr); }, E_POINTER, {}},
        {"CommunicationMode put",
         [](IDDCommunication& c) { return c.put_CommunicationMode(i_kvxMMonitor); },
         S_OK,
         {"SetCommunicationMode"}},
        {"CommunicationMode get",
         [&](IDDCommunication& c) { return c.get_CommunicationMode(&mode); },
         S_OK,
         {"GetCommunicationMode"}},
        {"Disconnect", [](IDDCommunication& c) { return c.Disconnect(); }, S_OK, {"Disconnect"}},
    };
    // The recorded calls are cleared and the block count is taken for each case, so a leak or a
    // stray call fails under that case's label.
    for (const auto& c : cases) {
        m_adaptor.ClearCalls();
        const long blocks = plat::LiveTaskMemoryBlocks();
        EXPECT_EQ(c.call(*m_proxy), c.hr) << c.label;
        EXPECT_EQ(m_adaptor.CallNames(), c.adaptorCalls) << c.label;
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << c.label << ": task memory";
    }
    // The monitor mode went to the adaptor through the put and came back through the later get.
    EXPECT_EQ(mode, i_kvxMMonitor);
    // After the last ClearCalls, only the final case's Disconnect remains recorded.
    EXPECT_EQ(m_adaptor.Calls().size(), 1u);
}

// The address description comes as a new copy behind a new wrapper on
// every get, owned on the proxy's registry; changing it changes nothing on
// the Context's side until it is put back.
TEST_F(ComCommunicationProxyTest, AddressDescriptionsAreCopiesUntilPutBack)
{
    CDDNamedVariantSet stored;
    stored.Insert(CDDNamedVariant("Station", 3));
    m_adaptor.SetAddressDescription(stored);
    // Taken before the gets. Each get receives a serialised block and must free it once the copy
    // is rebuilt.
    const long blocks = plat::LiveTaskMemoryBlocks();

    plat::CComPtr<ICDDNamedVariantSet> first;
    plat::CComPtr<ICDDNamedVariantSet> second;
    ASSERT_EQ(m_proxy->get_AddressDescription(first.Out()), S_OK);
    ASSERT_EQ(m_proxy->get_AddressDescription(second.Out()), S_OK);
    // Two copies are alive, yet no block remains; the copies live on the heap, not in task memory.
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << "the received blocks are freed";
    CDDNamedVariantSet* copy = Unwrap(first.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, Unwrap(second.Get())) << "a new copy on every get";
    EXPECT_NE(copy, m_adaptor.GetAddressDescription());
    EXPECT_EQ(FrameOf(*copy), FrameOf(stored));
    // One count: the copy is registered once on the panel registry and owned through its wrapper.
    EXPECT_EQ(m_panelRegistry->getCount(copy), 1) << "the copy is its own owner on the proxy's registry";
    EXPECT_EQ(m_contextRegistry.getSize(), 0u) << "nothing on the Context's registry";

    // Adding an entry to the copy leaves the adaptor's set at its single entry until
    // put_AddressDescription sends the copy back.
    copy->Insert(CDDNamedVariant("Slot", 1));
    EXPECT_EQ(m_adaptor.GetAddressDescription()->getCount(), 1) << "the Context's set stays";
    EXPECT_EQ(m_proxy->put_AddressDescription(first.Get()), S_OK);
    EXPECT_EQ(FrameOf(*m_adaptor.GetAddressDescription()), FrameOf(*copy)) << "put back";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);

    // A null out-slot gives E_POINTER. A null set, or a transaction wrapper cast to a set, gives
    // E_FAIL on put, and neither leaves a block behind.
    EXPECT_EQ(m_proxy->get_AddressDescription(nullptr), E_POINTER);
    EXPECT_EQ(m_proxy->put_AddressDescription(nullptr), E_FAIL);
    EXPECT_EQ(m_proxy->put_AddressDescription(reinterpret_cast<ICDDNamedVariantSet*>(m_wrapper.Get())), E_FAIL)
        << "a wrapper of another class";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);
}

// Both transaction members send a copy: what the Context's side does to it
// never reaches the caller's transaction, which keeps its wrapper.
TEST_F(ComCommunicationProxyTest, TransactionsGoAsCopiesAndLeaveTheCallersOwn)
{
    // The frame taken before the calls proves afterward that the caller's transaction was never
    // changed.
    const std::string callersFrame = FrameOf(*m_transaction);
    // The hook sets code 7 on whatever transaction reaches the adaptor, standing in for a reply
    // written on the Context's side.
    m_adaptor.OnCall("ExecuteTransaction", [](const SRecordedCall& call) {
        static_cast<CDDTransactionDef*>(call.objects.at(0))->putCommandResponseCode(7);
    });
    m_adaptor.Queue("ExecuteTransaction", false);
    const long blocks = plat::LiveTaskMemoryBlocks();
    ICDDTransactionDef* given = m_wrapper.Get();
    VARIANT_BOOL ok = VARIANT_TRUE;

    // The transaction goes by pointer-to-pointer. The proxy leaves the slot holding the caller's
    // wrapper.
    EXPECT_EQ(m_proxy->ExecuteTransaction(i_ddmaTOffline, &given, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << "the boolean result comes back";
    EXPECT_EQ(given, m_wrapper.Get()) << "the caller's wrapper stays";
    // Still 3, so the adaptor's code 7 landed on a copy.
    EXPECT_EQ(m_transaction->getCommandResponseCode(), 3) << "the reply stays on the Context's side";
    EXPECT_EQ(FrameOf(*m_transaction), callersFrame);
    EXPECT_EQ(m_adaptor.Last("ExecuteTransaction")->arguments.at(0), NumberArg(i_ddmaTOffline));
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);

    EXPECT_EQ(m_proxy->AsyncExecuteTransaction(i_ddmaTOnline, m_wrapper.Get(), &ok), S_OK);
    EXPECT_NE(ok, VARIANT_FALSE);
    // The test takes the copy that the adaptor received for the asynchronous call and deletes it
    // when the test ends.
    const std::unique_ptr<CDDTransactionDef> started(
        static_cast<CDDTransactionDef*>(m_adaptor.Last("AsyncExecuteTransaction")->objects.at(0)));
    EXPECT_NE(started.get(), m_transaction.get());
    EXPECT_EQ(FrameOf(*started), callersFrame) << "an equal copy went";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);

    m_adaptor.ClearCalls();
    // A null slot content, a null slot and a null async transaction each fail with E_FAIL in the
    // proxy. A null result slot passes on to the communication object, whose E_POINTER comes back,
    // yet the adaptor records no call.
    ICDDTransactionDef* none = nullptr;
    EXPECT_EQ(m_proxy->ExecuteTransaction(i_ddmaTOnline, &none, &ok), E_FAIL);
    EXPECT_EQ(m_proxy->ExecuteTransaction(i_ddmaTOnline, nullptr, &ok), E_FAIL);
    EXPECT_EQ(m_proxy->AsyncExecuteTransaction(i_ddmaTOnline, nullptr, &ok), E_FAIL);
    EXPECT_EQ(m_proxy->ExecuteTransaction(i_ddmaTOnline, &given, nullptr), E_POINTER) << "the target's answer";
    EXPECT_EQ(m_adaptor.CallNames(), Texts{}) << "nothing reached the adaptor";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);
}

// A communication object without the marshal face: the members that carry
// objects answer E_FAIL and call nothing, the others work.
TEST_F(ComCommunicationProxyTest, WithoutMarshalFaceOnlyObjectMembersFail)
{
    // A communication object without IDDCommunicationMarshal, the face that members carrying
    // objects depend on.
    auto plain = plat::CreateComObject<CCallBackHoldingCommunication>();
    auto proxy = plat::CreateComObject<ComCommunicationProxy>();
    // The extra reference is for Bind to take over; the smart pointer keeps its own.
    plain->AddRef();
    ASSERT_TRUE(proxy->Bind(plain.Get(), m_panelRegistry));
    const long blocks = plat::LiveTaskMemoryBlocks();
    VARIANT_BOOL ok = VARIANT_FALSE;

    plat::CComPtr<ICDDNamedVariantSet> description;
    EXPECT_EQ(proxy->get_AddressDescription(description.Out()), E_FAIL);
    // The failed get leaves the out-slot null.
    EXPECT_EQ(description.Get(), nullptr);
    auto set = std::make_unique<CDDNamedVariantSet>();
    const auto setWrapper =
        plat::CComPtr<ICDDNamedVariantSet>::Adopt(WrapCDDNamedVariantSet(set.get(), m_panelRegistry, nullptr));
    EXPECT_EQ(proxy->put_AddressDescription(setWrapper.Get()), E_FAIL);
    // The plain object's own put_AddressDescription was not used as a fallback.
    EXPECT_EQ(plain->description.Get(), nullptr) << "the plain put was not used";
    ICDDTransactionDef* given = m_wrapper.Get();
    EXPECT_EQ(proxy->ExecuteTransaction(i_ddmaTOnline, &given, &ok), E_FAIL);
    EXPECT_EQ(proxy->AsyncExecuteTransaction(i_ddmaTOnline, m_wrapper.Get(), &ok), E_FAIL);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);

    // Members that carry no objects still forward, and a null mode slot brings back the plain
    // object's E_NOTIMPL unchanged.
    EXPECT_EQ(proxy->IsOnline(&ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(proxy->get_CommunicationMode(nullptr), E_NOTIMPL) << "the target's own answer";
    EXPECT_EQ(proxy->Disconnect(), S_OK);
}

// The binding takes the reference it is given and holds the registry open:
// a registry closed while the proxy or a wrapper it made lives goes only
// when both are gone.
TEST_F(ComCommunicationProxyTest, TheProxyHoldsItsRegistryAndReleasesItsTarget)
{
    const LONG before = m_communication->RefCount();
    // A bound proxy refuses a second binding yet still releases the reference handed to it, so the
    // count stays as it was.
    EXPECT_FALSE(m_proxy->Bind(CommunicationReference(), m_panelRegistry)) << "a second binding";
    EXPECT_EQ(m_communication->RefCount(), before) << "its reference released";

    plat::CComPtr<ICDDNamedVariantSet> description;
    ASSERT_EQ(m_proxy->get_AddressDescription(description.Out()), S_OK);
    m_wrapper.Reset();
    // Close reports false while the proxy holds the registry and the description's wrapper still
    // counts an entry.
    EXPECT_FALSE(m_panelRegistry->Close()) << "held by the proxy and counted by the wrapper";
    m_proxy.Reset();
    // Destroying the proxy releases the reference it took in SetUp, leaving one fewer than before.
    EXPECT_EQ(m_communication->RefCount(), before - 1) << "the target released";
    EXPECT_EQ(m_panelRegistry->getSize(), 1u) << "the description's copy lives on";
    description.Reset();
    // Releasing the last wrapper removed the last entry, and the registry, already closed, deleted
    // itself. Nulling the pointer keeps TearDown from closing it again.
    m_panelRegistry = nullptr; // deleted itself with its last entry

    // An unbound proxy answers E_FAIL, refuses a null binding, and offers IDDCommunication but not
    // the marshal face.
    auto unbound = plat::CreateComObject<ComCommunicationProxy>();
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(unbound->IsOnline(&ok), E_FAIL);
    EXPECT_FALSE(unbound->Bind(nullptr, nullptr));
    plat::CComPtr<IUnknown> face;
    EXPECT_EQ(unbound->QueryInterface(IDDCommunication::kIid, face.OutVoid()), S_OK);
    EXPECT_EQ(unbound->QueryInterface(IDDCommunicationMarshal::kIid, face.OutVoid()), E_NOINTERFACE);
}

} // namespace
