/*
 * Tests the attribute calculation, which adds the reserved host objects to the processing model,
 * fills in their attributes and validity, builds the communication menu, and runs the refresh
 * method. Each test wires recording doubles into a library context. These are a holding store per
 * access that also keeps objects and logs flag changes, a model that copies what it is given and
 * answers ReadVariable with a prepared variable, and a GUI whose ShowObject calls join a shared
 * log. A test registry supplies the availability read-only setting. InitializedCalculationTest
 * initialises the calculation before each test; the base fixture leaves that to the test.
 */
#include "core/processing/AttributeCalculation.h"

#include "core/model/DDArray.h"
#include "core/model/DDCommand.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDMethodClass.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/HostVariables.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/tests/TestDeviceLibraries.h"
#include "core/text/MessageText.h"
#include "core/values/CommonException.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingBuiltinLibrary.h"
#include "testsupport/RecordingCoreCommunication.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingDataStore.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/RecordingProcessingModel.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

namespace {

// Key under which the tests write the AvailabilityReadOnly value; deleting it gives the case with
// no value.
constexpr const char16_t* kDtmKey = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

// An object without a definition gives an empty name, so logging never dereferences null.
std::string NameOf(const CDDObject& object)
{
    return object.getcDefinition() ? std::string(object.getcDefinition()->getName()) : "";
}

// A store that holds objects besides recording: it finds definitions by
// name and kind, hands out copies and logs the flag changes by name.
class CHoldingStore : public CRecordingDataStore {
public:
    // Objects are kept as copies keyed by ID, so holding a second object with the same ID replaces
    // the first.
    void Hold(const CDDObject& object) { m_objects[object.getcDefinition()->getID()] = object.GetObjectCopy(); }

    // The recording base is called first, so Count("GetDefinition") sees every lookup. The match
    // is by exact name, first in ID order, and is null when none matches.
    std::unique_ptr<CDDDefinition> GetDefinition(const CStrPP& name) override
    {
        CRecordingDataStore::GetDefinition(name);
        for (const auto& [id, object] : m_objects)
            if (object->getcDefinition()->getName() == name)
                return std::make_unique<CDDDefinition>(*object->getcDefinition());
        return nullptr;
    }
    // Kind -1 selects every held object. Otherwise only definitions of the asked kind go into the
    // set.
    std::unique_ptr<CDDDefinitionSet> GetDefinitionSet(std::int32_t kind) override
    {
        CRecordingDataStore::GetDefinitionSet(kind);
        auto set = std::make_unique<CDDDefinitionSet>();
        for (const auto& [id, object] : m_objects)
            if (kind == -1 || object->getcDefinition()->getKind() == kind)
                set->Add(*object->getcDefinition());
        return set;
    }
    std::unique_ptr<CDDObject> ReadObject(const CDDDefinition& definition) override
    {
        CRecordingDataStore::ReadObject(definition);
        // A queued "throw" text makes this read fail with std::runtime_error. Any other text reads
        // normally, so a test can let a given read in a series fail.
        if (NextText("ReadObject", "") == "throw")
            throw std::runtime_error("store failure");
        const auto found = m_objects.find(definition.getID());
        return found == m_objects.end() ? nullptr : found->second->GetObjectCopy();
    }
    void SetVariableAvailable(bool available, const CDDDefinition* definition) override
    {
        CRecordingDataStore::SetVariableAvailable(available, definition);
        // Logs, for example, "Available(false, PV)". The definition is dereferenced, so callers
        // must pass one.
        m_log.push_back(std::string("Available(") + BoolArg(available) + ", " + std::string(definition->getName())
                        + ")");
    }
    void SetVariableToBeWritten(bool toBeWritten, const CDDDefinition* definition) override
    {
        CRecordingDataStore::SetVariableToBeWritten(toBeWritten, definition);
        m_log.push_back(std::string("ToBeWritten(") + BoolArg(toBeWritten) + ", " + std::string(definition->getName())
                        + ")");
    }

    const Texts& Log() const { return m_log; }

private:
    std::map<std::int32_t, std::unique_ptr<CDDObject>> m_objects;
    Texts m_log;
};

// A model that keeps a copy of each object delivered to it and answers
// ReadVariable with the variable a test gave it.
class CKeepingModel : public CRecordingProcessingModel {
public:
    void AddNewDDObject(const CDDObject& object) override
    {
        CRecordingProcessingModel::AddNewDDObject(object);
        // A copy is kept so the test can inspect every added object after the calculation has
        // finished.
        m_added.push_back(object.GetObjectCopy());
    }
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override
    {
        CRecordingProcessingModel::ReadVariable(access, definition);
        // Each call hands out a fresh copy of m_read, or null when the test set none. This lets
        // one test feed several INTERFACEVERSION values in turn.
        return m_read ? std::make_unique<CDDVariable>(*m_read) : nullptr;
    }

    std::vector<std::unique_ptr<CDDObject>> m_added;
    std::unique_ptr<CDDVariable> m_read;
};

// A builtin library that logs its binding and its end.
class CRecordingBuiltins : public CRecordingBuiltinLibrary {
public:
    explicit CRecordingBuiltins(Texts& log) : m_log(log) {}
    // The log line on destruction shows when the calculation releases the library it was handed.
    ~CRecordingBuiltins() override { m_log.push_back("~Builtins"); }
    void Initialize(i_enumDDAccessType access, ILibraryContext*, const CDDDefinition& method,
                    CDDObject* object) override
    {
        // The access is logged as its number, and the object as its name or "null". An online
        // refresh aimed at PV logs "Builtins.Initialize(0, __KVX__METHOD_REFRESH_DATASET, PV)".
        m_log.push_back("Builtins.Initialize(" + std::to_string(access) + ", " + std::string(method.getName()) + ", "
                        + (object ? NameOf(*object) : "null") + ")");
    }

private:
    Texts& m_log;
};

// The library context with builtin libraries of the test's own: the core's
// are not part of this test.
class CBuiltinContext : public ILibraryContext {
public:
    // Forwards every call to the inner context except getBuiltinLibrary, which hands out a new
    // logging library on each call.
    CBuiltinContext(CLibraryContext& inner, Texts& log) : m_inner(inner), m_log(log) {}

