// The attribute observers' common base through a test kind: handles, the
// parent's Enable and Disable, the push to a sink enabled later, the
// dispatch walk with re-entry and failures, the lifetime rule, and the
// payloads' equality.
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "sdk/tests/ObjectObserverDoubles.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingObserverCallback;
using sdktest::CObservedVariable;
using sdktest::CRecordingParent;
using sdktest::CTestKindObserver;

// The kind under which the observer attaches to its parent and receives its updates.
constexpr LONG kKind = 1;

// Each case gets a fresh parent, observer and variable. The observer connects to the parent under
// kKind before the case runs.
class AttributeObserverBaseTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        // ConnectParent records Attach(1) at the parent, and the first case checks for exactly
        // that.
        ASSERT_EQ(m_observer->ConnectParent(kKind, m_parent.Get()), S_OK);
    }
    void TearDown() override
    {
        // The parent's reference: the observer holds its parent in turn.
        m_parent->held.Reset();
        // The observer is released before the parent. The check on Live() then shows that no
        // remaining reference kept it alive.
        m_observer.Reset();
        m_parent.Reset();
        EXPECT_EQ(CTestKindObserver::Live(), 0) << "the observer was freed";
        CComTest::TearDown();
    }

    // Attaches a recording sink under callbackId and optionally enables it at once. The issued
    // handle is returned through handle when the caller asks for it.
    plat::CComPtr<CRecordingObserverCallback> AttachSink(LONG callbackId, bool enable, LONG* handle = nullptr)
    {
        plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
        LONG issued = 0;
        EXPECT_EQ(m_observer->Attach(callbackId, sink.Get(), &issued), S_OK) << "Attach";
        if (enable) {
            EXPECT_EQ(m_observer->Enable(issued), S_OK) << "Enable";
        }
        if (handle)
            *handle = issued;
        return sink;
    }
    HRESULT Update(ICDDObject* object)
    {
        // The object travels as a VT_DISPATCH variant, which is the form Update accepts as a
        // served object.
        return m_observer->Update(kKind, plat::CVariant(static_cast<IDispatch*>(object)));
    }
    HRESULT Update() { return Update(m_variable.Get()); }

    plat::CComPtr<CRecordingParent> m_parent = plat::CreateComObject<CRecordingParent>();
    plat::CComPtr<CTestKindObserver> m_observer = plat::CreateComObject<CTestKindObserver>(kKind);
    plat::CComPtr<CObservedVariable> m_variable = sdktest::MakeObservedObject(7);
};

TEST_F(AttributeObserverBaseTest, ConnectParentAttachesUnderTheKind)
{
    // Connecting the parent is the only call the parent has recorded at this point.
    EXPECT_EQ(m_parent->calls.CallTexts(), (std::vector<std::string>{"Attach(1)"})) << "attached under its kind";
    EXPECT_EQ(m_observer->ParentHandle(), CRecordingParent::kHandle) << "the parent's handle";
    // A null parent is refused with E_FAIL.
    EXPECT_EQ(m_observer->ConnectParent(kKind, nullptr), E_FAIL) << "null parent";
    EXPECT_EQ(m_observer->Reserved8(), E_NOTIMPL) << "slot 8";
}

TEST_F(AttributeObserverBaseTest, AttachHandsOutHandlesFromOneCounterThatSkipsZero)
{
    const plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
    LONG handle = 0;
    EXPECT_EQ(m_observer->Attach(1, nullptr, &handle), E_POINTER) << "null sink";
    EXPECT_EQ(m_observer->Attach(1, sink.Get(), nullptr), E_POINTER) << "null handle pointer";

    plat::CComPtr<CTestKindObserver> other = plat::CreateComObject<CTestKindObserver>(3);
    LONG first = 0;
    LONG second = 0;
    ASSERT_EQ(m_observer->Attach(1, sink.Get(), &first), S_OK) << "first";
    ASSERT_EQ(other->Attach(1, sink.Get(), &second), S_OK) << "at another observer";
    // Two different observers hand out consecutive handles, so the counter is shared and not kept
    // per observer.
    EXPECT_EQ(second, first + 1) << "one counter for all attribute observers";

    // Starting from -1, the next handle wraps to 0. That handle is refused with E_FAIL, and the
    // attach after it gets 1.
    SetLastAttributeObserverHandle(-1);
    EXPECT_EQ(m_observer->Attach(1, sink.Get(), &handle), E_FAIL) << "wrapped to 0";
    ASSERT_EQ(m_observer->Attach(1, sink.Get(), &handle), S_OK) << "after the wrap";
    EXPECT_EQ(handle, 1) << "after the wrap";
    // The two records are first and the one after the wrap; the attaches that failed added
    // nothing.
    EXPECT_EQ(m_observer->AttachedCount(), 2U) << "the refused attach left no record";
}

