/*
 * Runs CProcessingModel's relation handling through a CDeviceSession and checks it against the
 * online and offline stores: refresh and unit relations, SetUnit, the pending table, unit
 * conversion, the not-initialized checks and trace lines. Each test gets a fresh session from the
 * fixture constructor. Prepare loads the device library and initializes the model library. That
 * initialization makes a factory-built calculation run DeliverDescription, after which Prepare
 * forgets the GUI calls and device reads made so far. A GUI hook keeps the definition ID of every
 * shown object, and the overridden ReadVariable keeps each ID the model asks the device for, so
 * tests can tell store answers from device reads.
 */
#include "core/model/DDArray.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/PreparedDescription.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/tests/ModelTestProbe.h"
#include "core/processing/tests/ModelTestSupport.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/values/CommonException.h"
#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingAttributeCalculation.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace modeltest;

namespace {

// The test description: a refresh relation P -> {Q1, Q2}; a unit relation
// whose text unit variable names the unit of D1 (already bound to it, in
// "bar") and D2 (not bound yet); a second unit variable and an array.
enum : std::int32_t {
    // IDs 1 to 8 are variables and index the names table in Def; every other ID has a kind of its
    // own there.
    kP = 1,
    kQ1 = 2,
    kQ2 = 3,
    kUnitVariable = 4,
    kD1 = 5,
    kD2 = 6,
    kOtherUnitVariable = 7,
    kNumberUnit = 8,
    kValues = 9,
    kRecord = 10,
    kCommand = 11,
    // The two relation objects: kRefresh is the refresh relation P -> {Q1, Q2} and kUnit the unit
    // relation.
    kRefresh = 30,
    kUnit = 60,
};

// The five non-variable IDs get their own kind. Every other ID falls through to the names table as
// a variable, so only IDs up to kNumberUnit may reach it.
CDDDefinition Def(std::int32_t id)
{
    switch (id) {
    case kValues:
        return CDDDefinition(id, "Values", ddoKArrayDef);
    case kRecord:
        return CDDDefinition(id, "Rec", ddoKRecordDef);
    case kCommand:
        return CDDDefinition(id, "Cmd", ddoKCommandDef);
    case kRefresh:
        return CDDDefinition(id, "Refresh", ddoKRefreshDef);
    case kUnit:
        return CDDDefinition(id, "Unit", ddoKUnitDef);
    default:
        break;
    }
    // Index 0 matches no ID, so each variable ID picks its own name, e.g. Def(kD2) is named "D2".
    static const char* const names[] = {"", "P", "Q1", "Q2", "UnitVar", "D1", "D2", "OtherUnit", "NumberUnit"};
    return CDDDefinition(id, names[id], ddoKVariableDef);
}

// A read-write variable of the given type, double unless stated; the text unit variables pass
// ddvTASCII and kNumberUnit passes ddvTInt.
CDDVariable Variable(std::int32_t id, const CDDCommonVariant& value, enumDDVariableType type = ddvTDouble)
{
    return ReadWriteVariable(Def(id), type, value);
}

// Whether the unit relation of the delivered description also lists the
// array among the objects it rereads.
bool& DeliverWithArrayDependent()
{
    // A function-local static, so a test can set it before Prepare and DeliverDescription can read
    // it during preparation; the fixture destructor puts it back to false.
    static bool withArray = false;
    return withArray;
}

// Builds a definition set from IDs, e.g. Set({kQ1, kQ2}) for the refresh relation's reread list.
CDDVariableDefinitionSet Set(std::initializer_list<std::int32_t> ids)
{
    CDDVariableDefinitionSet set;
    for (const std::int32_t id : ids)
        set.Add(Def(id));
    return set;
}

// Downcasts an owned object. On a match, ownership moves to the result; on null or a mismatch the
// result is null and the object is freed when the parameter goes out of scope.
template <class T> std::unique_ptr<T> Take(std::unique_ptr<CDDObject> object)
{
    T* typed = object ? dynamic_cast<T*>(object.get()) : nullptr;
    if (typed)
        object.release();
    return std::unique_ptr<T>(typed);
}

// The variable read stands in for the device: it records what it was asked
// and hands out the stored copy.
class CRelationTestModel : public CProcessingModel {
public:
    using CProcessingModel::CProcessingModel;

    // Records the ID before answering from the store copy of that access. Tests compare reads to
    // see whether the model went to the device, e.g. PendingUnitTest expects {kUnitVariable} once
    // the unit variable is unavailable.
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        reads.push_back(definition.getID());
        return Take<CDDVariable>(getContext()->getDataStore(access)->ReadObject(definition));
    }

    // IDs in the order the model read them; Prepare clears it so reads made during preparation do
    // not count.
    std::vector<std::int32_t> reads;
};

// A relation set with just the unit relation, passed to AddAttributeDependencyList to make another
// variable depend on it.
CDDDefinitionSet UnitRelationOnly()
{
    CDDDefinitionSet relations;
    relations.Insert(Def(kUnit));
    return relations;
}

