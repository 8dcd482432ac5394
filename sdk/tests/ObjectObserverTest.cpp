// The object observer over doubles: initialisation against the store, the
// kinds it allows, its sinks' dispatch order and re-entry, the manager's
// calls and the lifetime rule.
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "sdk/tests/ObjectObserverDoubles.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingObserverCallback;
using sdktest::CObservedVariable;
using sdktest::CObserverContext;
using sdktest::CRecordingObserverManagerCB;
using sdktest::CTestKindObserver;
using sdktest::CTestObjectID;

// kVariableId and kMenuId are definition IDs that SetUp puts in the offline store. kOffline is the
// access type carried by the identity, and the manager double records it after the handle, as in
// "Attach(7, 1)".
constexpr LONG kVariableId = 7;
constexpr LONG kMenuId = 8;
constexpr LONG kOffline = 1;

// Every member below is made fresh for each test, in declaration order, before SetUp runs, so no
// state passes from one test to the next.
class ObjectObserverTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // Both IDs must be known to the offline store before Initialize, because the object kind
        // comes from the offline definition.
        m_context->offline->definitions[kVariableId] = m_variable->definition;
        m_context->offline->definitions[kMenuId] = sdktest::MakeDefinition(kMenuId);
        // Turning definition 8 into a menu definition gives the tests a second object kind to
        // initialise against.
        m_context->offline->definitions[kMenuId]->kind = i_ddoKMenuDef;
        // CreateObserver builds its attribute observers through this maker. Each one is a
        // CTestKindObserver given its kind and m_built, and tests compare m_built against the
        // order they expect observers to be built.
        m_observer->SetAttributeObserverMaker([this](LONG kind) {
            const plat::CComPtr<CTestKindObserver> made = plat::CreateComObject<CTestKindObserver>(kind, &m_built);
            return plat::CComPtr<CSDKObserver>(made.Get());
        });
    }
    void TearDown() override
    {
        // The fixture's own reference goes first, so the Live() check runs after the object
        // observer could be freed and not while this pointer still holds it.
        m_observer.Reset();
        EXPECT_EQ(CTestKindObserver::Live(), 0) << "every attribute observer was freed";
        CComTest::TearDown();
    }

    // ASSERT_EQ inside a void helper only returns from the helper, so a failed Initialize is
    // reported but the calling test keeps running.
    void Initialize(LONG id = kVariableId)
    {
        plat::CComPtr<CTestObjectID> identity = plat::CreateComObject<CTestObjectID>();
        identity->id = id;
        identity->accessType = kOffline;
        ASSERT_EQ(m_observer->Initialize(identity.Get(), id, m_manager.Get(), m_context.Get()), S_OK);
    }
    // A sink attached directly under `callbackId`, enabled when asked.
    plat::CComPtr<CRecordingObserverCallback> AttachSink(LONG callbackId, bool enable, LONG* handle = nullptr)
    {
        plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
        LONG issued = 0;
        // Attach writes the handle it issues into `issued`. Enable, Disable and Detach are keyed
        // by that handle, not by callbackId.
        EXPECT_EQ(m_observer->Attach(callbackId, sink.Get(), &issued), S_OK) << "Attach";
        if (enable) {
            EXPECT_EQ(m_observer->Enable(issued), S_OK) << "Enable";
        }
        // The handle is optional. Callers pass a pointer only when they need to Disable or Detach
        // the sink later.
        if (handle)
            *handle = issued;
        return sink;
    }
    plat::CComPtr<ISDKObserver> Create(LONG kind)
    {
        plat::CComPtr<ISDKObserver> observer;
        // A failed CreateObserver is reported here, but the empty pointer is still returned to the
        // caller.
        EXPECT_EQ(m_observer->CreateObserver(kind, observer.Out()), S_OK) << "kind " << kind;
        return observer;
    }
    // Pushes the fixture's variable through the object observer to its enabled sinks.
    void Update() { ASSERT_EQ(m_observer->Update(m_variable.Get()), S_OK); }

    plat::CComPtr<CRecordingObserverManagerCB> m_manager = plat::CreateComObject<CRecordingObserverManagerCB>();
    plat::CComPtr<CObserverContext> m_context = plat::CreateComObject<CObserverContext>();
    plat::CComPtr<CObservedVariable> m_variable = sdktest::MakeObservedObject(kVariableId);
    plat::CComPtr<CSDKObjectObserver> m_observer = plat::CreateComObject<CSDKObjectObserver>();
    // Filled through the CTestKindObserver instances the maker creates.
    // StatusAndAvailabilityComeAfterTheOtherAttributes reads it as the build order.
    std::vector<LONG> m_built;
};