    std::unique_ptr<IKVXBuiltinLibrary> getBuiltinLibrary(std::int32_t) override
    {
        return std::make_unique<CRecordingBuiltins>(m_log);
    }
    IProcessingModel* getProcessingModel() override { return m_inner.getProcessingModel(); }
    IDataStore* getDataStore(i_enumDDAccessType access) override { return m_inner.getDataStore(access); }
    ICoreCommunication* getCommunication() override { return m_inner.getCommunication(); }
    ICoreGUI* getGUI() override { return m_inner.getGUI(); }
    IErrorHandler* getErrorHandler() override { return m_inner.getErrorHandler(); }
    ICoreTracer* getTracer() override { return m_inner.getTracer(); }
    const CStrPP& getLanguage() override { return m_inner.getLanguage(); }
    void putLanguage(const CStrPP& language) override { m_inner.putLanguage(language); }
    void LoadDeviceLibrary(const CStrPP& library) override { m_inner.LoadDeviceLibrary(library); }
    bool InitProcessingModel() override { return m_inner.InitProcessingModel(); }
    bool QueryDisconnect() override { return m_inner.QueryDisconnect(); }
    void Disconnect() override { m_inner.Disconnect(); }
    void putBuiltinLibraryIdentifier(const CStrPP& identifier) override
    {
        m_inner.putBuiltinLibraryIdentifier(identifier);
    }
    const CStrPP& getBuiltinLibraryIdentifier() override { return m_inner.getBuiltinLibraryIdentifier(); }
    void putProcessingModel(IProcessingModel* model) override { m_inner.putProcessingModel(model); }
    void putDataStore(i_enumDDAccessType access, IDataStore* store) override { m_inner.putDataStore(access, store); }
    void putCommunication(ICoreCommunication* communication) override { m_inner.putCommunication(communication); }
    void putGUI(ICoreGUI* gui) override { m_inner.putGUI(gui); }
    void putErrorHandler(IErrorHandler* errorHandler) override { m_inner.putErrorHandler(errorHandler); }
    void putTracer(ICoreTracer* tracer) override { m_inner.putTracer(tracer); }
    IDeviceInformation* getInformation() override { return m_inner.getInformation(); }

private:
    CLibraryContext& m_inner;
    Texts& m_log;
};

// Only a definition of variable kind, so every attribute the tests check has to come from the
// calculation.
CDDVariable MakeVariable(std::int32_t id, const char* name)
{
    return CDDVariable(CDDDefinition(id, name, ddoKVariableDef));
}

// A context of recording doubles, its registry, and a core attribute
// calculation initialised with it.
class AttributeCalculationTest : public ::testing::Test {
protected:
    AttributeCalculationTest()
    {
        // Each double's address goes into the context, which the calculation receives through
        // Initialize.
        m_context.putCommunication(&m_communication);
        m_context.putErrorHandler(&m_errorHandler);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putProcessingModel(&m_model);
        m_context.putTracer(&m_tracer);
        m_context.putGUI(&m_gui);
        // Logs the first argument, the access number, with the shown object's name, so GUI
        // displays join the builtin library's lines in one ordered log.
        m_gui.OnCall("ShowObject", [this](const SRecordedCall& call) {
            m_log.push_back("ShowObject(" + call.arguments[0] + ", "
                            + NameOf(*static_cast<CDDObject*>(call.objects[0])) + ")");
        });
    }

    void SetAvailabilityReadOnly(plat::CRegistryValue value)
    {
        // The key is created before the value is set; tests delete it again before each new
        // setting.
        m_registry.CreateKey(kDtmKey);
        m_registry.SetValue(kDtmKey, u"AvailabilityReadOnly", value);
    }

    // The reserved variable as the hook leaves it.
    CDDVariable Calculated(std::int32_t id)
    {
        // Uses the offline access and expects the hook to return the pointer it was given. The ID
        // must be one CHostVariables::Find knows.
        CDDVariable variable = MakeVariable(id, CHostVariables::Find(id)->name);
        EXPECT_EQ(m_calculation.CalculateAttribute(i_ddmaTOffline, &variable), &variable);
        return variable;
    }

    CStrPP MenuItemNames(CDDMenu& menu)
    {
        CStrPP names;
        for (std::int32_t i = 0; i < menu.getMenuItems()->getCount(); ++i)
            names << (i ? "," : "") << menu.getMenuItems()->getItem(i)->getDefinition()->getName();
        return names;
    }

    CTestRegistry m_registry;
    Texts m_log;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errorHandler;
    CKeepingModel m_model;
    CRecordingCoreCommunication m_communication;
    CHoldingStore m_offline;
    CHoldingStore m_online;
    CRecordingCoreGUI m_gui;
    // Members are built in declaration order, so every double exists before the constructor body
    // hands its address to m_context. m_calculation is destroyed before the context and doubles it
    // uses.
    CLibraryContext m_context;
    CAttributeCalculation m_calculation;
};

class InitializedCalculationTest : public AttributeCalculationTest {
protected:
    // Initialising here lets the derived tests call the hooks at once.
    InitializedCalculationTest() { m_calculation.Initialize(&m_context); }
};

} // namespace

TEST_F(AttributeCalculationTest, AddsEveryReservedObjectInItsOrder)
{
    m_calculation.Initialize(&m_context);
    // The offline store holds nothing, so every reserved object is added by the calculation
    // itself.
    m_calculation.AddInternalObjects();

    // Each entry is ID, name and kind, in the order the objects are added. This order is not by
    // ID. The 35 variables are of kind 0, and the menu (-4, kind 2) and the method (-39, kind 4)
    // come last.
    const Texts expected = {
        "-9 __KVX__RefreshOnConnect 0",
        "-8 __KVX__DTMOnlineState 0",
        "-1 __KVX__DynAvailability 0",
        "-2 __KVX__StaticAvailability 0",
        "-3 __KVX__BusAddress 0",
        "-5 __KVX__ProgressValue 0",
        "-6 __KVX__ProgressTitle 0",
        "-7 __KVX__ProgressSubtitle 0",
        "-13 __KVX__FDTUserLevel 0",
        "-14 __KVX__FDTUserName 0",
        "-15 __KVX__FDTLoginLocation 0",
        "-16 __KVX__FDTAdministrator 0",
        "-17 __KVX__FDTOEMService 0",
        "-18 __KVX__FDTProjectName 0",
        "-19 __KVX__FDTSessionDescription 0",
        "-20 __KVX__FDTDTMState 0",
        "-21 __KVX__DATASETLOCKSTATE 0",
        "-22 __KVX__DUMMYCHANNEL_PROCTECTIONSLOT 0",
        "-23 __KVX__ONLINEACTIONSTATE 0",
        "-24 __KVX__PRIVATEDIALOGENABLED 0",
        "-25 _KVXGSD_Max_Diag_Data_Len 0",
        "-26 _KVXGSD_Max_Alarm_Len 0",
        "-27 _KVXGSD_Max_Channel_Data_Len 0",
        "-28 _KVXGSD_Diag_Upd_Delay 0",
        "-29 _KVXGSD_Alarm_Mode 0",
        "-30 _KVXGSD_Add_SI_Flag 0",
        "-31 _KVXGSD_1_6_OctetReserverd 0",
        "-32 __KVX__STORAGESTATE 0",
        "-33 __KVX__DATASETSTATE 0",
        "-34 __KVX__HostLocale 0",
        "-35 __KVX__ACTIVEMODALFUNCTIONID 0",
        "-36 __KVX__BUSCATEGORY 0",
        "-37 __KVX__DISABLEDFUNCTIONIDS 0",
        "-38 __KVX__RECONNECTRETRYNO 0",
        "-40 __KVX__INVOKEFUNCTIONID 0",
        "-4 __KVX__CommunicationMenu 2",
        "-39 __KVX__METHOD_REFRESH_DATASET 4",
    };
    Texts added;
    for (const auto& object : m_model.m_added) {
        const CDDDefinition& definition = *object->getcDefinition();
        added.push_back(std::to_string(definition.getID()) + " " + std::string(definition.getName()) + " "
                        + std::to_string(definition.getKind()));
        // Each added object's top type matches its definition's kind. None has attributes
        // calculated yet, and each variable carries the local class.
        EXPECT_EQ(object->getTopObjectType(), definition.getKind()) << definition.getName();
        EXPECT_FALSE(object->getAttributesAvailable()) << definition.getName();
        if (const CDDVariable* variable = dynamic_cast<const CDDVariable*>(object.get())) {
            EXPECT_TRUE(variable->getcClass()->getClassInfo(ddvCLocal)) << definition.getName();
        }
    }
    EXPECT_EQ(added, expected);
    // One offline GetDefinition per reserved object: each name is looked up in the description
    // before it is added.
    EXPECT_EQ(m_offline.Count("GetDefinition"), expected.size());
    for (const std::int32_t id : {-1, -4, -39, -40}) {
        ASSERT_NE(m_calculation.getReservedDefinition(id), nullptr) << id;
        EXPECT_EQ(m_calculation.getReservedDefinition(id)->getID(), id);
    }
    // Zero, -10 (not among the added IDs), -41 (beyond the last) and a positive ID have no
    // reserved definition.
    for (const std::int32_t id : {0, -10, -41, 3})
        EXPECT_EQ(m_calculation.getReservedDefinition(id), nullptr) << id;
    // With nothing in the description, no reserved name is recorded as supplied by it.
    EXPECT_EQ(m_calculation.getDescriptionSupplied().getCount(), 0);
}

