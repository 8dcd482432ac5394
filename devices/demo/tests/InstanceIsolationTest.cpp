// Two instances of the sample device library in one process, each over its
// own simulated DP-V1 device holding other bytes: what one instance reads,
// writes, runs, marks or loads never shows in the other, and releasing one
// while the other goes on leaves the other whole. The instances share the
// loaded library and whatever parts of the description they only read.
// Both live on the test's thread, as every instance lives on its context's.
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/HostVariables.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/PreparedDescription.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/simulator/SimulatedDevice.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace sampleimage;

// Used only by the constructor, which writes kStateOnline into the online status of the object
// with this id.
constexpr std::int32_t kFDTStateId = -20;
constexpr std::int32_t kStateOnline = 7;
// The method is run by name. In these tests it sets the stored online CalPointLo to zero and
// clears the four bytes at slot 2, index 28 of its own device image only.
constexpr const char* kMethod = "ZERO_POINT_ADJUSTMENT";


// One device instance as a host assembles it: its own stores, model,
// context and device.
class CSampleInstance {
public:
    // Slot 2 of each image gets the bar unit at index 34, the given sensor high limit at 25 and
    // 75.0 at 28, so the two fixture devices answer 1500 and 250 for SensorHiLim and 75 for
    // CalPointLo. All collaborators are put into the context before LoadDeviceLibrary,
    // InitProcessingModel follows the load, and the online state is written last, once the online
    // store can resolve its definition.
    explicit CSampleInstance(const CDeviceImage::CBytes& sensorHiLim)
        : m_model(std::make_unique<CAttributeCalculation>())
    {
        m_device.Image().Put(2, 34, kUnitBar);
        m_device.Image().Put(2, 25, sensorHiLim);
        m_device.Image().Put(2, 28, kFloat75);
        m_context.putGUI(&m_gui);
        m_context.putTracer(&m_tracer);
        m_context.putErrorHandler(&m_errors);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putCommunication(&m_device);
        m_context.putProcessingModel(&m_model);
        m_context.LoadDeviceLibrary("demo");
        m_context.InitProcessingModel();
        // The definition lookup is dereferenced without a check, so the library must define this
        // id in the online store.
        m_model.writeValueToStatus(i_ddmaTOnline, *m_online.GetDefinitionById(kFDTStateId),
                                   CDDCommonVariant(kStateOnline));
    }
    // Disconnect runs in the destructor body, before any member is destroyed. m_context is
    // declared last, so it also goes before the stores, device and model whose addresses it holds.
    ~CSampleInstance() { m_context.Disconnect(); }
    // Copying is deleted because the context holds the addresses of this object's own members.
    CSampleInstance(const CSampleInstance&) = delete;
    CSampleInstance& operator=(const CSampleInstance&) = delete;

    // Both overloads look up the online store and dereference the result; the tests use these
    // definitions for both stores.
    CDDDefinition Def(std::int32_t id) { return *m_online.GetDefinitionById(id); }
    CDDDefinition Def(const char* name) { return *m_online.GetDefinition(name); }

    // Any access other than online selects the offline store.
    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? m_online : m_offline; }

    // The value in the store, without reading the device.
    float Stored(i_enumDDAccessType access, std::int32_t id)
    {
        const std::unique_ptr<CDDObject> object = Store(access).ReadObject(Def(id));
        return object->CastToVariable()->getcValue()->getFloat();
    }

    std::string Label(std::int32_t id)
    {
        // Read from the offline store, so the label shows the description as this instance holds
        // it.
        const std::unique_ptr<CDDObject> object = m_offline.ReadObject(Def(id));
        return object->CastToVariable()->getLabel().ptr();
    }

    std::string UnitText(std::int32_t id)
    {
        // The unit text is a dynamic attribute; it changes when the governing unit variable is
        // written.
        const std::unique_ptr<CDDObject> object = m_offline.ReadObject(Def(id));
        return object->CastToObjectVariable()->getVariableUnit().ptr();
    }

    std::int32_t StoredLong(i_enumDDAccessType access, const char* name)
    {
        const std::unique_ptr<CDDObject> object = Store(access).ReadObject(Def(name));
        // The long value is narrowed to 32 bits.
        return static_cast<std::int32_t>(object->CastToVariable()->getcValue()->getLong());
    }

    std::string SaveDataSet()
    {
        std::ostringstream out;
        // The data set is the model's persistent data serialized to text, so two data sets can be
        // compared as strings.
        m_model.SerializePersistentData(out);
        return out.str();
    }

    void LoadDataSet(const std::string& saved)
    {
        std::istringstream in(saved);
        // Loads into this instance's model only; no other instance's stores are touched.
        m_model.DeSerializePersistentData(in);
    }

    CProcessingModel& Model() { return m_model; }
    CSimulatedDevice& Device() { return m_device; }