// Owns the registry, the device folder and the recording collaborators that the session borrows,
// plus the session itself; m_model points into the session and is replaced by each Rebuild.
class RelationExecutionTest : public ::testing::Test {
protected:
    // Installs the global calculation factory before the first session is built, so each
    // calculation it makes delivers this test's description when asked for its internal objects.
    RelationExecutionTest()
    {
        ModelTestCalculationFactory() = [this] {
            auto calculation = std::make_unique<CRecordingAttributeCalculation>();
            calculation->OnCall("AddInternalObjects", [this](const SRecordedCall&) { DeliverDescription(); });
            // The factory hands out a raw pointer, so the calculation is released to whoever
            // called it.
            return calculation.release();
        };
        // The GUI is shown objects that live only for the call.
        m_gui.OnCall("ShowObject", [this](const SRecordedCall& call) {
            // Only the ID is kept, read during the call; a null object or one without a definition
            // counts as 0.
            const auto* object = static_cast<const CDDObject*>(call.objects.at(0));
            m_shown.push_back(object && object->getcDefinition() ? object->getcDefinition()->getID() : 0);
        });
        Rebuild();
    }

    ~RelationExecutionTest() override
    {
        // The session goes first; the factory lambda captures this and the array flag is global,
        // so both are reset before the next test.
        m_session.reset();
        ModelTestCalculationFactory() = nullptr;
        DeliverWithArrayDependent() = false;
    }

    // A new session with a new model; tests rebuild before they load anything.
    void Rebuild()
    {
        // The old session is released before the new model is made, so the two never exist at
        // once.
        m_session.reset();
        // This core calculation has no hooks; only calculations from the factory deliver the
        // description.
        auto model = std::make_unique<CRelationTestModel>(std::make_unique<CRecordingAttributeCalculation>());
        // Pointer taken before the move; from here on the session owns the model.
        m_model = model.get();
        // The fourth component, communication, is null in these tests.
        m_session = std::make_unique<CDeviceSession>(SDeviceSessionComponents {&m_gui, &m_tracer, &m_errors, nullptr},
                                                     std::move(model));
    }

    CLibraryContext& Context() { return m_session->Context(); }
    CDataStore& Offline() { return m_session->Offline(); }
    CDataStore& Online() { return m_session->Online(); }

    // Order matters: the library is loaded before the model library is initialized, and that
    // initialization runs DeliverDescription. Shown objects and reads are cleared afterwards, so
    // tests see only their own.
    void Prepare()
    {
        Context().LoadDeviceLibrary(kGoodLibrary);
        m_model->InitializeAttributeCalculation(kModelLibrary);
        ForgetShown();
        m_model->reads.clear();
    }

    // A prepared model whose operations write their trace lines; the calls
    // of the preparation are forgotten.
    void PrepareTraced()
    {
        // Written before Rebuild so that the new model finds the trace settings.
        SetNumber(m_registry, CProcessingModel::kTracerKey, "TraceLevel", 0x40);
        SetNumber(m_registry, CProcessingModel::kTracerKey, "TraceInfoLevel", 1);
        // The tracer answers that it is connected, so traced operations go on to write their
        // lines.
        m_tracer.AnswerAlways("IsConnected", true);
        Rebuild();
        Prepare();
        // Drops the tracer calls of preparation, leaving only the test's own TraceStack and
        // ReleaseStack lines.
        m_tracer.ClearCalls();
    }

    void DeliverDescription()
    {
        // Runs inside AddInternalObjects. Variables and the array are added first, the two
        // relation objects last.
        CDDVariable d1 = Variable(kD1, 2.0);
        d1.putUnitVariable(Def(kUnitVariable));
        d1.putVariableUnit("bar");
        for (const CDDVariable& variable :
             {Variable(kP, 1.0), Variable(kQ1, 2.0), Variable(kQ2, 3.0),
              Variable(kUnitVariable, CDDCommonVariant("bar"), ddvTASCII), d1, Variable(kD2, 4.0),
              Variable(kOtherUnitVariable, CDDCommonVariant("mbar"), ddvTASCII), Variable(kNumberUnit, 7, ddvTInt)})
            m_model->AddNewDDObject(variable);

        // Two elements, 1.0 and 2.0, in "bar" and bound to the unit variable; converting to "mbar"
        // gives 1000.0 and 2000.0 in SetUnitConvertsEveryElementOfAnArray.
        CDDArray values(Def(kValues));
        values.putType(CDDDefinition(99, "element", ddoKVariableDef));
        values.putNumberOfElements(2);
        values.putItem(0, CDDCommonVariant(1.0));
        values.putItem(1, CDDCommonVariant(2.0));
        values.putUnitVariable(Def(kUnitVariable));
        values.putVariableUnit("bar");
        m_model->AddNewDDObject(values);
        m_model->AddNewDDObject(CDDRecord(Def(kRecord)));

        // A change of P marks Q1 and Q2 for reread.
        CDDRefresh refresh(Def(kRefresh));
        refresh.putChanged(Set({kP}));
        refresh.putReread(Set({kQ1, kQ2}));
        m_model->AddNewDDObject(refresh);
        CDDUnit unit(Def(kUnit));
        unit.putUnit(Def(kUnitVariable));
        // The flag decides whether the array is among the objects the unit relation rereads.
        unit.putReread(DeliverWithArrayDependent() ? Set({kD1, kD2, kValues}) : Set({kD1, kD2}));
        m_model->AddNewDDObject(unit);
    }