TEST_F(AttributeCalculationTest, LeavesReservedNamesTheDescriptionDefinesToIt)
{
    // The description defines the bus address name itself, under its own ID 500.
    CDDVariable own = MakeVariable(500, "__KVX__BusAddress");
    own.putValidity(false);
    m_offline.Hold(own);
    m_calculation.Initialize(&m_context);
    m_calculation.AddInternalObjects();

    // 36 rather than 37: the calculation does not add its own bus address, and records the
    // reserved ID -3 as supplied by the description.
    EXPECT_EQ(m_model.m_added.size(), 36u);
    for (const auto& object : m_model.m_added)
        EXPECT_NE(NameOf(*object), "__KVX__BusAddress");
    const CDDDefinitionSet& supplied = m_calculation.getDescriptionSupplied();
    ASSERT_EQ(supplied.getCount(), 1);
    EXPECT_EQ(supplied.getcBegin()->second.getID(), -3);

    // An object under the reserved ID passes untouched, with its own validity.
    CDDVariable reserved = MakeVariable(-3, "__KVX__BusAddress");
    reserved.putValidity(false);
    const CDDVariable before(reserved);
    // Once the name is supplied, the -3 routine no longer runs: the object stays equal to its
    // copy, without attributes.
    EXPECT_EQ(m_calculation.CalculateAttribute(i_ddmaTOffline, &reserved), &reserved);
    EXPECT_TRUE(reserved == before);
    EXPECT_FALSE(reserved.getAttributesAvailable());
    // Validity then follows each variable's own false flag, for the reserved ID and the
    // description's alike.
    EXPECT_FALSE(m_calculation.CalculateVariableValidity(i_ddmaTOffline, &reserved));
    EXPECT_FALSE(m_calculation.CalculateVariableValidity(i_ddmaTOffline, &own));
}

TEST_F(AttributeCalculationTest, AddingWithoutContextIsRefused)
{
    try {
        // Without Initialize there is no context; the call throws error number 1001 before
        // anything is added.
        m_calculation.AddInternalObjects();
        FAIL() << "no exception";
    } catch (const ECommonException& error) {
        EXPECT_EQ(error.getErrorNumber(), 1001u);
    }
    EXPECT_TRUE(m_model.m_added.empty());
}

