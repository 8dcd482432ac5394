// Offline writes on the real Context over the sample device, as the SDK's
// observers see them at once (no batch runs): the core shows a written
// variable to the observer manager once per write, and the observers still
// get every change: the written value and its state, and the values a
// unit relation changes in other variables.
#include "platform/joinery/SDKObserverAttribute.h"
#include "sdk/tests/ObjectObserverDoubles.h"
#include "sdk/tests/ObserverDemoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using joinery::CRecordingObserverCallback;
using sdktest::CTestKindObserver;

// The status observer's code of a variable to be written.
constexpr LONG kToBeWritten = 2;

// Two helpers for the write tests: ObjectObserver reaches a variable's object observer through its
// offline identity, and Slot finds the manager's offline observer for that variable's id.
class ObserverWriteDemoTest : public CObserverDemoFixture {
protected:
    // The object observer of the variable's offline identity, with the
    // manager's first batch run: every later update comes from a write.
    plat::CComPtr<ISDKObjectObserver> ObjectObserver(std::u16string_view name, LONG* id)
    {
        // A null identity is recorded as a failure and returns a null observer, so the caller's
        // ASSERT stops the test before anything is dereferenced.
        const plat::CComPtr<ISDKDDObjectID> identity = OfflineIdentity(name);
        EXPECT_TRUE(identity) << "the identity";
        if (!identity)
            return nullptr;
        // The id goes back to the caller, which uses it both for WriteOffline and for the Slot
        // lookup.
        identity->get_ID(id);
        plat::CComPtr<ISDKObjectObserver> observer;
        EXPECT_EQ(m_manager->GetObjectObserver(identity.Get(), observer.Out()), S_OK);
        return observer;
    }
    CSDKObjectObserver* Slot(LONG id)
    {
        // Slot returns null when the queue has no entry for the id, so the ASSERT that follows
        // covers both a missing observer and a missing entry.
        ObserverEntry* entry = Observers().Queue().Find(id);
        return entry ? entry->Slot(kOffline).observer : nullptr;
    }
};

TEST_F(ObserverWriteDemoTest, EachOfflineWriteHandsTheVariableOverOnce)
{
    std::vector<LONG> builds;
    LONG id = 0;
    plat::CComPtr<ISDKObjectObserver> object = ObjectObserver(u"CAL_POINT_HI", &id);
    ASSERT_TRUE(object && Slot(id)) << "CAL_POINT_HI observed";
    // The maker's kind goes to each CTestKindObserver along with builds, and the asserts below
    // read builds' size as the number of hand-overs.
    Slot(id)->SetAttributeObserverMaker([&builds](LONG kind) {
        return plat::CComPtr<CSDKObserver>(plat::CreateComObject<CTestKindObserver>(kind, &builds).Get());
    });
    const auto sink = Watch(*object, joinery::kObserveValue);
    // OnTimer runs the manager's batch, which must hand the variable over exactly once before any
    // write.
    Observers().OnTimer();
    ASSERT_EQ(builds.size(), 1U) << "the batch's hand-over";

    struct {
        const char* what;
        float value;
    } writes[] = {{"a changed value", 750.0F}, {"the same value again", 750.0F}, {"another value", 500.0F}};
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        // builds is emptied before each write, so every count covers that one write alone.
        builds.clear();
        WriteOffline(id, plat::CVariant(write.value));
        EXPECT_EQ(builds.size(), 1U) << "one hand-over per write";
    }
    // The maker holds a reference to the local builds, so the observers are released while builds
    // still exists, and only then the object.
    ReleaseObservers();
    object.Reset();
}

TEST_F(ObserverWriteDemoTest, TheWrittenValueAndItsStateReachTheirObserversAtOnce)
{
    LONG id = 0;
    const plat::CComPtr<ISDKObjectObserver> object = ObjectObserver(u"CAL_POINT_HI", &id);
    ASSERT_TRUE(object) << "CAL_POINT_HI observed";
    const auto value = Watch(*object, joinery::kObserveValue);
    const auto status = Watch(*object, joinery::kObserveStatus);
    Observers().OnTimer();
    ASSERT_EQ(value->Updates().size(), 1U) << "the batch's value";
    ASSERT_EQ(status->Updates().size(), 1U) << "the batch's status";
    // The status from the batch is kept to show, at the end of the test, that the write itself
    // changed the state.
    const LONG before = status->Updates()[0].value.lVal;

    WriteOffline(id, plat::CVariant(750.0F));
    // One write gives exactly one value update: the batch's update plus the written one makes 2.
    ASSERT_EQ(value->Updates().size(), 2U) << "the written value, once";
    EXPECT_FLOAT_EQ(value->Updates()[1].value.fltVal, 750.0F) << "the written value";
    ASSERT_EQ(status->Updates().size(), 2U) << "the changed state, once";
    EXPECT_EQ(status->Updates()[1].value.lVal, kToBeWritten) << "a written value's state";
    EXPECT_NE(before, kToBeWritten) << "the state before";

    // The same 750 again leaves the value count at 2. The status count rises to 3, because the
    // to-be-written state is sent for every write.
    WriteOffline(id, plat::CVariant(750.0F));
    EXPECT_EQ(value->Updates().size(), 2U) << "an unchanged value is not sent again";
    ASSERT_EQ(status->Updates().size(), 3U) << "the to-be-written state is sent for every write, once";
    EXPECT_EQ(status->Updates()[2].value.lVal, kToBeWritten) << "still to be written";
}

TEST_F(ObserverWriteDemoTest, AUnitWrittenReachesTheObserversOfTheVariablesItsRelationConverts)
{
    LONG unitId = 0;
    const plat::CComPtr<ISDKObjectObserver> unitObject = ObjectObserver(u"AI_OUT_SCALE_UNIT", &unitId);
    LONG limitId = 0;
    const plat::CComPtr<ISDKObjectObserver> limitObject = ObjectObserver(u"AI_HI_LIM", &limitId);
    ASSERT_TRUE(unitObject && limitObject) << "both observed";
    const auto limitUnit = Watch(*limitObject, joinery::kObserveUnit);
    const auto limitValue = Watch(*limitObject, joinery::kObserveValue);
    Observers().OnTimer();
    ASSERT_EQ(limitUnit->Updates().size(), 1U) << "the batch's unit";
    EXPECT_EQ(plat::BstrView(limitUnit->Updates()[0].value.bstrVal), u"kPa") << "the output unit at first";
    // The limit's value count is read here rather than assumed, so the check after the write
    // counts only the update the conversion adds.
    const std::size_t valuesBefore = limitValue->Updates().size();

    // The number is written to the unit variable only. Every change asserted next arrives at the
    // limit's observers through the unit relation.
    WriteOffline(unitId, plat::CVariant(static_cast<LONG>(1137)));
    ASSERT_EQ(limitUnit->Updates().size(), 2U) << "the relation's new unit, once";
    EXPECT_EQ(plat::BstrView(limitUnit->Updates()[1].value.bstrVal), u"bar") << "the written unit";
    EXPECT_EQ(limitValue->Updates().size(), valuesBefore + 1) << "the converted limit, once";
}

} // namespace