private:
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    // Each instance has its own pair of stores; the isolation tests compare these pairs across
    // instances.
    CDataStore m_offline {i_ddmaTOffline};
    CDataStore m_online {i_ddmaTOnline};
    CSimulatedDevice m_device;
    CProcessingModel m_model;
    CLibraryContext m_context;
};

class InstanceIsolationTest : public ::testing::Test {
protected:
    // The registry and library path variable are declared before the instances, so both are in
    // place when the instances load the library, and the instances are destroyed before they are
    // restored.
    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    // The first device holds 1500 as its sensor high limit and the second holds 250.
    std::unique_ptr<CSampleInstance> m_first = std::make_unique<CSampleInstance>(kFloat1500);
    std::unique_ptr<CSampleInstance> m_second = std::make_unique<CSampleInstance>(kFloat250);
};

} // namespace

TEST_F(InstanceIsolationTest, EachInstanceReadsItsOwnDevice)
{
    // ReadVariable online asks the device, and the value then also sits in the online store, which
    // Stored checks without communication.
    const std::unique_ptr<CDDVariable> first = m_first->Model().ReadVariable(i_ddmaTOnline, m_first->Def(demo::kSensorHiLim));
    const std::unique_ptr<CDDVariable> second =
        m_second->Model().ReadVariable(i_ddmaTOnline, m_second->Def(demo::kSensorHiLim));
    EXPECT_FLOAT_EQ(first->getcValue()->getFloat(), 1500.0f) << "first";
    EXPECT_FLOAT_EQ(second->getcValue()->getFloat(), 250.0f) << "second";
    EXPECT_FLOAT_EQ(m_first->Stored(i_ddmaTOnline, demo::kSensorHiLim), 1500.0f) << "first, stored";
    EXPECT_FLOAT_EQ(m_second->Stored(i_ddmaTOnline, demo::kSensorHiLim), 250.0f) << "second, stored";
}

TEST_F(InstanceIsolationTest, WritesStayInTheirInstance)
{
    // The second instance's value and modified flag are taken before the write, so the test holds
    // whatever the start left in them.
    const float before = m_second->Stored(i_ddmaTOffline, demo::kCalPointHi);
    const bool modifiedBefore = m_second->Store(i_ddmaTOffline).GetModified();
    ASSERT_EQ(m_first->Model().WriteVariableValue(i_ddmaTOffline, m_first->Def(demo::kCalPointHi),
                                                  CDDCommonVariant(123.5f)),
              i_BI_SUCCESS);
    EXPECT_FLOAT_EQ(m_first->Stored(i_ddmaTOffline, demo::kCalPointHi), 123.5f) << "written";
    EXPECT_FLOAT_EQ(m_second->Stored(i_ddmaTOffline, demo::kCalPointHi), before) << "the other instance";
    EXPECT_TRUE(m_first->Store(i_ddmaTOffline).GetModified()) << "written store";
    EXPECT_EQ(m_second->Store(i_ddmaTOffline).GetModified(), modifiedBefore) << "other store";
}

TEST_F(InstanceIsolationTest, AMethodChangesOnlyItsInstanceAndItsDevice)
{
    // Both instances read CalPointLo first, so each online store holds 75 before the method runs
    // on the first.
    m_first->Model().ReadVariable(i_ddmaTOnline, m_first->Def(demo::kCalPointLo));
    m_second->Model().ReadVariable(i_ddmaTOnline, m_second->Def(demo::kCalPointLo));
    ASSERT_EQ(m_first->Model().ExecuteMethod(i_ddmaTOnline, m_first->Def(kMethod), nullptr, false), i_BI_SUCCESS);
    EXPECT_FLOAT_EQ(m_first->Stored(i_ddmaTOnline, demo::kCalPointLo), 0.0f) << "the method's instance";
    EXPECT_FLOAT_EQ(m_second->Stored(i_ddmaTOnline, demo::kCalPointLo), 75.0f) << "the other instance";
    // Four zero bytes in the first device's image and 75 unchanged in the second's show that the
    // method wrote through its own communication only.
    EXPECT_EQ(*m_first->Device().Image().Read(2, 28), CDeviceImage::CBytes(4, 0)) << "the method's device";
    EXPECT_EQ(*m_second->Device().Image().Read(2, 28), kFloat75) << "the other device";
}

