/*
 * Serves a device library's described objects to the host. Initialize binds a library context;
 * InitializeAttributeCalculation loads the library's attribute calculation and prepares a
 * description, or takes one that another instance of the same library file has in use, while the
 * library delivers its objects into an offline and an online store. Getters read an object from
 * the store of the given access. Only when its attributes are not yet available and a lock is
 * granted do they run the device's and then the core's calculation hooks and write it back.
 * Sessions, methods, transactions and variable access go to collaborators built for each call.
 */
#include "core/processing/ProcessingModel.h"

#include "core/text/MessageText.h"
#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDElement.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDProgram.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionRef.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/CommandSelection.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/NameIndex.h"
#include "core/processing/SharedStoreRun.h"
#include "core/processing/StaticAttributeCalculation.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/EditDisplaySession.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/MenuSession.h"
#include "core/processing/MethodExecution.h"
#include "core/processing/MethodTrace.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/PreparedDescriptionCache.h"
#include "core/processing/RecordSession.h"
#include "core/processing/RelationExecution.h"
#include "core/processing/TransactionExecution.h"
#include "core/processing/VariableAccess.h"
#include "core/processing/WriteAsOneSession.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"
#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps an ID on one of the model's re-entry stacks for its own lifetime, so
// that the stack is left on every path, exceptions included.
class CIdOnStack {
public:
    // Pushes the ID in the constructor and pops the last entry in the destructor, so guards must
    // end in the reverse order they began, as scoped locals do. Copying is deleted so no second
    // guard can pop the same entry.
    CIdOnStack(std::vector<std::int32_t>& stack, std::int32_t id) : m_stack(stack) { m_stack.push_back(id); }
    ~CIdOnStack() { m_stack.pop_back(); }
    CIdOnStack(const CIdOnStack&) = delete;
    CIdOnStack& operator=(const CIdOnStack&) = delete;

private:
    std::vector<std::int32_t>& m_stack;
};

using ActionListGetter = const CDDDefinitionList* (CDDObjectVariable::*)() const;

// Calls the chosen getter, such as getcPreReadActions, through the member pointer; a missing list
// and an empty list both answer false.
bool HasActions(const CDDObjectVariable& object, ActionListGetter actions)
{
    const CDDDefinitionList* list = (object.*actions)();
    return list && list->getCount() > 0;
}

// Whether an action pass over the items, walking them as the pass does, finds
// an action to run. A record member without its variable runs the actions of
// the variable as the store holds it, so it counts as having some.
bool PassRunsActions(CDDDataItemList& items, ActionListGetter actions)
{
    // Only items of reference kind that resolve to an object are looked at; any other item cannot
    // lead to actions and is skipped.
    for (std::int32_t i = 0; i < items.getCount(); ++i) {
        CDDDataItem& item = *items.getItem(i);
        CDDObject* object = item.getKind() == dddiTReference ? item.getReferencedObject() : nullptr;
        if (!object)
            continue;
        const enumDDObjectKind kind = object->getDefinitionKind();
        // Variables and arrays are viewed as object variables; a record is cast only when that
        // failed, so each item takes at most one of the two checks below. Other kinds, such as
        // methods or menus, count as having no actions.
        const CDDObjectVariable* value =
            kind == ddoKVariableDef || kind == ddoKArrayDef ? object->CastToObjectVariable() : nullptr;
        CDDRecord* record = !value && kind == ddoKRecordDef ? object->CastToRecord() : nullptr;
        if (value && HasActions(*value, actions))
            return true;
        CDDMemberList* members = record ? record->getMembers() : nullptr;
        // The member loop runs only for a record with a member list; for anything else members is
        // null and the body never runs.
        for (std::int32_t m = 0; members && m < members->getCount(); ++m) {
            CDDMember& member = *members->getItem(m);
            const CDDVariable* variable = member.getVariable();
            // A member with a variable asks that variable's list; one without a variable counts as
            // having actions as soon as it has a definition. The first hit ends the whole walk
            // with true.
            if (variable ? HasActions(*variable, actions) : member.getDefinition() != nullptr)
                return true;
        }
    }
    // No item found an action, which includes an item list with a count of zero.
    return false;
}

constexpr std::int32_t kDefaultTraceLevel = 1;
constexpr std::int32_t kDefaultDetailLevel = 0;
// Once the online store has taken a host availability variable's value, the offline store's
// availability is set to this value instead.
constexpr std::int32_t kUnsetAvailability = -1000;

// These host variable names are looked up in the offline store by InitializeHostVariables and
// InitUnitTable; a library that defines none of them leaves those steps out.
constexpr const char* kDynAvailabilityName = "__KVX__DynAvailability";
constexpr const char* kStaticAvailabilityName = "__KVX__StaticAvailability";
constexpr const char* kDataSetLockStateName = "__KVX__DATASETLOCKSTATE";
constexpr const char* kInitUnitTableName = "__KVX__init_unit_table";

// The text is shared by the missing-context error and the errors thrown when a table or the
// delivery is not open yet, so each names the operation that was called too early.
CStrPP NotInitializedText(const char* operation)
{
    return CStrPP("Object of type \"CProcessingModel\" is not yet initialized for processing call of \"") + operation
        + "\"!";
}

// Raised by each getter and validity check whose store object does not cast to the expected type.
ECommonException NotOfType(const CDDDefinition& definition, const char* kindText)
{
    return ECommonException(CProcessingModel::kNoSuchObject, CProcessingModel::kErrorSource,
                            "\"" + definition.getName() + " is not of type \"" + kindText + "\" or is not existent!");
}

// Looks the key up in the machine registry after converting the code-page 1252 text to UTF-16.
bool KeyExists(const CStrPP& key)
{
    return plat::CRegistry::Machine().KeyExists(plat::Cp1252ToUtf16(static_cast<const char*>(key)));
}

// A hook of an attribute calculation takes the object and gives back the
// one to go on with; a different (or no) object means that the hook has
// deleted the one it was given.
template <class T>
std::unique_ptr<T> PassThroughHook(IKVXAttributeCalculation& calculation, i_enumDDAccessType access,
                                   std::unique_ptr<T> object)
{
    // The hook gets the raw pointer and may free it and return another object, so after the call
    // the unique_ptr gives up ownership without deleting, and only the returned pointer is owned.
    T* result = calculation.CalculateAttribute(access, object.get());
    // The object given is now either the result or gone.
    object.release();
    // A null result comes back as an empty pointer; CalculateAttributes turns that into
    // NoObjectFromCalculation.
    return std::unique_ptr<T>(result);
}

ECommonException NoObjectFromCalculation(const CDDDefinition& definition)
{
    return ECommonException(static_cast<std::uint32_t>(E_POINTER), CProcessingModel::kErrorSource,
                            "The attribute calculation returned no object for \"" + definition.getName() + "\"!");
}

// The cast of the object model that views an object as T.
template <class T> struct SCast;
// Each specialization names the CDDObject cast member for its class, so GetCalculated<T> and
// EvaluateValidity<T> pick the cast from the type alone; using a class with no specialization does
// not compile.
#define DTM_MODEL_CAST(Class, Cast)                                                                                    \
    template <> struct SCast<Class> {                                                                                  \
        static constexpr Class* (CDDObject::*cast)() = &CDDObject::Cast;                                               \
    }
DTM_MODEL_CAST(CDDBlock, CastToBlock);
DTM_MODEL_CAST(CDDCollection, CastToCollection);
DTM_MODEL_CAST(CDDCommand, CastToCommand);
DTM_MODEL_CAST(CDDConnection, CastToConnection);
DTM_MODEL_CAST(CDDDomain, CastToDomain);
DTM_MODEL_CAST(CDDEditDisplay, CastToEditDisplay);
DTM_MODEL_CAST(CDDItemArray, CastToItemArray);
DTM_MODEL_CAST(CDDMenu, CastToMenu);
DTM_MODEL_CAST(CDDMethod, CastToMethod);
DTM_MODEL_CAST(CDDProgram, CastToProgram);
DTM_MODEL_CAST(CDDRecord, CastToRecord);
DTM_MODEL_CAST(CDDRefresh, CastToRefresh);
DTM_MODEL_CAST(CDDUnit, CastToUnit);
DTM_MODEL_CAST(CDDVariable, CastToVariable);
DTM_MODEL_CAST(CDDVariableList, CastToVariableList);
DTM_MODEL_CAST(CDDWriteAsOne, CastToWriteAsOne);
DTM_MODEL_CAST(CDDResponseCodes, CastToResponseCodes);
#undef DTM_MODEL_CAST

// Switches the error handler silent for its lifetime and then restores the
// mode it found.
class CSilentErrors {
public:
    // A null handler makes the guard do nothing in both directions. Otherwise the mode found is
    // saved before silence is switched on, and the destructor restores it even when the guarded
    // calculation throws.
    explicit CSilentErrors(IErrorHandler* handler) : m_handler(handler)
    {
        if (m_handler) {
            m_wasSilent = m_handler->getSilentMode();
            m_handler->putSilentMode(true);
        }
    }
    ~CSilentErrors()
    {
        if (m_handler)
            m_handler->putSilentMode(m_wasSilent);
    }
    CSilentErrors(const CSilentErrors&) = delete;
    CSilentErrors& operator=(const CSilentErrors&) = delete;

private:
    IErrorHandler* m_handler;
    bool m_wasSilent = false;
};


} // namespace

// The trace guard of one traced operation: open only while the model's
// trace flag is set; renders values only when lines are written.
// Makes a definition the definition under calculation for its lifetime.
class CProcessingModel::CCalculationScope {
public:
    // The previous definition is saved, so nested calculations, such as a hook that leads to
    // another getter, restore the outer one when they end. The model keeps a plain pointer, so the
    // definition must outlive the scope.
    CCalculationScope(CProcessingModel& model, const CDDDefinition& definition)
        : m_model(model), m_previous(model.m_definitionUnderCalculation)
    {
        m_model.m_definitionUnderCalculation = &definition;
    }
    ~CCalculationScope() { m_model.m_definitionUnderCalculation = m_previous; }
    CCalculationScope(const CCalculationScope&) = delete;
    CCalculationScope& operator=(const CCalculationScope&) = delete;

private:
    CProcessingModel& m_model;
    const CDDDefinition* m_previous;
};

// One getter of the family: its name, the kind word of its type error, its
// exit numbers and whether the GUI is shown what it calculated.
struct CProcessingModel::SGetter {
    // Used as the trace name and, through RequireContext, as the name in the not-initialized
    // error.
    const char* name;
    // Inserted into the NotOfType message, such as MENU.
    const char* kindText;
    // The exit number traced when the stored object already had its attributes. GetItemArray
    // passes 1, 1 and 2 for the three paths instead of the defaults 1, 2 and 3.
    std::int32_t exitAvailable = 1;
    std::int32_t exitLockRefused = 2;
    std::int32_t exitCalculated = 3;
    // GetRecord turns this off, so a calculated record is written to the store but not shown to
    // the GUI.
    bool showObject = true;
};

