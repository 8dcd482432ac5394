/*
 * Tests CProcessingModel inside a CDeviceSession. The session's offline and online data stores are
 * real, while the GUI, tracer, error handler and both attribute calculations are recording
 * doubles. The fixture installs a factory so that binding the model-test library yields a
 * recording device calculation. When the model asks that calculation to AddInternalObjects, it
 * delivers a fixed description of variables, a block, a menu, a method, commands and relations.
 * Most tests call Prepare, which loads the context, binds the library and then clears the
 * recorders, so the counts and call orders checked afterwards come only from the operation under
 * test. Registry values are set before Rebuild or Load, because the model reads them when it is
 * built or initialised.
 */
#include "core/model/DDArray.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDTransactionRef.h"
#include "core/model/DDType.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStore.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/tests/ModelTestProbe.h"
#include "core/processing/tests/ModelTestSupport.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/text/MessageText.h"
#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingAttributeCalculation.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingDataStore.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace modeltest;

namespace {

// Bound instead of kModelLibrary when a test needs a library that exports no data categories, so
// that CheckDataCategory uses only the model's own marks.
constexpr const char* kModelLibraryWithoutCategories = "test_model_device_no_category";

// The test description.
enum : std::int32_t {
    // Pressure has PressureUnit as its unit variable, with the text "bar". Flow has FlowUnit, with
    // an empty text. LoopA and LoopB name each other, and OwnUnit names itself. DeliverDescription
    // sets these links, and the unit tests depend on them.
    kPressure = 1,
    kPressureUnit = 2,
    kFlow = 3,
    kFlowUnit = 4,
    kLoopA = 5,
    kLoopB = 6,
    kOwnUnit = 7,
    // Its name is the one the model marks by itself when the library exports no categories; the
    // category tests check it at ids beyond the exported array.
    kGsdFlag = 8,
    // Ids from 10 up are not variables. VariableDef only knows the names for ids 1 to 8, so these
    // ids are built with Def and an explicit kind.
    kBlock = 10,
    kMenu = 11,
    kMethod = 12,
    kReadCommand = 20,
    kWriteCommand = 21,
    kPlainCommand = 22,
    kRefresh = 30,
    kCollection = 40,
    kRecord = 41,
    kItemArray = 42,
    // Not part of the delivered description: only the dependency test adds this unit relation,
    // after the preparation.
    kUnitRelation = 60,
};

CDDDefinition Def(std::int32_t id, const char* name, enumDDObjectKind kind)
{
    return CDDDefinition(id, name, kind);
}

CDDDefinition VariableDef(std::int32_t id)
{
    // The array is indexed directly by the id, in the enum's order, so VariableDef(kFlow) yields
    // the definition named "Flow".
    static const char* const names[]
        = {"", "Pressure", "PressureUnit", "Flow", "FlowUnit", "LoopA", "LoopB", "OwnUnit", "_KVXGSD_SIFlag"};
    return Def(id, names[id], ddoKVariableDef);
}

// Makes a read-write integer variable. A non-zero unit id attaches that definition as the unit
// variable, together with the unit text, so 0 means no unit variable at all. For example,
// Variable(kFlow, 3, kFlowUnit) links FlowUnit with an empty text, which the getter later fills
// from FlowUnit's display.
CDDVariable Variable(std::int32_t id, int value, std::int32_t unit = 0, const char* unitText = "")
{
    CDDVariable variable = ReadWriteVariable(VariableDef(id), ddvTInt, CDDCommonVariant(value));
    if (unit) {
        variable.putUnitVariable(VariableDef(unit));
        variable.putVariableUnit(unitText);
    }
    return variable;
}

CDDDefinitionSet DefinitionSet(const std::vector<CDDDefinition>& definitions)
{
    CDDDefinitionSet set;
    for (const CDDDefinition& definition : definitions)
        set.Add(definition);
    return set;
}

// Every transaction reference built here uses number 0, and the command is given as a definition
// of command kind.
CDDTransactionRef TransactionRef(std::int32_t command, const char* name, std::int32_t number)
{
    return CDDTransactionRef(number, Def(command, name, ddoKCommandDef));
}

// The ident is the member's name; the member getters look members up by it, e.g. "first" in the
// collection.
CDDMember Member(const char* ident, const CDDDefinition& definition)
{
    CDDMember member(ident);
    member.putDefinition(definition);
    return member;
}

// The CalculateAttribute calls of a recording calculation for one class.
std::size_t Calculations(const CCallRecorder& calculation, const std::string& classWord)
{
    std::size_t count = 0;
    for (const SRecordedCall& call : calculation.Calls())
        count += call.name == "CalculateAttribute" && call.arguments.at(1) == classWord;
    return count;
}

// A context with real stores whose device library is the model-test library:
// its attribute calculation is a recording one that delivers the test
// description; the model's core calculation is recording as well.
class ProcessingModelTest : public ::testing::Test {
protected:
    ProcessingModelTest()
    {
        // The factory is installed before any library is loaded. Each binding of the model-test
        // library therefore creates a fresh recording calculation, and m_device always points at
        // the latest one. release() hands the object to whoever called the factory, so m_device is
        // only a non-owning view.
        ModelTestCalculationFactory() = [this] {
            auto calculation = std::make_unique<CRecordingAttributeCalculation>();
            m_device = calculation.get();
            // This is what fills the model: DeliverDescription runs inside
            // InitializeAttributeCalculation, when the model asks the device calculation for its
            // internal objects.
            m_device->OnCall("AddInternalObjects", [this](const SRecordedCall&) { DeliverDescription(); });
            return calculation.release();
        };
        // m_core keeps a non-owning pointer, and the model owns the core. A test that rebuilds
        // with a core it does not inspect sets m_core to null first, because Prepare skips null
        // recorders.
        auto core = std::make_unique<CRecordingAttributeCalculation>();
        m_core = core.get();
        Rebuild(std::move(core));
    }

    ~ProcessingModelTest() override
    {
        // The session goes first, while the recorders it points at still exist. The factory and
        // categories are then reset so that they do not carry over into the next test.
        m_session.reset();
        ModelTestCalculationFactory() = nullptr;
        ModelTestCategories().clear();
    }

    // A new session whose model has that core calculation; tests that need
    // another one rebuild before they load anything.
    void Rebuild(std::unique_ptr<IKVXAttributeCalculation> core)
    {
        m_session.reset();
        auto model = std::make_unique<CProcessingModel>(std::move(core));
        m_model = model.get();
        // The fourth component is left null. The session takes ownership of the model, so m_model
        // stays valid only until the next Rebuild or teardown.
        m_session = std::make_unique<CDeviceSession>(SDeviceSessionComponents {&m_gui, &m_tracer, &m_errors, nullptr},
                                                     std::move(model));
    }

    CLibraryContext& Context() { return m_session->Context(); }
    CDataStore& Offline() { return m_session->Offline(); }
    CDataStore& Online() { return m_session->Online(); }

    // Initialises every component of the context, the model included.
    void Load() { Context().LoadDeviceLibrary(kGoodLibrary); }

    // Load initialises the context and the model with it. Binding the library then runs Initialize
    // and AddInternalObjects on both calculations, which delivers the description. Recorders are
    // cleared last; the tracer is not among them, and a null m_core is skipped.
    void Prepare(const char* library = kModelLibrary)
    {
        Load();
        m_model->InitializeAttributeCalculation(library);
        for (CCallRecorder* recorder : std::vector<CCallRecorder*>{m_device, m_core, &m_gui, &m_errors}) {
            if (recorder)
                recorder->ClearCalls();
        }
    }