TEST_F(InstanceIsolationTest, RunTimeMarksAndAvailabilitiesStayInTheirInstance)
{
    const CDDDefinition first = m_first->Def(demo::kSensorHiLim);
    const CDDDefinition second = m_second->Def(demo::kSensorHiLim);
    m_first->Model().ReadVariable(i_ddmaTOnline, first);
    m_second->Model().ReadVariable(i_ddmaTOnline, second);
    // The second instance's dynamic availability is taken before the first changes its own, so the
    // comparison does not depend on the starting value.
    const std::int32_t dynamicBefore = m_second->Store(i_ddmaTOnline).GetDynamicAvailability();
    // The variable mark, the attribute mark and dynamic availability 5 are set only in the first
    // instance's online store.
    m_first->Store(i_ddmaTOnline).SetVariableAvailable(false, &first);
    m_first->Store(i_ddmaTOnline).SetAttributesAvailable(false, &first);
    m_first->Store(i_ddmaTOnline).SetDynamicAvailability(5);
    EXPECT_FALSE(m_first->Store(i_ddmaTOnline).GetVariableAvailable(first)) << "marked";
    EXPECT_TRUE(m_second->Store(i_ddmaTOnline).GetVariableAvailable(second)) << "other, variable";
    EXPECT_TRUE(m_second->Store(i_ddmaTOnline).GetAttributesAvailable(second)) << "other, attributes";
    EXPECT_EQ(m_second->Store(i_ddmaTOnline).GetDynamicAvailability(), dynamicBefore) << "other, dynamic availability";
    // The lock is held by the unique_ptr until the end of the test; the same object in the second
    // store stays unlocked.
    const std::unique_ptr<CObjectLock> lock = m_first->Store(i_ddmaTOnline).LockObject(first);
    EXPECT_TRUE(m_first->Store(i_ddmaTOnline).IsLocked(first)) << "locked";
    EXPECT_FALSE(m_second->Store(i_ddmaTOnline).IsLocked(second)) << "other, lock";
}

// The unit variable sets the unit text of the variables it governs, a
// dynamic attribute; the core's host variables are the same objects in
// every instance until one changes them.
TEST_F(InstanceIsolationTest, DynamicAttributesAndHostVariablesStayInTheirInstance)
{
    // Writing 1141 to the first instance's primary value unit offline recalculates the unit text
    // of SensorHiLim there; the second instance keeps the text it had.
    const std::string unitBefore = m_second->UnitText(demo::kSensorHiLim);
    ASSERT_EQ(m_first->Model().WriteVariableValue(i_ddmaTOffline, m_first->Def(demo::kPrimaryValueUnit),
                                                  CDDCommonVariant(1141L)),
              i_BI_SUCCESS);
    EXPECT_NE(m_first->UnitText(demo::kSensorHiLim), unitBefore) << "unit text in the changed instance";
    EXPECT_EQ(m_second->UnitText(demo::kSensorHiLim), unitBefore) << "unit text in the other instance";

    // The bus address host variable starts alike in both instances. Raising it by 7 in the first
    // leaves the second at its old value, both before and after the first instance is destroyed.
    const std::int32_t addressBefore = m_second->StoredLong(i_ddmaTOffline, CHostVariables::kBusAddressName);
    ASSERT_EQ(m_first->Model().WriteVariableValue(i_ddmaTOffline, m_first->Def(CHostVariables::kBusAddressName),
                                                  CDDCommonVariant(addressBefore + 7L)),
              i_BI_SUCCESS);
    EXPECT_EQ(m_first->StoredLong(i_ddmaTOffline, CHostVariables::kBusAddressName), addressBefore + 7)
        << "host variable written";
    EXPECT_EQ(m_second->StoredLong(i_ddmaTOffline, CHostVariables::kBusAddressName), addressBefore)
        << "host variable in the other instance";
    m_first.reset();
    EXPECT_EQ(m_second->StoredLong(i_ddmaTOffline, CHostVariables::kBusAddressName), addressBefore)
        << "host variable after the other instance went";
}