// The second Initialize has a different ID and no access type set, yet the kind and the single
// Attach stay as they were. Once Initialize has succeeded, later calls are answered S_OK and
// ignored.
TEST_F(ObjectObserverTest, InitializeTakesTheObjectKindFromTheStoreAndAttachesToTheManager)
{
    Initialize();
    EXPECT_TRUE(m_observer->IsInitialized()) << "initialised";
    EXPECT_EQ(m_observer->ObjectKind(), i_ddoKVariableDef) << "kind of the offline definition";
    EXPECT_EQ(m_manager->calls.CallTexts(), (std::vector<std::string>{"Attach(7, 1)"})) << "parent handle, access";

    plat::CComPtr<CTestObjectID> other = plat::CreateComObject<CTestObjectID>();
    other->id = kMenuId;
    EXPECT_EQ(m_observer->Initialize(other.Get(), kMenuId, m_manager.Get(), m_context.Get()), S_OK) << "again";
    EXPECT_EQ(m_observer->ObjectKind(), i_ddoKVariableDef) << "a second Initialize changes nothing";
    EXPECT_EQ(m_manager->calls.Count("Attach"), 1U) << "a second Initialize changes nothing";
}

// A null manager still gets S_OK, but the observer stays uninitialised with an undefined kind. The
// HRESULT alone does not show that nothing happened.
TEST_F(ObjectObserverTest, InitializeWithoutManagerChangesNothing)
{
    plat::CComPtr<CTestObjectID> identity = plat::CreateComObject<CTestObjectID>();
    identity->id = kVariableId;
    EXPECT_EQ(m_observer->Initialize(identity.Get(), kVariableId, nullptr, m_context.Get()), S_OK) << "no manager";
    EXPECT_FALSE(m_observer->IsInitialized()) << "no manager";
    EXPECT_EQ(m_observer->ObjectKind(), i_ddoKUndefined) << "no manager";
}

// The checks run in a fixed order. Before Initialize every kind gives E_FAIL. Afterwards a null
// out pointer gives E_POINTER, a kind not allowed for a variable gives E_FAIL and leaves the out
// pointer null, and an allowed kind is made once and then cached.
TEST_F(ObjectObserverTest, CreateObserverAnswersAllowedKindsOnce)
{
    plat::CComPtr<ISDKObserver> observer;
    EXPECT_EQ(m_observer->CreateObserver(joinery::kObserveValue, observer.Out()), E_FAIL) << "not initialised";
    EXPECT_FALSE(observer) << "not initialised";
    Initialize();
    EXPECT_EQ(m_observer->CreateObserver(joinery::kObserveValue, nullptr), E_POINTER) << "null out";
    EXPECT_EQ(m_observer->CreateObserver(joinery::kObserveMenuItems, observer.Out()), E_FAIL) << "menu items";
    EXPECT_FALSE(observer) << "menu items on a variable";

    const plat::CComPtr<ISDKObserver> first = Create(joinery::kObserveValue);
    const plat::CComPtr<ISDKObserver> second = Create(joinery::kObserveValue);
    ASSERT_TRUE(first) << "value";
    EXPECT_EQ(first.Get(), second.Get()) << "the same observer for a kind asked twice";
    EXPECT_EQ(m_observer->KindCount(), 1U) << "one kind-table entry";
    // A sink count of one after only CreateObserver shows that the attribute observer attached
    // itself to the object observer.
    EXPECT_EQ(m_observer->SinkCount(), 1U) << "it attached itself under its kind";
    EXPECT_EQ(m_observer->Reserved8(), E_NOTIMPL) << "slot 8";
}