// m_coreValidityReadsOnly is true only when the core calculation is a CAttributeCalculation.
// VariableValidityOf needs it before taking the in-place path, and the static_cast in
// VariableValidityInPlace relies on it.
CProcessingModel::CProcessingModel(std::unique_ptr<IKVXAttributeCalculation> coreCalculation)
    : m_coreCalculation(std::move(coreCalculation)),
      m_coreValidityReadsOnly(dynamic_cast<const CAttributeCalculation*>(m_coreCalculation.get()) != nullptr)
{
    ReadTraceSettings();
}

// The entry stack's active item is cleared first; then the device calculation is released before
// the remaining members are destroyed implicitly.
CProcessingModel::~CProcessingModel()
{
    if (m_entryStack)
        m_entryStack->ClearActiveItem();
    m_deviceCalculation.reset();
}

void CProcessingModel::ReadTraceSettings()
{
    // A missing registry value falls back to detail level 0 and trace level 1.
    m_detailLevel
        = static_cast<std::int32_t>(plat::CRegistry::ReadMachineDWord(kTracerKey, "TraceInfoLevel")
                                        .value_or(kDefaultDetailLevel));
    m_traceLevel = static_cast<std::int32_t>(
        plat::CRegistry::ReadMachineDWord(kTracerKey, "TraceLevel").value_or(kDefaultTraceLevel));
}

// The device's own key wins; the general key is consulted only when the device key exists but
// lacks the value. If the device key is missing, the default is answered without looking at the
// general key. For example, with the device key present but without the value and the general key
// holding 1, the answer is 1. A value that is not a DWORD also yields the default.
std::int32_t CProcessingModel::ReadDTMOption(const CStrPP& deviceKey, const CStrPP& generalKey, const CStrPP& valueName,
                                             std::int32_t defaultValue)
{
    if (!KeyExists(deviceKey))
        return defaultValue;
    plat::CRegistryValue value;
    const auto path = plat::Cp1252ToUtf16(static_cast<const char*>(deviceKey));
    const auto name = plat::Cp1252ToUtf16(static_cast<const char*>(valueName));
    if (plat::CRegistry::Machine().GetValue(path, name, value) != plat::ERegistryResult::Ok) {
        if (!KeyExists(generalKey))
            return defaultValue;
        const auto general = plat::Cp1252ToUtf16(static_cast<const char*>(generalKey));
        if (plat::CRegistry::Machine().GetValue(general, name, value) != plat::ERegistryResult::Ok)
            return defaultValue;
    }
    const std::optional<std::uint32_t> number = value.DWord();
    return number ? static_cast<std::int32_t>(*number) : defaultValue;
}

void CProcessingModel::RequireContext(const char* operation) const
{
    // Checks only that a context is bound, not that the attribute calculation was initialized.
    if (!m_context)
        throw ECommonException(kNotInitialized, kErrorSource, NotInitializedText(operation));
}

IDataStore& CProcessingModel::Store(i_enumDDAccessType access) const
{
    // Both access kinds go through here, so a context without a store for one of them fails each
    // call of that access with E_POINTER naming the access number.
    IDataStore* store = m_context->getDataStore(access);
    if (!store)
        throw ECommonException(static_cast<std::uint32_t>(E_POINTER), kErrorSource,
                               "The library context has no data store for access " + CStrPP(static_cast<int>(access))
                                   + "!");
    return *store;
}

void CProcessingModel::ShowObject(i_enumDDAccessType access, CDDObject& object)
{
    // Dereferences m_context, so callers must already have passed RequireContext; without a GUI
    // nothing is shown.
    if (ICoreGUI* gui = m_context->getGUI())
        gui->ShowObject(access, &object);
}

void CProcessingModel::CountVariableRead()
{
    // Wraps to 0 once the counter has passed kReadCounterLimit. Callers take a snapshot before a
    // calculation hook and compare it afterward: an unchanged counter means CountVariableRead was
    // not called during the hook, and only then is the calculated object registered.
    m_readCounter = m_readCounter > kReadCounterLimit ? 0 : m_readCounter + 1;
}

// ---------------------------------------------------------------------------
// Component protocol and description preparation

void CProcessingModel::Initialize(ILibraryContext* context)
{
    // A call after the attribute calculation is bound throws; before that, Initialize may be
    // called again and replaces the context and the entry stack.
    if (m_deviceCalculation)
        throw ECommonException(kAlreadyInitialized, kErrorSource,
                               "AttributeCalculation object is allready initialized!");
    m_context = context;
    // The entry stack is built even for a null context; options are read only when there is a
    // context.
    m_entryStack = std::make_unique<CEntryStack>(context, this);
    m_traceFlag = false;
    try {
        // A tracer that throws while reporting its connection leaves tracing off instead of
        // failing the initialization.
        if (ICoreTracer* tracer = context ? context->getTracer() : nullptr)
            m_traceFlag = tracer->IsConnected();
    } catch (...) {
        m_traceFlag = false;
    }
    if (context)
        ReadOptions();
}

void CProcessingModel::ReadOptions()
{
    // Without device information the name stays empty and the key ends in a bare backslash.
    CStrPP deviceName;
    if (IDeviceInformation* information = m_context->getInformation())
        information->DeviceName(deviceName);
    const CStrPP deviceKey = CStrPP(kDTMKey) + "\\" + deviceName;
    // Each option is on only when its value is exactly 1; any other number, like 2, leaves it off.
    m_rereadAllItemsInMenu = ReadDTMOption(deviceKey, kDTMKey, "RereadAllItemsInMenu", 0) == 1;
    m_rereadAllItemsAfterEnter = ReadDTMOption(deviceKey, kDTMKey, "RereadAllItemsInMenuAfterENTER", 0) == 1;
    m_unitRecalculationDisabled = ReadDTMOption(deviceKey, kDTMKey, "DisableUnitRecalculation", 0) == 1;
    // The unit conversion keeps its own copy of the flag, so it is handed over here as well.
    m_unitConversion.putRecalculationDisabled(m_unitRecalculationDisabled);
}

bool CProcessingModel::InitializeAttributeCalculation(const CStrPP& deviceLibrary)
{
    RequireContext("InitializeAttributeCalculation");
    CModelTrace trace(*this, "InitializeAttributeCalculation");
    trace.In("strDeviceLibrary", deviceLibrary);

    // A second binding must not cost the prepared description its tables.
    if (m_deviceCalculation)
        throw ECommonException(kAlreadyInitialized, kErrorSource,
                               "AttributeCalculation object is allready initialized!");
    // A new, empty description is in place while the library's factory and Initialize run;
    // PrepareDescription replaces it.
    m_description = std::make_shared<const CPreparedDescription>();
    // Content and dependency lists delivered before the preparation starts throw kTableMissing
    // while this is false.
    m_deliveryOpen = false;
    // Dependencies belong to the instance, not to the shared description, so each binding starts
    // them empty.
    m_dependencies.ClearAttributeDependencies();

    // The export is looked up as the library name, then "::", then the factory name.
    const auto factory
        = m_libraries.GetFunction<GetAttributeCalculationFunction>(deviceLibrary + "::" + kGetAttributeCalculationName);
    // The factory's result is owned from here; a null one throws E_FAIL before the calculation is
    // bound.
    std::unique_ptr<IKVXAttributeCalculation> calculation(factory());
    if (!calculation)
        throw ECommonException(static_cast<std::uint32_t>(E_FAIL), kErrorSource,
                               "Library \"" + deviceLibrary + "\" returned no attribute calculation!");
    m_deviceCalculation = std::move(calculation);
    // True only for a CStaticAttributeCalculation; together with m_coreValidityReadsOnly it lets
    // variable validity skip the hooks.
    m_deviceValidityIsOwn = dynamic_cast<const CStaticAttributeCalculation*>(m_deviceCalculation.get()) != nullptr;
    // The device calculation is initialized before the preparation because PrepareDescription has
    // it add its internal objects.
    m_deviceCalculation->Initialize(m_context);
    PrepareDescription(deviceLibrary);

    trace.Out("result", 1);
    trace.Exit(1);
    return true;
}

// The collaborators read the description while it is prepared: the host
// variables, the unit table and the relations are set up by getters and
// methods that already see the definition sets and the command indexes.
// An instance whose library has a prepared description in use by another
// instance takes that one: its library still delivers, which fills the
// instance's stores, and the rest of the preparation sets up the instance's
// own values; only the description's tables are not built again.
void CProcessingModel::PrepareDescription(const CStrPP& deviceLibrary)
{
    // An empty path gives no key: the instance then prepares its own description and keeps it out
    // of the cache.
    const std::string libraryFile = m_libraries.LibraryPath(deviceLibrary);
    std::shared_ptr<const CPreparedDescription> shared;
    if (!libraryFile.empty())
        shared = CPreparedDescriptionCache::Process().Find(libraryFile);
    // A sharing instance leaves m_preparing empty, which every step below reads as "do not build
    // the description's tables".
    if (shared) {
        m_description = std::move(shared);
    } else {
        m_preparing = std::make_shared<CPreparedDescription>();
        m_description = m_preparing;
    }
    // While this is set, Preparing answers instead of throwing; m_deliveryOpen stays set after the
    // preparation.
    m_preparationRunning = true;
    m_deliveryOpen = true;
    // Counts every object added through the Add callbacks from here on; for the preparing instance
    // the total becomes the description's object count.
    m_objectsAdded = 0;
    // Must come before the objects are added, so the stores follow the shared tables; a count of 0
    // skips it.
    ReserveForDescription();
    // The device calculation adds its objects now, into this instance's stores.
    m_deviceCalculation->AddInternalObjects();

    IDataStore& offline = Store(i_ddmaTOffline);
    if (m_preparing) {
        // Definitions are taken from the offline store only after the objects are in, and
        // categories are prepared from them.
        m_preparing->TakeDefinitions(offline);
        PrepareCategories(deviceLibrary, *m_preparing);
    }
    // Runs for both kinds of instance: it sets up this instance's host values, and records the
    // availability IDs only when preparing.
    InitializeHostVariables();
    offline.SetVariableAvailable(true, nullptr);
    if (m_preparing)
        m_preparing->BuildCommandIndexes();

    // These steps read m_description, which for the preparing instance is the description being
    // built, so they see its definition sets and command indexes before Complete.
    InitUnitTable();
    InitUnitRelations();
    PrepareRefreshRelations();
    if (m_preparing) {
        // Later instances reserve this many objects in ReserveForDescription.
        m_preparing->putObjectCount(m_objectsAdded);
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline})
            m_preparing->putStoreTables(access, Store(access).ShareTables());
        // Completed before Keep, so the cache and other instances only get a finished description.
        m_preparing->Complete();
        if (!libraryFile.empty())
            m_description = CPreparedDescriptionCache::Process().Keep(libraryFile, std::move(m_preparing));
        // Also clears the pointer on the empty-path branch, where m_description keeps the
        // description alive.
        m_preparing.reset();
    }
    m_preparationRunning = false;
    // Values written during the preparation do not count as a user modification.
    offline.PutModified(false);
}