// A host variable calculated in one store and mirrored into the other
// shares the attributes worked out for the process in both stores of every
// instance, also when the mirror's attributes are calculated again; an
// attribute changed in one instance's store stays there.
TEST_F(InstanceIsolationTest, HostVariablesShareTheirWorkedOutAttributesUntilOneInstanceChangesThem)
{
    // Both definitions name the same host variable, each resolved in its own instance.
    const CDDDefinition first = m_first->Def(CHostVariables::kDynAvailabilityName);
    const CDDDefinition second = m_second->Def(CHostVariables::kDynAvailabilityName);
    const auto label = [](CSampleInstance& instance, i_enumDDAccessType access, const CDDDefinition& definition) {
        return std::string(instance.Model().GetVariable(access, definition)->getLabel().ptr());
    };
    const std::unique_ptr<CDDVariable> firstOnline = m_first->Model().GetVariable(i_ddmaTOnline, first);
    // Marking the offline attributes unavailable before GetVariable makes the offline copy's
    // attributes be calculated again; the next check shows that it still shares parts with the
    // online copy.
    m_first->Store(i_ddmaTOffline).SetAttributesAvailable(false, &first);
    const std::unique_ptr<CDDVariable> firstOffline = m_first->Model().GetVariable(i_ddmaTOffline, first);
    const std::unique_ptr<CDDVariable> secondOnline = m_second->Model().GetVariable(i_ddmaTOnline, second);
    EXPECT_TRUE(firstOffline->SharesPartsWith(*firstOnline)) << "the two stores";
    EXPECT_TRUE(firstOnline->SharesPartsWith(*secondOnline)) << "the two instances";
    const std::string before = secondOnline->getLabel().ptr();

    // putLabel changes only this copy. The store changes once the copy is written under a lock,
    // which LockObjectInPlace puts into the optional and which is released at the closing brace.
    firstOnline->putLabel("changed");
    {
        std::optional<CObjectLock> lock;
        ASSERT_TRUE(m_first->Store(i_ddmaTOnline).LockObjectInPlace(first, lock));
        m_first->Store(i_ddmaTOnline).WriteObject(*lock, *firstOnline);
    }
    EXPECT_EQ(label(*m_first, i_ddmaTOnline, first), "changed") << "changed instance";
    // The second instance keeps its label in both stores, and keeps it after the first instance is
    // released.
    for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline})
        EXPECT_EQ(label(*m_second, access, second), before) << "other instance, access " << access;
    m_first.reset();
    EXPECT_EQ(label(*m_second, i_ddmaTOnline, second), before) << "other instance after the first went";
}

TEST_F(InstanceIsolationTest, ADataSetLoadsIntoOneInstanceOnly)
{
    ASSERT_EQ(m_first->Model().WriteVariableValue(i_ddmaTOffline, m_first->Def(demo::kCalPointHi),
                                                  CDDCommonVariant(321.0f)),
              i_BI_SUCCESS);
    // The first data set is saved after the write, and the second instance's data set is taken
    // before the third instance loads anything.
    const std::string saved = m_first->SaveDataSet();
    const std::string untouched = m_second->SaveDataSet();
    // A third instance, built like the second, loads the first's data set and alone takes its
    // 321.0.
    CSampleInstance third(kFloat250);
    third.LoadDataSet(saved);
    EXPECT_FLOAT_EQ(third.Stored(i_ddmaTOffline, demo::kCalPointHi), 321.0f) << "loaded";
    EXPECT_EQ(m_second->SaveDataSet(), untouched) << "the other instance's data set";
}

TEST_F(InstanceIsolationTest, AnInstanceReleasedWhileAnotherRunsLeavesItWhole)
{
    // The second instance's label and data set are recorded before the first instance reads and is
    // released.
    const std::string labelBefore = m_second->Label(demo::kSensorHiLim);
    const std::string dataSetBefore = m_second->SaveDataSet();
    m_first->Model().ReadVariable(i_ddmaTOnline, m_first->Def(demo::kSensorHiLim));
    m_first.reset();
    EXPECT_EQ(m_second->Label(demo::kSensorHiLim), labelBefore) << "description";
    EXPECT_EQ(m_second->SaveDataSet(), dataSetBefore) << "data set";
    const std::unique_ptr<CDDVariable> read =
        m_second->Model().ReadVariable(i_ddmaTOnline, m_second->Def(demo::kSensorHiLim));
    EXPECT_FLOAT_EQ(read->getcValue()->getFloat(), 250.0f) << "read after the release";
    EXPECT_EQ(m_second->Model().ExecuteMethod(i_ddmaTOnline, m_second->Def(kMethod), nullptr, false), i_BI_SUCCESS)
        << "a method after the release";
    // An instance started after the release sees the same label the second saw before it.
    CSampleInstance again(kFloat1500);
    EXPECT_EQ(again.Label(demo::kSensorHiLim), labelBefore) << "a new instance after the release";
}