    void DeliverDescription()
    {
        // The 8 variables plus the 10 objects below give the 18 definitions that the preparation
        // test counts in each store; Flow's delivered value 3 matters to the status-write test.
        for (const CDDVariable& variable :
             {Variable(kPressure, 10, kPressureUnit, "bar"), Variable(kPressureUnit, 1), Variable(kFlow, 3, kFlowUnit),
              Variable(kFlowUnit, 7), Variable(kLoopA, 5, kLoopB), Variable(kLoopB, 6, kLoopA),
              Variable(kOwnUnit, 7, kOwnUnit), Variable(kGsdFlag, 0)})
            m_model->AddNewDDObject(variable);
        m_model->AddNewDDObject(CDDBlock(Def(kBlock, "Block", ddoKBlockDef), ddbKPB));
        CDDMenu menu(Def(kMenu, "Menu", ddoKMenuDef));
        // The menu and method are marked valid here; the validity tests override this by queueing
        // answers on the calculations.
        menu.putValidity(true);
        m_model->AddNewDDObject(menu);
        CDDMethod method(Def(kMethod, "Method", ddoKMethodDef));
        method.putValidity(true);
        m_model->AddNewDDObject(method);
        m_model->AddNewDDObject(CDDCommand(Def(kReadCommand, "ReadCmd", ddoKCommandDef)));
        m_model->AddNewDDObject(CDDCommand(Def(kWriteCommand, "WriteCmd", ddoKCommandDef)));
        m_model->AddNewDDObject(CDDCommand(Def(kPlainCommand, "PlainCmd", ddoKCommandDef)));
        CDDRefresh refresh(Def(kRefresh, "Refresh", ddoKRefreshDef));
        // The refresh lists Pressure as changed, and the model turns this into a relation
        // dependency of Pressure, not an attribute dependency.
        CDDVariableDefinitionSet changed;
        changed.Add(VariableDef(kPressure));
        refresh.putChanged(changed);
        m_model->AddNewDDObject(refresh);

        CDDCollection collection(Def(kCollection, "Coll", ddoKCollectionDef));
        CDDMemberSet collectionMembers;
        collectionMembers.Add(Member("first", VariableDef(kPressure)));
        collection.putMemberSet(collectionMembers);
        m_model->AddNewDDObject(collection);
        CDDRecord record(Def(kRecord, "Rec", ddoKRecordDef));
        CDDMemberList recordMembers;
        recordMembers.Add(Member("m", VariableDef(kFlow)));
        // Both record members share the ident "m"; GetRecordMember resolves "m" to Flow, the one
        // added first.
        recordMembers.Add(Member("m", VariableDef(kPressureUnit)));
        record.putMembers(recordMembers);
        m_model->AddNewDDObject(record);
        CDDItemArray items(Def(kItemArray, "Items", ddoKItemArrayDef));
        CDDElementSet elements;
        // Element index 3 maps to PressureUnit; any other index, such as 7, is reported as not
        // existent.
        elements.Add(CDDElement(3, VariableDef(kPressureUnit)));
        items.putElementSet(elements);
        m_model->AddNewDDObject(items);

        // ReadCmd replies with Pressure and PressureUnit, WriteCmd requests Pressure, and PlainCmd
        // carries nothing. This gives a read index of 2 entries and a write index of 1. Each
        // command without a list for a direction becomes a fallback for that direction.
        m_model->AddCommandReplyContentList(TransactionRef(kReadCommand, "ReadCmd", 0),
                                            DefinitionSet({VariableDef(kPressure), VariableDef(kPressureUnit)}));
        m_model->AddCommandRequestContentList(TransactionRef(kWriteCommand, "WriteCmd", 0),
                                              DefinitionSet({VariableDef(kPressure)}));
        // The block depends on PressureUnit's attributes. The dependency test shows that executing
        // PressureUnit's dependents still calculates no block.
        m_model->AddAttributeDependencyList(VariableDef(kPressureUnit),
                                            DefinitionSet({Def(kBlock, "Block", ddoKBlockDef)}));
    }

    // Reads straight from a store, bypassing the model's getters and any calculation, and returns
    // null when the store holds nothing for the id.
    std::unique_ptr<CDDVariable> Stored(IDataStore& store, std::int32_t id)
    {
        std::unique_ptr<CDDObject> object = store.ReadObject(VariableDef(id));
        return std::unique_ptr<CDDVariable>(object ? object.release()->CastToVariable() : nullptr);
    }