// The instance that prepared the description counted the objects it added:
// each later instance adds as many, in the same order, so its stores follow
// the ID and name tables the preparing instance's stores shared and size the
// rest of their tables once.
void CProcessingModel::ReserveForDescription()
{
    // A zero count skips both stores.
    if (const std::size_t count = m_description->getObjectCount()) {
        for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
            // Each store follows the shared tables before it reserves room, the offline store
            // first.
            Store(access).FollowTables(m_description->getStoreTables(access));
            Store(access).ReserveObjects(count);
        }
    }
}

CPreparedDescription* CProcessingModel::Preparing(const char* operation)
{
    // Outside PrepareDescription this throws kTableMissing; inside it, a sharing instance gets
    // null, so callers must test for it.
    if (!m_preparationRunning)
        throw ECommonException(kTableMissing, kErrorSource, NotInitializedText(operation));
    return m_preparing.get();
}

void CProcessingModel::PrepareCategories(const CStrPP& deviceLibrary, CPreparedDescription& description)
{
    GetAttributeCalcDataCategoryFunction libraryCategories = nullptr;
    try {
        // A missing export throws, which here only means the model builds the categories itself.
        libraryCategories = m_libraries.GetFunction<GetAttributeCalcDataCategoryFunction>(
            deviceLibrary + "::" + kGetAttributeCalcDataCategoryName);
    } catch (const ECommonException&) {
        // The export is optional: without it the model builds the categories.
    }
    if (libraryCategories) {
        std::int16_t* masks = nullptr;
        std::int32_t count = 0;
        // The library hands out its own mask array and count, and the description uses the
        // library's memory rather than a copy.
        libraryCategories(&masks, &count);
        description.Categories().UseLibraryMasks(masks, count);
        return;
    }
    // Without the export, categories are built for the number of all definitions (ddoKUndefined)
    // and the description's variables; a missing set counts as zero.
    const std::unique_ptr<CDDDefinitionSet> all = Store(i_ddmaTOffline).GetDefinitionSet(ddoKUndefined);
    description.Categories().Build(all ? all->getCount() : 0, description.getVariables());
}

void CProcessingModel::PrepareRefreshRelations()
{
    // GetRefresh calculates each refresh offline, and its after-write step records the refresh as
    // an attribute dependent of each changed variable; the returned objects are not used.
    const CDDDefinitionSet& refreshes = m_description->getRefreshes();
    for (auto entry = refreshes.getcBegin(); entry != refreshes.getcEnd(); ++entry)
        GetRefresh(i_ddmaTOffline, entry->second);
}

bool CProcessingModel::InitializeHostVariables()
{
    RequireContext("InitializeHostVariables");
    CModelTrace trace(*this, "InitializeHostVariables");

    // The core calculation is initialized and adds its objects only after the device calculation's
    // objects, so they follow those in the stores.
    m_coreCalculation->Initialize(m_context);
    m_coreCalculation->AddInternalObjects();

    IDataStore& offline = Store(i_ddmaTOffline);
    IDataStore& online = Store(i_ddmaTOnline);
    // Throws unless a preparation is running; the pointer is null for a sharing instance, which
    // then records no IDs.
    CPreparedDescription* description = Preparing("InitializeHostVariables");
    if (const std::unique_ptr<CDDDefinition> dynamic = offline.GetDefinition(kDynAvailabilityName)) {
        if (description)
            description->putDynamicAvailabilityId(dynamic->getID());
        // GetVariable throws if the host definition is not a variable, which aborts the
        // preparation.
        const std::unique_ptr<CDDVariable> variable = GetVariable(i_ddmaTOffline, *dynamic);
        // The online store takes the host variable's value as a long, cast to 32 bits.
        online.SetDynamicAvailability(static_cast<std::int32_t>(variable->getValue()->getLong()));
        offline.SetDynamicAvailability(kUnsetAvailability);
    }
    if (const std::unique_ptr<CDDDefinition> fixed = offline.GetDefinition(kStaticAvailabilityName)) {
        if (description)
            description->putStaticAvailabilityId(fixed->getID());
        const std::unique_ptr<CDDVariable> variable = GetVariable(i_ddmaTOffline, *fixed);
        online.SetStaticAvailability(static_cast<std::int32_t>(variable->getValue()->getLong()));
        offline.SetStaticAvailability(kUnsetAvailability);
    }
    if (const std::unique_ptr<CDDDefinition> lockState = offline.GetDefinition(kDataSetLockStateName)) {
        // The result is not used: the read makes the getter calculate and store the variable
        // before both stores are set to 0.
        GetVariable(i_ddmaTOffline, *lockState);
        writeValueToStatus(i_ddmaTOffline, *lockState, CDDCommonVariant(0));
        writeValueToStatus(i_ddmaTOnline, *lockState, CDDCommonVariant(0));
    }

    trace.Exit(1);
    return true;
}

void CProcessingModel::InitUnitTable()
{
    // Libraries without the unit-table method skip this step.
    const std::unique_ptr<CDDDefinition> initializer = Store(i_ddmaTOffline).GetDefinition(kInitUnitTableName);
    if (!initializer)
        return;
    const std::unique_ptr<CDDMethod> method = GetMethod(i_ddmaTOffline, *initializer);
    // The method runs offline with its method object and not as an abort.
    ExecuteMethod(i_ddmaTOffline, *initializer, method.get(), false);
}

void CProcessingModel::InitUnitRelations()
{
    // Each unit is handled online first, then offline.
    const CDDDefinitionSet& units = m_description->getUnits();
    for (auto entry = units.getcBegin(); entry != units.getcEnd(); ++entry) {
        for (const i_enumDDAccessType access : {i_ddmaTOnline, i_ddmaTOffline}) {
            const std::unique_ptr<CDDUnit> unit = GetUnit(access, entry->second);
            const CDDDefinition* unitVariable = unit ? unit->getcUnit() : nullptr;
            // A unit without a unit variable is skipped for that access.
            if (!unitVariable)
                continue;
            // The unit variable and each member of the reread set are fetched, so they are
            // calculated before the unit relation runs. getObject is used for the members because
            // it dispatches arrays as well as variables.
            GetVariable(access, *unitVariable);
            // A reread set may hold arrays as well as variables.
            if (const CDDVariableDefinitionSet* reread = unit->getcReread()) {
                for (auto member = reread->getcBegin(); member != reread->getcEnd(); ++member)
                    getObject(access, member->second);
            }
            ExecuteUnit(access, entry->second, *unitVariable);
        }
    }
}

bool CProcessingModel::QueryDisconnect()
{
    // Taken before the context check; more than one running call makes the answer false.
    const bool idle = m_runningCount <= 1;
    RequireContext("QueryDisconnect");
    CModelTrace trace(*this, "QueryDisconnect");

    bool result = false;
    // With an active user edit, the edit is stopped and false is answered even if idle, so the
    // host has to ask again.
    if (!m_entryStack->HasNoActiveItem()) {
        m_entryStack->StopUserEdit();
    } else {
        // Otherwise both calculations must agree, and a calculation that is not bound counts as
        // agreeing. The device is asked before the core; a false answer from the device means the
        // core is not asked.
        result = idle && (!m_deviceCalculation || m_deviceCalculation->QueryDisconnect())
            && (!m_coreCalculation || m_coreCalculation->QueryDisconnect());
    }
    trace.Out("result", result ? 1 : 0);
    trace.Exit(1);
    return result;
}

// Can run on a model in any state: each part is checked before it is released.
void CProcessingModel::Disconnect()
{
    m_editDisplayOriginals.clear();
    if (m_entryStack) {
        m_entryStack->ClearActiveItem();
        m_entryStack.reset();
    }
    // These values make VariableValidityOf take the general path, since m_coreValidityReadsOnly is
    // now false.
    m_deviceValidityIsOwn = true;
    m_coreValidityReadsOnly = false;
    if (m_deviceCalculation) {
        // Each calculation is moved out of its member before its Disconnect runs, so the member is
        // already null during the call; the calculation is freed at the end of the block.
        const std::unique_ptr<IKVXAttributeCalculation> calculation = std::move(m_deviceCalculation);
        calculation->Disconnect();
    }
    if (m_coreCalculation) {
        const std::unique_ptr<IKVXAttributeCalculation> calculation = std::move(m_coreCalculation);
        calculation->Disconnect();
    }
    // RequireContext throws for the checked calls from now on.
    m_context = nullptr;
}

// ---------------------------------------------------------------------------
// Description callbacks

void CProcessingModel::AddNewDDObject(const CDDObject& object)
{
    RequireContext("AddNewDDObject");
    CModelTrace trace(*this, "AddNewDDObject");
    trace.In("NewObject", object);
    // Each object goes to both stores; the count feeds the description's object count.
    Store(i_ddmaTOffline).AddObject(object);
    Store(i_ddmaTOnline).AddObject(object);
    ++m_objectsAdded;
    trace.Exit(1);
}

void CProcessingModel::AddSharedDDObject(const std::shared_ptr<const CDDObject>& object)
{
    RequireContext("AddNewDDObject");
    CModelTrace trace(*this, "AddNewDDObject");
    trace.In("NewObject", *object);
    const CDDDefinition* definition = object->getcDefinition();
    // The name is hashed once and used for both stores; an object without a definition gets hash
    // 0.
    const std::uint32_t nameHash = definition ? CNameIndex::Hash(definition->getcName().ptr()) : 0;
    Store(i_ddmaTOffline).AddSharedObjectHashed(object, nameHash);
    Store(i_ddmaTOnline).AddSharedObjectHashed(object, nameHash);
    ++m_objectsAdded;
    trace.Exit(1);
}

// The core's reserved objects come this way: while the model traces, each
// goes alone and shows in the trace.
void CProcessingModel::AddSharedDDObjects(std::span<const SHashedObject> objects)
{
    RequireContext("AddNewDDObject");
    if (m_traceFlag) {
        IProcessingModel::AddSharedDDObjects(objects);
        return;
    }
    IDataStore& offline = Store(i_ddmaTOffline);
    IDataStore& online = Store(i_ddmaTOnline);
    // Untraced, the precomputed hashes go straight to both stores.
    for (const SHashedObject& hashed : objects) {
        offline.AddSharedObjectHashed(*hashed.object, hashed.nameHash);
        online.AddSharedObjectHashed(*hashed.object, hashed.nameHash);
        ++m_objectsAdded;
    }
}