// Each instance binds the same dependents to the same unit variables at its
// start: a later instance shares what the first one's bindings made of the
// dependents' description parts, and a unit changed in one instance changes
// nothing of the other's dependents.
TEST_F(InstanceIsolationTest, UnitRelationsAddedAtTheStartAreSharedUntilAnInstanceChangesThem)
{
    const std::int32_t dependents[] = {demo::kPrimaryValue, demo::kSensorHiLim, demo::kCalPointLo, demo::kAiHiLim};
    const auto stored = [](CSampleInstance& instance, i_enumDDAccessType access, std::int32_t id) {
        // TakeAs casts the read object to an object variable, so unit variable and relations are
        // reachable.
        return ddobject::TakeAs(instance.Store(access).ReadObject(instance.Def(id)),
                                &CDDObject::CastToObjectVariable);
    };
    // Serializing an object gives a text of its whole state, so a single comparison shows whether
    // anything in it changed.
    const auto bytes = [](const CDDObject& object) {
        std::ostringstream stream;
        object.Serialize(stream);
        return stream.str();
    };
    std::vector<std::string> secondBefore;
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        for (const std::int32_t id : dependents) {
            SCOPED_TRACE(std::to_string(id) + (access == i_ddmaTOnline ? " online" : " offline"));
            const auto first = stored(*m_first, access, id);
            const auto second = stored(*m_second, access, id);
            // For each of both instances, the dependent has relations and a unit variable with the
            // same id as in the first instance, and its relations set holds that id.
            for (const auto* instance : {first.get(), second.get()}) {
                ASSERT_NE(instance->getcRelations(), nullptr);
                ASSERT_NE(instance->getcUnitVariable(), nullptr);
                EXPECT_EQ(instance->getcUnitVariable()->getID(), first->getcUnitVariable()->getID());
                EXPECT_TRUE(instance->getcRelations()->IsInSet(first->getcUnitVariable()->getID()))
                    << "its unit variable";
            }
            EXPECT_STREQ(second->getVariableUnit(), first->getVariableUnit()) << "bound alike";
            // Offline the start converts the default values to the device's
            // units, which gives each instance types of its own.
            if (access == i_ddmaTOnline) {
                EXPECT_TRUE(second->SharesPartsWith(*first)) << "the parts the first instance made";
            }
            // The second instance's texts are recorded offline first, then online, in dependent
            // order; the check after the write replays the same order with at.
            secondBefore.push_back(bytes(*second));
        }
    }

    // After the first instance writes 1141 to the unit, every dependent of the second instance
    // must serialize exactly as before, in both stores.
    ASSERT_EQ(m_first->Model().WriteVariableValue(i_ddmaTOffline, m_first->Def(demo::kPrimaryValueUnit),
                                                  CDDCommonVariant(1141L)),
              i_BI_SUCCESS);
    std::size_t at = 0;
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        for (const std::int32_t id : dependents)
            EXPECT_EQ(bytes(*stored(*m_second, access, id)), secondBefore[at++]) << id << " in the other instance";
    }
}

// The start converts the default values of the unit relations' dependents to
// the device's units: a later instance shares what the first one's
// conversions made and reaches the very same values, defaults and units;
// a unit changed in the later instance shows neither in the first nor in an
// instance started afterwards.
TEST_F(InstanceIsolationTest, DefaultsConvertedAtTheStartAreSharedUntilAnInstanceChangesItsUnit)
{
    const std::int32_t dependents[] = {demo::kPrimaryValue, demo::kSensorHiLim, demo::kCalPointLo, demo::kAiHiLim};
    const auto stored = [](CSampleInstance& instance, i_enumDDAccessType access, std::int32_t id) {
        return ddobject::TakeAs(instance.Store(access).ReadObject(instance.Def(id)), &CDDObject::CastToVariable);
    };
    // One string combines value, default, their variant types, unit and availability, so a single
    // comparison covers them all.
    const auto outcome = [](const CDDVariable& variable) {
        const CDDCommonVariant& value = *variable.getcValue();
        const CDDCommonVariant& byDefault = *variable.getcTypeInfo()->getcDefaultValue();
        return "value " + std::to_string(value.getDouble()) + " of type " + std::to_string(value.getVariantType())
            + ", default " + std::to_string(byDefault.getDouble()) + " of type "
            + std::to_string(byDefault.getVariantType()) + ", unit " + variable.getVariableUnit().ptr()
            + (variable.getAvailable() ? ", available" : ", not available");
    };
    std::vector<std::string> firstAtStart;
    std::size_t convertedDefaults = 0;
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        for (const std::int32_t id : dependents) {
            SCOPED_TRACE(std::to_string(id) + (access == i_ddmaTOnline ? " online" : " offline"));
            const auto first = stored(*m_first, access, id);
            const auto second = stored(*m_second, access, id);
            EXPECT_EQ(outcome(*second), outcome(*first)) << "the later instance's start";
            EXPECT_TRUE(second->SharesPartsWith(*first)) << "the parts the first instance made";
            // Counts the first instance's dependents whose default is a double; at least one is
            // required, which shows that the start converted defaults.
            convertedDefaults += first->getcTypeInfo()->getcDefaultValue()->getVariantType() == vtDouble ? 1 : 0;
            firstAtStart.push_back(outcome(*first));
        }
    }
    ASSERT_GT(convertedDefaults, 0U) << "the start converted defaults";

    // This time the unit is changed in the later instance, and the ASSERT_NE confirms that its
    // unit text now differs from the first's.
    ASSERT_EQ(m_second->Model().WriteVariableValue(i_ddmaTOffline, m_second->Def(demo::kPrimaryValueUnit),
                                                   CDDCommonVariant(1141L)),
              i_BI_SUCCESS);
    ASSERT_NE(m_second->UnitText(demo::kSensorHiLim), m_first->UnitText(demo::kSensorHiLim))
        << "unit changed in the later instance";
    // The third instance starts after that change. Both the first and the third must match the
    // strings recorded for the first at its start.
    CSampleInstance third(kFloat1500);
    std::size_t at = 0;
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        for (const std::int32_t id : dependents) {
            SCOPED_TRACE(std::to_string(id) + (access == i_ddmaTOnline ? " online" : " offline"));
            EXPECT_EQ(outcome(*stored(*m_first, access, id)), firstAtStart[at]) << "the first instance";
            EXPECT_EQ(outcome(*stored(third, access, id)), firstAtStart[at]) << "an instance started afterwards";
            ++at;
        }
    }
}