// A table test over every attribute kind from 0 to 22 for each object kind. For example, a menu
// definition allows only 2, 5 and 12, so kind 1 on a menu must be refused. Command and undefined
// objects allow no kind.
TEST_F(ObjectObserverTest, AllowsTheKindsOfEachObjectKind)
{
    struct SCase {
        i_enumDDObjectKind objectKind;
        std::vector<LONG> allowed;
    };
    const std::vector<SCase> cases = {
        {i_ddoKVariableDef, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 20, 21}},
        {i_ddoKMenuDef, {2, 5, 12}},
        {i_ddoKMethodDef, {4, 5, 6, 11}},
        {i_ddoKArrayDef, {4, 5, 16}},
        {i_ddoKCollectionDef, {18, 19}},
        {i_ddoKItemArrayDef, {4, 5, 17}},
        {i_ddoKCommandDef, {}},
        {i_ddoKUndefined, {}},
    };
    for (const SCase& test : cases) {
        // The highest allowed kind in the table is 21, so the range also covers 0 and one kind
        // past the top.
        for (LONG kind = 0; kind <= 22; ++kind) {
            const bool expected = std::find(test.allowed.begin(), test.allowed.end(), kind) != test.allowed.end();
            EXPECT_EQ(CSDKObjectObserver::AllowsKind(test.objectKind, kind), expected)
                << "object kind " << test.objectKind << ", attribute kind " << kind;
        }
    }
}

// Traces the enable count. The first Enable goes to the manager. A sink enabled after an Update
// gets the cached object at once, under its own callback id. Disabling the last enabled sink drops
// the cache and tells the manager once. Enabling again then counts as a new first Enable and
// pushes nothing.
TEST_F(ObjectObserverTest, FirstEnableGoesToTheManagerLaterOnesGetTheCachedObject)
{
    Initialize();
    LONG firstHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> first = AttachSink(1, true, &firstHandle);
    EXPECT_EQ(m_manager->calls.Count("Enable"), 1U) << "first enabled sink";
    EXPECT_TRUE(first->Updates().empty()) << "nothing pushed before an update";

    Update();
    ASSERT_EQ(first->Updates().size(), 1U) << "the update";
    LONG secondHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> second = AttachSink(3, true, &secondHandle);
    EXPECT_EQ(m_manager->calls.Count("Enable"), 1U) << "second sink: the manager is not told";
    ASSERT_EQ(second->Updates().size(), 1U) << "the cached object at once";
    EXPECT_EQ(second->Updates()[0].callbackId, 3) << "its own callback id";
    EXPECT_EQ(second->Updates()[0].value.vt, VT_DISPATCH) << "the object";

    m_observer->Disable(firstHandle);
    EXPECT_TRUE(m_observer->HasCachedObject()) << "one sink still enabled";
    m_observer->Disable(secondHandle);
    EXPECT_FALSE(m_observer->HasCachedObject()) << "the cached object went with the last sink";
    EXPECT_EQ(m_manager->calls.Count("Disable"), 1U) << "the manager was told";
    m_observer->Enable(firstHandle);
    EXPECT_EQ(m_manager->calls.Count("Enable"), 2U) << "a new first Enable goes to the manager";
    EXPECT_EQ(first->Updates().size(), 1U) << "and pushes nothing";
    // Unknown handles are answered S_OK and ignored; they are not failed.
    EXPECT_EQ(m_observer->Enable(999), S_OK) << "an unknown handle";
    EXPECT_EQ(m_observer->Disable(999), S_OK) << "an unknown handle";
    EXPECT_EQ(m_observer->Detach(999), S_OK) << "an unknown handle";
}

// When the cached object's definition query fails, enabling a new sink reads the object again
// through the model. The freshly read object is pushed, not the cached one.
TEST_F(ObjectObserverTest, AFailingProbeFetchesTheObjectAnew)
{
    Initialize();
    const plat::CComPtr<CRecordingObserverCallback> first = AttachSink(1, true);
    Update();
    m_variable->definitionFails = true;
    m_context->model->variable = sdktest::MakeObservedObject(kVariableId);
    const plat::CComPtr<CRecordingObserverCallback> second = AttachSink(3, true);
    EXPECT_EQ(m_context->model->variableReads, 1) << "read anew";
    ASSERT_EQ(second->Updates().size(), 1U) << "pushed";
    EXPECT_EQ(second->Updates()[0].value.pdispVal, static_cast<IDispatch*>(m_context->model->variable.Get()))
        << "the fetched object";
}