    // Any access other than online maps to the offline store.
    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? Online() : Offline(); }

    // A fresh copy from the store; null when the stored object is not a variable.
    std::unique_ptr<CDDVariable> Stored(i_enumDDAccessType access, std::int32_t id)
    {
        return Take<CDDVariable>(Store(access).ReadObject(Def(id)));
    }

    // Puts a changed copy of a stored variable back into the store.
    void Change(i_enumDDAccessType access, std::int32_t id, const std::function<void(CDDVariable&)>& change)
    {
        // Read, change and write back under the store's object lock. ASSERT_TRUE returns only from
        // this helper, so a refused lock ends Change, not the calling test.
        std::unique_ptr<CDDVariable> variable = Stored(access, id);
        change(*variable);
        const std::unique_ptr<CObjectLock> lock = Store(access).LockObject(Def(id));
        ASSERT_TRUE(lock);
        Store(access).WriteObject(*lock, *variable);
    }

    void MakeAvailable(i_enumDDAccessType access, std::initializer_list<std::int32_t> ids)
    {
        // Tests need this because a refresh only marks reread variables that are available, as
        // RefreshCaseTest checks.
        for (const std::int32_t id : ids)
            Change(access, id, [](CDDVariable& variable) { variable.putAvailable(true); });
    }

    std::size_t ShownObjects(std::int32_t id) const
    {
        // Counts the ShowObject calls for one ID, using the IDs the GUI hook recorded.
        return static_cast<std::size_t>(std::count(m_shown.begin(), m_shown.end(), id));
    }

    void ForgetShown()
    {
        // Clears both the GUI's recorded calls and the ID list, so Count("ShowObject") and
        // ShownObjects agree afterwards.
        m_gui.ClearCalls();
        m_shown.clear();
    }

    CTestRegistry m_registry;
    CScopedDeviceFolder m_folder;
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    // Declared after the collaborators it borrows, so those outlive it even without the explicit
    // reset.
    std::unique_ptr<CDeviceSession> m_session;
    // Borrowed from the session and replaced by each Rebuild.
    CRelationTestModel* m_model = nullptr;
    std::vector<std::int32_t> m_shown;
};

} // namespace

// ---------------------------------------------------------------------------
// Preparation

TEST_F(RelationExecutionTest, PreparationBindsEveryDependentToItsUnitVariableInBothStores)
{
    Prepare();
    // Preparation has to bind the dependents in each store, so both are checked.
    for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
        for (const std::int32_t id : {kD1, kD2}) {
            const std::unique_ptr<CDDVariable> dependent = Stored(access, id);
            ASSERT_NE(dependent->getcUnitVariable(), nullptr) << id;
            EXPECT_EQ(dependent->getcUnitVariable()->getID(), kUnitVariable);
            EXPECT_EQ(Text(dependent->getVariableUnit()), "bar") << id << " access " << access;
        }
        // D1 was already delivered in "bar", so binding it keeps the value 2.0.
        EXPECT_EQ(Stored(access, kD1)->getValue()->getDouble(), 2.0) << "the same unit converts nothing";
    }
    // Only D2 was unbound; after binding, its relations name the unit variable.
    EXPECT_TRUE(Stored(i_ddmaTOffline, kD2)->getcRelations()->IsInSet(kUnitVariable));
    // The dependency table leads from the unit variable to the unit relation and from P to the
    // refresh relation.
    EXPECT_TRUE(m_model->getDependencies().Relations(kUnitVariable)->IsInSet(kUnit));
    EXPECT_TRUE(m_model->getDependencies().Relations(kP)->IsInSet(kRefresh));
}

// ---------------------------------------------------------------------------
// Refresh relations

TEST_F(RelationExecutionTest, PreparationAcceptsAnArrayInAUnitRelationsRereadSet)
{
    // Set before Prepare because DeliverDescription reads the flag during preparation.
    DeliverWithArrayDependent() = true;
    Prepare();
    for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
        // Read back as an array through Take; its unit text is expected to be "bar" in both
        // stores.
        const std::unique_ptr<CDDArray> values = Take<CDDArray>(Store(access).ReadObject(Def(kValues)));
        EXPECT_EQ(Text(values->getVariableUnit()), "bar") << "access " << access;
    }
}

TEST_F(RelationExecutionTest, AVariableThatTriggersNothingChangesNothing)
{
    Prepare();
    // Q1 triggers no relation, so Q2 stays available and nothing is shown.
    MakeAvailable(i_ddmaTOnline, {kQ1, kQ2});
    EXPECT_TRUE(m_model->ExecuteRelations(i_ddmaTOnline, Def(kQ1)));
    EXPECT_TRUE(Online().GetVariableAvailable(Def(kQ2)));
    EXPECT_EQ(m_gui.Count("ShowObject"), 0u);
}

// One refresh scenario: whether P is available, whether Q2 is valid, and whether Q1 and Q2 are
// expected to end up marked, that is, no longer available.
struct SRefreshCase {
    const char* name;
    bool changedAvailable;
    bool q2Valid;
    bool q1Marked;
    bool q2Marked;
};

