// The generated device libraries as the benchmarks use them: loaded by name
// through the core's loader, with every variable delivered and reachable
// over DP-V1 through the simulated device, and a data set that survives
// saving and loading.
#include "bench/CoreInstance.h"
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/model/DDMenu.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/values/DDVariantOperators.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using generated::CGeneratedDescription;

// Members are built in the order they are declared, so the registry exists and the library path
// variable points at GENERATED_DEVICE_FOLDER before any test body builds a CCoreInstance by
// library name.
class GeneratedLibraryTest : public ::testing::Test {
protected:
    // Reads variable n out of the store for `access`, through the instance's definition for its
    // id; the value is copied out before the unique_ptr frees the object.
    static CDDCommonVariant Stored(CCoreInstance& instance, i_enumDDAccessType access, std::int32_t n)
    {
        const std::unique_ptr<CDDObject> object =
            instance.Store(access).ReadObject(instance.Definition(CGeneratedDescription::VariableId(n)));
        return *object->CastToVariable()->getcValue();
    }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, GENERATED_DEVICE_FOLDER};
};

// Each variable must be found by name in the offline store with the generated id, must be
// readable, and must be writable exactly when it is not read-only.
TEST_F(GeneratedLibraryTest, TheLibraryDeliversEveryVariableWithItsCommands)
{
    CCoreInstance instance(generated::kLibraryName);
    CDataStore& offline = instance.Store(i_ddmaTOffline);
    // Counts the writable variables, which each add a second command to the total checked below.
    std::int32_t writable = 0;
    for (std::int32_t n = 0; n < generated::kLibraryVariables; ++n) {
        const std::unique_ptr<CDDDefinition> definition = offline.GetDefinition(CGeneratedDescription::VariableName(n));
        ASSERT_TRUE(definition) << n;
        EXPECT_EQ(definition->getID(), CGeneratedDescription::VariableId(n));
        const CPreparedDescription& description = instance.Model().getDescription();
        EXPECT_TRUE(description.getReadIndex().IsInSet(definition->getID())) << n;
        EXPECT_EQ(description.getWriteIndex().IsInSet(definition->getID()), !CGeneratedDescription::IsReadOnly(n))
            << n;
        writable += CGeneratedDescription::IsReadOnly(n) ? 0 : 1;
    }
    // That is one command per variable, one more per writable variable, and two extra; with 10
    // variables of which 4 are read-only, that gives 10 + 6 + 2 = 18.
    EXPECT_EQ(offline.GetDefinitionSet(ddoKCommandDef)->getCount(),
              generated::kLibraryVariables + writable + 2)
        << "the variables' commands, the block record's and the rich variable's";
}

TEST_F(GeneratedLibraryTest, EveryKindIsReadAndWrittenOverItsRecord)
{
    CCoreInstance instance(generated::kSmallLibraryName);
    // The four kinds in the first slot and in the last one.
    const std::int32_t variables[] = {0, 1, 2, 3, 996, 997, 998, 999};
    for (const std::int32_t n : variables) {
        const generated::SAddress address = CGeneratedDescription::AddressOf(n);
        // The records are placed in the device image before going online, so the reads below can
        // only get OtherValue from the device.
        instance.Device().Image().Put(address.slot, address.index,
                                      CGeneratedDescription::RecordOf(n, CGeneratedDescription::OtherValue(n)));
    }
    instance.GoOnline();
    for (const std::int32_t n : variables) {
        const CDDDefinition definition = instance.Definition(CGeneratedDescription::VariableId(n));
        const std::unique_ptr<CDDVariable> read = instance.Model().ReadVariable(i_ddmaTOnline, definition);
        EXPECT_EQ(read->getErrorCode(), 0) << n;
        // Getting OtherValue rather than the initial value shows that the read went over the
        // record.
        EXPECT_TRUE(*read->getcValue() == CGeneratedDescription::OtherValue(n)) << n;

        const generated::SAddress address = CGeneratedDescription::AddressOf(n);
        const CDDCommonVariant written = CGeneratedDescription::InitialValue(n);
        // A variable the device only reads keeps its record.
        const CDDCommonVariant expected = CGeneratedDescription::IsReadOnly(n) ? CGeneratedDescription::OtherValue(n)
                                                                                : written;
        // A read-only variable is expected to report success here too; the check that follows
        // shows that its record still holds OtherValue.
        EXPECT_EQ(instance.Model().WriteVariableValue(i_ddmaTOnline, definition, written), i_BI_SUCCESS) << n;
        EXPECT_EQ(*instance.Device().Image().Read(address.slot, address.index),
                  CGeneratedDescription::RecordOf(n, expected))
            << n;
    }
}