// The unit relations of the instances of one library share their reread
// and modified sets; a set changed in one instance's store stays there.
TEST_F(InstanceIsolationTest, AUnitRelationsSetsAreSharedUntilOneInstanceChangesItsOwn)
{
    const auto relation = [](CSampleInstance& instance, i_enumDDAccessType access) {
        // Reads the unit relation object of the primary value unit and casts it with CastToUnit.
        return ddobject::TakeAs(instance.Store(access).ReadObject(instance.Def(demo::kUnitPrimaryValue)),
                                &CDDObject::CastToUnit);
    };
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        SCOPED_TRACE(access == i_ddmaTOnline ? "online" : "offline");
        const std::unique_ptr<CDDUnit> first = relation(*m_first, access);
        const std::unique_ptr<CDDUnit> second = relation(*m_second, access);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The count is recorded before any change, and the equal pointers show that both
        // instances' copies refer to one reread set.
        const std::int32_t dependents = second->getcReread()->getCount();
        ASSERT_TRUE(first->getcReread()->IsInSet(demo::kSensorHiLim));
        EXPECT_EQ(second->getcReread(), first->getcReread()) << "one set for both instances";

        // Only the first instance's copy changes: SensorHiLim leaves its reread set and
        // SensorLoLim joins its modified set. The copy is then written back under an in-place lock
        // that is released at the brace.
        first->getReread()->Remove(demo::kSensorHiLim);
        first->getModified()->Add(m_first->Def(demo::kSensorLoLim));
        {
            std::optional<CObjectLock> lock;
            ASSERT_TRUE(m_first->Store(access).LockObjectInPlace(m_first->Def(demo::kUnitPrimaryValue), lock));
            m_first->Store(access).WriteObject(*lock, *first);
        }
        const std::unique_ptr<CDDUnit> changed = relation(*m_first, access);
        EXPECT_FALSE(changed->getcReread()->IsInSet(demo::kSensorHiLim)) << "the changed instance";
        EXPECT_TRUE(changed->getcModified()->IsInSet(demo::kSensorLoLim)) << "the changed instance";
        // The second instance's copy read before the write keeps its count, and so does a fresh
        // read from the second instance's store.
        EXPECT_EQ(second->getcReread()->getCount(), dependents) << "the copy read before";
        const std::unique_ptr<CDDUnit> other = relation(*m_second, access);
        EXPECT_EQ(other->getcReread()->getCount(), dependents) << "the other instance";
        EXPECT_TRUE(other->getcReread()->IsInSet(demo::kSensorHiLim)) << "the other instance";
        EXPECT_FALSE(other->getcModified()->IsInSet(demo::kSensorLoLim)) << "the other instance";
    }
    // A third instance started after the changes still holds SensorHiLim in its reread set in both
    // stores.
    CSampleInstance third(kFloat250);
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline})
        EXPECT_TRUE(relation(third, access)->getcReread()->IsInSet(demo::kSensorHiLim)) << "a later instance";
}