// Observers are created in the order available, status, validity, value. The expected build order
// differs from that, so the order comes from the object observer and not from the order of
// creation.
TEST_F(ObjectObserverTest, StatusAndAvailabilityComeAfterTheOtherAttributes)
{
    Initialize();
    std::vector<plat::CComPtr<ISDKObserver>> observers;
    std::vector<plat::CComPtr<CRecordingObserverCallback>> sinks;
    for (const LONG kind : {joinery::kObserveAvailable, joinery::kObserveStatus, joinery::kObserveValidity,
                            joinery::kObserveValue}) {
        observers.push_back(Create(kind));
        sinks.push_back(plat::CreateComObject<CRecordingObserverCallback>());
        LONG handle = 0;
        ASSERT_EQ(observers.back()->Attach(kind, sinks.back().Get(), &handle), S_OK) << "kind " << kind;
        ASSERT_EQ(observers.back()->Enable(handle), S_OK) << "kind " << kind;
    }
    Update();
    EXPECT_EQ(m_built, (std::vector<LONG>{5, 1, 4, 14})) << "validity, value, then status, then availability";
    for (const auto& sink : sinks)
        EXPECT_EQ(sink->Updates().size(), 1U) << "each client got its payload";
}

// Removal is deferred while dispatching, so SinkCount still reads 2 inside the callback. The later
// sink, detached before its turn, is skipped, and both sinks are removed once the walk ends.
TEST_F(ObjectObserverTest, ASinkDetachingItselfIsRemovedAfterTheWalk)
{
    Initialize();
    LONG selfHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> self = AttachSink(1, true, &selfHandle);
    LONG laterHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> later = AttachSink(3, true, &laterHandle);
    std::size_t countInside = 0;
    self->OnUpdate([&](const joinery::SObserverUpdate&) {
        m_observer->Detach(selfHandle);
        m_observer->Detach(laterHandle);
        countInside = m_observer->SinkCount();
    });
    Update();
    EXPECT_EQ(countInside, 2U) << "only marked while dispatching";
    EXPECT_EQ(self->Updates().size(), 1U) << "called once";
    EXPECT_TRUE(later->Updates().empty()) << "detached before its turn: not called";
    EXPECT_EQ(m_observer->SinkCount(), 0U) << "removed after the walk";
    EXPECT_FALSE(m_observer->IsDispatching()) << "walk over";
}

// The sink is attached and enabled from inside the walk. It gets the cached object when enabled
// and is then also visited by the same walk.
TEST_F(ObjectObserverTest, ASinkAttachedAndEnabledInsideTheWalkIsReachedByIt)
{
    Initialize();
    const plat::CComPtr<CRecordingObserverCallback> first = AttachSink(1, true);
    plat::CComPtr<CRecordingObserverCallback> added;
    first->OnUpdate([&](const joinery::SObserverUpdate&) {
        if (!added)
            added = AttachSink(3, true);
    });
    Update();
    ASSERT_TRUE(added) << "attached inside";
    // Enabled while others were: it gets the cached object at once, then its turn in the walk.
    EXPECT_EQ(added->Updates().size(), 2U) << "the push and the walk";
}

// Sink exceptions are contained. A sink that detaches itself and throws, and a status sink that
// throws, do not stop the other sink from being called. The dispatch flag is cleared and the
// deferred removal is done, which leaves two of the three sinks.
TEST_F(ObjectObserverTest, AThrowingSinkKeepsNoOtherFromTheRead)
{
    Initialize();
    LONG throwingHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> throwing = AttachSink(1, true, &throwingHandle);
    const plat::CComPtr<CRecordingObserverCallback> status = AttachSink(4, true);
    const plat::CComPtr<CRecordingObserverCallback> other = AttachSink(3, true);
    throwing->OnUpdate([&](const joinery::SObserverUpdate&) {
        m_observer->Detach(throwingHandle);
        throw std::runtime_error("sink");
    });
    status->OnUpdate([](const joinery::SObserverUpdate&) { throw std::runtime_error("status"); });
    Update();
    EXPECT_EQ(other->Updates().size(), 1U) << "the next sink was called";
    EXPECT_EQ(status->Updates().size(), 1U) << "status called";
    EXPECT_FALSE(m_observer->IsDispatching()) << "nothing left dispatching";
    EXPECT_EQ(m_observer->SinkCount(), 2U) << "the pending removal done";
}