// Each later instance is handed the very objects the preparing instance
// was: its stores take them as the run the preparing instance kept. While
// the model traces, the objects go one by one, each showing in the trace.
bool CProcessingModel::AddDeliveredObjects(const CDDObjectSet& objects)
{
    RequireContext("AddNewDDObject");
    // The preparing instance records the first set delivered as the run and answers false: nothing
    // is added here.
    if (m_preparing && !m_preparing->getDeliveredRun()) {
        m_preparing->putDeliveredRun(CSharedStoreRun::Of(objects));
        return false;
    }
    const CSharedStoreRun* run = m_description ? m_description->getDeliveredRun() : nullptr;
    // Later instances take the run only when untraced and when the run holds these objects;
    // otherwise the answer is false and nothing is added.
    if (m_traceFlag || !run || !run->Holds(objects))
        return false;
    for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
        IDataStore& store = Store(access);
        // A store that cannot take the run whole gets its entries one by one, with their stored
        // hashes.
        if (store.TakeSharedRun(*run))
            continue;
        for (const CSharedStoreRun::SEntry& entry : run->Entries())
            store.AddSharedObjectHashed(entry.object, entry.nameHash);
    }
    // Counted once for both stores, as the other Add callbacks count each object once.
    m_objectsAdded += run->Entries().size();
    return true;
}

void CProcessingModel::AddCommandRequestContentList(const CDDTransactionRef& transaction,
                                                    const CDDDefinitionSet& contents)
{
    AddContentList("AddCommandRequestContentList", transaction, contents, &CPreparedDescription::AddRequestContentList);
}

void CProcessingModel::AddCommandReplyContentList(const CDDTransactionRef& transaction,
                                                  const CDDDefinitionSet& contents)
{
    AddContentList("AddCommandReplyContentList", transaction, contents, &CPreparedDescription::AddReplyContentList);
}

// A list delivered after the preparation comes too late for the command
// indexes built from the lists: it is traced and has no effect.
void CProcessingModel::AddContentList(const char* operation, const CDDTransactionRef& transaction,
                                      const CDDDefinitionSet& contents,
                                      void (CPreparedDescription::*add)(const CDDTransactionRef&,
                                                                        const CDDDefinitionSet&))
{
    RequireContext(operation);
    // The delivery opens in PrepareDescription and is not closed afterwards, so a list delivered
    // after the preparation passes these checks and is only traced.
    if (!m_deliveryOpen)
        throw ECommonException(kTableMissing, kErrorSource, NotInitializedText(operation));
    // A reference without a command throws E_INVALIDARG before anything is traced.
    const CDDDefinition* command = transaction.getcCommandDef();
    if (!command)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), kErrorSource,
                               CStrPP("The transaction reference given to \"") + operation + "\" names no command!");
    CModelTrace trace(*this, operation);
    trace.In("TransactionRef", transaction);
    trace.In("ContentList", contents);
    // Only the preparing instance adds the list; a sharing instance uses the lists of the shared
    // description.
    if (m_preparing)
        ((*m_preparing).*add)(transaction, contents);
    trace.Exit(1);
}

void CProcessingModel::AddAttributeDependencyList(const CDDDefinition& definition, const CDDDefinitionSet& dependents)
{
    RequireContext("AddAttributeDependencyList");
    // Uses the same gate as the content lists.
    if (!m_deliveryOpen)
        throw ECommonException(kTableMissing, kErrorSource, NotInitializedText("AddAttributeDependencyList"));
    CModelTrace trace(*this, "AddAttributeDependencyList");
    trace.In("Def", definition);
    trace.In("ContentList", dependents);
    // Dependencies go to the instance's own table, so they are kept for sharing instances too.
    m_dependencies.AddAttributeDependencies(definition, dependents);
    trace.Exit(1);
}

// ---------------------------------------------------------------------------
// Modified flag, persistence, user edit

bool CProcessingModel::GetModified()
{
    RequireContext("GetModified");
    // The modified flag is read from the offline store only.
    return Store(i_ddmaTOffline).GetModified();
}

void CProcessingModel::PutModified(bool modified)
{
    RequireContext("PutModified");
    Store(i_ddmaTOffline).PutModified(modified);
}

void CProcessingModel::SerializePersistentData(std::ostream& stream)
{
    RequireContext("SerializePersistentData");
    // Online is written before offline, and DeSerializePersistentData reads in the same order; the
    // two must match.
    Store(i_ddmaTOnline).WritePersistentData(stream);
    Store(i_ddmaTOffline).WritePersistentData(stream);
}

void CProcessingModel::DeSerializePersistentData(std::istream& stream)
{
    RequireContext("DeSerializePersistentData");
    IDataStore& online = Store(i_ddmaTOnline);
    IDataStore& offline = Store(i_ddmaTOffline);
    online.ReadPersistentData(stream);
    offline.ReadPersistentData(stream);

    // Only the variables of the category are copied, and all are found
    // before the first is written. The category table names their IDs: the
    // few are found by ID rather than by a look at every stored object.
    std::vector<CDDDefinition> singleStorage;
    // Only IDs the category table marks for single storage are looked up, and definitions that are
    // not variables are left out.
    for (const std::int32_t id : m_description->getCategories().IdsWith(i_osQRSingleStorage)) {
        const std::unique_ptr<CDDDefinition> definition = offline.GetDefinitionById(id);
        if (definition && definition->getKind() == ddoKVariableDef)
            singleStorage.push_back(*definition);
    }
    for (const CDDDefinition& definition : singleStorage) {
        const std::unique_ptr<CDDObject> variable = offline.ReadObject(definition);
        if (!variable)
            continue;
        // The offline value is written to the online store only when the online store grants a
        // lock.
        if (const std::unique_ptr<CObjectLock> lock = online.LockObject(definition))
            online.WriteObject(*lock, *variable);
    }
}

void CProcessingModel::StopUserEdit()
{
    // A model without an entry stack, before Initialize or after Disconnect, has no edit to stop.
    if (m_entryStack)
        m_entryStack->StopUserEdit();
}

// ---------------------------------------------------------------------------
// Object access

std::unique_ptr<CDDObject> CProcessingModel::ReadStoreObject(IDataStore& store, const CDDDefinition& definition)
{
    // The getters and validity checks read stored objects through this.
    return store.ReadObject(definition);
}

std::unique_ptr<CDDObject> CProcessingModel::getObject(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("getObject");
    CModelTrace trace(*this, "getObject");
    trace.In("Access", access);
    trace.In("*pDef", definition);

    std::unique_ptr<CDDObject> object;
    // Dispatches on the definition's kind; a kind with no getter leaves the pointer empty, which
    // is traced and returned without an error.
    switch (definition.getKind()) {
    case ddoKVariableDef:
        object = GetVariable(access, definition);
        break;
    case ddoKCommandDef:
        object = GetCommand(access, definition);
        break;
    case ddoKMenuDef:
        object = GetMenu(access, definition);
        break;
    case ddoKEditDisplayDef:
        object = GetEditDispaly(access, definition);
        break;
    case ddoKMethodDef:
        object = GetMethod(access, definition);
        break;
    case ddoKRefreshDef:
        object = GetRefresh(access, definition);
        break;
    case ddoKUnitDef:
        object = GetUnit(access, definition);
        break;
    case ddoKWriteAsOneDef:
        object = GetWriteAsOne(access, definition);
        break;
    case ddoKArrayDef:
        object = GetArray(access, definition);
        break;
    case ddoKCollectionDef:
        object = GetCollection(access, definition);
        break;
    case ddoKItemArrayDef:
        object = GetItemArray(access, definition);
        break;
    case ddoKConnectionDef:
        object = GetConnection(access, definition);
        break;
    case ddoKBlockDef:
        object = GetBlock(access, definition);
        break;
    case ddoKRecordDef:
        object = GetRecord(access, definition);
        break;
    case ddoKDomainDef:
        object = GetDomain(access, definition);
        break;
    case ddoKVariableListDef:
        object = GetVariableList(access, definition);
        break;
    case ddoKProgramDef:
        object = GetProgram(access, definition);
        break;
    case ddoKResponseCodesDef:
        object = GetResponseCodes(access, definition);
        break;
    default:
        break;
    }
    trace.Out("*pObj", object.get());
    trace.Exit(3);
    return object;
}

template <class T>
std::unique_ptr<T> CProcessingModel::CalculateAttributes(i_enumDDAccessType access, const CDDDefinition& definition,
                                                         std::unique_ptr<T> object)
{
    if (m_deviceCalculation) {
        // The snapshot lets the check below tell whether CountVariableRead was called while the
        // device hook ran.
        const std::int32_t readCounter = m_readCounter;
        {
            // While the device hook runs, this definition is the one under calculation; the scope
            // ends before registration.
            CCalculationScope scope(*this, definition);
            object = PassThroughHook(*m_deviceCalculation, access, std::move(object));
        }
        if (!object)
            throw NoObjectFromCalculation(definition);
        // The object is registered only when the device hook left the counter as it was. Without a
        // device calculation nothing is registered here, and only the core hook runs.
        if (readCounter == m_readCounter)
            RegisterObject(access, *object);
    }
    // The core hook runs after the device hook, on the object the device hook returned.
    object = PassThroughHook(*m_coreCalculation, access, std::move(object));
    if (!object)
        throw NoObjectFromCalculation(definition);
    return object;
}

std::unique_ptr<CDDArray> CProcessingModel::getArrayBody(i_enumDDAccessType access, const CDDDefinition& definition,
                                                         std::optional<CObjectLock>& lock)
{
    // The caller's lock is emptied first, so it holds nothing if this throws.
    lock.reset();
    RequireContext("getArrayBody");
    CModelTrace trace(*this, "getArrayBody");
    trace.In("Access", access);
    trace.In("Definition", definition);

    IDataStore& store = Store(access);
    std::unique_ptr<CDDArray> array = ddobject::TakeAs(ReadStoreObject(store, definition), &CDDObject::CastToArray);
    if (!array)
        throw NotOfType(definition, "ARRAY");
    // A refused lock returns the stored array uncalculated, with the lock left empty so GetArray
    // does not show it.
    store.LockObjectInPlace(definition, lock);
    if (!lock) {
        trace.Out("*result", array.get());
        trace.Exit(1);
        return array;
    }
    // Attributes are calculated only once: the flag is set and written back while the lock is
    // still held, and the lock stays with the caller.
    if (!array->getAttributesAvailable()) {
        array = CalculateAttributes(access, definition, std::move(array));
        array->putAttributesAvailable(true);
        WriteObjectToStore(store, *lock, *array);
    }
    trace.Out("*result", array.get());
    trace.Exit(2);
    return array;
}