TEST_F(AttributeObserverBaseTest, TheParentHearsOfTheFirstEnableAndTheLastDisable)
{
    LONG handle = 0;
    const plat::CComPtr<CRecordingObserverCallback> sink = AttachSink(11, false, &handle);
    LONG neverEnabled = 0;
    const plat::CComPtr<CRecordingObserverCallback> idle = AttachSink(12, false, &neverEnabled);
    // Enabling the same handle twice must not raise the enabled count or repeat Enable at the
    // parent.
    m_observer->Enable(handle);
    m_observer->Enable(handle);
    EXPECT_EQ(m_observer->EnabledCount(), 1U) << "enabled twice, counted once";
    // Disabling a handle that was attached but never enabled leaves the count as it was.
    m_observer->Disable(neverEnabled);
    EXPECT_EQ(m_observer->EnabledCount(), 1U) << "disabling a sink never enabled";
    m_observer->Disable(handle);
    // The parent sees Enable only for the first enabled sink and Disable only for the last one,
    // each under the parent handle 41.
    EXPECT_EQ(m_parent->calls.CallTexts(), (std::vector<std::string>{"Attach(1)", "Enable(41)", "Disable(41)"}))
        << "the parent, under its handle";
    // Unknown handles are accepted with S_OK and change nothing.
    EXPECT_EQ(m_observer->Enable(999), S_OK) << "unknown handle";
    EXPECT_EQ(m_observer->Disable(999), S_OK) << "unknown handle";
    EXPECT_EQ(m_observer->Detach(999), S_OK) << "unknown handle";
}

TEST_F(AttributeObserverBaseTest, ASinkEnabledAfterADispatchGetsTheStoredPayloadAtOnce)
{
    LONG firstHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> first = AttachSink(11, true, &firstHandle);
    // The test kind builds whatever payload is set here.
    m_observer->payload = plat::CVariant(static_cast<LONG>(5));
    ASSERT_EQ(Update(), S_OK) << "update";
    ASSERT_EQ(first->Updates().size(), 1U) << "dispatched";

    LONG secondHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> second = AttachSink(22, true, &secondHandle);
    // Enabling after a dispatch pushes the stored payload at once, under the new sink's own
    // callback id.
    ASSERT_EQ(second->Updates().size(), 1U) << "pushed at once";
    EXPECT_EQ(second->Updates()[0].callbackId, 22) << "with its own callback id";
    EXPECT_EQ(second->Updates()[0].value.lVal, 5) << "the stored payload";

    ASSERT_EQ(Update(), S_OK) << "unchanged";
    EXPECT_EQ(first->Updates().size(), 1U) << "an unchanged payload is not news";

    // Disabling every sink clears Sent, so enabling again pushes nothing. The next update then
    // dispatches even though the payload is unchanged.
    m_observer->Disable(firstHandle);
    m_observer->Disable(secondHandle);
    EXPECT_FALSE(m_observer->Sent()) << "sent cleared with the last sink";
    m_observer->Enable(firstHandle);
    EXPECT_EQ(first->Updates().size(), 1U) << "no push after all sinks were disabled";
    ASSERT_EQ(Update(), S_OK) << "unchanged again";
    EXPECT_EQ(first->Updates().size(), 2U) << "dispatched although unchanged";
}

TEST_F(AttributeObserverBaseTest, UpdateRefusesWhatIsNoServedObject)
{
    const plat::CComPtr<CRecordingObserverCallback> sink = AttachSink(11, true);
    // A VT_I4 is not an object, so Update refuses it.
    EXPECT_EQ(m_observer->Update(kKind, plat::CVariant(static_cast<LONG>(3))), E_FAIL) << "no object";
    EXPECT_EQ(Update(nullptr), E_FAIL) << "null object";
    // A menu-kind object is refused because the test kind serves variables only.
    const plat::CComPtr<CObservedVariable> menu = sdktest::MakeObservedObject(8, i_ddoKMenuDef);
    EXPECT_EQ(Update(menu.Get()), E_FAIL) << "an object kind the class does not serve";
    EXPECT_TRUE(sink->Updates().empty()) << "nothing dispatched";
    EXPECT_FALSE(m_observer->Sent()) << "nothing dispatched";
}