namespace {

struct SExpectedVariable {
    std::int32_t id;
    enumDDVariableType type;
    std::int32_t size;
    const char* label;
    // A null help means the calculation leaves the variable's help as it was.
    const char* help; // null: not set
    // A null value means the type's default value is a null variant.
    const char* value; // the value the variable starts with, as display text
    const char* format;
    std::int32_t maxEnumIndex;
    // Enumerator values joined with commas, in the order EnumeratorValues reads the set.
    const char* enumerators;
};

// The reserved variables, written out independently of the table in the code.
const SExpectedVariable kExpectedVariables[] = {
    {-1, ddvTEnumerator, 3, "Refresh Time (dynamic)|de|Aktualisierungsintervall (dynamisch)",
     "timer interval for refresh of dynamic variables"
     "|de|Zeitintervall f\xFCr die Aktualisierung dynamischer Variablen",
     "after 5 sec.", "", 1,
     "-1000,5000,10000,20000,30000,60000"},
    {-2, ddvTEnumerator, 2, "Refresh Time (static)|de|Aktualisierungsintervall (static)",
     "timer interval for refresh of static variables"
     "|de|Zeitintervall f\xFCr die Aktualisierung statischer Variablen",
     "No Refresh", "", 1,
     "-1000,60000,120000,300000,600000,1200000,1800000,3600000"},
    {-3, ddvTUnsigned, 1, "Bus Address|de|Bus-Adresse",
     "defines the communication address for the device|de|entspricht der Bus-Addresse des Ger\xE4ts", "0", "%u", 1,
     ""},
    {-5, ddvTDouble, -1, "Progress|fr|Progr\xE8s|de|Vortschritt", "Help", nullptr, "%G", 1, ""},
    {-6, ddvTASCII, 30, "Action|fr|Action|de|Aktion", "Help", "", "", 1, ""},
    {-7, ddvTASCII, 30, "Step|fr|\xC9tape|de|Schritt", "Help", "", "", 1, ""},
    {-8, ddvTEnumerator, 1, "Online Mode|de|Online Modus", nullptr, "Not Connected", "%d", 100,
     "0,1,2,3,10,11,20,21,100"},
    {-9, ddvTEnumerator, 1, "Refresh Connect", "Help for Refresh Connect", "Refresh Connection", "%d", 1, "0,1"},
    {-13, ddvTEnumerator, 1, "FDT User Role", "Help for FDT User Role", "Observer", "%d", 1, "0,1,2,3"},
    {-14, ddvTASCII, 50, "FDT User Name", "Help for FDT User Name", "", "", 1, ""},
    {-15, ddvTASCII, 50, "FDT Login Location", "Help for FDT Login Location", "", "", 1, ""},
    {-16, ddvTInt, 1, "FDT Administrator", "Help for FDT Administrator", "0", "", 1, ""},
    {-17, ddvTInt, 1, "FDT OEM Service", "Help for FDT OEM Service", "0", "", 1, ""},
    {-18, ddvTASCII, 50, "FDT Project Name", "Help for FDT Project Name", "", "", 1, ""},
    {-19, ddvTASCII, 100, "FDT Sessoin Description", "Help for FDT Sessoin Description", "", "", 1, ""},
    {-20, ddvTEnumerator, 1, "DTMFDTState", "DTMFDTState Help", "Up", "%d", 11, "0,1,2,3,4,5,6,7,8,9,10,11"},
    {-21, ddvTEnumerator, 1, "DataSetLock State", "DataSetLock State Help", "Unlock", "%d", 2, "0,1,2"},
    {-22, ddvTEnumerator, 1, "Dummy Channel Protection Slot", nullptr, "Not Protected", "%d", 1, "0,1"},
    {-23, ddvTEnumerator, 1, "OnlineActionState", "OnlineActionState", "Completed", "%d", 1, "0,1"},
    {-24, ddvTEnumerator, 1, "PrivateDialogEnabled", "PrivateDialogEnabled", "Enabled", "%d", 1, "0,1"},
    {-25, ddvTInt, 1, "KVXGSD_MAXDIAG_DATA_LEN", "Help for KVXGSD_MAXDIAG_DATA_LEN", "20", "", 1, ""},
    {-26, ddvTInt, 1, "KVXGSD_MAXALARM_LEN", "Help for KVXGSD_MAXALARM_LEN", "14", "", 1, ""},
    {-27, ddvTInt, 1, "MAXCHANNEL_DATA_LEN", "Help for MAXCHANNEL_DATA_LEN", "244", "", 1, ""},
    {-28, ddvTInt, 1, "KVXGSD_DIAGUPD_DELAY", "Help for KVXGSD_DIAGUPD_DELAY", "3", "", 1, ""},
    {-29, ddvTInt, 1, "KVXGSD_ALARMMODE", "Help for KVXGSD_ALARMMODE", "0", "", 1, ""},
    {-30, ddvTInt, 1, "KVXGSD_ADDSIFLAG", "Help for KVXGSD_ADDSIFLAG", "0", "", 1, ""},
    {-31, ddvTASCII, 12, "KVXGSD_6OCTETRESERVED", "Help KVXGSD_6OCTETRESERVED", "000000000000", "", 1, ""},
    {-32, ddvTEnumerator, 1, "Storage State", "Storage State Help", "Transient", "%d", 1, "0,1"},
    {-33, ddvTEnumerator, 1, "Dataset State", "Dataset State Help", "dssDefault", "%d", 1, "0,1,2,3,4"},
    {-34, ddvTInt, 4, "Regional and Language options", "Regional and Language options", "0", "", 1, ""},
    {-35, ddvTInt, 4, "ACTIVEMODALFUNCTIONID", "Help for ACTIVEMODALFUNCTIONID", "0", "", 1, ""},
    {-36, ddvTEnumerator, 1, "BusCategory", "PROFIBUS(ALL) - 2", "036D1499-387B-11D4-86E1-00E0987270B9", "%d", 3, "2"},
    {-37, ddvTASCII, 1024, "Active Functions (disabled)", "", "", "", 1, ""},
    {-38, ddvTInt, 2, "Reconnect Retry Counter", "Reconnect Retry Counter", "2", "", 1, ""},
    {-40, ddvTInt, 2, "Invoke Function", "Invoke StdCode Functions", "0", "", 1, ""},
};

// Gives an empty text for a type without an enumerator set. For a set with values 0 and 1 it gives
// "0,1".
std::string EnumeratorValues(const CDDType& type)
{
    std::string values;
    if (const CDDEnumeratorSet* set = type.getcEnumeratorSet())
        for (auto entry = set->getcBegin(); entry != set->getcEnd(); ++entry)
            values += (values.empty() ? "" : ",") + std::to_string(entry->second.getValue());
    return values;
}

} // namespace

TEST_F(InitializedCalculationTest, FillsInEveryReservedVariable)
{
    for (const SExpectedVariable& expected : kExpectedVariables) {
        SCOPED_TRACE(expected.id);
        CDDVariable variable = MakeVariable(expected.id, CHostVariables::Find(expected.id)->name);
        // Both are set to "stale" first, so a matching label shows it was overwritten. Help stays
        // "stale" only where the table has no help, as for -8 and -22.
        variable.putLabel("stale");
        variable.putHelp("stale");
        // Online access; the expected attributes do not depend on it.
        m_calculation.CalculateAttribute(i_ddmaTOnline, &variable);
        const CDDType& type = *variable.getcTypeInfo();
        EXPECT_EQ(type.getKind(), expected.type);
        EXPECT_EQ(type.getSize(), expected.size);
        EXPECT_STREQ(variable.getLabel(), expected.label);
        EXPECT_STREQ(variable.getHelp(), expected.help ? expected.help : "stale");
        EXPECT_STREQ(type.getDisplayFormat(), expected.format);
        EXPECT_STREQ(type.getEditFormat(), expected.format);
        EXPECT_EQ(type.getMaxEnumIndex(), expected.maxEnumIndex);
        EXPECT_EQ(EnumeratorValues(type), expected.enumerators);
        // Where the table gives a start value, it is compared as display text; otherwise the
        // default value must be null.
        if (expected.value) {
            EXPECT_STREQ(variable.getDisplayString(), expected.value);
        } else {
            EXPECT_EQ(type.getcDefaultValue()->getVariantType(), vtNull);
        }
        // Every reserved variable here ends readable and writable, with attributes available and
        // the local class. This is the writable setting, since no registry value is set.
        EXPECT_TRUE(variable.getHandling(ddvhTRead));
        EXPECT_TRUE(variable.getHandling(ddvhTWrite));
        EXPECT_TRUE(variable.getAttributesAvailable());
        EXPECT_TRUE(variable.getcClass()->getClassInfo(ddvCLocal));
    }
}

TEST_F(InitializedCalculationTest, TypeDetailsOfTheBusAddressProgressAndOnlineState)
{
    const CDDVariable bus = Calculated(-3);
    // Range number 0 holds the bus address limits 0 and 126. Progress has range number -1 and no
    // range is checked.
    EXPECT_EQ(bus.getcTypeInfo()->getMaxRangeNo(), 0);
    EXPECT_EQ(bus.getcTypeInfo()->getcMinValues(0)->getLong(), 0);
    EXPECT_EQ(bus.getcTypeInfo()->getcMaxValues(0)->getLong(), 126);
    EXPECT_EQ(bus.getcTypeInfo()->getScalingFactor(), 1.0);

    const CDDVariable progress = Calculated(-5);
    EXPECT_EQ(progress.getcTypeInfo()->getMaxRangeNo(), -1);
    EXPECT_EQ(progress.getcTypeInfo()->getScalingFactor(), 1.0);

    CDDVariable online = Calculated(-8);
    // The map visits values in key order. For each value, the display string must equal the
    // standard text loaded for the number paired with it.
    for (const auto& [value, text] : std::map<std::int32_t, std::uint32_t>{
             {0, 1811}, {1, 1812}, {2, 1813}, {3, 1814}, {20, 1815}, {21, 1816}, {10, 1817}, {11, 1818}, {100, 1819}}) {
        online.putValue(CDDCommonVariant(static_cast<long>(value)));
        EXPECT_STREQ(online.getDisplayString(), LoadStdString(text)) << value;
    }
}