std::unique_ptr<CDDVariable> CProcessingModel::getVariableBody(i_enumDDAccessType access,
                                                               const CDDDefinition& definition,
                                                               std::optional<CObjectLock>& lock, bool* granted)
{
    lock.reset();
    RequireContext("getVariableBody");
    CModelTrace trace(*this, "getVariableBody");
    trace.In("Access", access);
    trace.In("Definition", definition);

    IDataStore& store = Store(access);
    std::unique_ptr<CDDVariable> variable = ddobject::TakeAs(ReadStoreObject(store, definition), &CDDObject::CastToVariable);
    if (!variable)
        throw NotOfType(definition, "VARIABLE");
    // When granted is asked for, a calculated variable without a unit variable is not locked in
    // place: LockToCheck only answers whether a lock would be granted, and the caller's lock stays
    // empty.
    if (granted && variable->getAttributesAvailable() && !variable->getcUnitVariable()) {
        *granted = store.LockToCheck(definition);
        trace.Out("*result", variable.get());
        trace.Exit(*granted ? 2 : 1);
        return variable;
    }
    // Otherwise the lock is taken in place and, when asked for, granted reports whether it was.
    store.LockObjectInPlace(definition, lock);
    if (granted)
        *granted = lock.has_value();
    if (!lock) {
        trace.Out("*result", variable.get());
        trace.Exit(1);
        return variable;
    }
    // Already calculated: returned under the lock without writing.
    if (variable->getAttributesAvailable()) {
        trace.Out("*result", variable.get());
        trace.Exit(2);
        return variable;
    }
    // Validity is evaluated before the hooks. An invalid variable skips them but is still marked
    // invalid and calculated, and is written, so the next read takes the early return.
    const bool valid = VariableValidityOf(access, definition, *variable);
    if (valid)
        variable = CalculateAttributes(access, definition, std::move(variable));
    variable->putValidity(valid);
    variable->putAttributesAvailable(true);
    WriteObjectToStore(store, *lock, *variable);
    trace.Out("*result", variable.get());
    trace.Exit(3);
    return variable;
}

void CProcessingModel::writeValueToStatus(i_enumDDAccessType access, const CDDDefinition& definition,
                                          const CDDCommonVariant& value, EShow show)
{
    RequireContext("writeValueToStatus");
    CModelTrace trace(*this, "writeValueToStatus");
    trace.In("Access", access);
    trace.In("*pDef", definition);
    trace.In("Value", value);

    IDataStore& store = Store(access);
    const std::unique_ptr<CDDVariable> variable
        = ddobject::TakeAs(ReadStoreObject(store, definition), &CDDObject::CastToVariable);
    if (variable) {
        variable->putIsChecked(true);
        // A value that cannot be compared counts as different, so the write still happens.
        bool differs = true;
        try {
            differs = *variable->getValue() != value;
        } catch (const ECommonException&) {
            differs = true;
        }
        // Nothing is written when the variable is available and its value is equal; the variable
        // may still be shown.
        if (!variable->getAvailable() || differs) {
            const CDDVariableClass* variableClass = variable->getcClass();
            const bool local = variableClass && variableClass->getClassInfo(ddvCLocal);
            variable->putAvailable(true);
            // Marked to be written only for variables with write handling that are not of a local
            // class.
            variable->putToBeWritten(variable->getHandling(ddvhTWrite) && !local);
            variable->putValue(value);
            // When the lock is refused the store keeps its old value; only the local object
            // changes.
            if (std::optional<CObjectLock> lock; store.LockObjectInPlace(definition, lock))
                WriteObjectToStore(store, *lock, *variable);
        }
        // Shown even when nothing was written.
        if (show == EShow::Now)
            ShowObject(access, *variable);
    }
    trace.Exit(3);
}

i_enumWriteObjectResult CProcessingModel::WriteObjectToStore(IDataStore& store, const CObjectLock& lock,
                                                             CDDObject& object)
{
    const i_enumWriteObjectResult result = store.WriteObject(lock, object);
    const CDDDefinition* definition = object.getcDefinition();
    // On a status change, a store that does not mark write dependents has attribute availability
    // cleared with no definition given; then it is set again for this object's definition.
    if (result == i_kvxwoRStatusChanged) {
        if (!store.MarksWriteDependents())
            store.SetAttributesAvailable(false, nullptr);
        store.SetAttributesAvailable(true, definition);
        return result;
    }
    const CDDObjectVariable* variable = object.CastToObjectVariable();
    // Past that, only an object variable that has a definition and is marked to be written needs
    // more.
    if (!variable || !variable->getToBeWritten() || !definition)
        return result;
    const bool isArray = definition->getKind() == ddoKArrayDef;
    const bool isLocalVariable = definition->getKind() == ddoKVariableDef && variable->getcClass()
        && variable->getcClass()->getClassInfo(ddvCLocal);
    // For arrays and local-class variables, the store's to-be-written mark is cleared after the
    // write; other variables keep it.
    if (isArray || isLocalVariable)
        store.SetVariableToBeWritten(false, definition);
    return result;
}

i_enumHandlerResult CProcessingModel::ReportObjectError(ILibraryContext* context, i_enumDDAccessType access,
                                                        CDDObject& object, std::int32_t code)
{
    i_enumHandlerResult result = i_ddhrDoNotDisplay;
    IErrorHandler* errorHandler = context ? context->getErrorHandler() : nullptr;
    // The handler is not asked for i_oeImpossibleToReadVariableFromDevice; the result then stays
    // i_ddhrDoNotDisplay, as it does without a handler.
    if (code != i_oeImpossibleToReadVariableFromDevice && errorHandler)
        result = errorHandler->ObjectError(&object, code, LoadObjectErrorCode(code));
    IDataStore* store = context ? context->getDataStore(access) : nullptr;
    // The object is written back under a fresh lock whatever the handler answered; a missing store
    // or definition skips the write.
    if (store && object.getcDefinition()) {
        if (const std::unique_ptr<CObjectLock> lock = store->LockObject(*object.getcDefinition()))
            WriteObjectToStore(*store, *lock, object);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Dependency registration

void CProcessingModel::RegisterObject(i_enumDDAccessType access, CDDObject& object)
{
    const CDDDefinition* definition = object.getcDefinition();
    if (!definition)
        return;
    // When the store's registration answers true, no relation dependency is added.
    if (Store(access).RegisterDefinition(*definition))
        return;
    // A refresh makes itself dependent on each changed variable, and a unit on its unit variable;
    // other kinds add nothing.
    if (CDDRefresh* refresh = object.CastToRefresh()) {
        if (const CDDVariableDefinitionSet* changed = refresh->getChanged()) {
            for (auto variable = changed->getcBegin(); variable != changed->getcEnd(); ++variable)
                m_dependencies.AddRelationDependency(variable->second, *definition);
        }
    } else if (CDDUnit* unit = object.CastToUnit()) {
        if (const CDDDefinition* unitVariable = unit->getcUnit())
            m_dependencies.AddRelationDependency(*unitVariable, *definition);
    }
}

// ---------------------------------------------------------------------------
// Getters

template <class T, class Calculate, class AfterWrite>
std::unique_ptr<T> CProcessingModel::GetCalculated(const SGetter& getter, i_enumDDAccessType access,
                                                   const CDDDefinition& definition, Calculate calculate,
                                                   AfterWrite afterWrite)
{
    RequireContext(getter.name);
    CModelTrace trace(*this, getter.name);
    trace.In("Access", access);
    trace.In("Definition", definition);

    IDataStore& store = Store(access);
    // The object read must cast to T, or NotOfType names the getter's kind.
    std::unique_ptr<T> object = ddobject::TakeAs(ReadStoreObject(store, definition), SCast<T>::cast);
    if (!object)
        throw NotOfType(definition, getter.kindText);
    // Calculated objects are returned at once, without a lock or a GUI update.
    if (object->getAttributesAvailable()) {
        trace.Out("*pObj", object.get());
        trace.Exit(getter.exitAvailable);
        return object;
    }
    std::optional<CObjectLock> lock;
    // A refused lock hands out the stored object uncalculated; a later call tries again.
    if (!store.LockObjectInPlace(definition, lock)) {
        trace.Out("*pObj", object.get());
        trace.Exit(getter.exitLockRefused);
        return object;
    }
    // Calculation, flag, write-back and the after-write step all happen under the lock; the lock
    // is released before the GUI sees the object.
    object = calculate(std::move(object));
    object->putAttributesAvailable(true);
    WriteObjectToStore(store, *lock, *object);
    // GetRefresh and GetUnit record attribute dependencies here, only after the object is written.
    afterWrite(*object);
    lock.reset();
    if (getter.showObject)
        ShowObject(access, *object);
    trace.Out("*pObj", object.get());
    trace.Exit(getter.exitCalculated);
    return object;
}

template <class T>
std::unique_ptr<T> CProcessingModel::GetCalculated(const SGetter& getter, i_enumDDAccessType access,
                                                   const CDDDefinition& definition)
{
    // The plain form: the standard hooks and no after-write step.
    return GetCalculated<T>(
        getter, access, definition,
        [&](std::unique_ptr<T> object) { return CalculateAttributes(access, definition, std::move(object)); },
        [](T&) {});
}

std::unique_ptr<CDDArray> CProcessingModel::GetArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("GetArray");
    CModelTrace trace(*this, "GetArray");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::optional<CObjectLock> lock;
    std::unique_ptr<CDDArray> array = getArrayBody(access, definition, lock);
    // The unit text is resolved on every path, but not checked against the unit variable.
    ResolveUnitText(access, definition, *array, false);
    // Shown only when the body held a lock, which is released first.
    if (lock) {
        lock.reset();
        ShowObject(access, *array);
    }
    trace.Out("*pObj", array.get());
    trace.Exit(1);
    return array;
}

std::unique_ptr<CDDVariable> CProcessingModel::GetVariable(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // The plain form shows the variable to the GUI.
    return GetVariable(access, definition, EShow::Now);
}

std::unique_ptr<CDDVariable> CProcessingModel::GetVariable(i_enumDDAccessType access, const CDDDefinition& definition,
                                                           EShow show)
{
    RequireContext("GetVariable");
    CModelTrace trace(*this, "GetVariable");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::optional<CObjectLock> lock;
    bool granted = false;
    std::unique_ptr<CDDVariable> variable = getVariableBody(access, definition, lock, &granted);
    // Resolved and checked against the unit variable, which may mark both variables unavailable.
    ResolveUnitText(access, definition, *variable, true);
    // granted is also true on the LockToCheck path, where the lock is already empty; pending unit
    // relations for this variable are applied before it is shown.
    if (granted) {
        lock.reset();
        ApplyPendingUnits(access, definition);
        if (show == EShow::Now)
            ShowObject(access, *variable);
    }
    trace.Out("*pObj", variable.get());
    trace.Exit(1);
    return variable;
}

void CProcessingModel::ResolveUnitText(i_enumDDAccessType access, const CDDDefinition& definition,
                                       CDDObjectVariable& object, bool checkAgainstUnit)
{
    const CDDDefinition* unit = object.getcUnitVariable();
    if (!unit)
        return;
    const CDDDefinition& unitDefinition = *unit;
    // A unit variable that leads back to a variable whose unit is being
    // resolved would have the getters ask for each other without end.
    if (unitDefinition.getID() == definition.getID()
        || std::find(m_resolvingUnits.begin(), m_resolvingUnits.end(), unitDefinition.getID())
            != m_resolvingUnits.end())
        return;
    // Pushes the variable being resolved, not its unit, and pops it when this call returns.
    const CIdOnStack resolving(m_resolvingUnits, definition.getID());

    const CStrPP unitText = object.getVariableUnit();
    // With no unit text yet, the text is taken from the unit variable's display string, and an
    // unavailable unit variable makes the object unavailable too.
    if (unitText.Length() == 0) {
        const std::unique_ptr<CDDVariable> unitVariable = GetVariable(access, unitDefinition);
        if (!unitVariable->getAvailable())
            object.putAvailable(false);
        object.putVariableUnit(unitVariable->getDisplayString());
    } else if (checkAgainstUnit) {
        const std::unique_ptr<CDDVariable> unitVariable = GetVariable(access, unitDefinition);
        if (unitVariable->getAvailable() && unitVariable->getDisplayString() != unitText) {
            IDataStore& store = Store(access);
            store.SetVariableAvailable(false, &unitDefinition);
            store.SetVariableAvailable(false, &definition);
            object.putAvailable(false);
        }
    }
}

std::unique_ptr<CDDBlock> CProcessingModel::GetBlock(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // Default exit numbers; the block is shown to the GUI when calculated.
    return GetCalculated<CDDBlock>({"GetBlock", "BLOCK"}, access, definition);
}

std::unique_ptr<CDDCollection> CProcessingModel::GetCollection(i_enumDDAccessType access,
                                                               const CDDDefinition& definition)
{
    return GetCalculated<CDDCollection>({"GetCollection", "COLLECTION"}, access, definition);
}

std::unique_ptr<CDDConnection> CProcessingModel::GetConnection(i_enumDDAccessType access,
                                                               const CDDDefinition& definition)
{
    return GetCalculated<CDDConnection>({"GetConnection", "CONNECTION"}, access, definition);
}

std::unique_ptr<CDDCommand> CProcessingModel::GetCommand(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDCommand>({"GetCommand", "COMMAND"}, access, definition);
}

std::unique_ptr<CDDCommand> CProcessingModel::GetSafeCommand(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDCommand>(
        {"GetSafeCommand", "COMMAND"}, access, definition,
        [&](std::unique_ptr<CDDCommand> command) {
            // The error handler stays silent only while the command's attributes are calculated,
            // and its previous mode comes back even when the calculation throws.
            const CSilentErrors silent(m_context->getErrorHandler());
            return CalculateAttributes(access, definition, std::move(command));
        },
        [](CDDCommand&) {});
}

std::unique_ptr<CDDDomain> CProcessingModel::GetDomain(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDDomain>({"GetDomain", "DOMAIN"}, access, definition);
}

std::unique_ptr<CDDEditDisplay> CProcessingModel::GetEditDispaly(i_enumDDAccessType access,
                                                                 const CDDDefinition& definition)
{
    return GetCalculated<CDDEditDisplay>({"GetEditDispaly", "EDIT_DISPLAY"}, access, definition);
}

std::unique_ptr<CDDItemArray> CProcessingModel::GetItemArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // This getter traces the refused-lock path with the same exit number as the available path.
    return GetCalculated<CDDItemArray>({"GetItemArray", "ITEM_ARRAY", 1, 1, 2}, access, definition);
}