    // Declared before the session, so these are constructed before it and destroyed after it; the
    // model reads the registry while it is built and initialised.
    CTestRegistry m_registry;
    CScopedDeviceFolder m_folder;
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    // Non-owning views of the calculations that the model owns; m_device is replaced each time the
    // factory runs.
    CRecordingAttributeCalculation* m_device = nullptr;
    CRecordingAttributeCalculation* m_core = nullptr;
    std::unique_ptr<CDeviceSession> m_session;
    CProcessingModel* m_model = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// Settings

TEST_F(ProcessingModelTest, TraceSettingsDefaultToLevelOneAndDetailZero)
{
    // With no tracer values in the registry, these defaults hold. The values are read only when
    // the model is constructed, so the new registry values show up only after a Rebuild.
    EXPECT_EQ(m_model->getTraceLevel(), 1);
    EXPECT_EQ(m_model->getDetailLevel(), 0);
    SetNumber(m_registry, CProcessingModel::kTracerKey, "TraceLevel", 0x41);
    SetNumber(m_registry, CProcessingModel::kTracerKey, "TraceInfoLevel", 3);
    Rebuild(std::make_unique<CRecordingAttributeCalculation>());
    EXPECT_EQ(m_model->getTraceLevel(), 0x41);
    EXPECT_EQ(m_model->getDetailLevel(), 3);
}

TEST_F(ProcessingModelTest, ReadDTMOptionFallsBackToTheGeneralKeyOnlyFromAnExistingDeviceKey)
{
    const char* general = CProcessingModel::kDTMKey;
    const auto read = [general] { return CProcessingModel::ReadDTMOption(kDeviceKey, general, "Option", 0); };

    // The sequence traces ReadDTMOption's rules. With no device key, the default 0 comes back even
    // though the general key holds 5. Once the device key exists without the value, the general 5
    // is used. A device value wins over the general one. A device value that is not four bytes
    // long yields the default and does not fall through to the general key. A general value that
    // is not four bytes long also yields the default. Four bytes of binary type count like a
    // number.
    SetNumber(m_registry, general, "Option", 5);
    EXPECT_EQ(read(), 0) << "no device key";
    m_registry.CreateKey(plat::Cp1252ToUtf16(kDeviceKey));
    EXPECT_EQ(read(), 5) << "empty device key";
    SetNumber(m_registry, kDeviceKey, "Option", 1);
    EXPECT_EQ(read(), 1) << "device value";
    m_registry.SetValue(plat::Cp1252ToUtf16(kDeviceKey), u"Option", plat::CRegistryValue::FromBinary({1, 0}));
    EXPECT_EQ(read(), 0) << "a device value that is not 4 bytes long";
    m_registry.DeleteValue(plat::Cp1252ToUtf16(kDeviceKey), u"Option");
    m_registry.SetValue(plat::Cp1252ToUtf16(general), u"Option", plat::CRegistryValue::FromString(u"12"));
    EXPECT_EQ(read(), 0) << "a general value that is not 4 bytes long";
    m_registry.SetValue(plat::Cp1252ToUtf16(general), u"Option", plat::CRegistryValue::FromBinary({2, 0, 0, 0}));
    EXPECT_EQ(read(), 2) << "4 bytes of any type";
}

TEST_F(ProcessingModelTest, InitializeReadsTheOptionsOfTheDevice)
{
    SetNumber(m_registry, kDeviceKey, "RereadAllItemsInMenu", 1);
    // The value 2 reads as false, so this option is not true for every non-zero number.
    // DisableUnitRecalculation is found through the general key, because the device key now
    // exists.
    SetNumber(m_registry, kDeviceKey, "RereadAllItemsInMenuAfterENTER", 2);
    SetNumber(m_registry, CProcessingModel::kDTMKey, "DisableUnitRecalculation", 1);
    Load();
    EXPECT_TRUE(m_model->IsInitialized());
    EXPECT_TRUE(m_model->getRereadAllItemsInMenu());
    EXPECT_FALSE(m_model->getRereadAllItemsAfterEnter());
    EXPECT_TRUE(m_model->getUnitRecalculationDisabled());
    EXPECT_FALSE(m_model->getTraceFlag());
}

// ---------------------------------------------------------------------------
// Component protocol and preparation

TEST_F(ProcessingModelTest, OperationsThatNeedTheContextThrow1001NamingThemselves)
{
    const CDDDefinition block = Def(kBlock, "Block", ddoKBlockDef);
    // Without Load, the model has no context. Each of these operations must fail with 1001, and
    // the description names the operation itself, as checked in the loop.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"InitializeAttributeCalculation", [&] { m_model->InitializeAttributeCalculation(kModelLibrary); }},
        {"QueryDisconnect", [&] { m_model->QueryDisconnect(); }},
        {"AddNewDDObject", [&] { m_model->AddNewDDObject(CDDBlock(block, ddbKPB)); }},
        {"AddCommandRequestContentList",
         [&] { m_model->AddCommandRequestContentList(TransactionRef(1, "C", 0), CDDDefinitionSet()); }},
        {"AddAttributeDependencyList", [&] { m_model->AddAttributeDependencyList(block, CDDDefinitionSet()); }},
        {"InitializeHostVariables", [&] { m_model->InitializeHostVariables(); }},
        {"GetBlock", [&] { m_model->GetBlock(i_ddmaTOffline, block); }},
        {"GetVariable", [&] { m_model->GetVariable(i_ddmaTOffline, VariableDef(1)); }},
        {"GetMenuValidity", [&] { m_model->GetMenuValidity(i_ddmaTOffline, block); }},
        {"getObject", [&] { m_model->getObject(i_ddmaTOffline, block); }},
        {"writeValueToStatus", [&] { m_model->writeValueToStatus(i_ddmaTOffline, block, CDDCommonVariant(1)); }},
        {"ExecuteAttributeDependecies", [&] { m_model->ExecuteAttributeDependecies(i_ddmaTOffline, block); }},
    };
    for (const auto& [name, operation] : operations) {
        const ECommonException error = Caught(operation);
        EXPECT_EQ(error.getErrorNumber(), 1001u) << name;
        EXPECT_EQ(Text(error.getErrorSource()), "Tessary.DLL") << name;
        EXPECT_EQ(Text(error.getErrorDescription()),
                  "Object of type \"CProcessingModel\" is not yet initialized for processing call of \"" + name
                      + "\"!");
    }
}

TEST_F(ProcessingModelTest, PreparationDeliversTheDescriptionToBothStoresAndBindsBothCalculations)
{
    Load();
    // One binding calls Initialize and then AddInternalObjects on each calculation. The delivered
    // objects land in both stores. The delivery does not flag the offline store as modified.
    // Flow's value counts as available offline but not online.
    EXPECT_TRUE(m_model->InitializeAttributeCalculation(kModelLibrary));
    EXPECT_EQ(m_device->CallNames().at(0), "Initialize");
    EXPECT_EQ(m_device->CallNames().at(1), "AddInternalObjects");
    EXPECT_EQ(m_core->CallNames().at(0), "Initialize");
    EXPECT_EQ(m_core->CallNames().at(1), "AddInternalObjects");
    for (IDataStore* store : {static_cast<IDataStore*>(&Offline()), static_cast<IDataStore*>(&Online())})
        EXPECT_EQ(store->GetDefinitionSet(ddoKUndefined)->getCount(), 18);
    EXPECT_EQ(m_model->getDescription().getVariables().getCount(), 8);
    EXPECT_EQ(m_model->getDescription().getCommands().getCount(), 3);
    EXPECT_TRUE(m_model->getDescription().IsComplete());
    EXPECT_FALSE(Offline().GetModified());
    EXPECT_TRUE(Offline().GetVariableAvailable(VariableDef(kFlow)));
    EXPECT_FALSE(Online().GetVariableAvailable(VariableDef(kFlow)));
}

TEST_F(ProcessingModelTest, CommandIndexesMapEachCarriedDefinitionToItsCommands)
{
    Prepare();
    const CPreparedDescription& description = m_model->getDescription();
    // Both indexes are keyed by variable id and hold sets of command ids.
    const CDDDefinitionSetSet& read = description.getReadIndex();
    const CDDDefinitionSetSet& write = description.getWriteIndex();
    EXPECT_EQ(read.getCount(), 2);
    EXPECT_TRUE(read.getcItem(kPressure)->IsInSet(kReadCommand));
    EXPECT_TRUE(read.getcItem(kPressureUnit)->IsInSet(kReadCommand));
    EXPECT_EQ(write.getCount(), 1);
    EXPECT_EQ(write.getcItem(kPressure)->getCount(), 1);
    EXPECT_TRUE(write.getcItem(kPressure)->IsInSet(kWriteCommand));
    // The fallbacks hold the commands that lack a list for that direction. WriteCmd and PlainCmd
    // have no reply list, so they are read fallbacks; ReadCmd and PlainCmd have no request list,
    // so they are write fallbacks.
    EXPECT_TRUE(description.getReadFallback().IsInSet(kWriteCommand));
    EXPECT_TRUE(description.getReadFallback().IsInSet(kPlainCommand));
    EXPECT_EQ(description.getReadFallback().getCount(), 2);
    EXPECT_TRUE(description.getWriteFallback().IsInSet(kReadCommand));
    EXPECT_TRUE(description.getWriteFallback().IsInSet(kPlainCommand));
    EXPECT_EQ(description.getWriteFallback().getCount(), 2);
}

TEST_F(ProcessingModelTest, CategoriesComeFromTheLibraryWhenItExportsThem)
{
    // The exported array is indexed by variable id: Pressure (1) gets entry 1 and PressureUnit (2)
    // gets 6. GsdFlag (8) lies beyond the array and passes only the 0 query, and a menu fails even
    // that query because it is not a variable.
    ModelTestCategories() = {0, 1, 6};
    Prepare();
    EXPECT_TRUE(m_model->CheckDataCategory(VariableDef(kPressure), i_osQRSingleStorage));
    EXPECT_FALSE(m_model->CheckDataCategory(VariableDef(kPressure), i_osQRIgnoreSetDefault));
    EXPECT_TRUE(m_model->CheckDataCategory(VariableDef(kPressureUnit), 6));
    EXPECT_FALSE(m_model->CheckDataCategory(VariableDef(kGsdFlag), i_osQRSingleStorage)) << "beyond the array";
    EXPECT_TRUE(m_model->CheckDataCategory(VariableDef(kGsdFlag), 0));
    EXPECT_FALSE(m_model->CheckDataCategory(Def(kMenu, "Menu", ddoKMenuDef), 0));
}

TEST_F(ProcessingModelTest, WithoutTheLibraryExportTheModelMarksOnlyTheGSDHostVariables)
{
    // Before preparation, a description variable fails the 0 query, while a host variable that the
    // model recognises by name is already marked single storage.
    EXPECT_FALSE(m_model->CheckDataCategory(VariableDef(kPressure), 0)) << "not prepared";
    EXPECT_TRUE(m_model->CheckDataCategory(Def(-5, "__KVX__ProgressValue", ddoKVariableDef), i_osQRSingleStorage));
    // Without the export, the GSD-named flag passes category 3, and a plain variable passes only
    // the 0 query.
    Prepare(kModelLibraryWithoutCategories);
    EXPECT_TRUE(m_model->CheckDataCategory(VariableDef(kGsdFlag), 3));
    EXPECT_TRUE(m_model->CheckDataCategory(VariableDef(kPressure), 0));
    EXPECT_FALSE(m_model->CheckDataCategory(VariableDef(kPressure), i_osQRSingleStorage));
}

TEST_F(ProcessingModelTest, BindingASecondTimeThrows2001AndKeepsTheTables)
{
    Prepare();
    // A second binding throws 2001 and leaves the prepared description at the same address with
    // the same contents, dependencies and content lists. Calling Initialize again on the
    // initialised model also throws 2001.
    const CPreparedDescription* description = &m_model->getDescription();
    const ECommonException error = Caught([this] { m_model->InitializeAttributeCalculation(kModelLibrary); });
    EXPECT_EQ(error.getErrorNumber(), 2001u);
    EXPECT_EQ(Text(error.getErrorDescription()), "AttributeCalculation object is allready initialized!");
    EXPECT_EQ(&m_model->getDescription(), description);
    EXPECT_EQ(description->getVariables().getCount(), 8);
    EXPECT_NE(m_model->getDependencies().AttributeDependents(kPressureUnit), nullptr);
    EXPECT_EQ(description->getRequestContentLists().getCount(), 1);
    EXPECT_EQ(Caught([this] { m_model->Initialize(&Context()); }).getErrorNumber(), 2001u);
}

TEST_F(ProcessingModelTest, AContentListBeforeThePreparationThrows2003)
{
    // The content list arrives from inside the device calculation's Initialize, after the context
    // exists but before the preparation. Its 2003 propagates out of the binding, with the same
    // "not yet initialized" text as 1001.
    ModelTestCalculationFactory() = [this] {
        auto calculation = std::make_unique<CRecordingAttributeCalculation>();
        calculation->OnCall("Initialize", [this](const SRecordedCall&) {
            m_model->AddCommandRequestContentList(TransactionRef(kWriteCommand, "WriteCmd", 0), CDDDefinitionSet());
        });
        return calculation.release();
    };
    Load();
    const ECommonException error = Caught([this] { m_model->InitializeAttributeCalculation(kModelLibrary); });
    EXPECT_EQ(error.getErrorNumber(), 2003u);
    EXPECT_EQ(Text(error.getErrorDescription()),
              "Object of type \"CProcessingModel\" is not yet initialized for processing call of "
              "\"AddCommandRequestContentList\"!");
}

TEST_F(ProcessingModelTest, AContentListAfterThePreparationLeavesThePreparedDescriptionAlone)
{
    Prepare();
    // A list added after the preparation is not merged: PlainCmd gets no reply list, Flow gets no
    // read-index entry, and PlainCmd stays a read fallback.
    m_model->AddCommandReplyContentList(TransactionRef(kPlainCommand, "PlainCmd", 0),
                                        DefinitionSet({VariableDef(kFlow)}));
    const CPreparedDescription& description = m_model->getDescription();
    EXPECT_EQ(description.getReplyContentLists().getcItem(kPlainCommand), nullptr) << "list not taken";
    EXPECT_EQ(description.getReadIndex().getcItem(kFlow), nullptr) << "index unchanged";
    EXPECT_TRUE(description.getReadFallback().IsInSet(kPlainCommand)) << "still a fallback command";
}

TEST_F(ProcessingModelTest, ALibraryThatMakesNoAttributeCalculationFailsTheBinding)
{
    // With the factory cleared, the library loads but returns no calculation, which gives E_FAIL
    // and names the library. A library that cannot be found gives 2002 instead.
    ModelTestCalculationFactory() = nullptr;
    Load();
    const ECommonException error = Caught([this] { m_model->InitializeAttributeCalculation(kModelLibrary); });
    EXPECT_EQ(error.getErrorNumber(), static_cast<std::uint32_t>(E_FAIL));
    EXPECT_EQ(Text(error.getErrorDescription()), "Library \"test_model_device\" returned no attribute calculation!");
    EXPECT_EQ(Caught([this] { m_model->InitializeAttributeCalculation("no_such_library"); }).getErrorNumber(), 2002u);
}

TEST_F(ProcessingModelTest, QueryDisconnectAsksBothCalculationsAndStopsAnActiveEdit)
{
    Prepare();
    EXPECT_TRUE(m_model->QueryDisconnect());
    // A queued false from the device calculation turns the answer false; across both queries the
    // core is asked once.
    m_device->Queue("QueryDisconnect", false);
    EXPECT_FALSE(m_model->QueryDisconnect());
    EXPECT_EQ(m_core->Count("QueryDisconnect"), 1u);

    const CDDVariable item = Variable(kFlow, 1);
    // With an active item on the entry stack, QueryDisconnect asks the GUI to stop editing and
    // answers false, even though the GUI stub clears the item. The next query then finds no active
    // item and succeeds.
    m_model->getEntryStack()->EnterItem(i_ddmaTOffline, item, 0, CDDRecord(Def(kRecord, "Rec", ddoKRecordDef)));
    m_gui.OnCall("StopEditItem", [this](const SRecordedCall&) { m_model->getEntryStack()->ClearActiveItem(); });
    EXPECT_FALSE(m_model->QueryDisconnect());
    EXPECT_EQ(m_gui.Count("StopEditItem"), 1u);
    EXPECT_TRUE(m_model->QueryDisconnect());
}

TEST_F(ProcessingModelTest, DisconnectReleasesBothCalculationsAndTheContext)
{
    Prepare();
    std::vector<std::string> log;
    // The device calculation is disconnected before the core. Afterwards the model is
    // uninitialised, has no entry stack, and refuses getters with 1001 like a model that was never
    // loaded.
    m_device->OnCall("Disconnect", [&log](const SRecordedCall&) { log.push_back("device"); });
    m_core->OnCall("Disconnect", [&log](const SRecordedCall&) { log.push_back("core"); });
    m_model->Disconnect();
    EXPECT_EQ(log, (std::vector<std::string> {"device", "core"}));
    EXPECT_FALSE(m_model->IsInitialized());
    EXPECT_EQ(m_model->getEntryStack(), nullptr);
    EXPECT_EQ(
        Caught([this] { m_model->GetBlock(i_ddmaTOffline, Def(kBlock, "Block", ddoKBlockDef)); }).getErrorNumber(),
        1001u);
}

// ---------------------------------------------------------------------------
// Getters

TEST_F(ProcessingModelTest, AGetterCalculatesOnceWithTheDeviceCalculationFirstAndStoresTheResult)
{
    Prepare();
    const CDDDefinition block = Def(kBlock, "Block", ddoKBlockDef);
    std::vector<std::string> order;
    // The device calculation runs first and the core second on the same object, so the core's
    // label is the one returned. The result is stored online only and shown once. The second call
    // is served from the store: there is no further calculation and no second ShowObject.
    m_device->OnCall("CalculateAttribute", [&order](const SRecordedCall&) { order.push_back("device"); });
    m_core->OnCall("CalculateAttribute", [&order](const SRecordedCall& call) {
        order.push_back("core");
        static_cast<CDDBlock*>(call.objects.at(0))->putLabel("calculated");
    });

    const std::unique_ptr<CDDBlock> first = m_model->GetBlock(i_ddmaTOnline, block);
    EXPECT_EQ(order, (std::vector<std::string> {"device", "core"}));
    EXPECT_TRUE(first->getAttributesAvailable());
    EXPECT_EQ(Text(first->getLabel()), "calculated");
    EXPECT_TRUE(Online().GetAttributesAvailable(block));
    EXPECT_FALSE(Offline().GetAttributesAvailable(block));
    EXPECT_EQ(m_gui.Count("ShowObject"), 1u);

    const std::unique_ptr<CDDBlock> second = m_model->GetBlock(i_ddmaTOnline, block);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_TRUE(*second == *first);
    EXPECT_EQ(m_gui.Count("ShowObject"), 1u);
}

TEST_F(ProcessingModelTest, AGetterForAnotherKindOrAMissingObjectThrows2002)
{
    Prepare();
    // A definition with the menu's id but block kind fails like a missing id. None of these
    // failures leaves a lock on the definition, as the check on Flow confirms.
    ECommonException error = Caught([this] { m_model->GetBlock(i_ddmaTOffline, Def(kMenu, "Menu", ddoKBlockDef)); });
    EXPECT_EQ(error.getErrorNumber(), 2002u);
    EXPECT_EQ(Text(error.getErrorDescription()), "\"Menu is not of type \"BLOCK\" or is not existent!");
    error = Caught([this] { m_model->GetVariable(i_ddmaTOffline, Def(99, "Nothing", ddoKVariableDef)); });
    EXPECT_EQ(Text(error.getErrorDescription()), "\"Nothing is not of type \"VARIABLE\" or is not existent!");
    error = Caught([this] { m_model->GetArray(i_ddmaTOffline, VariableDef(kFlow)); });
    EXPECT_EQ(Text(error.getErrorDescription()), "\"Flow is not of type \"ARRAY\" or is not existent!");
    EXPECT_FALSE(Offline().IsLocked(VariableDef(kFlow)));
}

TEST_F(ProcessingModelTest, ALockedDefinitionIsHandedOutAsStoredWithoutCalculation)
{
    Prepare();
    const CDDDefinition block = Def(kBlock, "Block", ddoKBlockDef);
    {
        // While the test holds the lock, the getter returns the stored block without calculating.
        // Once the lock goes out of scope, the next getter calculates once.
        const std::unique_ptr<CObjectLock> lock = Offline().LockObject(block);
        const std::unique_ptr<CDDBlock> stored = m_model->GetBlock(i_ddmaTOffline, block);
        EXPECT_FALSE(stored->getAttributesAvailable());
        EXPECT_EQ(Calculations(*m_device, "Block"), 0u);
    }
    m_model->GetBlock(i_ddmaTOffline, block);
    EXPECT_EQ(Calculations(*m_device, "Block"), 1u);
}

TEST_F(ProcessingModelTest, ACalculationThatReadAVariableIsNotRegisteredAndRunsAgain)
{
    Prepare();
    const CDDDefinition block = Def(kBlock, "Block", ddoKBlockDef);
    std::int32_t underCalculation = 0;
    // Counting a variable read during the calculation ties the result to a variable. The block is
    // therefore not registered in the store, and the next getter calculates again.
    // getDefinitionUnderCalculation names the block only during the calculation and is null
    // afterwards.
    m_device->OnCall("CalculateAttribute", [&](const SRecordedCall&) {
        underCalculation = m_model->getDefinitionUnderCalculation()->getID();
        m_model->CountVariableRead();
    });
    m_model->GetBlock(i_ddmaTOffline, block);
    EXPECT_EQ(underCalculation, kBlock);
    EXPECT_EQ(m_model->getDefinitionUnderCalculation(), nullptr);
    m_model->GetBlock(i_ddmaTOffline, block);
    EXPECT_EQ(Calculations(*m_device, "Block"), 2u);
    EXPECT_FALSE(Offline().IsDefinitionRegistered(block));
}

TEST_F(ProcessingModelTest, AnInvalidMenuIsStoredInvalidWithoutAttributeCalculation)
{
    Prepare();
    // With validity queued false, the menu is stored invalid, its access is set online and its
    // attributes count as available, yet neither calculation is asked to calculate them.
    m_device->Queue("CalculateMenuValidity", false);
    const std::unique_ptr<CDDMenu> menu = m_model->GetMenu(i_ddmaTOnline, Def(kMenu, "Menu", ddoKMenuDef));
    EXPECT_FALSE(menu->getValidity());
    EXPECT_EQ(menu->getAccess(), ddmaTOnline);
    EXPECT_TRUE(menu->getAttributesAvailable());
    EXPECT_EQ(Calculations(*m_device, "Menu") + Calculations(*m_core, "Menu"), 0u);
    EXPECT_TRUE(Online().GetAttributesAvailable(Def(kMenu, "Menu", ddoKMenuDef)));
}

TEST_F(ProcessingModelTest, AMethodCarriesTheCallersNamedParametersButTheStoredOneDoesNot)
{
    Prepare();
    CDDDefinition definition = Def(kMethod, "Method", ddoKMethodDef);
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("p", 5));
    // The named parameters travel on the caller's definition. The returned method keeps them,
    // while the stored copy may have no list or an empty one, and either is accepted.
    definition.putNamedParameters(parameters);
    const std::unique_ptr<CDDMethod> method = m_model->GetMethod(i_ddmaTOffline, definition);
    EXPECT_EQ(method->getDefinition()->getNamedParameters()->getCount(), 1);
    EXPECT_TRUE(method->getValidity());
    const std::unique_ptr<CDDObject> stored = Offline().ReadObject(definition);
    const CDDNamedVariantList* storedParameters = stored->getcDefinition()->getcNamedParameters();
    EXPECT_TRUE(!storedParameters || storedParameters->getCount() == 0);
}