// Runs before Initialize, so Attach and Update work on an uninitialised observer. The handle
// pointer is checked (E_POINTER) and the sink is checked (E_FAIL). Handles then come from one
// ascending counter, even for the same sink and callback id.
TEST_F(ObjectObserverTest, AttachRefusesNullArguments)
{
    LONG handle = 0;
    const plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
    EXPECT_EQ(m_observer->Attach(1, sink.Get(), nullptr), E_POINTER) << "null handle pointer";
    EXPECT_EQ(m_observer->Attach(1, nullptr, &handle), E_FAIL) << "null sink";
    LONG next = 0;
    ASSERT_EQ(m_observer->Attach(1, sink.Get(), &handle), S_OK) << "first";
    ASSERT_EQ(m_observer->Attach(1, sink.Get(), &next), S_OK) << "second";
    EXPECT_EQ(next, handle + 1) << "one counter, ascending";
    EXPECT_EQ(m_observer->Update(nullptr), S_OK) << "a null object changes nothing";
}

// NeedsUpdate is true while nothing is cached, or when the object says its attributes are
// unavailable. It is false once an Update has cached an object whose attributes are available.
TEST_F(ObjectObserverTest, NeedsUpdateWithoutCopyOrWithoutAttributes)
{
    Initialize();
    EXPECT_TRUE(m_observer->NeedsUpdate(m_variable.As<ICDDObject>())) << "nothing cached";
    const plat::CComPtr<CRecordingObserverCallback> sink = AttachSink(1, true);
    Update();
    EXPECT_FALSE(m_observer->NeedsUpdate(m_variable.As<ICDDObject>())) << "cached, attributes available";
    m_variable->attributesAvailable = false;
    EXPECT_TRUE(m_observer->NeedsUpdate(m_variable.As<ICDDObject>())) << "attributes not available";
}

// Dropping one of two client references does not detach from the manager. Neither does dropping
// the fixture's reference while a sink is attached. Only after the sink is detached and the last
// client reference goes does the observer call Detach(7, 1).
TEST_F(ObjectObserverTest, TheLastClientsReleaseLeavesTheManager)
{
    Initialize();
    // The manager's slot holds one reference and gives it back in Detach.
    plat::CComPtr<CSDKObjectObserver> slot = m_observer;
    // Stands in for the manager handing back its reference on Detach. Without this callback,
    // `slot` would keep the observer alive after the test.
    m_manager->calls.OnCall("Detach", [&slot](const SRecordedCall&) { slot.Reset(); });
    plat::CComPtr<ISDKObjectObserver> secondClient = m_observer.As<ISDKObjectObserver>();
    secondClient.Reset();
    EXPECT_EQ(m_manager->calls.Count("Detach"), 0U) << "one of two client references";

    LONG handle = 0;
    const plat::CComPtr<CRecordingObserverCallback> sink = AttachSink(1, false, &handle);
    m_observer.Reset();
    EXPECT_EQ(m_manager->calls.Count("Detach"), 0U) << "a sink is still attached";
    // Borrows the observer back through the slot to detach the sink. The reset that follows leaves
    // only the slot's reference.
    m_observer = slot;
    m_observer->Detach(handle);
    m_observer.Reset();
    EXPECT_EQ(m_manager->calls.CallTexts().back(), "Detach(7, 1)") << "the last client left";
    EXPECT_FALSE(slot) << "the manager gave its reference back";
}

// An attribute observer keeps the object observer alive. Only when the attribute observer's last
// client releases it does the object observer leave the manager and drop the slot's reference.
TEST_F(ObjectObserverTest, AttributeObserversKeepItAndLeaveWithTheirLastClient)
{
    Initialize();
    plat::CComPtr<CSDKObjectObserver> slot = m_observer;
    m_manager->calls.OnCall("Detach", [&slot](const SRecordedCall&) { slot.Reset(); });
    plat::CComPtr<ISDKObserver> value = Create(joinery::kObserveValue);
    m_observer.Reset();
    EXPECT_EQ(m_manager->calls.Count("Detach"), 0U) << "the attribute observer holds it";
    value.Reset();
    EXPECT_EQ(CTestKindObserver::Live(), 0) << "the attribute observer left with its last client";
    EXPECT_EQ(m_manager->calls.Count("Detach"), 1U) << "then the object observer left the manager";
    EXPECT_FALSE(slot) << "and went";
}

} // namespace