std::unique_ptr<CDDMenu> CProcessingModel::GetMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDMenu>(
        {"GetMenu", "MENU"}, access, definition,
        [&](std::unique_ptr<CDDMenu> menu) {
            // Validity comes first: an invalid menu gets no hook calculation, but GetCalculated
            // still marks it calculated and writes it back.
            const bool valid = GetMenuValidity(access, definition);
            if (valid)
                menu = CalculateAttributes(access, definition, std::move(menu));
            menu->putValidity(valid);
            // The access is stored in the menu, converted to the model's enum.
            menu->putAccess(static_cast<enumDDAccessType>(access));
            return menu;
        },
        [](CDDMenu&) {});
}

std::unique_ptr<CDDMethod> CProcessingModel::GetMethod(i_enumDDAccessType access, const CDDDefinition& definition)
{
    std::unique_ptr<CDDMethod> method = GetCalculated<CDDMethod>(
        {"GetMethod", "METHOD"}, access, definition,
        [&](std::unique_ptr<CDDMethod> calculated) {
            // Unlike a menu, a method is calculated before its validity is known, so an invalid
            // method keeps its calculated attributes.
            calculated = CalculateAttributes(access, definition, std::move(calculated));
            // This snapshot spans only the validity evaluation, so the method is registered here
            // when that evaluation did not call CountVariableRead; CalculateAttributes already
            // made its own check for the hooks.
            const std::int32_t readCounter = m_readCounter;
            bool valid = false;
            {
                CCalculationScope scope(*this, definition);
                valid = GetMethodValidity(access, definition);
            }
            calculated->putValidity(valid);
            if (readCounter == m_readCounter)
                RegisterObject(access, *calculated);
            return calculated;
        },
        [](CDDMethod&) {});
    // The caller's named parameters go with the method handed out, never
    // into the store.
    if (const CDDNamedVariantList* parameters = definition.getcNamedParameters(); parameters && method->getDefinition())
        method->getDefinition()->putNamedParameters(*parameters);
    return method;
}

std::unique_ptr<CDDProgram> CProcessingModel::GetProgram(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDProgram>({"GetProgram", "PROGRAM"}, access, definition);
}

std::unique_ptr<CDDRecord> CProcessingModel::GetRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    SGetter getter {"GetRecord", "RECORD"};
    // Records are calculated and stored but not shown by this getter.
    getter.showObject = false;
    return GetCalculated<CDDRecord>(getter, access, definition);
}

std::unique_ptr<CDDRefresh> CProcessingModel::GetRefresh(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDRefresh>(
        {"GetRefresh", "REFRESH"}, access, definition,
        [&](std::unique_ptr<CDDRefresh> refresh) {
            // The same hooks as the plain form; only the after-write step differs.
            return CalculateAttributes(access, definition, std::move(refresh));
        },
        [&](CDDRefresh& refresh) {
            // Each changed variable gets the refresh as an attribute dependent once the refresh is
            // stored.
            if (const CDDVariableDefinitionSet* changed = refresh.getChanged()) {
                for (auto variable = changed->getcBegin(); variable != changed->getcEnd(); ++variable)
                    m_dependencies.AddAttributeDependency(variable->second, definition);
            }
        });
}

std::unique_ptr<CDDUnit> CProcessingModel::GetUnit(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return GetCalculated<CDDUnit>(
        {"GetUnit", "UNIT"}, access, definition,
        [&](std::unique_ptr<CDDUnit> unit) { return CalculateAttributes(access, definition, std::move(unit)); },
        [&](CDDUnit& unit) {
            // The unit variable gets the unit as an attribute dependent, which
            // ExecuteAttributeDependecies later looks up.
            if (const CDDDefinition* unitVariable = unit.getcUnit())
                m_dependencies.AddAttributeDependency(*unitVariable, definition);
        });
}

std::unique_ptr<CDDVariableList> CProcessingModel::GetVariableList(i_enumDDAccessType access,
                                                                   const CDDDefinition& definition)
{
    return GetCalculated<CDDVariableList>({"GetVariableList", "VARIABLE_LIST"}, access, definition);
}

std::unique_ptr<CDDWriteAsOne> CProcessingModel::GetWriteAsOne(i_enumDDAccessType access,
                                                               const CDDDefinition& definition)
{
    return GetCalculated<CDDWriteAsOne>({"GetWriteAsOne", "WRITE_AS_ONE"}, access, definition);
}

std::unique_ptr<CDDResponseCodes> CProcessingModel::GetResponseCodes(i_enumDDAccessType access,
                                                                     const CDDDefinition& definition)
{
    return GetCalculated<CDDResponseCodes>({"GetResponseCodes", "RESPONSE_CODES"}, access, definition);
}

std::unique_ptr<CDDObject> CProcessingModel::GetMember(const char* operation, const char* containerLabel,
                                                       i_enumDDAccessType access, const CDDObject& container,
                                                       const char* selectorLabel, const CStrPP& selector,
                                                       const CStrPP& memberName, const CDDDefinition* member)
{
    RequireContext(operation);
    CModelTrace trace(*this, operation);
    trace.In("Access", access);
    trace.In(containerLabel, container);
    trace.In(selectorLabel, selector);
    // The caller looks the member up; a missing one throws kNoSuchMember naming the container and
    // selector. For example, a container named C and index 3 give "C[3]".
    if (!member)
        throw ECommonException(kNoSuchMember, kErrorSource, "\"" + memberName + "\" is not existent!");
    // The member is fetched through the kind dispatch, so its attributes are calculated like any
    // other object's.
    std::unique_ptr<CDDObject> object = getObject(access, *member);
    trace.Out("*pObj", object.get());
    trace.Exit(1);
    return object;
}

namespace {

CStrPP ContainerName(const CDDObject& container)
{
    // A container without a definition contributes an empty name to the error text.
    return container.getcDefinition() ? container.getcDefinition()->getName() : CStrPP();
}

} // namespace

std::unique_ptr<CDDObject> CProcessingModel::GetCollectionMember(i_enumDDAccessType access, CDDCollection& collection,
                                                                 const CStrPP& ident)
{
    CDDMemberSet* members = collection.getMemberSet();
    // Collections and variable lists find members by ident in a member set; records search their
    // list in order instead.
    CDDMember* member = members ? members->getItem(ident) : nullptr;
    return GetMember("GetCollectionMember", "CollectionObject", access, collection, "Ident", ident,
                     ContainerName(collection) + "." + ident, member ? member->getDefinition() : nullptr);
}

std::unique_ptr<CDDObject> CProcessingModel::GetVariableListMember(i_enumDDAccessType access, CDDVariableList& list,
                                                                   const CStrPP& ident)
{
    CDDMemberSet* members = list.getMembers();
    CDDMember* member = members ? members->getItem(ident) : nullptr;
    return GetMember("GetVariableListMember", "VariableListObject", access, list, "Ident", ident,
                     ContainerName(list) + "." + ident, member ? member->getDefinition() : nullptr);
}

std::unique_ptr<CDDObject> CProcessingModel::GetRecordMember(i_enumDDAccessType access, CDDRecord& record,
                                                             const CStrPP& ident)
{
    CDDMember* found = nullptr;
    if (CDDMemberList* members = record.getMembers()) {
        // The first member with a matching ident wins; a record with no member list finds nothing.
        for (std::int32_t i = 0; i < members->getCount() && !found; ++i) {
            if (members->getItem(i)->getIdent() == ident)
                found = members->getItem(i);
        }
    }
    return GetMember("GetRecordMember", "RecordObject", access, record, "Ident", ident,
                     ContainerName(record) + "." + ident, found ? found->getDefinition() : nullptr);
}