TEST_F(ProcessingModelTest, GetSafeCommandSilencesTheErrorHandlerAndRestoresItsMode)
{
    Prepare();
    std::vector<bool> silentDuringCalculation;
    m_device->OnCall("CalculateAttribute",
                     [&](const SRecordedCall&) { silentDuringCalculation.push_back(m_errors.getSilentMode()); });
    // The test runs with the handler first loud and then silent. Each time, the calculation sees
    // silent mode, and the mode is set back afterwards. Marking attributes unavailable before each
    // call forces a second calculation; without it, the second call would come from the store.
    for (const bool initially : {false, true}) {
        m_errors.putSilentMode(initially);
        Offline().SetAttributesAvailable(false, nullptr);
        m_model->GetSafeCommand(i_ddmaTOffline, Def(kReadCommand, "ReadCmd", ddoKCommandDef));
        EXPECT_EQ(m_errors.getSilentMode(), initially);
    }
    EXPECT_EQ(silentDuringCalculation, (std::vector<bool> {true, true}));
}

TEST_F(ProcessingModelTest, GetRecordStoresTheRecordWithoutShowingIt)
{
    Prepare();
    // The record is calculated and stored offline, but unlike blocks and variables it is never
    // passed to ShowObject.
    const std::unique_ptr<CDDRecord> record = m_model->GetRecord(i_ddmaTOffline, Def(kRecord, "Rec", ddoKRecordDef));
    EXPECT_TRUE(Offline().GetAttributesAvailable(Def(kRecord, "Rec", ddoKRecordDef)));
    EXPECT_EQ(m_gui.Count("ShowObject"), 0u);
}