// Detach called from inside a callback only marks the record. The walk skips marked records, and
// they are removed after the walk ends.
TEST_F(AttributeObserverBaseTest, DetachInsideTheWalkMarksAndRemovesAfterIt)
{
    LONG selfHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> self = AttachSink(11, true, &selfHandle);
    LONG laterHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> later = AttachSink(22, true, &laterHandle);
    std::size_t attachedInside = 0;
    self->OnUpdate([&](const joinery::SObserverUpdate&) {
        m_observer->Detach(selfHandle);
        m_observer->Detach(laterHandle);
        attachedInside = m_observer->AttachedCount();
    });
    ASSERT_EQ(Update(), S_OK) << "update";
    // Both records still exist inside the callback, because removal waits for the walk to finish.
    EXPECT_EQ(attachedInside, 2U) << "only marked inside the walk";
    EXPECT_EQ(self->Updates().size(), 1U) << "called once";
    EXPECT_TRUE(later->Updates().empty()) << "detached before its turn";
    EXPECT_EQ(m_observer->AttachedCount(), 0U) << "removed after the walk";
    // Removing the last enabled sinks after the walk tells the parent Disable once.
    EXPECT_EQ(m_parent->calls.Count("Disable"), 1U) << "the last enabled sink went";
}

// A sink added and enabled during the walk first gets the push from Enable, and then the same walk
// reaches it.
TEST_F(AttributeObserverBaseTest, ASinkAttachedAndEnabledInsideTheWalkIsCalledByIt)
{
    const plat::CComPtr<CRecordingObserverCallback> first = AttachSink(11, true);
    plat::CComPtr<CRecordingObserverCallback> added;
    first->OnUpdate([&](const joinery::SObserverUpdate&) {
        if (!added)
            added = AttachSink(22, true);
    });
    ASSERT_EQ(Update(), S_OK) << "update";
    ASSERT_TRUE(added) << "attached inside";
    EXPECT_EQ(added->CallbackIds(), (std::vector<LONG>{22, 22})) << "the push on Enable, then the walk";
}

TEST_F(AttributeObserverBaseTest, AFailureLeavesNothingDispatching)
{
    LONG throwingHandle = 0;
    const plat::CComPtr<CRecordingObserverCallback> throwing = AttachSink(11, true, &throwingHandle);
    const plat::CComPtr<CRecordingObserverCallback> later = AttachSink(22, true);
    // The sink detaches itself and then throws, leaving a pending removal when the walk is cut
    // short.
    throwing->OnUpdate([&](const joinery::SObserverUpdate&) {
        m_observer->Detach(throwingHandle);
        throw std::runtime_error("sink");
    });
    // The exception passes through Update unchanged instead of becoming an HRESULT.
    EXPECT_THROW(Update(), std::runtime_error) << "the failure goes on to the parent";
    EXPECT_FALSE(m_observer->IsDispatching()) << "not dispatching";
    // The pending removal is still done and the dispatching state is reset, so later updates work
    // normally.
    EXPECT_EQ(m_observer->AttachedCount(), 1U) << "the pending removal was done";
    EXPECT_TRUE(later->Updates().empty()) << "the walk ended there";

    // An exception thrown while the payload is built leaves the state the same way and reaches no
    // sink.
    m_observer->throwOnBuild = true;
    m_observer->payload = plat::CVariant(static_cast<LONG>(9));
    EXPECT_THROW(Update(), std::runtime_error) << "from the payload building";
    EXPECT_FALSE(m_observer->IsDispatching()) << "not dispatching";
    EXPECT_EQ(later->Updates().size(), 0U) << "nothing dispatched";
}

// The last client release must detach from the parent with the parent handle. The parent's own
// reference is dropped on that Detach, which lets the observer be freed.
TEST_F(AttributeObserverBaseTest, TheLastClientsReleaseDisconnectsFromTheParent)
{
    // The parent's kind table holds the observer as well as its sink record.
    plat::CComPtr<ISDKObserverCallback> kindEntry = m_parent->held;
    // Releasing kindEntry inside Detach mirrors the parent letting go of its table entry.
    m_parent->calls.OnCall("Detach", [&kindEntry](const SRecordedCall&) { kindEntry.Reset(); });
    plat::CComPtr<ISDKObserver> second = m_observer.As<ISDKObserver>();
    // Releasing one of two client references must not detach.
    second.Reset();
    EXPECT_EQ(m_parent->calls.Count("Detach"), 0U) << "one of two client references";

    m_observer.Reset();
    EXPECT_EQ(m_parent->calls.CallTexts().back(), "Detach(41)") << "the parent handle";
    EXPECT_EQ(CTestKindObserver::Live(), 0) << "freed once the parent let go";
}