class RefreshCaseTest : public RelationExecutionTest, public ::testing::WithParamInterface<SRefreshCase> {};

TEST_P(RefreshCaseTest, AChangedVariableMarksTheValidAvailableRereadVariables)
{
    const SRefreshCase& test = GetParam();
    Prepare();
    MakeAvailable(i_ddmaTOnline, {kQ1, kQ2});
    if (test.changedAvailable)
        MakeAvailable(i_ddmaTOnline, {kP});
    // Q2 is made invalid with its attributes available; the InvalidQ2Stays case then expects the
    // refresh to leave it unmarked.
    if (!test.q2Valid)
        Change(i_ddmaTOnline, kQ2, [](CDDVariable& variable) {
            variable.putValidity(false);
            variable.putAttributesAvailable(true);
        });

    EXPECT_TRUE(m_model->ExecuteRelations(i_ddmaTOnline, Def(kP)));
    // Marked means no longer available, so the expected availability is the negated flag.
    EXPECT_EQ(Online().GetVariableAvailable(Def(kQ1)), !test.q1Marked);
    EXPECT_EQ(Online().GetVariableAvailable(Def(kQ2)), !test.q2Marked);
    EXPECT_TRUE(m_model->reads.empty()) << "a refresh reads nothing itself";
}

// e.g. UnavailablePMarksNothing: P is not available, so neither Q1 nor Q2 is marked.
INSTANTIATE_TEST_SUITE_P(Cases, RefreshCaseTest,
                         ::testing::Values(SRefreshCase {"AllValidAndAvailable", true, true, true, true},
                                           SRefreshCase {"InvalidQ2Stays", true, false, true, false},
                                           SRefreshCase {"UnavailablePMarksNothing", false, true, false, false}),
                         [](const ::testing::TestParamInfo<SRefreshCase>& info) { return info.param.name; });

TEST_F(RelationExecutionTest, ALockedRefreshAnswersFalseAndKeepsNothingPending)
{
    Prepare();
    MakeAvailable(i_ddmaTOnline, {kP, kQ1});
    {
        // While the test holds the relation's lock, ExecuteRefresh answers false and marks
        // nothing; the lock goes at the end of the block.
        const std::unique_ptr<CObjectLock> lock = Online().LockObject(Def(kRefresh));
        EXPECT_FALSE(m_model->ExecuteRefresh(i_ddmaTOnline, Def(kRefresh), Def(kP)));
    }
    EXPECT_TRUE(Online().GetVariableAvailable(Def(kQ1)));
    // A locked refresh leaves no pending entry, unlike a locked unit relation in PendingUnitTest.
    EXPECT_EQ(m_model->GetPending(Def(kRefresh)), nullptr);
    // kUnit is a unit relation, so ExecuteRefresh refuses it and does not leave it locked.
    EXPECT_FALSE(m_model->ExecuteRefresh(i_ddmaTOnline, Def(kUnit), Def(kP))) << "not a refresh relation";
    EXPECT_FALSE(Online().IsLocked(Def(kUnit)));
}

TEST_F(RelationExecutionTest, APendingChangedVariableTriggersTheRefreshOfAnotherObject)
{
    Prepare();
    MakeAvailable(i_ddmaTOnline, {kP, kQ1, kD2});
    // P is pending for the refresh, so running it for D2, which the refresh does not follow, still
    // marks Q1 and clears the pending entry.
    m_model->AddPending(Def(kRefresh), Def(kP));
    EXPECT_TRUE(m_model->ExecuteRefresh(i_ddmaTOnline, Def(kRefresh), Def(kD2)));
    EXPECT_FALSE(Online().GetVariableAvailable(Def(kQ1))) << "marked for the call's object";
    EXPECT_EQ(m_model->GetPending(Def(kRefresh)), nullptr);
}

// ---------------------------------------------------------------------------
// Unit relations

TEST_F(RelationExecutionTest, ANewUnitOnlineConvertsTheDependentsClearsTheirFlagAndShowsThem)
{
    Prepare();
    MakeAvailable(i_ddmaTOnline, {kD1});
    // The unit variable becomes "psi" first; ForgetShown then drops whatever that write showed.
    m_model->writeValueToStatus(i_ddmaTOnline, Def(kUnitVariable), CDDCommonVariant("psi"));
    ForgetShown();

    EXPECT_TRUE(m_model->ExecuteRelations(i_ddmaTOnline, Def(kUnitVariable)));
    const std::unique_ptr<CDDVariable> d1 = Stored(i_ddmaTOnline, kD1);
    EXPECT_EQ(Text(d1->getVariableUnit()), "psi");
    // 2.0 bar to psi: 2.0 / 1e-05 * 0.0001450377 is about 29.00754, twice the 14.50377 that
    // ConvertByUnitTable gives for 1 bar.
    EXPECT_DOUBLE_EQ(d1->getValue()->getDouble(), 2.0 / 1e-05 * 0.0001450377);
    // Online, a converted value loses its available flag; offline it keeps it, as SetUnitByCase
    // shows.
    EXPECT_FALSE(d1->getAvailable());
    EXPECT_EQ(ShownObjects(kD1), 1u);
    // D2 was never made available, yet it still takes the new unit text.
    EXPECT_EQ(Text(Stored(i_ddmaTOnline, kD2)->getVariableUnit()), "psi");
}

