// Variable and array values of the sample device read and written end to
// end: the real command selection and transaction road against a simulated
// DP-V1 device.
#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "devices/demo/testsupport/SampleImageBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace sampleimage;

using demo::EDemoObjectId;

// Unit code 1137, bar.

class VariableAccessDemoTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    VariableAccessDemoTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) {}

    // Dereferences the lookup result directly, so the id must name a definition that the online
    // store knows.
    CDDDefinition Def(EDemoObjectId id) { return *m_online.GetDefinitionById(id); }

    std::unique_ptr<CDDVariable> Stored(EDemoObjectId id, CDataStore& store)
    {
        // Reads a fresh object from the given store. An empty read gives a null pointer. Otherwise
        // the returned pointer owns whatever CastToVariable gives for the released object.
        std::unique_ptr<CDDObject> object = store.ReadObject(Def(id));
        return std::unique_ptr<CDDVariable>(object ? object.release()->CastToVariable() : nullptr);
    }
};

} // namespace

TEST_F(VariableAccessDemoTest, AReadFetchesTheUnitAndTheValueOnceAndThenServesTheCache)
{
    // The image holds the unit at slot 2, index 34, and the value at index 25. The read must fetch
    // both, and the exchange order below checks that the unit comes first.
    m_device.Image().Put(2, 34, kUnitBar);
    m_device.Image().Put(2, 25, kFloat1500);
    const std::unique_ptr<CDDVariable> first = m_model.ReadVariable(i_ddmaTOnline, Def(demo::kSensorHiLim));
    EXPECT_FLOAT_EQ(first->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(std::string(first->getVariableUnit().ptr()), "bar");
    EXPECT_TRUE(first->getAvailable());
    EXPECT_EQ(first->getErrorCode(), 0);
    ASSERT_EQ(m_device.Exchanges().size(), 2u);
    EXPECT_EQ(m_device.Exchanges()[0].index, 34) << "the unit variable first";
    EXPECT_EQ(m_device.Exchanges()[1].index, 25);

    // The second call asks only for the value. An exchange count still at two shows that the value
    // came from the cache, not the device.
    const std::unique_ptr<CDDCommonVariant> again = m_model.ReadVariableValue(i_ddmaTOnline, Def(demo::kSensorHiLim));
    EXPECT_FLOAT_EQ(again->getFloat(), 1500.0f);
    EXPECT_EQ(m_device.Exchanges().size(), 2u);
}

TEST_F(VariableAccessDemoTest, AReadWithoutDeviceEndsWithTheValueMarkedNoDevice)
{
    // With the device absent, the read still returns a variable object. Its error code, not its
    // availability, tells that nothing was fetched.
    m_device.putPresent(false);
    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(i_ddmaTOnline, Def(demo::kSensorHiLim));
    EXPECT_TRUE(variable->getAvailable());
    EXPECT_EQ(variable->getErrorCode(), i_BI_NO_DEVICE);
}

TEST_F(VariableAccessDemoTest, AnOnlineWriteReachesTheDeviceRecord)
{
    // The record already holds a different value, so the check on its bytes afterwards shows that
    // the write replaced them with those of 250.
    m_device.Image().Put(2, 27, kFloat1500);
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kCalPointHi), CDDCommonVariant(250.0f)),
              i_BI_SUCCESS);
    EXPECT_EQ(*m_device.Image().Read(2, 27), kFloat250);
    // After a successful online write, the online store's copy is no longer marked to be written
    // and holds the new value.
    const std::unique_ptr<CDDVariable> stored = Stored(demo::kCalPointHi, m_online);
    EXPECT_FALSE(stored->getToBeWritten());
    EXPECT_FLOAT_EQ(stored->getcValue()->getFloat(), 250.0f);
}

TEST_F(VariableAccessDemoTest, AnOfflineWriteChangesOnlyTheDataSet)
{
    // In offline mode the write goes to the data set alone, so the device must see no exchange at
    // all.
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOffline, Def(demo::kCalPointHi), CDDCommonVariant(250.0f)),
              i_BI_SUCCESS);
    EXPECT_TRUE(m_device.Exchanges().empty());
    EXPECT_FLOAT_EQ(Stored(demo::kCalPointHi, m_offline)->getcValue()->getFloat(), 250.0f);
    // The data set state variable is looked up by name and must be present. It reads 1 after the
    // write.
    const std::unique_ptr<CDDDefinition> dataSetState = m_offline.GetDefinition("__KVX__DATASETSTATE");
    ASSERT_TRUE(dataSetState);
    const std::unique_ptr<CDDObject> state = m_offline.ReadObject(*dataSetState);
    EXPECT_EQ(state->CastToVariable()->getValue()->getLong(), 1);
}

// A LOCAL variable read twice: the first read, which calculates its
// attributes and writes it into the store, gives what the second reads from
// the store, available (a LOCAL value always is) with the store's limits.
TEST_F(VariableAccessDemoTest, ALocalVariableReadsTheSameTwice)
{
    // Both store settings are made before either read, so the two reads are measured against the
    // same limit of 400.
    m_online.SetDynamicAvailability(400);
    m_online.SetAttributesAvailable(false, nullptr);
    const std::unique_ptr<CDDVariable> first = m_model.GetVariable(i_ddmaTOnline, Def(demo::kEventIndex));
    const std::unique_ptr<CDDVariable> second = m_model.GetVariable(i_ddmaTOnline, Def(demo::kEventIndex));
    EXPECT_TRUE(first->getAvailablePlain()) << "the first read";
    EXPECT_EQ(first->getAvailablePlain(), second->getAvailablePlain());
    EXPECT_EQ(first->getDynamicAvailability(), 400) << "the store's limit";
    EXPECT_EQ(first->getDynamicAvailability(), second->getDynamicAvailability());
    EXPECT_EQ(first->getStaticAvailability(), second->getStaticAvailability());
    // An equal set time shows that the second read took the stored copy and did not set the value
    // anew.
    EXPECT_EQ(first->getLastSetTime(), second->getLastSetTime());
}