// A real CSDKObjectObserver parent forwards its own Update to the attached attribute observer, and
// the sink hears of it under its callback id.
TEST_F(AttributeObserverBaseTest, AnAttributeObserverOfARealParentIsCalledThroughIt)
{
    plat::CComPtr<CSDKObjectObserver> parent = plat::CreateComObject<CSDKObjectObserver>();
    plat::CComPtr<CTestKindObserver> observer = plat::CreateComObject<CTestKindObserver>(kKind);
    observer->ConnectParent(kKind, parent.Get());
    LONG handle = 0;
    const plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
    ASSERT_EQ(observer->Attach(33, sink.Get(), &handle), S_OK) << "attach";
    ASSERT_EQ(observer->Enable(handle), S_OK) << "enable";
    EXPECT_EQ(parent->EnabledCount(), 1U) << "the parent knows the attribute is watched";
    ASSERT_EQ(parent->Update(m_variable.Get()), S_OK) << "the parent's update";
    EXPECT_EQ(sink->CallbackIds(), (std::vector<LONG>{33})) << "reached through the parent";
    observer->Detach(handle);
    // Both sides are detached explicitly, so no records stay behind when the objects are released.
    parent->Detach(observer->ParentHandle());
}

// One comparison: a label for failure messages, the two variants, and whether VariantsEqual should
// call them equal.
struct SEqualityCase {
    const char* name;
    plat::CVariant left;
    plat::CVariant right;
    bool equal;
};

TEST(VariantsEqualTest, FollowsTheChangeTestsRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    plat::CComPtr<CObservedVariable> object = sdktest::MakeObservedObject(7);
    plat::CComPtr<CObservedVariable> otherObject = sdktest::MakeObservedObject(8);
    // The cases fix the rules. Variants must have the same vt, so VT_I2 5 and VT_I4 5 differ. A
    // NaN on either side compares as equal, even against 1.0. Strings compare case-sensitively.
    // VT_DATE and VT_UI8 never compare equal. Objects compare by identity.
    const std::vector<SEqualityCase> cases = {
        {"VT_I2 5 and VT_I4 5", plat::CVariant(static_cast<SHORT>(5)), plat::CVariant(static_cast<LONG>(5)), false},
        {"two VT_I4 5", plat::CVariant(static_cast<LONG>(5)), plat::CVariant(static_cast<LONG>(5)), true},
        {"VT_I4 5 and 6", plat::CVariant(static_cast<LONG>(5)), plat::CVariant(static_cast<LONG>(6)), false},
        {"two NaN VT_R8", plat::CVariant(nan), plat::CVariant(nan), true},
        {"NaN and 1.0", plat::CVariant(nan), plat::CVariant(1.0), true},
        {"VT_R8 1.5 and 2.5", plat::CVariant(1.5), plat::CVariant(2.5), false},
        {"VT_R4 1.5 twice", plat::CVariant(1.5F), plat::CVariant(1.5F), true},
        {"two VT_BSTR kg", plat::CVariant(u"kg"), plat::CVariant(u"kg"), true},
        {"VT_BSTR kg and g", plat::CVariant(u"kg"), plat::CVariant(u"g"), false},
        {"VT_BSTR kg and kG", plat::CVariant(u"kg"), plat::CVariant(u"kG"), false},
        {"two VT_EMPTY", plat::CVariant(), plat::CVariant(), true},
        {"two VT_NULL", plat::CVariant::Null(), plat::CVariant::Null(), true},
        {"VT_BOOL true twice", plat::CVariant(true), plat::CVariant(true), true},
        {"VT_UI1 3 twice", plat::CVariant(static_cast<BYTE>(3)), plat::CVariant(static_cast<BYTE>(3)), true},
        {"VT_ERROR twice", plat::CVariant::Error(E_FAIL), plat::CVariant::Error(E_FAIL), true},
        {"VT_DATE never", plat::CVariant::Date(1.0), plat::CVariant::Date(1.0), false},
        {"VT_UI8 never", plat::CVariant(static_cast<ULONGLONG>(4)), plat::CVariant(static_cast<ULONGLONG>(4)), false},
        {"the same object", plat::CVariant(static_cast<IDispatch*>(object.Get())),
         plat::CVariant(static_cast<IDispatch*>(object.Get())), true},
        {"two objects", plat::CVariant(static_cast<IDispatch*>(object.Get())),
         plat::CVariant(static_cast<IDispatch*>(otherObject.Get())), false},
    };
    // Each case carries its name, so a failing comparison reports which case it was.
    for (const SEqualityCase& test : cases)
        EXPECT_EQ(VariantsEqual(test.left, test.right), test.equal) << test.name;
}

} // namespace