TEST_F(InitializedCalculationTest, RebuildsFromScratchAndKeepsForeignClasses)
{
    CDDVariable variable = MakeVariable(-21, "__KVX__DATASETLOCKSTATE");
    // Foreign classes, a switched-off write handling and a text type, all of which the calculation
    // must override or keep.
    for (const auto kind : {ddvCInput, ddvCOutput, ddvCContained, ddvCDynamic, ddvCDiagnostic, ddvCService,
                            ddvCOperate, ddvCAlarm, ddvCTune, ddvCCorrection, ddvCDevice})
        variable.getClass()->putClassInfo(kind, true);
    variable.putHandling(ddvhTWrite, false);
    variable.putTypeInfo(CDDType(ddvTASCII));

    m_calculation.CalculateAttribute(i_ddmaTOffline, &variable);
    const CDDVariable once(variable);
    // A second calculation of the already calculated variable changes nothing.
    m_calculation.CalculateAttribute(i_ddmaTOffline, &variable);
    EXPECT_TRUE(variable == once);

    const CDDVariableClass& classes = *variable.getcClass();
    // Input through tune are cleared; correction and device are kept, and local is added.
    for (const auto kind : {ddvCInput, ddvCOutput, ddvCContained, ddvCDynamic, ddvCDiagnostic, ddvCService,
                            ddvCOperate, ddvCAlarm, ddvCTune})
        EXPECT_FALSE(classes.getClassInfo(kind)) << kind;
    EXPECT_TRUE(classes.getClassInfo(ddvCLocal));
    EXPECT_TRUE(classes.getClassInfo(ddvCCorrection));
    EXPECT_TRUE(classes.getClassInfo(ddvCDevice));
    EXPECT_EQ(variable.getcTypeInfo()->getKind(), ddvTEnumerator);
    EXPECT_TRUE(variable.getHandling(ddvhTWrite));
}

TEST_F(AttributeCalculationTest, AvailabilityReadOnlyTakesWriteFromTheTwoAvailabilityVariables)
{
    struct SCase {
        const char* what;
        std::optional<plat::CRegistryValue> value;
        bool readOnly;
    };
    // No value or 0 keeps the availability variables writable; 1, a one-byte value and a text make
    // them read-only. A five-byte binary value does not count as read-only.
    const SCase cases[] = {
        {"no value", std::nullopt, false},
        {"0", plat::CRegistryValue::FromDWord(0), false},
        {"1", plat::CRegistryValue::FromDWord(1), true},
        {"a one-byte value", plat::CRegistryValue::FromBinary({2}), true},
        {"a text, read as its bytes", plat::CRegistryValue::FromString(u"1"), true},
        {"a value too long for the buffer", plat::CRegistryValue::FromBinary({1, 0, 0, 0, 0}), false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        m_registry.DeleteKey(kDtmKey);
        if (test.value)
            SetAvailabilityReadOnly(*test.value);
        // A new calculation per case, because the setting is taken when it is initialised;
        // Initialize returns it.
        CAttributeCalculation calculation;
        EXPECT_EQ(calculation.Initialize(&m_context), test.readOnly);
        for (const SHostObject* host : {CHostVariables::Find(-1), CHostVariables::Find(-2)}) {
            CDDVariable variable = MakeVariable(host->id, host->name);
            calculation.CalculateAttribute(i_ddmaTOnline, &variable);
            EXPECT_TRUE(variable.getHandling(ddvhTRead)) << host->name;
            EXPECT_EQ(variable.getHandling(ddvhTWrite), !test.readOnly) << host->name;
        }
        // The setting reaches only -1 and -2; the bus address stays writable.
        CDDVariable other = MakeVariable(-3, "__KVX__BusAddress");
        calculation.CalculateAttribute(i_ddmaTOnline, &other);
        EXPECT_TRUE(other.getHandling(ddvhTWrite));
    }
}

// A stored variable that still shares its parts with the reserved object
// takes parts worked out once for the process; one with parts of its own is
// calculated afresh. Both must end alike, byte for byte.
TEST_F(AttributeCalculationTest, SharedAndOwnPartsCalculateAlike)
{
    // Compares objects by their serialised bytes as well as by ==, so a difference that == skips
    // still fails.
    const auto bytes = [](const CDDObject& object) {
        std::ostringstream stream;
        object.Serialize(stream);
        return stream.str();
    };
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "availability read-only" : "availability writable");
        m_registry.DeleteKey(kDtmKey);
        SetAvailabilityReadOnly(plat::CRegistryValue::FromDWord(readOnly ? 1 : 0));
        // A fresh model per round, so m_added holds only this round's objects. The fixture's model
        // is put back at the end of each round.
        CKeepingModel model;
        m_context.putProcessingModel(&model);
        CAttributeCalculation calculation;
        calculation.Initialize(&m_context);
        calculation.AddInternalObjects();
        std::size_t variables = 0;
        for (const auto& object : model.m_added) {
            const auto* added = dynamic_cast<const CDDVariable*>(object.get());
            if (!added)
                continue;
            SCOPED_TRACE(NameOf(*added));
            ++variables;
            CDDVariable shared(*added);
            // Giving own a copy of its label makes it hold parts of its own, which the assert
            // checks.
            CDDVariable own(*added);
            own.putLabel(CStrPP(own.getLabel()));
            ASSERT_FALSE(own.SharesPartsWith(shared));
            calculation.CalculateAttribute(i_ddmaTOnline, &shared);
            calculation.CalculateAttribute(i_ddmaTOnline, &own);
            EXPECT_TRUE(shared == own);
            EXPECT_EQ(bytes(shared), bytes(own));
            EXPECT_TRUE(shared.getAttributesAvailable());
            // Every instance's variable shares the one calculated block.
            CDDVariable other(*added);
            calculation.CalculateAttribute(i_ddmaTOffline, &other);
            EXPECT_TRUE(other.SharesPartsWith(shared));
            // A change to the calculated variable stays its own.
            shared.putLabel("changed");
            CDDVariable again(*added);
            calculation.CalculateAttribute(i_ddmaTOnline, &again);
            EXPECT_EQ(bytes(again), bytes(own));
        }
        // 35: the menu and the method are skipped by the dynamic_cast.
        EXPECT_EQ(variables, 35u);
        m_context.putProcessingModel(&m_model);
    }
}

