// The attribute observers on the real Context over the sample device,
// offline: the payloads of one variable's value, unit, status and ranges
// after a batch, and the value once more after an offline write.
#include "platform/com/SafeArray.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "sdk/tests/ObserverDemoFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Adds nothing to CObserverDemoFixture. Each test here relies on its helpers: OfflineIdentity,
// Watch, Observers, WriteOffline and ReleaseObservers.
class AttributeObserverDemoTest : public CObserverDemoFixture {};

TEST_F(AttributeObserverDemoTest, AVariablesValueUnitStatusAndRangesOffline)
{
    const plat::CComPtr<ISDKDDObjectID> identity = OfflineIdentity(u"CAL_POINT_HI");
    ASSERT_TRUE(identity) << "CAL_POINT_HI";
    // The numeric ID is needed only for WriteOffline further down. The result of get_ID is not
    // checked, so a failed call leaves it at 0.
    LONG id = 0;
    identity->get_ID(&id);
    plat::CComPtr<ISDKObjectObserver> object;
    ASSERT_EQ(m_manager->GetObjectObserver(identity.Get(), object.Out()), S_OK);
    ASSERT_TRUE(object) << "object observer";

    // All four watches are registered before the single OnTimer, so one batch serves them all, and
    // each watch is expected to receive exactly one update from it.
    const auto value = Watch(*object, joinery::kObserveValue);
    const auto unit = Watch(*object, joinery::kObserveUnit);
    const auto status = Watch(*object, joinery::kObserveStatus);
    const auto ranges = Watch(*object, joinery::kObserveRanges);
    Observers().OnTimer();

    ASSERT_EQ(value->Updates().size(), 1U) << "value";
    EXPECT_EQ(value->Updates()[0].value.vt, VT_R4) << "a float";
    EXPECT_FLOAT_EQ(value->Updates()[0].value.fltVal, 1000.0F) << "its default";
    ASSERT_EQ(unit->Updates().size(), 1U) << "unit";
    EXPECT_EQ(plat::BstrView(unit->Updates()[0].value.bstrVal), u"kPa") << "the pressure unit's text";
    ASSERT_EQ(status->Updates().size(), 1U) << "status";
    EXPECT_EQ(status->Updates()[0].value.vt, VT_I4) << "status";
    EXPECT_EQ(status->Updates()[0].value.lVal, 3) << "available at its default value";
    ASSERT_EQ(ranges->Updates().size(), 1U) << "ranges";
    // The ranges arrive as a one-dimensional array of VARIANTs. An upper bound of 1 means two
    // elements: index 0 is the minimum and index 1 is the maximum.
    const VARIANT& limits = ranges->Updates()[0].value;
    ASSERT_EQ(limits.vt, VT_ARRAY | VT_VARIANT) << "ranges";
    LONG upper = -1;
    SafeArrayGetUBound(limits.parray, 1, &upper);
    ASSERT_EQ(upper, 1) << "one range: minimum and maximum";
    // std::map yields its keys in order, pairing each index with its expected limit. The index is
    // a LONG because SafeArrayGetElement takes its address as the index array.
    for (const auto& [index, expected] : std::map<LONG, float>{{0, -100.0F}, {1, 1000.0F}}) {
        plat::CVariant limit;
        SafeArrayGetElement(limits.parray, &index, &limit);
        EXPECT_EQ(limit.vt, VT_R4) << "limit " << index;
        EXPECT_FLOAT_EQ(limit.fltVal, expected) << "limit " << index;
    }

    // Only the value changes. The second batch sends the new value once more but leaves the unit's
    // count at one, so an unchanged attribute is not dispatched again.
    WriteOffline(id, 750.0F);
    Observers().OnTimer();
    ASSERT_EQ(value->Updates().size(), 2U) << "the written value dispatched once more";
    EXPECT_FLOAT_EQ(value->Updates()[1].value.fltVal, 750.0F) << "the written value";
    EXPECT_EQ(unit->Updates().size(), 1U) << "the unit did not change";

    // Releases the observers the fixture holds for this test while the test body still runs.
    ReleaseObservers();
}

TEST_F(AttributeObserverDemoTest, AnOfflineArraysElementsAfterABatch)
{
    // The offline store starts no read: the batch fetches the stored array
    // (which the core shows as well) and hands it over.
    const plat::CComPtr<ISDKDDObjectID> identity = OfflineIdentity(u"AI_PV_SCALE");
    ASSERT_TRUE(identity) << "AI_PV_SCALE";
    plat::CComPtr<ISDKObjectObserver> object;
    ASSERT_EQ(m_manager->GetObjectObserver(identity.Get(), object.Out()), S_OK);
    ASSERT_TRUE(object) << "object observer";
    const auto elements = Watch(*object, joinery::kObserveArray);
    Observers().OnTimer();

    // After the batch no read may be pending, since the offline store answers from what it holds.
    EXPECT_TRUE(Observers().IsReadSlotFree()) << "no read waits";
    ASSERT_FALSE(elements->Updates().empty()) << "the array's elements";
    // The test asserts only that updates are not empty, so it takes the latest update rather than
    // assuming exactly one.
    const VARIANT& array = elements->Updates().back().value;
    LONG upper = -1;
    // If the payload is not a VARIANT array, upper stays -1. The loop then does not run and the
    // bound check fails, instead of reading parray.
    if (array.vt == (VT_ARRAY | VT_VARIANT))
        SafeArrayGetUBound(array.parray, 1, &upper);
    EXPECT_EQ(upper, 1) << "an array of two elements";
    for (LONG index = 0; index <= upper; ++index) {
        plat::CVariant element;
        SafeArrayGetElement(array.parray, &index, &element);
        EXPECT_EQ(element.vt, VT_R4) << "element " << index;
        // Two elements are expected: index 0 holds 1000 and index 1 holds 0.
        EXPECT_FLOAT_EQ(element.fltVal, index == 0 ? 1000.0F : 0.0F) << "element " << index;
    }

    ReleaseObservers();
}

} // namespace