TEST_F(GeneratedLibraryTest, ALoadedDataSetHoldsTheSavedValues)
{
    // The test covers variables 0 to 999, the same range whose last slot the test above uses.
    constexpr std::int32_t kVariables = 1000;
    std::ostringstream saved;
    {
        CCoreInstance source(generated::kSmallLibraryName);
        // Every seventh variable (0, 7, …, 994, 143 in all) gets OtherValue.
        for (std::int32_t n = 0; n < kVariables; n += 7)
            ASSERT_EQ(source.Model().WriteVariableValue(i_ddmaTOffline,
                                                        source.Definition(CGeneratedDescription::VariableId(n)),
                                                        CGeneratedDescription::OtherValue(n)),
                      i_BI_SUCCESS);
        source.Model().SerializePersistentData(saved);
    }
    CCoreInstance target(generated::kSmallLibraryName);
    std::istringstream in(saved.str());
    target.Model().DeSerializePersistentData(in);
    for (std::int32_t n = 0; n < kVariables; ++n) {
        // A variable that was not written must load with its initial value, so the load does not
        // spread values to its neighbours.
        const CDDCommonVariant expected =
            n % 7 == 0 ? CGeneratedDescription::OtherValue(n) : CGeneratedDescription::InitialValue(n);
        EXPECT_TRUE(Stored(target, i_ddmaTOffline, n) == expected) << n;
    }
}

TEST(GeneratedDescriptionTest, TheDownloadMenuListsTheWritableVariablesInOrder)
{
    // The description is built directly, without the loader, so this test needs neither the
    // fixture nor the library folder.
    const CGeneratedDescription description(20);
    const CDDObjectPtr* found = nullptr;
    // The search stops at the first object whose definition has the download menu's name.
    for (auto entry = description.Objects().getcBegin(); entry != description.Objects().getcEnd() && !found; ++entry) {
        const CDDObject* object = entry->second.getcPtr();
        // Null entries in the object map are skipped.
        if (object && object->getcDefinition()->getName() == generated::kDownloadMenuName)
            found = &entry->second;
    }
    ASSERT_TRUE(found);
    // The cast gives null if the object with that name is not a menu, and the assertion then
    // fails.
    const CDDMenu* menu = dynamic_cast<const CDDMenu*>(found->getcPtr());
    ASSERT_TRUE(menu);
    std::vector<std::int32_t> listed;
    for (auto item = menu->getcMenuItems()->getcBegin(); item != menu->getcMenuItems()->getcEnd(); ++item)
        listed.push_back(item->getcDefinition()->getID());
    std::vector<std::int32_t> writable;
    for (std::int32_t n = 0; n < 20; ++n)
        if (!CGeneratedDescription::IsReadOnly(n))
            writable.push_back(CGeneratedDescription::VariableId(n));
    // Comparing the vectors checks both the order and the count of the menu's items against the
    // writable variables in index order.
    EXPECT_EQ(listed, writable);
}

TEST(GeneratedDescriptionTest, TheNumberOfVariablesIsBoundByTheSlots)
{
    // Both zero and one more than kMaxVariables are rejected when the description is constructed.
    EXPECT_THROW(CGeneratedDescription(0), std::invalid_argument);
    EXPECT_THROW(CGeneratedDescription(CGeneratedDescription::kMaxVariables + 1), std::invalid_argument);
    // The last variable that is allowed lands in slot 254, at the last index a slot gives to
    // variables.
    const generated::SAddress last = CGeneratedDescription::AddressOf(CGeneratedDescription::kMaxVariables - 1);
    EXPECT_EQ(last.slot, 254);
    EXPECT_EQ(last.index, CGeneratedDescription::kFirstIndex + CGeneratedDescription::kVariablesPerSlot - 1);
}

} // namespace