TEST_F(ProcessingModelTest, ARefreshRelationBecomesARelationDependencyOfItsChangedVariables)
{
    Prepare();
    const CDDDefinition refresh = Def(kRefresh, "Refresh", ddoKRefreshDef);
    // Pressure is the refresh's changed variable, so the refresh is a relation dependency of
    // Pressure and is absent from its attribute dependents.
    EXPECT_TRUE(m_model->getDependencies().IsRelationDependency(VariableDef(kPressure), refresh));
    const CDDDefinitionSet* attributes = m_model->getDependencies().AttributeDependents(kPressure);
    EXPECT_TRUE(!attributes || !attributes->IsInSet(kRefresh));
}

TEST_F(ProcessingModelTest, AnEmptyUnitTextTakesTheUnitVariablesDisplayAndAvailability)
{
    Prepare();
    // Flow's unit text is empty, so the getter fills it from FlowUnit's display string and takes
    // FlowUnit's availability. Offline, the delivered values make both available. Online, the unit
    // variable has no value yet, so online Flow reads unavailable.
    const std::string unitDisplay
        = Text(m_model->GetVariable(i_ddmaTOffline, VariableDef(kFlowUnit))->getDisplayString());
    const std::unique_ptr<CDDVariable> offline = m_model->GetVariable(i_ddmaTOffline, VariableDef(kFlow));
    EXPECT_EQ(Text(offline->getVariableUnit()), unitDisplay);
    EXPECT_TRUE(offline->getAvailable());

    const std::unique_ptr<CDDVariable> online = m_model->GetVariable(i_ddmaTOnline, VariableDef(kFlow));
    EXPECT_EQ(Text(online->getVariableUnit()), unitDisplay);
    EXPECT_FALSE(online->getAvailable()) << "the online unit variable has no value yet";
}