TEST_F(RelationExecutionTest, SetUnitByCase)
{
    Prepare();
    // The same text: nothing changes, the GUI hears nothing.
    m_model->SetUnit(i_ddmaTOffline, Def(kD1), Def(kUnitVariable));
    // The unit variable's text equals D1's unit, so 2.0 stays.
    EXPECT_EQ(Stored(i_ddmaTOffline, kD1)->getValue()->getDouble(), 2.0);
    EXPECT_EQ(m_gui.Count("ShowObject"), 0u);

    // Offline a new text converts; the available flag stays.
    m_model->writeValueToStatus(i_ddmaTOffline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    ForgetShown();
    m_model->SetUnit(i_ddmaTOffline, Def(kD1), Def(kUnitVariable));
    std::unique_ptr<CDDVariable> d1 = Stored(i_ddmaTOffline, kD1);
    // 2 bar become 2000 mbar.
    EXPECT_DOUBLE_EQ(d1->getValue()->getDouble(), 2000.0);
    EXPECT_EQ(Text(d1->getVariableUnit()), "mbar");
    EXPECT_TRUE(d1->getAvailable());
    EXPECT_EQ(ShownObjects(kD1), 1u);

    // Another unit variable: rebound, its text taken, nothing converted or shown.
    ForgetShown();
    // kNumberUnit holds the integer 7, so D1 takes the text "7" and no conversion runs.
    m_model->SetUnit(i_ddmaTOffline, Def(kD1), Def(kNumberUnit));
    d1 = Stored(i_ddmaTOffline, kD1);
    EXPECT_EQ(d1->getcUnitVariable()->getID(), kNumberUnit);
    EXPECT_EQ(Text(d1->getVariableUnit()), "7") << "the display text of a number";
    EXPECT_DOUBLE_EQ(d1->getValue()->getDouble(), 2000.0);
    EXPECT_EQ(ShownObjects(kD1), 0u);
}

TEST_F(RelationExecutionTest, SetUnitForADependentWithoutUnitVariableBindsItWithoutConverting)
{
    Prepare();
    // Q1 had no unit variable. It is bound to the other one, takes its text "mbar" and a relation
    // on it, and keeps its value 2.0.
    m_model->SetUnit(i_ddmaTOnline, Def(kQ1), Def(kOtherUnitVariable));
    const std::unique_ptr<CDDVariable> q1 = Stored(i_ddmaTOnline, kQ1);
    EXPECT_EQ(q1->getcUnitVariable()->getID(), kOtherUnitVariable);
    EXPECT_EQ(Text(q1->getVariableUnit()), "mbar");
    EXPECT_TRUE(q1->getcRelations()->IsInSet(kOtherUnitVariable));
    EXPECT_EQ(q1->getValue()->getDouble(), 2.0);
    EXPECT_EQ(ShownObjects(kQ1), 0u);
}

TEST_F(RelationExecutionTest, SetUnitRefusesWhatHoldsNoUnit)
{
    Prepare();
    struct SCase {
        const char* name;
        std::int32_t target;
        std::int32_t unitVariable;
    };
    // Each wrong kind, as unit variable or as target, gets E_INVALIDARG with SetUnit as source; an
    // absent ID gets 2002 with a message naming it.
    for (const SCase& test : {SCase {"a command as unit variable", kD1, kCommand},
                              SCase {"a record as target", kRecord, kUnitVariable},
                              SCase {"a command as target", kCommand, kUnitVariable}}) {
        const ECommonException error
            = Caught([&] { m_model->SetUnit(i_ddmaTOffline, Def(test.target), Def(test.unitVariable)); });
        EXPECT_EQ(error.getErrorNumber(), static_cast<std::uint32_t>(E_INVALIDARG)) << test.name;
        EXPECT_EQ(Text(error.getErrorSource()), "CProcessingModel.SetUnit") << test.name;
        EXPECT_EQ(Text(error.getErrorDescription()), "The Object has the wrong kind for that action!") << test.name;
    }
    const ECommonException missing = Caught([this] {
        // ID 50 is not part of the description.
        m_model->SetUnit(i_ddmaTOffline, CDDDefinition(50, "Missing", ddoKVariableDef), Def(kUnitVariable));
    });
    EXPECT_EQ(missing.getErrorNumber(), 2002u);
    EXPECT_EQ(Text(missing.getErrorDescription()), "\"Missing is not of type \"VARIABLE\" or is not existent!");
}

TEST_F(RelationExecutionTest, SetUnitConvertsEveryElementOfAnArray)
{
    Prepare();
    // The offline unit becomes "mbar" first, so the elements 1.0 and 2.0 become 1000.0 and 2000.0.
    m_model->writeValueToStatus(i_ddmaTOffline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    m_model->SetUnit(i_ddmaTOffline, Def(kValues), Def(kUnitVariable));
    const std::unique_ptr<CDDArray> values = Take<CDDArray>(Offline().ReadObject(Def(kValues)));
    EXPECT_DOUBLE_EQ(values->getcItem(0)->getDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(values->getcItem(1)->getDouble(), 2000.0);
    EXPECT_EQ(Text(values->getVariableUnit()), "mbar");
}

TEST_F(RelationExecutionTest, WithRecalculationDisabledOnlyTheUnitTextFollows)
{
    // Set before Prepare; the next check shows the model's unit conversion has picked it up.
    SetNumber(m_registry, kDeviceKey, "DisableUnitRecalculation", 1);
    Prepare();
    EXPECT_TRUE(m_model->getUnitConversion().getRecalculationDisabled());
    m_model->writeValueToStatus(i_ddmaTOffline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    m_model->SetUnit(i_ddmaTOffline, Def(kD1), Def(kUnitVariable));
    const std::unique_ptr<CDDVariable> d1 = Stored(i_ddmaTOffline, kD1);
    // The value stays 2.0 while the text becomes "mbar".
    EXPECT_EQ(d1->getValue()->getDouble(), 2.0);
    EXPECT_EQ(Text(d1->getVariableUnit()), "mbar");
}

// Parameter: whether the unit variable stays available in the online store.
class PendingUnitTest : public RelationExecutionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PendingUnitTest, ALockedUnitRelationKeepsTheObjectPendingForItsNextRun)
{
    const bool unitVariableAvailable = GetParam();
    Prepare();
    m_model->writeValueToStatus(i_ddmaTOnline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    if (!unitVariableAvailable) {
        const CDDDefinition unitVariable = Def(kUnitVariable);
        // Made unavailable so that the later run must read the unit variable from the device
        // first.
        Online().SetVariableAvailable(false, &unitVariable);
    }
    {
        const std::unique_ptr<CObjectLock> lock = Online().LockObject(Def(kUnit));
        // While locked, the run answers false and keeps the triggering unit variable pending for
        // the relation; D2 keeps "bar".
        EXPECT_FALSE(m_model->ExecuteUnit(i_ddmaTOnline, Def(kUnit), Def(kUnitVariable)));
    }
    ASSERT_NE(m_model->GetPending(Def(kUnit)), nullptr);
    EXPECT_TRUE(m_model->GetPending(Def(kUnit))->IsInSet(kUnitVariable));
    EXPECT_EQ(Text(Stored(i_ddmaTOnline, kD2)->getVariableUnit()), "bar");

    // Triggered by P, which the relation does not follow; the pending unit variable is applied
    // anyway and the entry removed.
    EXPECT_TRUE(m_model->ExecuteUnit(i_ddmaTOnline, Def(kUnit), Def(kP)));
    EXPECT_EQ(m_model->GetPending(Def(kUnit)), nullptr);
    if (unitVariableAvailable) {
        EXPECT_EQ(Text(Stored(i_ddmaTOnline, kD2)->getVariableUnit()), "mbar");
        // Available: the stored value is used and nothing is read from the device.
        EXPECT_TRUE(m_model->reads.empty());
    } else {
        EXPECT_EQ(m_model->reads, std::vector<std::int32_t> {kUnitVariable}) << "read from the device first";
    }
}

INSTANTIATE_TEST_SUITE_P(UnitVariableAvailable, PendingUnitTest, ::testing::Bool());

TEST_F(RelationExecutionTest, ALockedDependentTakesItsUnitAtTheNextFetch)
{
    Prepare();
    m_model->writeValueToStatus(i_ddmaTOffline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    {
        // While D1 is locked the relation skips it and records itself as pending for D1; D2 still
        // takes "mbar".
        const std::unique_ptr<CObjectLock> editing = Offline().LockObject(Def(kD1));
        EXPECT_TRUE(m_model->ExecuteRelations(i_ddmaTOffline, Def(kUnitVariable)));
        EXPECT_TRUE(m_model->GetPending(Def(kD1))->IsInSet(kUnit));
        EXPECT_EQ(Text(Stored(i_ddmaTOffline, kD1)->getVariableUnit()), "bar");
        EXPECT_EQ(Text(Stored(i_ddmaTOffline, kD2)->getVariableUnit()), "mbar");
    }
    const CDDDefinition d1Definition = Def(kD1);
    // With D1's attributes unavailable, GetVariable has to fetch D1 again.
    Offline().SetAttributesAvailable(false, &d1Definition);
    // The first fetch still answers "bar" and applies the pending unit, so the entry is gone and
    // the second fetch answers "mbar".
    EXPECT_EQ(Text(m_model->GetVariable(i_ddmaTOffline, Def(kD1))->getVariableUnit()), "bar")
        << "read before the pending unit was applied";
    EXPECT_EQ(m_model->GetPending(Def(kD1)), nullptr);
    EXPECT_EQ(Text(m_model->GetVariable(i_ddmaTOffline, Def(kD1))->getVariableUnit()), "mbar");
}

TEST_F(RelationExecutionTest, OnlyUnitRelationsRunForAnUnchangedVariable)
{
    Prepare();
    MakeAvailable(i_ddmaTOnline, {kP, kQ1});
    // P is made to depend on the unit relation, so ExecuteUnitRelation on P may run the unit
    // relation but not P's refresh.
    m_model->AddAttributeDependencyList(Def(kP), UnitRelationOnly());
    m_model->writeValueToStatus(i_ddmaTOnline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    EXPECT_TRUE(m_model->ExecuteUnitRelation(i_ddmaTOnline, Def(kP)));
    EXPECT_TRUE(Online().GetVariableAvailable(Def(kQ1))) << "the refresh did not run";
    // The unit relation converts only when its own unit variable triggers it.
    EXPECT_EQ(Text(Stored(i_ddmaTOnline, kD2)->getVariableUnit()), "bar") << "P is not the unit variable";
    EXPECT_TRUE(m_model->ExecuteUnitRelation(i_ddmaTOnline, Def(kUnitVariable)));
    EXPECT_EQ(Text(Stored(i_ddmaTOnline, kD2)->getVariableUnit()), "mbar");
}

TEST_F(RelationExecutionTest, AWrittenUnitVariableReappliesTheRelationsThatDependOnIt)
{
    Prepare();
    // The other unit variable depends on the unit relation, so running its attribute dependencies
    // reapplies the relation with the current "mbar".
    m_model->AddAttributeDependencyList(Def(kOtherUnitVariable), UnitRelationOnly());
    m_model->writeValueToStatus(i_ddmaTOffline, Def(kUnitVariable), CDDCommonVariant("mbar"));
    EXPECT_TRUE(m_model->ExecuteAttributeDependecies(i_ddmaTOffline, Def(kOtherUnitVariable)));
    EXPECT_EQ(Text(Stored(i_ddmaTOffline, kD2)->getVariableUnit()), "mbar");
}

// ---------------------------------------------------------------------------
// The pending table, unit conversion, context and trace

TEST_F(RelationExecutionTest, ThePendingTableHoldsEachDefinitionOncePerKey)
{
    // Runs without Prepare. The same definition added twice is kept once, so kD1 holds kUnit and
    // kRefresh, a count of 2; a key never added answers null, and RemovePending drops the whole
    // key.
    m_model->AddPending(Def(kD1), Def(kUnit));
    m_model->AddPending(Def(kD1), Def(kUnit));
    m_model->AddPending(Def(kD1), Def(kRefresh));
    EXPECT_EQ(m_model->GetPending(Def(kD1))->getCount(), 2);
    EXPECT_EQ(m_model->GetPending(Def(kD2)), nullptr);
    m_model->RemovePending(Def(kD1));
    EXPECT_EQ(m_model->GetPending(Def(kD1)), nullptr);
}

TEST_F(RelationExecutionTest, TheModelsUnitConversionSwitchesToTheDeviceUnitsAtTheirFirstEntry)
{
    // Before any device entry, the built-in table applies (1 bar = 14.50377 psi) and the map
    // converts nothing.
    EXPECT_DOUBLE_EQ(m_model->ConvertByUnitTable(1.0, "bar", "psi"), 14.50377);
    EXPECT_DOUBLE_EQ(m_model->ConvertByUnitMap(1.0, "bar", "psi"), 1.0);
    // After the first device entry the map is in use: with bar at factor 1.0 and mbar at 1000.0, 2
    // bar give 2000 mbar.
    m_model->AddUnitTableEntry(7, 1.0, 0.0, "bar", "");
    m_model->AddUnitTableEntry(8, 1000.0, 0.0, "mbar", "");
    EXPECT_DOUBLE_EQ(m_model->ConvertByUnitMap(2.0, "bar", "mbar"), 2000.0);
    EXPECT_TRUE(m_model->getUnitConversion().getDeviceUnitsPresent());

    Prepare();
    CDDVariable variable = Variable(kD1, 20.0);
    variable.putVariableUnit("bar");
    // psi has no device entry, so RecalcToUnit leaves 20.0 and changes only the text.
    m_model->RecalcToUnit("psi", &variable);
    EXPECT_EQ(variable.getValue()->getDouble(), 20.0) << "psi is not in the device's map";
    EXPECT_EQ(Text(variable.getVariableUnit()), "psi");
}

TEST_F(RelationExecutionTest, OperationsThatNeedTheContextThrow1001NamingThemselves)
{
    // Without Prepare, each operation that needs the library context throws 1001 with its own name
    // in the message.
    CDDVariable variable = Variable(kD1, 1.0);
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"ExecuteRelations", [&] { m_model->ExecuteRelations(i_ddmaTOnline, Def(kP)); }},
        {"ExecuteUnitRelation", [&] { m_model->ExecuteUnitRelation(i_ddmaTOnline, Def(kP)); }},
        {"ExecuteRefresh", [&] { m_model->ExecuteRefresh(i_ddmaTOnline, Def(kRefresh), Def(kP)); }},
        {"ExecuteUnit", [&] { m_model->ExecuteUnit(i_ddmaTOnline, Def(kUnit), Def(kP)); }},
        {"RecalcToUnit", [&] { m_model->RecalcToUnit("bar", &variable); }},
        {"SetUnit", [&] { m_model->SetUnit(i_ddmaTOnline, Def(kD1), Def(kUnitVariable)); }},
    };
    for (const auto& [name, operation] : operations) {
        const ECommonException error = Caught(operation);
        EXPECT_EQ(error.getErrorNumber(), 1001u) << name;
        EXPECT_EQ(Text(error.getErrorDescription()),
                  "Object of type \"CProcessingModel\" is not yet initialized for processing call of \"" + name
                      + "\"!");
    }
}

TEST_F(RelationExecutionTest, TracedOperationsWriteTheirLinesAndExitNumbers)
{
    PrepareTraced();

    CDDVariable variable = Variable(kD1, 1.0);
    variable.putVariableUnit("bar");
    // One recalculation, then one ExecuteUnit under a held lock so that it answers false; the
    // checks look for each call's in and out lines and its exit number.
    m_model->RecalcToUnit("mbar", &variable);
    {
        const std::unique_ptr<CObjectLock> lock = Online().LockObject(Def(kUnit));
        m_model->ExecuteUnit(i_ddmaTOnline, Def(kUnit), Def(kP));
    }
    std::vector<std::string> lines;
    // Only the stack calls are kept, as name:first argument, to be compared with TextArg's form of
    // the expected text.
    for (const SRecordedCall& call : m_tracer.Calls()) {
        if (call.name == "TraceStack" || call.name == "ReleaseStack")
            lines.push_back(call.name + ":" + call.arguments.at(0));
    }
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("TraceStack:" + TextArg("In: NewUnit = mbar")));
    EXPECT_TRUE(has("TraceStack:" + TextArg("Out: NewUnit = mbar")));
    EXPECT_TRUE(has("ReleaseStack:" + TextArg("RecalcToUnit: Exit(3)")));
    EXPECT_TRUE(has("TraceStack:" + TextArg("In: Access = 0")));
    EXPECT_TRUE(has("TraceStack:" + TextArg("Out: FALSE = 0")));
    EXPECT_TRUE(has("ReleaseStack:" + TextArg("ExecuteUnit: Exit(1)")));
}

// The relation operations pass a variable that triggers nothing over without
// walking the tables, but not its checks nor, when traced, its lines.
TEST_F(RelationExecutionTest, AVariableThatTriggersNothingIsStillCheckedAndTraced)
{
    // Without Prepare both still throw 1001, so the quick pass-over comes after the initialization
    // check.
    for (const bool units : {false, true}) {
        const ECommonException error = Caught([&] {
            units ? m_model->ExecuteUnitRelation(i_ddmaTOnline, Def(kQ1)) : m_model->ExecuteRelations(i_ddmaTOnline, Def(kQ1));
        });
        EXPECT_EQ(error.getErrorNumber(), 1001u) << "uninitialized, units " << units;
    }

    PrepareTraced();
    // Once traced, each call still writes its exit line, in call order.
    EXPECT_TRUE(m_model->ExecuteRelations(i_ddmaTOnline, Def(kQ1)));
    EXPECT_TRUE(m_model->ExecuteUnitRelation(i_ddmaTOnline, Def(kQ1)));
    EXPECT_EQ(m_tracer.Arguments("ReleaseStack", 0), (std::vector<std::string> {TextArg("ExecuteRelations: Exit(1)"),
                                                TextArg("ExecuteUnitRelation: Exit(1)")}));
}

// A binding kept while the description was prepared serves only a dependent
// that still shares the parts it started from, bound with exactly the same
// definitions.
TEST(PreparedUnitRelations, ServeOnlyTheSamePartsAndDefinitions)
{
    const CDDVariable delivered(CDDDefinition(10, "dependent", ddoKVariableDef));
    const CDDDefinition unitVariable(20, "unit", ddoKVariableDef);
    CPreparedDescription description;
    // The delivered copy is the dependent as described; after is that copy bound to the unit
    // variable.
    auto after = std::make_unique<CDDVariable>(delivered);
    after->putUnitVariable(unitVariable);
    description.AddUnitRelation(10, {std::make_unique<CDDVariable>(delivered), std::move(after), unitVariable,
                                     unitVariable});

    CDDVariable changed(delivered);
    changed.putLabel("own parts");
    struct SCase {
        const char* what;
        std::int32_t id;
        const CDDVariable* dependent;
        std::optional<CDDDefinition> boundTo;
        CDDDefinition unitVariable;
        bool found;
    };
    // Only the first case matches. Each other case changes exactly one of: the ID, the dependent's
    // parts, its binding, or the unit variable's ID, name or kind; "Unit" against "unit" shows the
    // name compare heeds case.
    const SCase cases[] = {
        {"the same", 10, &delivered, unitVariable, unitVariable, true},
        {"another dependent ID", 11, &delivered, unitVariable, unitVariable, false},
        {"parts of its own", 10, &changed, unitVariable, unitVariable, false},
        {"not bound first", 10, &delivered, std::nullopt, unitVariable, false},
        {"bound to another", 10, &delivered, CDDDefinition(21, "unit", ddoKVariableDef), unitVariable, false},
        {"a unit variable of another name", 10, &delivered, unitVariable, CDDDefinition(20, "Unit", ddoKVariableDef),
         false},
        {"a unit variable of another kind", 10, &delivered, unitVariable, CDDDefinition(20, "unit", ddoKArrayDef),
         false},
    };
    for (const SCase& c : cases) {
        // An unbound dependent is passed as a null binding.
        const auto* found = description.FindUnitRelation(c.id, *c.dependent, c.boundTo ? &*c.boundTo : nullptr,
                                                         c.unitVariable);
        EXPECT_EQ(found != nullptr, c.found) << c.what;
    }
}