std::unique_ptr<CDDObject> CProcessingModel::GetItemArrayElement(i_enumDDAccessType access, CDDItemArray& itemArray,
                                                                 std::int32_t index)
{
    // The index is formatted once for both the trace and the error name.
    const CStrPP indexText(static_cast<int>(index));
    CDDElement* element = itemArray.getItem(index);
    return GetMember("GetItemArrayElement", "ArrayObject", access, itemArray, "Index", indexText,
                     ContainerName(itemArray) + "[" + indexText + "]", element ? element->getDefinition() : nullptr);
}

// ---------------------------------------------------------------------------
// Validity

template <class T>
bool CProcessingModel::EvaluateValidity(const SGetter& getter, i_enumDDAccessType access,
                                        const CDDDefinition& definition,
                                        bool (IKVXAttributeCalculation::*hook)(i_enumDDAccessType, T*),
                                        const T* stored)
{
    RequireContext(getter.name);
    CModelTrace trace(*this, getter.name);
    trace.In("Access", access);
    trace.In("Definition", definition);

    // A given stored object is copied, so the hooks never change it; otherwise the object is read
    // from the store.
    const std::unique_ptr<T> object = ddobject::TakeAs(
        stored ? stored->GetObjectCopy() : ReadStoreObject(Store(access), definition), SCast<T>::cast);
    if (!object)
        throw NotOfType(definition, getter.kindText);
    // A calculated object answers its stored validity without any hook.
    bool answer = object->getValidity();
    if (!object->getAttributesAvailable()) {
        const std::int32_t readCounter = m_readCounter;
        if (m_deviceCalculation) {
            CCalculationScope scope(*this, definition);
            // The device's answer is stored in the copy's validity, where the core hook can read
            // it.
            object->putValidity(((*m_deviceCalculation).*hook)(access, object.get()));
        }
        // Registered when the device hook left the read counter unchanged, which includes the case
        // with no device calculation.
        if (readCounter == m_readCounter)
            RegisterObject(access, *object);
        // The core's answer is final; the copy is dropped and not written to a store.
        answer = ((*m_coreCalculation).*hook)(access, object.get());
    }
    trace.Out("result", answer ? 1 : 0);
    trace.Exit(1);
    return answer;
}

bool CProcessingModel::GetMenuValidity(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return EvaluateValidity<CDDMenu>({"GetMenuValidity", "MENU"}, access, definition,
                                     &IKVXAttributeCalculation::CalculateMenuValidity);
}

bool CProcessingModel::GetMethodValidity(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return EvaluateValidity<CDDMethod>({"GetMethodValidity", "METHOD"}, access, definition,
                                       &IKVXAttributeCalculation::CalculateMethodValidity);
}

bool CProcessingModel::GetVariableValidity(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return EvaluateValidity<CDDVariable>({"GetVariableValidity", "VARIABLE"}, access, definition,
                                         &IKVXAttributeCalculation::CalculateVariableValidity);
}

// The getter has just read the variable out of the store under its lock: the
// calculation takes that one, the store is not read again. Hooks that may
// change the variable get a copy of it.
bool CProcessingModel::VariableValidityOf(i_enumDDAccessType access, const CDDDefinition& definition,
                                          const CDDVariable& stored)
{
    // The in-place path needs both flags: a CStaticAttributeCalculation for the device and a
    // CAttributeCalculation for the core. After Disconnect the general path is taken.
    if (m_deviceValidityIsOwn && m_coreValidityReadsOnly)
        return VariableValidityInPlace(access, definition, stored);
    return EvaluateValidity<CDDVariable>({"GetVariableValidity", "VARIABLE"}, access, definition,
                                         &IKVXAttributeCalculation::CalculateVariableValidity, &stored);
}

// EvaluateValidity where the device's hook would answer the variable's own
// validity, reading nothing (so the definition registers), and the core's
// hook only reads the variable.
bool CProcessingModel::VariableValidityInPlace(i_enumDDAccessType access, const CDDDefinition& definition,
                                               const CDDVariable& stored)
{
    RequireContext("GetVariableValidity");
    CModelTrace trace(*this, "GetVariableValidity");
    trace.In("Access", access);
    trace.In("Definition", definition);

    bool answer = stored.getValidity();
    if (!stored.getAttributesAvailable()) {
        // The definition is registered directly, as the general path would when the device hook
        // reads nothing.
        if (const CDDDefinition* own = stored.getcDefinition())
            Store(access).RegisterDefinition(*own);
        // The static_cast relies on m_coreValidityReadsOnly, which is true only when the
        // constructor's dynamic_cast found a CAttributeCalculation; the variable is passed const,
        // without a copy.
        answer = static_cast<const CAttributeCalculation&>(*m_coreCalculation).VariableValidity(access, stored);
    }
    trace.Out("result", answer ? 1 : 0);
    trace.Exit(1);
    return answer;
}

// ---------------------------------------------------------------------------
// Attribute dependencies and data categories

bool CProcessingModel::ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("ExecuteAttributeDependecies");
    CModelTrace trace(*this, "ExecuteAttributeDependecies");
    trace.In("Access", access);
    trace.In("Definition", definition);

    // Only definitions with recorded attribute dependents do anything.
    if (const CDDDefinitionSet* entry = m_dependencies.AttributeDependents(definition.getID())) {
        // A copy: recalculating a relation registers its dependencies anew.
        const CDDDefinitionSet dependents(*entry);
        for (auto dependent = dependents.getcBegin(); dependent != dependents.getcEnd(); ++dependent) {
            // Only unit dependents are recalculated; other dependents are skipped.
            if (dependent->second.getKind() != ddoKUnitDef)
                continue;
            // The unit's attributes are marked unavailable first, so GetUnit recalculates it
            // instead of returning the stored one, and the new unit is then applied to its reread
            // set.
            Store(access).SetAttributesAvailable(false, &dependent->second);
            const std::unique_ptr<CDDUnit> unit = GetUnit(access, dependent->second);
            ApplyUnitToRereadSet(access, *unit);
        }
    }
    // Answers true whether or not anything was recalculated.
    trace.Out("TRUE", 1);
    trace.Exit(1);
    return true;
}

bool CProcessingModel::CheckDataCategory(const CDDDefinition& definition, std::int16_t category)
{
    // Reads the description's category table, which holds either the library's own masks or the
    // table the model built.
    return m_description->getCategories().Check(definition, category);
}

// ---------------------------------------------------------------------------
// Unit conversion

std::optional<CDDCommonVariant> CProcessingModel::RecalcToUnit(const CStrPP& newUnit, CDDObjectVariable* object,
                                                               const SConvertedDefault* known)
{
    RequireContext("RecalcToUnit");
    CModelTrace trace(*this, "RecalcToUnit");
    trace.In("NewUnit", newUnit);
    if (object)
        trace.In("*pObjVariable", *object);
    std::optional<CDDCommonVariant> defaultTaken = m_unitConversion.RecalcToUnit(newUnit, object, known);
    trace.Out("NewUnit", newUnit);
    trace.Exit(3);
    return defaultTaken;
}

bool CProcessingModel::AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                                         const CStrPP& alternativeName)
{
    // Answers true after the entry goes to this instance's unit conversion.
    m_unitConversion.AddUnitTableEntry(code, factor, offset, name, alternativeName);
    return true;
}

double CProcessingModel::ConvertByUnitMap(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const
{
    return m_unitConversion.ConvertByUnitMap(value, fromUnit, toUnit);
}

double CProcessingModel::ConvertByUnitTable(double value, const CStrPP& fromUnit, const CStrPP& toUnit) const
{
    // A static table conversion, not this instance's map, so the instance's recalculation flag
    // plays no part.
    return CUnitConversion::ConvertByUnitTable(value, fromUnit, toUnit);
}

// ---------------------------------------------------------------------------
// Refresh and unit relations

bool CProcessingModel::ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation,
                                      const CDDDefinition& object)
{
    // Each relation call builds a CRelationExecution on the model for that call only, so it keeps
    // nothing between calls; state that lasts, such as the pending relations, lives in the model.
    return CRelationExecution(*this).ExecuteRefresh(access, relation, object);
}

bool CProcessingModel::ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation,
                                   const CDDDefinition& object)
{
    return CRelationExecution(*this).ExecuteUnit(access, relation, object);
}

// Most variables trigger no relation: untraced, there is nothing to run.
bool CProcessingModel::ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable)
{
    // Traced calls always take the full path, so they show in the trace; untraced ones take it
    // only when the variable triggers a relation.
    if (getTraceFlag() || CRelationExecution::Triggers(m_dependencies, variable.getID()))
        return CRelationExecution(*this).ExecuteRelations(access, variable);
    // The shortcut still calls RequireInitialized before answering true.
    RequireInitialized("ExecuteRelations");
    return true;
}

bool CProcessingModel::ExecuteUnitRelation(i_enumDDAccessType access, const CDDDefinition& unitVariable)
{
    if (getTraceFlag() || CRelationExecution::Triggers(m_dependencies, unitVariable.getID()))
        return CRelationExecution(*this).ExecuteUnitRelation(access, unitVariable);
    RequireInitialized("ExecuteUnitRelation");
    return true;
}

void CProcessingModel::ExecuteRelation(i_enumDDAccessType access, const CDDDefinition& relation,
                                       const CDDDefinition& object)
{
    CRelationExecution(*this).ExecuteRelation(access, relation, object);
}

void CProcessingModel::MarkForReread(i_enumDDAccessType access, const CDDDefinition& reread,
                                     const CDDDefinition& object)
{
    CRelationExecution(*this).MarkForReread(access, reread, object);
}

void CProcessingModel::SetUnit(i_enumDDAccessType access, const CDDDefinition& target,
                               const CDDDefinition& unitVariable)
{
    CRelationExecution(*this).SetUnit(access, target, unitVariable);
}

void CProcessingModel::ApplyUnitToRereadSet(i_enumDDAccessType access, CDDUnit& unit)
{
    CRelationExecution(*this).ApplyUnitToRereadSet(access, unit);
}

void CProcessingModel::ApplyPendingUnits(i_enumDDAccessType access, const CDDDefinition& variable)
{
    // With no pending relation at all, no relation executor is built.
    if (m_pendingRelations.getCount() == 0)
        return;
    CRelationExecution(*this).ApplyPendingUnits(access, variable);
}

void CProcessingModel::AddPending(const CDDDefinition& key, const CDDDefinition& definition)
{
    // The key's set is created on first use, and adding the same definition twice keeps one entry.
    // For example, AddPending(U, A) called twice leaves U's set holding A once.
    if (!m_pendingRelations.IsInSet(key.getID()))
        m_pendingRelations.Add(key.getID(), CDDDefinitionSet());
    CDDDefinitionSet& pending = *m_pendingRelations.getItem(key.getID());
    if (!pending.IsInSet(definition.getID()))
        pending.Add(definition);
}

