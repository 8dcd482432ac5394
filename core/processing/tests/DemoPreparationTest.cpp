/*
 * Checks that preparing the demo device library through a library context fills both the offline
 * and the online data store as expected. The fixture gives the context a recording GUI, one data
 * store per access type and the model from NewProcessingModel, and then loads the "demo" library.
 * The test must call InitProcessingModel before reading anything. It then compares each host
 * variable definition that has a default number or text with what the model returns. Finally it
 * checks, in each store, that a dependent of a unit relation names its unit by the unit variable's
 * display text.
 */
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/HostVariables.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingCoreGUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The sample device prepared as the automation layer does it: a library
// context with real stores and the model that NewProcessingModel makes.
class DemoPreparationTest : public ::testing::Test {
protected:
    DemoPreparationTest() : m_model(NewProcessingModel())
    {
        // Every collaborator is registered before LoadDeviceLibrary, which runs last in the
        // constructor body.
        m_context.putGUI(&m_gui);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putProcessingModel(m_model.get());
        m_context.LoadDeviceLibrary("demo");
    }

    // Disconnect runs in the destructor body, before any member is destroyed, so the stores, GUI
    // and model it was given still exist at that point.
    ~DemoPreparationTest() override { m_context.Disconnect(); }

    // Returns the stored object as a variable. It returns null when nothing was read or when the
    // object is not a variable, and in that case the read object is freed as object goes out of
    // scope.
    std::unique_ptr<CDDVariable> Stored(CDataStore& store, const CDDDefinition& definition)
    {
        std::unique_ptr<CDDObject> object = store.ReadObject(definition);
        CDDVariable* variable = object ? object->CastToVariable() : nullptr;
        // Ownership moves only when the cast worked. Without release the same object would have
        // two owners, and releasing on failure would leave a non-variable object with no owner.
        if (variable)
            object.release();
        return std::unique_ptr<CDDVariable>(variable);
    }

    // These members are declared before the context, so the registry scope and the device folder
    // are in place when the context is built. Members are destroyed in reverse order, so they are
    // undone only after the context is gone.
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_scopedRegistry {m_registry};
    CScopedDeviceFolder m_folder {DEMO_DEVICE_FOLDER};
    CRecordingCoreGUI m_gui;
    CDataStore m_offline {i_ddmaTOffline};
    CDataStore m_online {i_ddmaTOnline};
    // The model is declared before the context, so the context is destroyed while the model it
    // points to still exists.
    std::unique_ptr<IProcessingModel> m_model;
    CLibraryContext m_context;
};

} // namespace

TEST_F(DemoPreparationTest, TheDemoIsPreparedWithItsUnitRelationsAndTheReservedDefaults)
{
    // Everything below reads values that only this step puts into the stores, so the test stops
    // here if it fails.
    ASSERT_TRUE(m_context.InitProcessingModel());

    for (const std::int32_t id : CHostVariables::CreationOrder()) {
        const SHostObject* host = CHostVariables::Find(id);
        // Only variable definitions that carry a default are checked; every other host object is
        // skipped.
        if (host->kind != ddoKVariableDef || !(host->defaultNumber || host->defaultText))
            continue;
        // Each default must show up the same way through both access types.
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
            const std::unique_ptr<CDDVariable> variable
                = m_model->GetVariable(access, CDDDefinition(id, host->name, ddoKVariableDef));
            // When a definition has both a default text and a default number, only the text is
            // compared.
            if (host->defaultText)
                EXPECT_EQ(std::string(variable->getValue()->getString()), host->defaultText) << host->name;
            else
                EXPECT_EQ(variable->getValue()->getLong(), *host->defaultNumber) << host->name;
        }
    }

    // Every dependent of a unit relation names its unit by the unit
    // variable's display text, in both stores.
    for (CDataStore* store : {&m_offline, &m_online}) {
        const std::unique_ptr<CDDDefinition> unitVariable = store->GetDefinitionById(demo::kPrimaryValueUnit);
        const std::unique_ptr<CDDVariable> unit = Stored(*store, *unitVariable);
        const std::unique_ptr<CDDDefinition> dependent = store->GetDefinitionById(demo::kSensorHiLim);
        const std::unique_ptr<CDDVariable> limit = Stored(*store, *dependent);
        // This is an assertion and not an expectation, because the next line dereferences the unit
        // variable.
        ASSERT_NE(limit->getcUnitVariable(), nullptr);
        EXPECT_EQ(limit->getcUnitVariable()->getID(), demo::kPrimaryValueUnit);
        // The emptiness check keeps the equality that follows from passing when both texts are
        // empty.
        EXPECT_FALSE(std::string(limit->getVariableUnit()).empty());
        EXPECT_EQ(std::string(limit->getVariableUnit()), std::string(unit->getDisplayString()));
    }
}
