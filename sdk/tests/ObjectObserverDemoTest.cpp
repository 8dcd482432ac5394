// The object observer as the observer manager makes and serves it on the
// real Context over the sample device: an offline variable observed by a
// test kind, one update after a batch, and the slot left alone once its
// last sink is disabled.
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "sdk/tests/ObjectObserverDoubles.h"
#include "sdk/tests/ObserverDemoFixture.h"

#include <gtest/gtest.h>

namespace {

using joinery::CRecordingObserverCallback;
using sdktest::CTestKindObserver;

// Both tests observe this variable through the offline store of the sample device.
constexpr char16_t kVariableName[] = u"AI_PV_FTIME";

class ObjectObserverDemoTest : public CObserverDemoFixture {};

TEST_F(ObjectObserverDemoTest, AnEnabledSinkGetsTheVariableAfterABatchUntilItIsDisabled)
{
    {
        const plat::CComPtr<ISDKDDObjectID> identity = OfflineIdentity(kVariableName);
        ASSERT_TRUE(identity) << "the variable's identity";
        LONG id = 0;
        identity->get_ID(&id);

        plat::CComPtr<ISDKObjectObserver> objectObserver;
        ASSERT_EQ(m_manager->GetObjectObserver(identity.Get(), objectObserver.Out()), S_OK);
        ASSERT_TRUE(objectObserver) << "made by the observer manager";
        // The entry is found by the identity's ID; its offline slot points back to the object
        // observer the manager made.
        ObserverEntry* entry = Observers().Queue().Find(id);
        ASSERT_TRUE(entry && entry->Slot(kOffline).observer) << "the slot knows the object observer";
        CSDKObjectObserver& observer = *entry->Slot(kOffline).observer;
        EXPECT_EQ(observer.ObjectKind(), i_ddoKVariableDef) << "initialised from the offline store";
        // Replacing the maker means CreateObserver below gives a CTestKindObserver of the
        // requested kind instead of a real attribute observer.
        observer.SetAttributeObserverMaker(
            [](LONG kind) { return plat::CComPtr<CSDKObserver>(plat::CreateComObject<CTestKindObserver>(kind).Get()); });

        plat::CComPtr<ISDKObserver> attributeObserver;
        ASSERT_EQ(objectObserver->CreateObserver(joinery::kObserveValue, attributeObserver.Out()), S_OK);
        ASSERT_TRUE(attributeObserver) << "the test kind";
        const plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
        LONG handle = 0;
        ASSERT_EQ(attributeObserver->Attach(5, sink.Get(), &handle), S_OK) << "attach";
        ASSERT_EQ(attributeObserver->Enable(handle), S_OK) << "enable";
        EXPECT_TRUE(Observers().Queue().Find(id)->Slot(kOffline).enabled) << "the manager serves the slot";
        EXPECT_TRUE(sink->Updates().empty()) << "nothing before a batch";

        // Updates are sent only from a batch, so OnTimer drives one by hand.
        Observers().OnTimer();
        ASSERT_EQ(sink->Updates().size(), 1U) << "one update after a batch";
        EXPECT_EQ(sink->Updates()[0].callbackId, 5) << "the sink's callback id";

        ASSERT_EQ(attributeObserver->Disable(handle), S_OK) << "disable";
        EXPECT_FALSE(Observers().Queue().Find(id)->Slot(kOffline).enabled) << "the manager stops serving the slot";
        // Disabling the last sink also drops the cached copy of the object.
        EXPECT_FALSE(observer.HasCachedObject()) << "the copy went";
        Observers().OnTimer();
        EXPECT_EQ(sink->Updates().size(), 1U) << "no update after the last sink was disabled";

        ASSERT_EQ(attributeObserver->Detach(handle), S_OK) << "detach";
        attributeObserver.Reset();
        objectObserver.Reset();
        // The released entry stays in the queue until RemoveObsoleteObservers removes it.
        Observers().RemoveObsoleteObservers();
        EXPECT_EQ(Observers().Queue().Find(id), nullptr) << "the last client's release left the manager";
    }
    EXPECT_EQ(CTestKindObserver::Live(), 0) << "the attribute observer was freed";
}

TEST_F(ObjectObserverDemoTest, AnyNonZeroOfflineFlagObservesTheOfflineStoreAndHoldsNothingAfterwards)
{
    // The references on the Context while nothing observes.
    const auto contextReferences = [this] {
        m_context->AddRef();
        return m_context->Release();
    };
    const ULONG idle = contextReferences();
    // 1 as the SDK names the offline store, -1 an automation True, 5 any other.
    for (const LONG offlineFlag : {1, -1, 5}) {
        SCOPED_TRACE(offlineFlag);
        LONG id = 0;
        {
            plat::CComPtr<ISDKDDObjectID> identity;
            ASSERT_EQ(m_manager->GetObjectID(offlineFlag, plat::CBstr(kVariableName).Get(), identity.Out()), S_OK);
            ASSERT_TRUE(identity) << "the variable's identity";
            identity->get_ID(&id);
            plat::CComPtr<ISDKObjectObserver> objectObserver;
            ASSERT_EQ(m_manager->GetObjectObserver(identity.Get(), objectObserver.Out()), S_OK);
            ASSERT_TRUE(objectObserver) << "made by the observer manager";
            plat::CComPtr<ISDKObserver> valueObserver;
            ASSERT_EQ(objectObserver->CreateObserver(joinery::kObserveValue, valueObserver.Out()), S_OK);
            const plat::CComPtr<CRecordingObserverCallback> sink = plat::CreateComObject<CRecordingObserverCallback>();
            LONG handle = 0;
            ASSERT_EQ(valueObserver->Attach(1, sink.Get(), &handle), S_OK) << "attach";
            ASSERT_EQ(valueObserver->Enable(handle), S_OK) << "enable";
            EXPECT_EQ(Observers().Queue().Find(id)->Slot(kOffline).attachCount, 1) << "attached to the offline slot";
            EXPECT_TRUE(Observers().Queue().Find(id)->Slot(kOffline).enabled) << "the offline slot is served";

            Observers().OnTimer();
            EXPECT_EQ(sink->Updates().size(), 1U) << "the offline value";
            // The guard keeps an empty update list from being indexed; it then fails as VT_EMPTY
            // instead.
            EXPECT_EQ(sink->Updates().empty() ? VT_EMPTY : sink->Updates()[0].value.vt, VT_R4) << "a float";

            ASSERT_EQ(valueObserver->Detach(handle), S_OK) << "detach";
        }
        EXPECT_EQ(Observers().Queue().Find(id), nullptr) << "the last client's release left the manager";
        // The reference count returning to its idle value shows that no observer, store copy or
        // entry still holds the Context.
        EXPECT_EQ(contextReferences(), idle) << "no observer holds the instance";
    }
}

} // namespace