// A variable calculated once and handed on (the other store's mirror of
// it) is calculated again to the same parts, which it keeps sharing; one
// calculated under the other availability setting takes this setting's.
TEST_F(AttributeCalculationTest, ACalculatedVariableIsCalculatedAgainToTheSameParts)
{
    const auto bytes = [](const CDDObject& object) {
        std::ostringstream stream;
        object.Serialize(stream);
        return stream.str();
    };
    // Sets the registry and initialises a new calculation, so each one keeps the setting current
    // at its creation.
    const auto calculationFor = [this](bool readOnly) {
        m_registry.DeleteKey(kDtmKey);
        SetAvailabilityReadOnly(plat::CRegistryValue::FromDWord(readOnly ? 1 : 0));
        auto calculation = std::make_unique<CAttributeCalculation>();
        calculation->Initialize(&m_context);
        return calculation;
    };
    CKeepingModel model;
    m_context.putProcessingModel(&model);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "availability read-only" : "availability writable");
        // The opposite setting's calculation is made first; the one under test is made last, so it
        // reads this round's setting.
        const std::unique_ptr<CAttributeCalculation> other = calculationFor(!readOnly);
        const std::unique_ptr<CAttributeCalculation> calculation = calculationFor(readOnly);
        model.m_added.clear();
        calculation->AddInternalObjects();
        for (const auto& object : model.m_added) {
            const auto* added = dynamic_cast<const CDDVariable*>(object.get());
            if (!added)
                continue;
            SCOPED_TRACE(NameOf(*added));
            CDDVariable own(*added);
            own.putLabel(CStrPP(own.getLabel()));
            calculation->CalculateAttribute(i_ddmaTOnline, &own);

            CDDVariable first(*added);
            calculation->CalculateAttribute(i_ddmaTOnline, &first);
            // The mirror starts from the calculated variable, with attributes marked unavailable
            // so the hook runs again.
            CDDVariable mirrored(first);
            mirrored.putAttributesAvailable(false);
            calculation->CalculateAttribute(i_ddmaTOffline, &mirrored);
            // Recalculated under the same setting, the mirror keeps sharing the first variable's
            // parts and matches own byte for byte.
            EXPECT_TRUE(mirrored.SharesPartsWith(first));
            EXPECT_EQ(bytes(mirrored), bytes(own));

            CDDVariable elsewhere(*added);
            // Calculated under the other setting, then marked unavailable and recalculated, it
            // must end exactly like own under this setting.
            other->CalculateAttribute(i_ddmaTOnline, &elsewhere);
            elsewhere.putAttributesAvailable(false);
            calculation->CalculateAttribute(i_ddmaTOffline, &elsewhere);
            EXPECT_EQ(bytes(elsewhere), bytes(own));
            EXPECT_TRUE(elsewhere == own);
        }
    }
    m_context.putProcessingModel(&m_model);
}

TEST_F(InitializedCalculationTest, EveryHookPassesOtherObjectsUntouched)
{
    // Description objects, IDs outside the reserved range, a reserved ID
    // without a routine, and reserved IDs on objects of another kind.
    struct SCase {
        std::int32_t id;
        enumDDObjectKind kind;
    };
    // Positive and zero IDs, -41, -10 (no routine), and reserved IDs on objects of another kind
    // than their routine handles.
    const SCase cases[] = {{7, ddoKVariableDef}, {0, ddoKVariableDef}, {-41, ddoKVariableDef}, {-10, ddoKVariableDef},
                           {-3, ddoKMenuDef},    {-4, ddoKVariableDef}, {-39, ddoKMenuDef},   {-4, ddoKMethodDef},
                           {-3, ddoKArrayDef},   {-1, ddoKRecordDef},   {-3, ddoKCommandDef}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::to_string(test.id) + " kind " + std::to_string(test.kind));
        const CDDDefinition definition(test.id, "x", test.kind);
        // The generic lambda takes each object by value, so before is an unchanged copy to compare
        // against.
        auto check = [&](auto object) {
            const auto before = object;
            EXPECT_EQ(m_calculation.CalculateAttribute(i_ddmaTOnline, &object), &object);
            EXPECT_TRUE(object == before);
            EXPECT_FALSE(object.getAttributesAvailable());
        };
        switch (test.kind) {
        case ddoKVariableDef: check(CDDVariable(definition)); break;
        case ddoKMenuDef: check(CDDMenu(definition)); break;
        case ddoKMethodDef: check(CDDMethod(definition)); break;
        case ddoKArrayDef: check(CDDArray(definition)); break;
        case ddoKRecordDef: check(CDDRecord(definition)); break;
        default: check(CDDCommand(definition)); break;
        }
    }
    // A null object yields null.
    EXPECT_EQ(m_calculation.CalculateAttribute(i_ddmaTOnline, static_cast<CDDVariable*>(nullptr)), nullptr);
    // Passing objects by must touch neither the store nor the model.
    EXPECT_TRUE(m_offline.Calls().empty());
    EXPECT_TRUE(m_model.Calls().empty());
}

TEST_F(InitializedCalculationTest, TheRoutineFollowsTheIdWhateverHookCallsIt)
{
    // A variable and a menu are each handed to CalculateAttribute with their own pointer type, and
    // both get their routine by ID.
    CDDVariable variable = MakeVariable(-3, "__KVX__BusAddress");
    m_calculation.CalculateAttribute(i_ddmaTOnline, &variable);
    EXPECT_TRUE(variable.getAttributesAvailable());

    CDDMenu menu(CDDDefinition(-4, "__KVX__CommunicationMenu", ddoKMenuDef));
    m_calculation.CalculateAttribute(i_ddmaTOnline, &menu);
    EXPECT_TRUE(menu.getAttributesAvailable());
}

TEST_F(InitializedCalculationTest, CommunicationMenuWithoutTagHasThreeItems)
{
    // The three items the menu refers to must be in the offline store for it to be built.
    for (const std::int32_t id : {-3, -1, -2})
        m_offline.Hold(MakeVariable(id, CHostVariables::Find(id)->name));
    CDDMenu menu(CDDDefinition(-4, "__KVX__CommunicationMenu", ddoKMenuDef));
    // The menu starts with online access, so the check below shows the routine setting offline.
    menu.putAccess(ddmaTOnline);
    EXPECT_EQ(m_calculation.CalculateAttribute(i_ddmaTOnline, &menu), &menu);

    EXPECT_STREQ(MenuItemNames(menu), "__KVX__BusAddress,__KVX__DynAvailability,__KVX__StaticAvailability");
    EXPECT_EQ(menu.getAccess(), ddmaTOffline);
    EXPECT_STREQ(menu.getLabel(), "Communication|de|Kommunikation");
    EXPECT_STREQ(menu.getHelp(), "Help");
    EXPECT_TRUE(menu.getAttributesAvailable());
    // None of the four qualifications is set on any of the three items.
    for (std::int32_t i = 0; i < 3; ++i)
        for (const auto qualification : {ddmiqTDisplayValue, ddmiqTReadOnly, ddmiqTReview, ddmiqTHidden})
            EXPECT_FALSE(menu.getMenuItems()->getItem(i)->getQualification(qualification));

    // Again: a new list, not one appended to the old.
    m_calculation.CalculateAttribute(i_ddmaTOnline, &menu);
    // Still 3 items after a second calculation.
    EXPECT_EQ(menu.getMenuItems()->getCount(), 3);
}