TEST_F(ProcessingModelTest, AUnitTextThatNoLongerMatchesItsUnitVariableMakesBothUnavailable)
{
    Prepare();
    // Pressure carries "bar" while PressureUnit holds 1, so the text does not match the unit
    // variable's display. Both variables are marked unavailable in the store, and the text "bar"
    // itself is kept on the returned variable.
    const std::unique_ptr<CDDVariable> pressure = m_model->GetVariable(i_ddmaTOffline, VariableDef(kPressure));
    EXPECT_FALSE(pressure->getAvailable());
    EXPECT_FALSE(Offline().GetVariableAvailable(VariableDef(kPressure)));
    EXPECT_FALSE(Offline().GetVariableAvailable(VariableDef(kPressureUnit)));
    EXPECT_EQ(Text(pressure->getVariableUnit()), "bar");
}

TEST_F(ProcessingModelTest, UnitVariablesThatLeadBackToTheirVariableAreNotFollowedAgain)
{
    Prepare();
    // LoopA's unit variable LoopB leads back to LoopA, so the chain stops after one step and LoopA
    // takes LoopB's display. OwnUnit names itself and ends up with an empty unit text.
    const std::unique_ptr<CDDVariable> loop = m_model->GetVariable(i_ddmaTOffline, VariableDef(kLoopA));
    EXPECT_EQ(Text(loop->getVariableUnit()),
              Text(m_model->GetVariable(i_ddmaTOffline, VariableDef(kLoopB))->getDisplayString()));
    const std::unique_ptr<CDDVariable> own = m_model->GetVariable(i_ddmaTOffline, VariableDef(kOwnUnit));
    EXPECT_EQ(own->getVariableUnit().Length(), 0);
}

TEST_F(ProcessingModelTest, AnInvalidVariableIsStoredInvalidWithoutAttributeCalculation)
{
    Prepare();
    // A false validity from the device calculation stores GsdFlag as invalid with its attributes
    // marked available, and neither calculation is asked for the variable's attributes.
    m_device->Queue("CalculateVariableValidity", false);
    const std::unique_ptr<CDDVariable> variable = m_model->GetVariable(i_ddmaTOffline, VariableDef(kGsdFlag));
    EXPECT_FALSE(variable->getValidity());
    EXPECT_EQ(Calculations(*m_device, "Variable") + Calculations(*m_core, "Variable"), 0u);
    const std::unique_ptr<CDDVariable> stored = Stored(Offline(), kGsdFlag);
    EXPECT_FALSE(stored->getValidity());
    EXPECT_TRUE(stored->getAttributesAvailable());
}

// A variable with its attributes and without a unit variable needs nothing
// done under its lock: the getter shows it when the lock would be granted,
// leaves no lock behind and shows nothing while another holder locks it.
TEST_F(ProcessingModelTest, GetVariableWithItsAttributesShowsItOnlyWhenTheLockWouldBeGranted)
{
    Prepare();
    const CDDDefinition flag = VariableDef(kGsdFlag);
    m_model->GetVariable(i_ddmaTOffline, flag);
    ASSERT_TRUE(Stored(Offline(), kGsdFlag)->getAttributesAvailable()) << "calculated by the first getter";
    const std::size_t shownBefore = m_gui.Count("ShowObject");

    const std::unique_ptr<CDDVariable> shown = m_model->GetVariable(i_ddmaTOffline, flag);
    EXPECT_TRUE(shown->getAttributesAvailable());
    EXPECT_EQ(m_gui.Count("ShowObject"), shownBefore + 1) << "shown while free";
    EXPECT_FALSE(Offline().IsLocked(flag)) << "no lock left behind";

    const std::unique_ptr<CObjectLock> held = Offline().LockObject(flag);
    const std::unique_ptr<CDDVariable> locked = m_model->GetVariable(i_ddmaTOffline, flag);
    EXPECT_TRUE(locked->getAttributesAvailable()) << "the stored variable all the same";
    EXPECT_EQ(m_gui.Count("ShowObject"), shownBefore + 1) << "not shown while locked elsewhere";
    EXPECT_TRUE(Offline().IsLocked(flag)) << "the holder keeps its lock";
}

TEST_F(ProcessingModelTest, AGetterForAKindWithoutGetterAndTheMemberGetters)
{
    Prepare();
    // A transaction definition has no getter, so getObject returns null instead of throwing.
    EXPECT_EQ(m_model->getObject(i_ddmaTOffline, Def(99, "Trans", ddoKTransactionDefDef)), nullptr);

    // Member getters take the object a getter returned and resolve the named member to the object
    // of its definition; here that is the variable Pressure.
    CDDCollection collection = *m_model->GetCollection(i_ddmaTOffline, Def(kCollection, "Coll", ddoKCollectionDef));
    const std::unique_ptr<CDDObject> first = m_model->GetCollectionMember(i_ddmaTOffline, collection, "first");
    EXPECT_EQ(first->getcDefinition()->getID(), kPressure);
    EXPECT_NE(first->CastToVariable(), nullptr);
    // A missing ident throws 2004 and names the collection and the ident joined by a dot; a
    // missing element index is reported the same way, in brackets.
    ECommonException error = Caught([&] { m_model->GetCollectionMember(i_ddmaTOffline, collection, "nope"); });
    EXPECT_EQ(error.getErrorNumber(), 2004u);
    EXPECT_EQ(Text(error.getErrorDescription()), "\"Coll.nope\" is not existent!");

    CDDItemArray items = *m_model->GetItemArray(i_ddmaTOffline, Def(kItemArray, "Items", ddoKItemArrayDef));
    EXPECT_EQ(m_model->GetItemArrayElement(i_ddmaTOffline, items, 3)->getcDefinition()->getID(), kPressureUnit);
    error = Caught([&] { m_model->GetItemArrayElement(i_ddmaTOffline, items, 7); });
    EXPECT_EQ(Text(error.getErrorDescription()), "\"Items[7]\" is not existent!");

    CDDRecord record = *m_model->GetRecord(i_ddmaTOffline, Def(kRecord, "Rec", ddoKRecordDef));
    EXPECT_EQ(m_model->GetRecordMember(i_ddmaTOffline, record, "m")->getcDefinition()->getID(), kFlow);
}