// The instances of one library share the prepared description (command
// indexes, definition sets, categories) that the first one prepared; it
// stays with the others when that one is released, and instances started
// later take it as well.
TEST_F(InstanceIsolationTest, ThePreparedDescriptionOutlivesTheInstanceThatPreparedIt)
{
    // The description is compared by address: every instance of the library points at one object.
    const CPreparedDescription* shared = &m_first->Model().getDescription();
    EXPECT_EQ(&m_second->Model().getDescription(), shared) << "second instance";
    m_first.reset();
    CSampleInstance third(kFloat1500);
    EXPECT_EQ(&third.Model().getDescription(), shared) << "instance started after the release";
    // The shared description is complete and counts as many objects as each store of the third
    // instance holds, offline and online.
    ASSERT_TRUE(shared->IsComplete());
    EXPECT_TRUE(shared->getReadIndex().IsInSet(demo::kSensorHiLim)) << "command index";
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        EXPECT_EQ(shared->getObjectCount(), static_cast<std::size_t>(third.Store(access).getcObjects().getCount()))
            << "the objects each store of an instance holds, counted while the description was prepared";
    }

    // The second instance reads through the shared command index after the first instance, which
    // prepared it, is gone.
    const std::unique_ptr<CDDVariable> second =
        m_second->Model().ReadVariable(i_ddmaTOnline, m_second->Def(demo::kCalPointLo));
    EXPECT_FLOAT_EQ(second->getcValue()->getFloat(), 75.0f) << "read through the shared command index";
    const std::unique_ptr<CDDVariable> read =
        third.Model().ReadVariable(i_ddmaTOnline, third.Def(demo::kSensorHiLim));
    EXPECT_FLOAT_EQ(read->getcValue()->getFloat(), 1500.0f) << "read by the later instance";
}

// The stores of a later instance follow the ID and name tables the first
// instance's stores shared while it prepared the description. A store that
// departs from its tables (an object added that they do not hold) takes
// tables of its own: the other instances neither see the object nor stop
// following, and they go on doing so once the first instance is released.
TEST_F(InstanceIsolationTest, StoresFollowTheFirstInstancesTablesUntilTheyDepart)
{
    // In both stores the first instance uses tables it built itself, while the second follows them
    // from its start.
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        EXPECT_FALSE(m_first->Store(access).FollowsIdTable()) << access << ": the first instance built its own";
        EXPECT_FALSE(m_first->Store(access).FollowsNameTable()) << access << ": the first instance built its own";
        EXPECT_TRUE(m_second->Store(access).FollowsIdTable()) << access << ": a later instance after its start";
        EXPECT_TRUE(m_second->Store(access).FollowsNameTable()) << access << ": a later instance after its start";
    }
    CSampleInstance third(kFloat1500);
    // A new id and name, copied from SensorHiLim's object, are added only to the second instance's
    // online store, which then stops following the shared tables.
    const CDDDefinition added(demo::kSensorHiLim + 100000, "ADDED_IN_SECOND", ddoKVariableDef);
    const std::unique_ptr<CDDObject> object =
        m_second->Store(i_ddmaTOnline).ReadObject(m_second->Def(demo::kSensorHiLim));
    object->putDefinition(added);
    m_second->Store(i_ddmaTOnline).AddObject(*object);
    EXPECT_FALSE(m_second->Store(i_ddmaTOnline).FollowsIdTable()) << "departed";
    EXPECT_FALSE(m_second->Store(i_ddmaTOnline).FollowsNameTable()) << "departed";
    EXPECT_NE(m_second->Store(i_ddmaTOnline).GetDefinitionById(added.getID()), nullptr) << "holds the added object";
    EXPECT_NE(m_second->Store(i_ddmaTOnline).GetDefinition("ADDED_IN_SECOND"), nullptr) << "finds it by name";
    // The departed store still finds the objects that were in the shared tables.
    EXPECT_NE(m_second->Store(i_ddmaTOnline).GetDefinition("CAL_POINT_LO"), nullptr) << "and the others";
    // After the first instance is released, the third instance still follows in both stores and
    // sees neither the added id nor its name.
    m_first.reset();
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        EXPECT_TRUE(third.Store(access).FollowsIdTable()) << access << ": still following";
        EXPECT_TRUE(third.Store(access).FollowsNameTable()) << access << ": still following";
        EXPECT_NE(third.Store(access).GetDefinition("CAL_POINT_LO"), nullptr) << access << ": by name";
        EXPECT_EQ(third.Store(access).GetDefinitionById(added.getID()), nullptr) << access << ": not seen";
        EXPECT_EQ(third.Store(access).GetDefinition("ADDED_IN_SECOND"), nullptr) << access << ": not by name";
    }
    const auto read = [](CSampleInstance& instance) {
        return instance.Model().ReadVariable(i_ddmaTOnline, instance.Def(demo::kSensorHiLim))->getcValue()->getFloat();
    };
    EXPECT_FLOAT_EQ(read(*m_second), 250.0f) << "the departed store reads";
    EXPECT_FLOAT_EQ(read(third), 1500.0f) << "a following store reads after the first instance is released";
    // The following store holds exactly the description's object count, which excludes the object
    // added in the second instance.
    EXPECT_EQ(static_cast<std::size_t>(third.Store(i_ddmaTOnline).getcObjects().getCount()),
              third.Model().getDescription().getObjectCount())
        << "the following store holds the description's objects alone";
}