TEST_F(InitializedCalculationTest, CommunicationMenuPutsTheDevicesTagFirst)
{
    CScopedDeviceFolder folder;
    m_context.LoadDeviceLibrary(kGoodLibrary); // its device names "TAG"
    for (const std::int32_t id : {-3, -1, -2})
        m_offline.Hold(MakeVariable(id, CHostVariables::Find(id)->name));
    CDDMenu menu(CDDDefinition(-4, "__KVX__CommunicationMenu", ddoKMenuDef));

    m_calculation.CalculateAttribute(i_ddmaTOffline, &menu);
    // A loaded device with a tag is not enough; without a TAG variable in the description the menu
    // keeps three items.
    EXPECT_STREQ(MenuItemNames(menu), "__KVX__BusAddress,__KVX__DynAvailability,__KVX__StaticAvailability")
        << "the description has no TAG";

    // Once the offline store holds a variable named TAG, it comes first in the menu.
    m_offline.Hold(MakeVariable(12, "TAG"));
    m_calculation.CalculateAttribute(i_ddmaTOffline, &menu);
    EXPECT_STREQ(MenuItemNames(menu), "TAG,__KVX__BusAddress,__KVX__DynAvailability,__KVX__StaticAvailability");
}

TEST_F(InitializedCalculationTest, RefreshMethodIsContainedOnlineAndValid)
{
    CDDMethod method(CDDDefinition(-39, "__KVX__METHOD_REFRESH_DATASET", ddoKMethodDef));
    // Foreign classes, invalid and offline, all of which the routine must change or clear, except
    // correction, which it keeps.
    for (const auto kind : {ddmCInput, ddmCLocal, ddmCDynamic, ddmCCorrection})
        method.getClass()->putClassInfo(kind, true);
    method.putValidity(false);
    method.putAccess(ddmaTOffline);

    EXPECT_EQ(m_calculation.CalculateAttribute(i_ddmaTOffline, &method), &method);
    EXPECT_STREQ(method.getLabel(), "Refresh Dataset");
    EXPECT_STREQ(method.getHelp(), "Refresh online dataset");
    EXPECT_EQ(method.getAccess(), ddmaTOnline);
    EXPECT_TRUE(method.getValidity());
    EXPECT_TRUE(method.getAttributesAvailable());
    EXPECT_TRUE(method.getcClass()->getClassInfo(ddmCContained));
    EXPECT_TRUE(method.getcClass()->getClassInfo(ddmCCorrection));
    for (const auto kind : {ddmCInput, ddmCLocal, ddmCDynamic})
        EXPECT_FALSE(method.getcClass()->getClassInfo(kind)) << kind;
}

TEST_F(InitializedCalculationTest, MenuAndMethodValidity)
{
    struct SCase {
        std::int32_t id;
        bool own;
        bool expected;
    };
    // Positive ID 5 follows its own flag. IDs 0, -4, -39 and -50 are valid even with the flag
    // false, for menus and methods alike.
    for (const SCase test : {SCase{5, false, false}, SCase{5, true, true}, SCase{0, false, true},
                             SCase{-4, false, true}, SCase{-39, false, true}, SCase{-50, false, true}}) {
        CDDMenu menu(CDDDefinition(test.id, "m", ddoKMenuDef));
        menu.putValidity(test.own);
        EXPECT_EQ(m_calculation.CalculateMenuValidity(i_ddmaTOnline, &menu), test.expected) << test.id;
        CDDMethod method(CDDDefinition(test.id, "m", ddoKMethodDef));
        method.putValidity(test.own);
        EXPECT_EQ(m_calculation.CalculateMethodValidity(i_ddmaTOnline, &method), test.expected) << test.id;
    }
}

TEST_F(InitializedCalculationTest, VariableValidity)
{
    struct SCase {
        std::int32_t id;
        bool expected; // with the variable's own flag false
    };
    // With the flag false, IDs -1, -10 and -40 are valid, while 7, 0, -41, -4 and -39 are not. A
    // positive ID with its flag left as created is valid.
    for (const SCase test : {SCase{7, false}, SCase{0, false}, SCase{-41, false}, SCase{-4, false}, SCase{-39, false},
                             SCase{-1, true}, SCase{-10, true}, SCase{-40, true}}) {
        CDDVariable variable = MakeVariable(test.id, "v");
        variable.putValidity(false);
        EXPECT_EQ(m_calculation.CalculateVariableValidity(i_ddmaTOnline, &variable), test.expected) << test.id;
    }
    CDDVariable positive = MakeVariable(7, "v");
    EXPECT_TRUE(m_calculation.CalculateVariableValidity(i_ddmaTOnline, &positive));
}

TEST_F(InitializedCalculationTest, RefreshOnConnectFollowsTheInterfaceVersion)
{
    CDDVariable refresh = MakeVariable(-9, "__KVX__RefreshOnConnect");
    // Without an INTERFACEVERSION definition the answer is false, and no read is tried.
    EXPECT_FALSE(m_calculation.CalculateVariableValidity(i_ddmaTOnline, &refresh)) << "no INTERFACEVERSION";
    EXPECT_EQ(m_model.Count("ReadVariable"), 0u);

    CDDVariable version = MakeVariable(30, "INTERFACEVERSION");
    version.putTypeInfo(CDDType(ddvTInt));
    m_online.Hold(version);
    struct SCase {
        const char* what;
        CDDCommonVariant value;
        bool valid;
        bool expected;
    };
    // Only a valid numeric value of 1 makes RefreshOnConnect valid; 2, an invalid 1 and a text do
    // not.
    const SCase cases[] = {
        {"1", CDDCommonVariant(1L), true, true},
        {"2", CDDCommonVariant(2L), true, false},
        {"1, invalid", CDDCommonVariant(1L), false, false},
        {"not a number", CDDCommonVariant("one"), true, false},
    };
    for (const SCase& test : cases) {
        version.putValue(test.value);
        version.putValidity(test.valid);
        m_model.m_read = std::make_unique<CDDVariable>(version);
        EXPECT_EQ(m_calculation.CalculateVariableValidity(i_ddmaTOnline, &refresh), test.expected) << test.what;
    }
    // The version is read with online access, which is logged as 0.
    EXPECT_EQ(m_model.Last("ReadVariable")->arguments[0], "0");
    m_model.m_read.reset();
    // A read that returns nothing counts as not valid.
    EXPECT_FALSE(m_calculation.CalculateVariableValidity(i_ddmaTOnline, &refresh)) << "read gave nothing";
    // Offline, the offline store has no INTERFACEVERSION, so the answer is false.
    EXPECT_FALSE(m_calculation.CalculateVariableValidity(i_ddmaTOffline, &refresh)) << "offline store has none";
}