// ---------------------------------------------------------------------------
// Validity

TEST_F(ProcessingModelTest, ValidityAsksTheCalculationsUntilTheAttributesAreStored)
{
    Prepare();
    const CDDDefinition method = Def(kMethod, "Method", ddoKMethodDef);
    // A wrong kind throws 2002, like the getters do.
    const ECommonException error = Caught([this] { m_model->GetMethodValidity(i_ddmaTOffline, VariableDef(kFlow)); });
    EXPECT_EQ(error.getErrorNumber(), 2002u);
    EXPECT_EQ(Text(error.getErrorDescription()), "\"Flow is not of type \"METHOD\" or is not existent!");

    // Until the method's attributes are stored, every validity query asks the device calculation
    // again, and the answer is not stored. Once GetMethod has stored them, the validity is read
    // without asking.
    EXPECT_TRUE(m_model->GetMethodValidity(i_ddmaTOffline, method));
    EXPECT_TRUE(m_model->GetMethodValidity(i_ddmaTOffline, method));
    EXPECT_EQ(m_device->Count("CalculateMethodValidity"), 2u);
    EXPECT_FALSE(Offline().GetAttributesAvailable(method)) << "the answer is not stored";

    m_model->GetMethod(i_ddmaTOffline, method);
    const std::size_t asked = m_device->Count("CalculateMethodValidity");
    EXPECT_TRUE(m_model->GetMethodValidity(i_ddmaTOffline, method));
    EXPECT_EQ(m_device->Count("CalculateMethodValidity"), asked);
}

TEST_F(ProcessingModelTest, TheCoreCalculationHasTheLastWordOnValidity)
{
    Prepare();
    // The device calculation is asked once, and the core's queued false decides the result.
    m_core->Queue("CalculateVariableValidity", false);
    EXPECT_FALSE(m_model->GetVariableValidity(i_ddmaTOnline, VariableDef(kFlow)));
    EXPECT_EQ(m_device->Count("CalculateVariableValidity"), 1u);
}

// ---------------------------------------------------------------------------
// Store access

TEST_F(ProcessingModelTest, WriteValueToStatusStoresOnlyAChangeButAlwaysShowsTheVariable)
{
    Prepare();
    const CDDDefinition flow = VariableDef(kFlow);
    // Writing 3 matches Flow's delivered value, so the stored value stays 3, but the variable is
    // still shown. Writing 4 changes the value and marks it checked, to be written and available.
    // A block is not a variable and is not shown.
    m_model->writeValueToStatus(i_ddmaTOffline, flow, CDDCommonVariant(3));
    EXPECT_EQ(m_gui.Count("ShowObject"), 1u);
    EXPECT_EQ(Stored(Offline(), kFlow)->getValue()->getLong(), 3);

    m_model->writeValueToStatus(i_ddmaTOffline, flow, CDDCommonVariant(4));
    EXPECT_EQ(m_gui.Count("ShowObject"), 2u);
    const std::unique_ptr<CDDVariable> stored = Stored(Offline(), kFlow);
    EXPECT_EQ(stored->getValue()->getLong(), 4);
    EXPECT_TRUE(stored->getIsChecked());
    EXPECT_TRUE(stored->getToBeWritten());
    EXPECT_TRUE(stored->getAvailable());

    m_model->writeValueToStatus(i_ddmaTOffline, Def(kBlock, "Block", ddoKBlockDef), CDDCommonVariant(1));
    EXPECT_EQ(m_gui.Count("ShowObject"), 2u) << "not a variable";
}

TEST_F(ProcessingModelTest, WriteObjectToStoreFixesTheStoresMarks)
{
    CRecordingDataStore store;
    const CDDDefinition definition = VariableDef(kFlow);
    const std::unique_ptr<CObjectLock> lock = store.LockObject(definition);
    CDDVariable variable = Variable(kFlow, 1);
    variable.putToBeWritten(true);

    // The recording store answers the write with "status changed". The model then makes two
    // SetAttributesAvailable calls, the first with null as its second argument and the last with
    // true as its first.
    store.Queue("WriteObject", static_cast<std::int32_t>(i_kvxwoRStatusChanged));
    EXPECT_EQ(m_model->WriteObjectToStore(store, *lock, variable), i_kvxwoRStatusChanged);
    const std::vector<std::string> changed = store.CallNames();
    EXPECT_EQ(std::vector<std::string>(changed.end() - 2, changed.end()),
              (std::vector<std::string> {"SetAttributesAvailable", "SetAttributesAvailable"}));
    EXPECT_EQ(store.Calls().back().arguments.at(0), BoolArg(true));
    EXPECT_EQ(store.Calls()[store.Calls().size() - 2].arguments.at(1), "null");

    store.ClearCalls();
    // An unqueued write comes back OK. SetVariableToBeWritten is called only for a local-class
    // variable, and then with false, even though the variable is marked to be written.
    EXPECT_EQ(m_model->WriteObjectToStore(store, *lock, variable), i_kvxwoROk);
    EXPECT_EQ(store.Count("SetVariableToBeWritten"), 0u) << "not local";
    CDDVariableClass local;
    local.putClassInfo(ddvCLocal, true);
    variable.putClass(local);
    m_model->WriteObjectToStore(store, *lock, variable);
    ASSERT_EQ(store.Count("SetVariableToBeWritten"), 1u);
    EXPECT_EQ(store.Last("SetVariableToBeWritten")->arguments.at(0), BoolArg(false));
}

// Filling a data set writes every variable once: marking every object at
// each write made the fill quadratic, so the core's store marks only what
// was calculated from the changed value.
TEST_F(ProcessingModelTest, AChangedValueMarksOnlyTheObjectsCalculatedFromIt)
{
    Prepare();
    // All attributes start available so the test can see which ones the write clears. LoopA is
    // recorded as calculated from Flow's value.
    Offline().SetAttributesAvailable(true, nullptr);
    Offline().AddWriteDependency(VariableDef(kLoopA), VariableDef(kFlow));
    const std::unique_ptr<CObjectLock> lock = Offline().LockObject(VariableDef(kFlow));
    CDDVariable variable = *Stored(Offline(), kFlow);
    variable.putValue(CDDCommonVariant(42));

    EXPECT_EQ(m_model->WriteObjectToStore(Offline(), *lock, variable), i_kvxwoRStatusChanged);
    EXPECT_FALSE(Offline().GetAttributesAvailable(VariableDef(kLoopA))) << "calculated from the value";
    EXPECT_TRUE(Offline().GetAttributesAvailable(VariableDef(kPressure))) << "independent of it";
    EXPECT_TRUE(Offline().GetAttributesAvailable(VariableDef(kFlow))) << "the written object";
}

