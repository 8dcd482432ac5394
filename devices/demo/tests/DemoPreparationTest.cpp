/*
 * Prepares the demo the way a device session does: the core's processing model, a recording GUI
 * and a test registry, with the device-library path set to the demo folder. The tests check that
 * both stores receive the reserved host variables with their defaults, that unit relations are
 * bound, and that a variable's validity is worked out when it is read. A second fixture uses a
 * tracing model and matches the per-object trace lines against the number of definitions the
 * stores took.
 */
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/HostVariables.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/tests/DemoDeviceModel.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The sample device prepared as the automation layer does it: a device
// session with the core's processing model.
class DemoPreparationTest : public ::testing::Test {
protected:
    // Only loading happens here; each test calls InitProcessingModel itself and asserts that it
    // succeeded.
    DemoPreparationTest() { m_context.LoadDeviceLibrary("demo"); }

    // Reads an object and hands it back as an owning variable pointer. If the object is not a
    // variable, null is returned and the object is freed when the unique_ptr goes out of scope.
    // Otherwise ownership moves from the object pointer to the variable pointer.
    std::unique_ptr<CDDVariable> Stored(CDataStore& store, const CDDDefinition& definition)
    {
        std::unique_ptr<CDDObject> object = store.ReadObject(definition);
        CDDVariable* variable = object ? object->CastToVariable() : nullptr;
        if (variable)
            object.release();
        return std::unique_ptr<CDDVariable>(variable);
    }

    CTestRegistry m_registry;
    // Declared before the session, so the library path is set before the session is built. The
    // references below are bound to parts of m_session, which is declared ahead of them.
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingCoreGUI m_gui;
    CDeviceSession m_session {{.gui = &m_gui}};
    CLibraryContext& m_context {m_session.Context()};
    CProcessingModel& m_model {m_session.Model()};
    CDataStore& m_offline {m_session.Offline()};
    CDataStore& m_online {m_session.Online()};
};

} // namespace

TEST_F(DemoPreparationTest, TheDemoIsPreparedWithItsUnitRelationsAndTheReservedDefaults)
{
    ASSERT_TRUE(m_context.InitProcessingModel());

    // Skips host objects that are not variables and variables with neither a text nor a number
    // default. Every remaining one is checked in both stores.
    for (const std::int32_t id : CHostVariables::CreationOrder()) {
        const SHostObject* host = CHostVariables::Find(id);
        if (host->kind != ddoKVariableDef || !(host->defaultNumber || host->defaultText))
            continue;
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
            const std::unique_ptr<CDDVariable> variable
                = m_model.GetVariable(access, CDDDefinition(id, host->name, ddoKVariableDef));
            // A text default is compared as a string; otherwise the number default is dereferenced
            // and compared as a long.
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
        ASSERT_NE(limit->getcUnitVariable(), nullptr);
        EXPECT_EQ(limit->getcUnitVariable()->getID(), demo::kPrimaryValueUnit);
        EXPECT_FALSE(std::string(limit->getVariableUnit()).empty());
        EXPECT_EQ(std::string(limit->getVariableUnit()), std::string(unit->getDisplayString()));
    }
}

// The demo's validity hooks answer a variable's own validity and the core's
// calculation only reads the variable: the getter works the validity out on
// the variable it read, and the answer is the one the hooks would give.
TEST_F(DemoPreparationTest, AVariablesValidityIsWorkedOutOnTheVariableReadAndRegistersItsDefinition)
{
    ASSERT_TRUE(m_context.InitProcessingModel());
    const std::unique_ptr<CDDDefinition> version = m_online.GetDefinitionById(demo::kInterfaceVersion);
    const std::unique_ptr<CDDDefinition> refresh = m_online.GetDefinitionById(CHostVariables::kRefreshOnConnectId);
    const std::unique_ptr<CDDDefinition> limit = m_online.GetDefinitionById(demo::kSensorHiLim);
    ASSERT_TRUE(version && refresh && limit);

    // Device variables take their stored validity. The core's refresh variable is expected to be
    // valid with interface version 1 and invalid with version 2, whatever its stored flag.
    struct SCase {
        const char* what;
        const CDDDefinition& variable;
        bool storedValid;
        std::int32_t interfaceVersion;
        bool expected;
    };
    const SCase cases[] = {
        {"a device variable stored valid", *limit, true, 1, true},
        {"a device variable stored invalid", *limit, false, 1, false},
        {"the core's variable, interface version 1", *refresh, true, 1, true},
        {"the core's variable, interface version 2", *refresh, true, 2, false},
    };
    for (const SCase& test : cases) {
        // The interface version is written before each case, because the expected validity of the
        // core's variable depends on it.
        const std::unique_ptr<CDDVariable> versionVariable = Stored(m_online, *version);
        versionVariable->putValue(CDDCommonVariant(static_cast<long>(test.interfaceVersion)));
        m_online.WriteObjectUnderOwnLock(*versionVariable);
        const std::unique_ptr<CDDVariable> stored = Stored(m_online, test.variable);
        stored->putValidity(test.storedValid);
        m_online.WriteObjectUnderOwnLock(*stored);
        m_online.SetAttributesAvailable(false, &test.variable);

        const std::unique_ptr<CDDVariable> read = m_model.GetVariable(i_ddmaTOnline, test.variable);
        EXPECT_EQ(read->getValidity(), test.expected) << test.what;
        // The stored copy afterwards carries the same validity as the read, and the definition
        // ends up registered.
        EXPECT_EQ(Stored(m_online, test.variable)->getValidity(), test.expected) << test.what << ": stored";
        EXPECT_TRUE(m_online.IsDefinitionRegistered(test.variable)) << test.what << ": registered";
    }
}

namespace {

class DemoTracedPreparationTest : public CDemoDeviceTest<CTracingDemoDeviceModel> {};

} // namespace

// A traced model adds the core's reserved objects one by one, each showing
// in the trace as a delivered object does; untraced, they go in one call.
// Either way both stores hold every reserved object the description does
// not define itself.
TEST_F(DemoTracedPreparationTest, TheReservedObjectsReachBothStoresAndEachShowsInTheTrace)
{
    // Counts the host objects whose store id equals their own id, which excludes names the
    // description defines under another id. Both stores must agree on each id.
    std::size_t added = 0;
    for (const std::int32_t id : CHostVariables::CreationOrder()) {
        const SHostObject* host = CHostVariables::Find(id);
        const std::unique_ptr<CDDDefinition> offline = m_offline.GetDefinition(host->name);
        const std::unique_ptr<CDDDefinition> online = m_online.GetDefinition(host->name);
        ASSERT_NE(offline, nullptr) << host->name;
        ASSERT_NE(online, nullptr) << host->name;
        EXPECT_EQ(offline->getID(), online->getID()) << host->name;
        if (offline->getID() == id)
            ++added;
    }
    std::size_t traced = 0;
    // One trace line is expected for each object added, whether it was delivered by the
    // description or reserved by the core.
    for (const SRecordedCall& call : m_tracer.Calls())
        if (call.name == "ReleaseStack" && call.arguments.at(0) == TextArg("AddNewDDObject: Exit(1)"))
            ++traced;
    const std::unique_ptr<CDDDefinitionSet> stored = m_offline.GetDefinitionSet(ddoKUndefined);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(traced, static_cast<std::size_t>(stored->getCount())) << "one trace per object the stores took";
    // More than 30 reserved objects were added by the core, and each of them is also counted among
    // the trace lines.
    EXPECT_GT(added, 30u) << "the reserved objects the core added";
    EXPECT_GE(traced, added) << "the reserved objects traced";
}