TEST_F(AttributeCalculationTest, ExecuteMethodRunsOnlyTheRefreshMethod)
{
    CBuiltinContext context(m_context, m_log);
    m_calculation.Initialize(&context);
    // The name must match exactly, including case and without a trailing space, even though each
    // method carries ID -39.
    for (const char* name : {"__kvx__method_refresh_dataset", "SomeMethod", "__KVX__METHOD_REFRESH_DATASET "}) {
        CDDMethod method(CDDDefinition(-39, name, ddoKMethodDef));
        EXPECT_EQ(m_calculation.ExecuteMethod(i_ddmaTOnline, &method, nullptr, false), i_BI_ERROR) << name;
    }
    // A null method is refused too. No builtin library is bound for any refused call, and the
    // online store is never asked.
    EXPECT_EQ(m_calculation.ExecuteMethod(i_ddmaTOnline, nullptr, nullptr, false), i_BI_ERROR);
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_online.Calls().empty());
}

TEST_F(AttributeCalculationTest, RefreshOfflineDoesNothing)
{
    CBuiltinContext context(m_context, m_log);
    m_calculation.Initialize(&context);
    m_online.Hold(MakeVariable(5, "PV"));
    CDDMethod method(CDDDefinition(-39, "__KVX__METHOD_REFRESH_DATASET", ddoKMethodDef));
    // Offline, the builtin library is bound with access 1 and no object, then released, and
    // neither store is used.
    EXPECT_EQ(m_calculation.ExecuteMethod(i_ddmaTOffline, &method, nullptr, false), i_BI_SUCCESS);
    EXPECT_EQ(m_log, (Texts{"Builtins.Initialize(1, __KVX__METHOD_REFRESH_DATASET, null)", "~Builtins"}));
    EXPECT_TRUE(m_online.Calls().empty());
    EXPECT_TRUE(m_offline.Calls().empty());
}

TEST_F(AttributeCalculationTest, RefreshOnlineForgetsTheDeviceValues)
{
    CBuiltinContext context(m_context, m_log);
    m_calculation.Initialize(&context);
    CDDVariable local = MakeVariable(-20, "__KVX__FDTDTMState");
    local.getClass()->putClassInfo(ddvCLocal, true);
    // A local variable and a menu sit in the online store beside PV and SV; neither may be
    // touched.
    m_online.Hold(local);
    m_online.Hold(MakeVariable(5, "PV"));
    m_online.Hold(MakeVariable(9, "SV"));
    m_online.Hold(CDDMenu(CDDDefinition(3, "Menu", ddoKMenuDef)));
    CDDMethod method(CDDDefinition(-39, "__KVX__METHOD_REFRESH_DATASET", ddoKMethodDef));
    CDDVariable target = MakeVariable(5, "PV");

    EXPECT_EQ(m_calculation.ExecuteMethod(i_ddmaTOnline, &method, &target, false), i_BI_SUCCESS);
    // The library is bound to the target PV. Each non-local variable is then shown in ID order
    // before the library is released.
    EXPECT_EQ(m_log, (Texts{"Builtins.Initialize(0, __KVX__METHOD_REFRESH_DATASET, PV)", "ShowObject(0, PV)",
                            "ShowObject(0, SV)", "~Builtins"}));
    // Per variable, availability is cleared before to-be-written, so the device values are no
    // longer taken as current.
    EXPECT_EQ(m_online.Log(), (Texts{"Available(false, PV)", "ToBeWritten(false, PV)", "Available(false, SV)",
                                     "ToBeWritten(false, SV)"}));
    // The refresh lists only kind 0 definitions, which is why the menu never comes up.
    EXPECT_EQ(m_online.Last("GetDefinitionSet")->arguments[0], "0");
    EXPECT_TRUE(m_offline.Calls().empty());
}

TEST_F(AttributeCalculationTest, RefreshThatFailsAborts)
{
    CBuiltinContext context(m_context, m_log);
    m_calculation.Initialize(&context);
    m_online.Hold(MakeVariable(5, "PV"));
    m_online.Hold(MakeVariable(9, "SV"));
    // The first two store reads succeed and the third throws.
    m_online.Queue("ReadObject", std::string("ok"));
    m_online.Queue("ReadObject", std::string("ok"));
    m_online.Queue("ReadObject", std::string("throw"));
    CDDMethod method(CDDDefinition(-39, "__KVX__METHOD_REFRESH_DATASET", ddoKMethodDef));

    EXPECT_EQ(m_calculation.ExecuteMethod(i_ddmaTOnline, &method, nullptr, false), i_BI_ABORT);
    // The failing read ends the refresh with i_BI_ABORT after only PV's flags were cleared. The
    // library is still released last.
    EXPECT_EQ(m_online.Log(), (Texts{"Available(false, PV)", "ToBeWritten(false, PV)"}));
    EXPECT_EQ(m_log.back(), "~Builtins");
}

TEST_F(AttributeCalculationTest, HooksThatNeedTheContextRefuseWithoutIt)
{
    m_calculation.Initialize(&m_context);
    // After Disconnect, the hooks that use the context throw ECommonException: the communication
    // menu, RefreshOnConnect validity and the refresh method.
    m_calculation.Disconnect();
    CDDMenu menu(CDDDefinition(-4, "__KVX__CommunicationMenu", ddoKMenuDef));
    EXPECT_THROW(m_calculation.CalculateAttribute(i_ddmaTOnline, &menu), ECommonException);
    CDDVariable refresh = MakeVariable(-9, "__KVX__RefreshOnConnect");
    EXPECT_THROW(m_calculation.CalculateVariableValidity(i_ddmaTOnline, &refresh), ECommonException);
    CDDMethod method(CDDDefinition(-39, "__KVX__METHOD_REFRESH_DATASET", ddoKMethodDef));
    EXPECT_THROW(m_calculation.ExecuteMethod(i_ddmaTOnline, &method, nullptr, false), ECommonException);
    // What needs no context still works.
    EXPECT_TRUE(Calculated(-3).getAttributesAvailable());
    EXPECT_TRUE(m_calculation.QueryDisconnect());
}

TEST(AttributeCalculationExport, TheCoreModuleHandsOutNewCalculations)
{
    CDeviceLibraryLoader loader;
    // The factory is looked up by name in the core module through the loader.
    const auto factory =
        loader.GetFunction<GetAttributeCalculationFunction>("Tessary.DLL::GetAttributeCalculation");
    const std::unique_ptr<IKVXAttributeCalculation> first(factory());
    const std::unique_ptr<IKVXAttributeCalculation> second(factory());
    EXPECT_NE(dynamic_cast<CAttributeCalculation*>(first.get()), nullptr);
    // Each call returns a distinct CAttributeCalculation, and a fresh one agrees to disconnect.
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->QueryDisconnect());
}