TEST_F(ProcessingModelTest, AnObjectErrorIsShownUnlessItIsAnUnreadableVariableAndTheObjectIsStored)
{
    Prepare();
    CDDVariable variable = *Stored(Offline(), kFlow);
    variable.putErrorCode(77);
    // For a variable that could not be read from the device, the model stores the variable,
    // including error code 77. It answers "do not display" without reaching the error handler.
    EXPECT_EQ(m_model->ReportObjectError(&Context(), i_ddmaTOffline, variable, i_oeImpossibleToReadVariableFromDevice),
              i_ddhrDoNotDisplay);
    EXPECT_EQ(m_errors.Count("ObjectError"), 0u);
    EXPECT_EQ(Stored(Offline(), kFlow)->getErrorCode(), 77);

    // Any other error goes to the handler, and the handler's answer, here abort, is returned.
    // Argument 2 carries the error's loaded text.
    m_errors.Queue("ObjectError", static_cast<std::int32_t>(i_ddhrAbort));
    EXPECT_EQ(m_model->ReportObjectError(&Context(), i_ddmaTOffline, variable, i_oeVariableIsNotValid), i_ddhrAbort);
    ASSERT_EQ(m_errors.Count("ObjectError"), 1u);
    EXPECT_EQ(m_errors.Last("ObjectError")->arguments.at(2), TextArg(LoadObjectErrorCode(i_oeVariableIsNotValid)));
}

TEST_F(ProcessingModelTest, RestoringADataSetCopiesItsSingleStorageVariablesOnline)
{
    // Categories indexed by id make only Pressure (1) single storage. Restoring the offline data
    // set copies Pressure's 42 online over 7, while Flow keeps 8 online and 43 offline.
    ModelTestCategories() = {0, i_osQRSingleStorage, 0, 0};
    Prepare();
    m_model->writeValueToStatus(i_ddmaTOffline, VariableDef(kPressure), CDDCommonVariant(42));
    m_model->writeValueToStatus(i_ddmaTOffline, VariableDef(kFlow), CDDCommonVariant(43));
    std::stringstream dataSet;
    m_model->SerializePersistentData(dataSet);
    m_model->writeValueToStatus(i_ddmaTOnline, VariableDef(kPressure), CDDCommonVariant(7));
    m_model->writeValueToStatus(i_ddmaTOnline, VariableDef(kFlow), CDDCommonVariant(8));

    m_model->DeSerializePersistentData(dataSet);
    EXPECT_EQ(Stored(Online(), kPressure)->getValue()->getLong(), 42);
    EXPECT_EQ(Stored(Online(), kFlow)->getValue()->getLong(), 8);
    EXPECT_EQ(Stored(Offline(), kFlow)->getValue()->getLong(), 43);
}

// ---------------------------------------------------------------------------
// Attribute dependencies

TEST_F(ProcessingModelTest, OnlyUnitRelationsAreRecalculatedForAChangedVariable)
{
    Prepare();
    // PressureUnit's dependents hold only the block, and GsdFlag has none. Both calls return true,
    // and no block is calculated.
    EXPECT_TRUE(m_model->ExecuteAttributeDependecies(i_ddmaTOffline, VariableDef(kPressureUnit)));
    EXPECT_TRUE(m_model->ExecuteAttributeDependecies(i_ddmaTOffline, VariableDef(kGsdFlag)));
    EXPECT_EQ(Calculations(*m_device, "Block"), 0u);

    // A unit relation whose unit is FlowUnit, listed under FlowUnit after the preparation, is
    // recalculated once when FlowUnit's dependents are executed.
    CDDUnit unit(Def(kUnitRelation, "Unit", ddoKUnitDef));
    unit.putUnit(VariableDef(kFlowUnit));
    m_model->AddNewDDObject(unit);
    m_model->AddAttributeDependencyList(VariableDef(kFlowUnit),
                                        DefinitionSet({Def(kUnitRelation, "Unit", ddoKUnitDef)}));
    EXPECT_TRUE(m_model->ExecuteAttributeDependecies(i_ddmaTOffline, VariableDef(kFlowUnit)));
    EXPECT_EQ(Calculations(*m_device, "Unit"), 1u) << "recalculated";
}

// ---------------------------------------------------------------------------
// Tracing and the core calculation

TEST_F(ProcessingModelTest, TracedGettersCloseWithTheirExitNumbers)
{
    // The tracer values are set before Rebuild because they are read at construction. IsConnected
    // answers true so that the trace flag is set. The old core dies with the old session, so
    // m_core is nulled first to keep Prepare away from it.
    SetNumber(m_registry, CProcessingModel::kTracerKey, "TraceLevel", 0x40);
    SetNumber(m_registry, CProcessingModel::kTracerKey, "TraceInfoLevel", 1);
    m_tracer.AnswerAlways("IsConnected", true);
    m_core = nullptr;
    Rebuild(std::make_unique<CRecordingAttributeCalculation>());
    Prepare();
    EXPECT_TRUE(m_model->getTraceFlag());
    m_tracer.ClearCalls();

    const CDDDefinition block = Def(kBlock, "Block", ddoKBlockDef);
    // The exit numbers depend on the path taken. The first GetBlock calculates and exits with 3.
    // The second is served from the store and exits with 1. The item array, locked by the test,
    // also exits with 1.
    m_model->GetBlock(i_ddmaTOffline, block);
    m_model->GetBlock(i_ddmaTOffline, block);
    {
        const std::unique_ptr<CObjectLock> lock = Offline().LockObject(Def(kItemArray, "Items", ddoKItemArrayDef));
        m_model->GetItemArray(i_ddmaTOffline, Def(kItemArray, "Items", ddoKItemArrayDef));
    }
    EXPECT_EQ(m_tracer.Arguments("ReleaseStack", 0),
              (std::vector<std::string> {TextArg("GetBlock: Exit(3)"), TextArg("GetBlock: Exit(1)"),
                                         TextArg("GetItemArray: Exit(1)")}));
    // The tracer's second call after clearing is the access trace that opens the first getter.
    EXPECT_EQ(m_tracer.Calls().at(1).Text(), "TraceStack(" + TextArg("In: Access = 1") + ")");
}

TEST_F(ProcessingModelTest, TheCoresHostVariablesSetTheAvailabilityLimits)
{
    m_core = nullptr;
    // With the core's own calculation, the core's host variables get negative ids. The stores'
    // availability limits are set as checked below, the data set lock state starts at 0 and is
    // available in both stores, and the dynamic availability variable has category 6.
    Rebuild(std::make_unique<CAttributeCalculation>());
    Prepare();
    EXPECT_EQ(m_model->getDescription().getDynamicAvailabilityId(), -1);
    EXPECT_EQ(m_model->getDescription().getStaticAvailabilityId(), -2);
    EXPECT_EQ(Online().GetDynamicAvailability(), 5000);
    EXPECT_EQ(Offline().GetDynamicAvailability(), -1000);
    EXPECT_EQ(Online().GetStaticAvailability(), -1000);
    const CDDDefinition lockState = *Offline().GetDefinition("__KVX__DATASETLOCKSTATE");
    for (CDataStore* store : {&Offline(), &Online()}) {
        const std::unique_ptr<CDDObject> object = store->ReadObject(lockState);
        EXPECT_EQ(object->CastToVariable()->getValue()->getLong(), 0);
        EXPECT_TRUE(object->CastToVariable()->getAvailable());
    }
    EXPECT_TRUE(m_model->CheckDataCategory(*Offline().GetDefinition("__KVX__DynAvailability"), 6));
}

TEST(ProcessingModelFactory, MakesAModelWithTheCoresOwnAttributeCalculation)
{
    // The factory needs no session: it returns a CProcessingModel that stays uninitialised until a
    // context initialises it.
    const std::unique_ptr<IProcessingModel> model = NewProcessingModel();
    ASSERT_NE(dynamic_cast<CProcessingModel*>(model.get()), nullptr);
    EXPECT_FALSE(static_cast<CProcessingModel&>(*model).IsInitialized());
}