// A later instance's stores take the objects the library delivers as the
// run the first instance kept, and start as the first instance's did: the
// same objects under the same IDs and names, shared alike, with the same
// flags. A flag changed in one instance shows in no other.
TEST_F(InstanceIsolationTest, ALaterInstanceTakesTheDeliveredObjectsAsOneRunAndStartsAsTheFirst)
{
    // The first instance keeps the run of objects the library delivered, and later instances start
    // from it.
    ASSERT_NE(m_first->Model().getDescription().getDeliveredRun(), nullptr) << "kept by the first instance";
    // Four flags become 0/1 digits; for example, available, not checked, not to be written and
    // attributes available give "1001".
    const auto flags = [](CDataStore& store, const CDDDefinition& definition) {
        return std::to_string(store.GetVariableAvailable(definition))
               + std::to_string(store.GetVariableIsChecked(definition))
               + std::to_string(store.GetVariableToBeWritten(definition))
               + std::to_string(store.GetAttributesAvailable(definition));
    };
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        CDataStore& first = m_first->Store(access);
        CDataStore& second = m_second->Store(access);
        // With equal counts, both object maps are walked in step. IDs must match in order, and
        // where both entries are shared they must point at one object.
        ASSERT_EQ(second.getcObjects().getCount(), first.getcObjects().getCount()) << access;
        auto later = second.getcObjects().getcBegin();
        for (auto entry = first.getcObjects().getcBegin(); entry != first.getcObjects().getcEnd(); ++entry, ++later) {
            ASSERT_EQ(later->first, entry->first) << access << ": ID order";
            const CDDDefinition& definition = *entry->second.getcPtr()->getcDefinition();
            const std::string name = definition.getcName().ptr();
            EXPECT_EQ(later->second.IsShared(), entry->second.IsShared()) << access << ": " << name << " shared";
            if (later->second.IsShared() && entry->second.IsShared()) {
                EXPECT_EQ(later->second.getcPtr(), entry->second.getcPtr()) << access << ": " << name;
            }
            // Looking up the same name resolves to the same id in both instances.
            EXPECT_EQ(second.GetDefinition(definition.getName())->getID(),
                      first.GetDefinition(definition.getName())->getID())
                << access << ": " << name << " by name";
            EXPECT_EQ(flags(second, definition), flags(first, definition)) << access << ": " << name << " flags";
        }
    }
    // The third instance starts before the second toggles two flags of CalPointHi online; the
    // first and third instances keep the flags recorded before the toggle.
    CSampleInstance third(kFloat1500);
    const CDDDefinition calPointHi = m_second->Def(demo::kCalPointHi);
    const std::string before = flags(m_first->Store(i_ddmaTOnline), calPointHi);
    m_second->Store(i_ddmaTOnline)
        .SetVariableToBeWritten(!m_second->Store(i_ddmaTOnline).GetVariableToBeWritten(calPointHi), &calPointHi);
    m_second->Store(i_ddmaTOnline)
        .SetAttributesAvailable(!m_second->Store(i_ddmaTOnline).GetAttributesAvailable(calPointHi), &calPointHi);
    EXPECT_NE(flags(m_second->Store(i_ddmaTOnline), calPointHi), before) << "changed in the second instance";
    EXPECT_EQ(flags(m_first->Store(i_ddmaTOnline), calPointHi), before) << "the first instance";
    EXPECT_EQ(flags(third.Store(i_ddmaTOnline), calPointHi), before) << "an instance that took the same run";
}

// Once no instance holds it, the next instance prepares the description
// again from what the library delivers.
TEST_F(InstanceIsolationTest, AnInstanceAfterAllAreReleasedPreparesAgain)
{
    // With both instances released, none holds the description, so the fresh instance prepares it
    // again, completes it and reads its own 250.
    m_first.reset();
    m_second.reset();
    CSampleInstance fresh(kFloat250);
    EXPECT_TRUE(fresh.Model().getDescription().IsComplete()) << "prepared";
    const std::unique_ptr<CDDVariable> read =
        fresh.Model().ReadVariable(i_ddmaTOnline, fresh.Def(demo::kSensorHiLim));
    EXPECT_FLOAT_EQ(read->getcValue()->getFloat(), 250.0f) << "read";
}