CDDDefinitionSet* CProcessingModel::GetPending(const CDDDefinition& key)
{
    return m_pendingRelations.getItem(key.getID());
}

void CProcessingModel::RemovePending(const CDDDefinition& key)
{
    m_pendingRelations.Remove(key.getID());
}

std::unique_ptr<CDDRefresh> CProcessingModel::CalculateRelationAttributes(i_enumDDAccessType access,
                                                                          const CDDDefinition& definition,
                                                                          std::unique_ptr<CDDRefresh> refresh)
{
    // Relations are calculated with the same device and core hooks, counter check and registration
    // as the getters.
    return CalculateAttributes(access, definition, std::move(refresh));
}

std::unique_ptr<CDDUnit> CProcessingModel::CalculateRelationAttributes(i_enumDDAccessType access,
                                                                       const CDDDefinition& definition,
                                                                       std::unique_ptr<CDDUnit> unit)
{
    return CalculateAttributes(access, definition, std::move(unit));
}

// ---------------------------------------------------------------------------
// Operations carried out by collaborators

std::unique_ptr<CDDArray> CProcessingModel::ReadArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // The collaborator is a temporary that lives for this call only.
    return CVariableAccess(*this).ReadArray(access, definition);
}

i_enumDDBuiltinResponses CProcessingModel::AsyncReadARRAY(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return CVariableAccess(*this).AsyncReadARRAY(access, definition);
}

std::unique_ptr<CDDCommonVariant> CProcessingModel::GetArrayElement(i_enumDDAccessType access, const CDDArray& array,
                                                                    std::int32_t index)
{
    return CVariableAccess(*this).GetArrayElement(access, array, index);
}

void CProcessingModel::SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition, std::int32_t index,
                                       const CDDCommonVariant& value)
{
    CVariableAccess(*this).SetArrayElement(access, definition, index, value);
}

std::int32_t CProcessingModel::WriteArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return CVariableAccess(*this).WriteArray(access, definition);
}

std::unique_ptr<CDDTransactionDef> CProcessingModel::FindReadCommand(i_enumDDAccessType access,
                                                                     const CDDDefinition& definition,
                                                                     const CDDTransactionDef* previous)
{
    return CCommandSelection(*this).FindReadCommand(access, definition, previous);
}

std::unique_ptr<CDDTransactionDef> CProcessingModel::FindWriteCommand(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition,
                                                                      const CDDTransactionDef* previous)
{
    return CCommandSelection(*this).FindWriteCommand(access, definition, previous);
}

const CDDDefinition* CProcessingModel::FindCommand(i_enumDDAccessType access, std::int32_t number)
{
    return CCommandSelection(*this).FindCommand(access, number);
}

i_enumDDBuiltinResponses CProcessingModel::ExecuteTransaction(i_enumDDAccessType access,
                                                              CDDTransactionDef& transaction)
{
    return CTransactionExecution(*this).ExecuteTransaction(access, transaction);
}

i_enumDDBuiltinResponses CProcessingModel::AsyncExecuteTransactionStart(i_enumDDAccessType access,
                                                                        std::unique_ptr<CDDTransactionDef> transaction)
{
    return CTransactionExecution(*this).AsyncExecuteTransactionStart(access, std::move(transaction));
}

i_enumDDBuiltinResponses CProcessingModel::AsyncExecuteTransactionEnd(i_enumDDAccessType access,
                                                                      std::unique_ptr<CDDTransactionDef> transaction)
{
    return CTransactionExecution(*this).AsyncExecuteTransactionEnd(access, std::move(transaction));
}

std::unique_ptr<CDDEditDisplay> CProcessingModel::StartEditDisplay(i_enumDDAccessType access,
                                                                 const CDDDefinition& definition)
{
    // The session calls check the context before the session is built; the variable and array
    // calls do not check it here.
    RequireContext("StartEditDisplay");
    return CEditDisplaySession(*this).StartEditDisplay(access, definition);
}

bool CProcessingModel::EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                              std::int32_t index)
{
    RequireContext("EnterEditDisplayObject");
    return CEditDisplaySession(*this).EnterEditDisplayObject(access, editDisplay, index);
}

bool CProcessingModel::ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                                const CDDObject& item, std::int32_t index)
{
    RequireContext("ExecuteEditDisplayObject");
    return CEditDisplaySession(*this).ExecuteEditDisplayObject(access, editDisplay, item, index);
}

bool CProcessingModel::ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay,
                                             std::int32_t index)
{
    RequireContext("ExitEditDisplayObject");
    return CEditDisplaySession(*this).ExitEditDisplayObject(access, editDisplay, index);
}

bool CProcessingModel::ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition, bool keepChanges)
{
    RequireContext("ExitEditDisplay");
    return CEditDisplaySession(*this).ExitEditDisplay(access, definition, keepChanges);
}

std::unique_ptr<CDDMenu> CProcessingModel::RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu)
{
    RequireContext("RecalcMenuObjects");
    return CMenuSession(*this).RecalcMenuObjects(access, menu);
}

std::unique_ptr<CDDMenu> CProcessingModel::StartMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("StartMenu");
    return CMenuSession(*this).StartMenu(access, definition);
}

bool CProcessingModel::EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    RequireContext("EnterMenuObject");
    return CMenuSession(*this).EnterMenuObject(access, menu, index);
}

bool CProcessingModel::ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item,
                                         std::int32_t index)
{
    RequireContext("ExecuteMenuObject");
    return CMenuSession(*this).ExecuteMenuObject(access, menu, item, index);
}

bool CProcessingModel::ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index)
{
    RequireContext("ExitMenuObject");
    return CMenuSession(*this).ExitMenuObject(access, menu, index);
}

bool CProcessingModel::ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("ExitMenu");
    return CMenuSession(*this).ExitMenu(access, definition);
}

i_enumDDBuiltinResponses CProcessingModel::ExecuteMethod(i_enumDDAccessType access, const CDDDefinition& method,
                                                         CDDObject* object, bool isAbort)
{
    return CMethodExecution(*this).ExecuteMethod(access, method, object, isAbort);
}

i_enumDDBuiltinResponses CProcessingModel::ExecuteActions(i_enumDDAccessType access, const CDDDefinitionList& methods,
                                                          CDDObject* object)
{
    return CMethodExecution(*this).ExecuteActions(access, methods, object);
}

i_enumDDBuiltinResponses CProcessingModel::ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items)
{
    return CMethodExecution(*this).ExecutePreWrites(access, items);
}

i_enumDDBuiltinResponses CProcessingModel::ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items)
{
    return CMethodExecution(*this).ExecutePostWrites(access, items);
}

// Most items of a read have no read actions: an untraced pass that finds
// none to run has nothing to do and succeeds.
i_enumDDBuiltinResponses CProcessingModel::ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items)
{
    // RequireInitialized runs even when the shortcut is taken.
    RequireInitialized("ExecutePreReads");
    // Traced passes always go through, so each item shows in the trace.
    if (!getTraceFlag() && !PassRunsActions(items, &CDDObjectVariable::getcPreReadActions))
        return i_BI_SUCCESS;
    return CMethodExecution(*this).ExecutePreReads(access, items);
}

i_enumDDBuiltinResponses CProcessingModel::ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items)
{
    RequireInitialized("ExecutePostReads");
    if (!getTraceFlag() && !PassRunsActions(items, &CDDObjectVariable::getcPostReadActions))
        return i_BI_SUCCESS;
    return CMethodExecution(*this).ExecutePostReads(access, items);
}

std::unique_ptr<CDDRecord> CProcessingModel::StartRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("StartRecord");
    return CRecordSession(*this).StartRecord(access, definition);
}

bool CProcessingModel::EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index)
{
    RequireContext("EnterRecordObject");
    return CRecordSession(*this).EnterRecordObject(access, record, index);
}

bool CProcessingModel::ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record, const CDDVariable& member,
                                           std::int32_t index)
{
    RequireContext("ExecuteRecordObject");
    return CRecordSession(*this).ExecuteRecordObject(access, record, member, index);
}

bool CProcessingModel::ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index)
{
    RequireContext("ExitRecordObject");
    return CRecordSession(*this).ExitRecordObject(access, record, index);
}

bool CProcessingModel::ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("ExitRecord");
    return CRecordSession(*this).ExitRecord(access, definition);
}

std::unique_ptr<CDDVariable> CProcessingModel::ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return CVariableAccess(*this).ReadVariable(access, definition);
}

std::unique_ptr<CDDCommonVariant> CProcessingModel::ReadVariableValue(i_enumDDAccessType access,
                                                                      const CDDDefinition& definition)
{
    return CVariableAccess(*this).ReadVariableValue(access, definition);
}

i_enumDDBuiltinResponses CProcessingModel::AsyncReadVariable(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return CVariableAccess(*this).AsyncReadVariable(access, definition);
}

i_enumDDBuiltinResponses CProcessingModel::WriteVariableValue(i_enumDDAccessType access,
                                                              const CDDDefinition& definition,
                                                              const CDDCommonVariant& value)
{
    return CVariableAccess(*this).WriteVariableValue(access, definition, value);
}

std::unique_ptr<CDDWriteAsOne> CProcessingModel::StartWriteAsOne(i_enumDDAccessType access,
                                                                 const CDDDefinition& definition)
{
    RequireContext("StartWriteAsOne");
    return CWriteAsOneSession(*this).StartWriteAsOne(access, definition);
}

bool CProcessingModel::EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index)
{
    RequireContext("EnterWriteAsOneObject");
    return CWriteAsOneSession(*this).EnterWriteAsOneObject(access, group, index);
}

bool CProcessingModel::ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group,
                                               const CDDObject& item, std::int32_t index)
{
    RequireContext("ExecuteWriteAsOneObject");
    return CWriteAsOneSession(*this).ExecuteWriteAsOneObject(access, group, item, index);
}

bool CProcessingModel::ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index)
{
    RequireContext("ExitWriteAsOneObject");
    return CWriteAsOneSession(*this).ExitWriteAsOneObject(access, group, index);
}

bool CProcessingModel::ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("ExitWriteAsOne");
    return CWriteAsOneSession(*this).ExitWriteAsOne(access, definition);
}

std::int32_t CProcessingModel::PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable)
{
    return CVariableAccess(*this).PutVariableToStore(access, variable);
}

std::unique_ptr<CDDRecord> CProcessingModel::ReadRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("ReadRecord");
    return CRecordSession(*this).ReadRecord(access, definition);
}

i_enumDDBuiltinResponses CProcessingModel::WriteRecord(i_enumDDAccessType access, const CDDDefinition& definition)
{
    RequireContext("WriteRecord");
    return CRecordSession(*this).WriteRecord(access, definition);
}

std::unique_ptr<IProcessingModel> NewProcessingModel()
{
    // The core calculation is a CAttributeCalculation, so a model from this factory meets the core
    // half of the in-place validity condition.
    return std::make_unique<CProcessingModel>(std::make_unique<CAttributeCalculation>());
}
