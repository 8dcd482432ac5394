/*
 * Implements the core attribute calculation on process-wide tables indexed by the negated reserved
 * ID. These hold the reserved objects built once from the host variable list, the hashes of their
 * names, and a result of the host variable routine for each variable, kept twice, once for each
 * setting of the availability read-only flag. Initialize records the context, binds each reserved
 * ID to one of three member routines and reads that flag from the machine registry.
 * AddInternalObjects then splits the reserved objects into those the offline store already names,
 * which are recorded as description-supplied, and the rest, which go to the processing model as
 * shared objects. Every CalculateAttribute overload funnels into CalculateReserved, which
 * dispatches on the object's ID.
 */
#include "core/processing/AttributeCalculation.h"

#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDProgram.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/HostVariables.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/NameIndex.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "core/values/VariantException.h"
#include "platform/registry/Registry.h"

#include <array>
#include <cstring>

namespace {

constexpr const char16_t* kDtmKey = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
constexpr const char16_t* kAvailabilityReadOnlyValue = u"AvailabilityReadOnly";
// Error code carried by the exception that ThrowNotInitialized raises.
constexpr std::uint32_t kNotInitialized = 1001;

// Like a query into a zeroed 4-byte buffer: a shorter value fills its first
// bytes, a longer one does not fit and leaves it 0.
bool ReadAvailabilityReadOnly()
{
    // Any result other than Ok leaves the availability variables writable, so the function answers
    // false.
    plat::CRegistryValue value;
    if (plat::CRegistry::Machine().GetValue(kDtmKey, kAvailabilityReadOnlyValue, value) != plat::ERegistryResult::Ok)
        return false;
    const auto& bytes = value.Bytes();
    // An empty value leaves the buffer 0 and so also answers false.
    if (bytes.size() > sizeof(std::uint32_t))
        return false;
    std::uint32_t buffer = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        buffer |= std::uint32_t{bytes[i]} << (8 * i);
    return buffer != 0;
}

[[noreturn]] void ThrowNotInitialized(const char* operation)
{
    // The failing operation is named in the message, e.g. "AddInternalObjects" ends it with:
    // processing call of "AddInternalObjects"!
    const CStrPP description =
        CStrPP("Object of type \"CAttributeCalculation\" is not yet initialized for processing call of \"")
        + operation + "\"!";
    // The exception is attributed to the core library by its loader name.
    throw ECommonException(kNotInitialized, CDeviceLibraryLoader::kCoreLibraryName, description);
}

// A component the operation cannot do without.
template <class T>
T& Required(T* component, const char* operation)
{
    // A null component, such as the context before Initialize or after Disconnect, ends the
    // operation with the not-initialized exception instead of returning.
    if (!component)
        ThrowNotInitialized(operation);
    return *component;
}


bool IsReservedId(std::int32_t id)
{
    // True only for -1 through -40: 0, positive IDs and -41 are not reserved.
    return id < 0 && id >= -CAttributeCalculation::kLastReservedId;
}

bool HasValueOne(CDDVariable& variable)
{
    // A variable without a value, or one whose getInt throws EVariantException, does not count as
    // one.
    try {
        const CDDCommonVariant* value = variable.getValue();
        return value && value->getInt() == 1;
    } catch (const EVariantException&) {
        return false;
    }
}

bool IsLocal(const CDDVariable& variable)
{
    // A variable with no class information is not local.
    const CDDVariableClass* classes = variable.getcClass();
    return classes && classes->getClassInfo(ddvCLocal);
}

std::unique_ptr<CDDObject> NewReservedObject(std::int32_t id)
{
    // Find's result is dereferenced directly, so the ID must come from the host variable list.
    const SHostObject& host = *CHostVariables::Find(id);
    const CDDDefinition definition(id, host.name, host.kind);
    // Variables are made local before they are shared. Menu definitions become CDDMenu, and every
    // other kind, the refresh method included, becomes CDDMethod.
    if (host.kind == ddoKVariableDef) {
        auto variable = std::make_unique<CDDVariable>(definition);
        CHostVariables::MakeLocal(*variable);
        return variable;
    }
    if (host.kind == ddoKMenuDef)
        return std::make_unique<CDDMenu>(definition);
    return std::make_unique<CDDMethod>(definition);
}

// The reserved objects are the same for every instance: built once for the
// process, read by every store that holds them and copied by a store at its
// first change. Indexed by the negated ID.
using ReservedObjectTable = std::array<std::shared_ptr<const CDDObject>, CAttributeCalculation::kLastReservedId + 1>;

const ReservedObjectTable& ReservedObjects()
{
    // Built on the first call only. Slots for IDs missing from CreationOrder stay null.
    static const ReservedObjectTable objects = [] {
        ReservedObjectTable table;
        for (const std::int32_t id : CHostVariables::CreationOrder())
            table[-id] = NewReservedObject(id);
        return table;
    }();
    return objects;
}

// Each reserved object with its name's hash, in the order of creation.
using HashedReservedObjects = std::array<IProcessingModel::SHashedObject, CAttributeCalculation::kLastReservedId + 1>;

std::span<const IProcessingModel::SHashedObject> HashedReserved()
{
    static const HashedReservedObjects hashed = [] {
        HashedReservedObjects list;
        std::size_t place = 0;
        for (const std::int32_t id : CHostVariables::CreationOrder()) {
            // The entry points at the shared_ptr inside the static object table, not at a copy, so
            // the pointer stays valid for the whole process.
            const std::shared_ptr<const CDDObject>& object = ReservedObjects()[-id];
            list[place++] = {&object, CNameIndex::Hash(object->getcDefinition()->getcName().ptr())};
        }
        return list;
    }();
    // The span covers only the entries that were filled, one per ID in CreationOrder, not all 41
    // slots.
    return {hashed.data(), CHostVariables::CreationOrder().size()};
}

// What the host variable routine makes of a reserved variable is the same
// for every instance while the stored variable still shares its description
// parts with the reserved object: worked out once for the process, with the
// availability variables writable and read-only, and shared from then on.
struct SCalculatedVariable {
    // Null for reserved IDs that are not variables, which CalculatedVariable reads as having no
    // entry.
    const CDDVariable* reserved = nullptr;
    // The reserved variable copied and run once through ApplyVariable.
    std::unique_ptr<const CDDVariable> calculated;
};
using CalculatedVariableTable = std::array<SCalculatedVariable, CAttributeCalculation::kLastReservedId + 1>;

CalculatedVariableTable CalculateAllVariables(bool availabilityReadOnly)
{
    CalculatedVariableTable table;
    for (const std::int32_t id : CHostVariables::CreationOrder()) {
        // Menus and methods fail the cast and keep an empty entry.
        const auto* reserved = dynamic_cast<const CDDVariable*>(ReservedObjects()[-id].get());
        if (!reserved)
            continue;
        // The routine works on a copy, so the reserved object every store reads stays unchanged.
        auto calculated = std::make_unique<CDDVariable>(*reserved);
        CHostVariables::ApplyVariable(*CHostVariables::Find(id), *calculated, availabilityReadOnly);
        table[-id] = {reserved, std::move(calculated)};
    }
    return table;
}

// The reserved variable of the ID as calculated, when the variable still
// shares its parts with the reserved one or shares them with the calculated
// one already (a variable the other store mirrored after its calculation
// there: the routine makes nothing new of what it made); otherwise null.
const CDDVariable* CalculatedVariable(std::int32_t id, const CDDVariable& variable, bool availabilityReadOnly)
{
    // Both tables are built together on the first call; index 1 holds the results with the
    // availability variables read-only.
    static const std::array<CalculatedVariableTable, 2> tables
        = {CalculateAllVariables(false), CalculateAllVariables(true)};
    const SCalculatedVariable& entry = tables[availabilityReadOnly ? 1 : 0][-id];
    if (!entry.reserved)
        return nullptr;
    // Sharing with either the reserved or the calculated variable qualifies. Any other variable,
    // e.g. one a store has copied at a change, gets null, and the routine then runs on it
    // directly.
    const bool shares = variable.SharesPartsWith(*entry.reserved) || variable.SharesPartsWith(*entry.calculated);
    return shares ? entry.calculated.get() : nullptr;
}

} // namespace

// The set exists from construction, so getDescriptionSupplied can dereference it even before
// AddInternalObjects has run.
CAttributeCalculation::CAttributeCalculation() : m_descriptionSupplied(std::make_unique<CDDDefinitionSet>()) {}

CAttributeCalculation::~CAttributeCalculation()
{
    // Only the pointer is dropped; the context is not deleted here.
    m_context = nullptr;
}

bool CAttributeCalculation::Initialize(ILibraryContext* context)
{
    m_context = context;
    // FillRoutineTable does not use the context. The answer is the flag itself, so false means
    // writable, not failure.
    FillRoutineTable();
    m_availabilityReadOnly = ReadAvailabilityReadOnly();
    return m_availabilityReadOnly;
}

// Disconnecting is never refused.
bool CAttributeCalculation::QueryDisconnect()
{
    return true;
}

void CAttributeCalculation::Disconnect()
{
    // After this, every call that reaches the context throws the not-initialized exception through
    // Required.
    m_context = nullptr;
}

void CAttributeCalculation::FillRoutineTable()
{
    // Only IDs in CreationOrder get a routine. The communication menu and refresh method IDs get
    // their own, and every other reserved ID gets the host variable routine.
    for (const std::int32_t id : CHostVariables::CreationOrder()) {
        AttributeRoutine routine = &CAttributeCalculation::CalculateHostVariable;
        if (id == CHostVariables::kCommunicationMenuId)
            routine = &CAttributeCalculation::CalculateCommunicationMenu;
        else if (id == CHostVariables::kRefreshDatasetMethodId)
            routine = &CAttributeCalculation::CalculateRefreshMethod;
        m_routines[-id] = routine;
    }
}

// The reserved objects the description does not supply go to the model in
// one call.
void CAttributeCalculation::AddInternalObjects()
{
    // The context is checked first because the store lookup dereferences it.
    Required(m_context, "AddInternalObjects");
    IDataStore& offline = Required(m_context->getDataStore(i_ddmaTOffline), "AddInternalObjects");
    // Holds at most one entry per reserved ID, so it cannot overflow.
    HashedReservedObjects added;
    std::size_t count = 0;
    for (const IProcessingModel::SHashedObject& hashed : HashedReserved()) {
        const CDDDefinition& definition = *(*hashed.object)->getcDefinition();
        // A name the offline store already defines marks the definition as description-supplied,
        // and the core's object is not added; e.g. if the description defines the refresh method's
        // name, the hooks then leave that object alone.
        if (offline.GetDefinition(definition.getcName()))
            m_descriptionSupplied->Insert(definition);
        else
            added[count++] = hashed;
        // Both branches record the core's definition, so getReservedDefinition answers for every
        // ID in CreationOrder after this call.
        m_reservedDefinitions[-definition.getID()] = &definition;
    }
    // The processing model is required only when there is something to add.
    if (count > 0)
        Required(m_context->getProcessingModel(), "AddInternalObjects").AddSharedDDObjects({added.data(), count});
}

const CDDDefinition* CAttributeCalculation::getReservedDefinition(std::int32_t id) const
{
    // Other IDs give null, and so do reserved IDs before AddInternalObjects.
    return IsReservedId(id) ? m_reservedDefinitions[-id] : nullptr;
}

bool CAttributeCalculation::IsDescriptionSupplied(const CDDObject& object) const
{
    const CDDDefinition* definition = object.getcDefinition();
    // The set holds the core's definitions, so the check compares the object's ID against the
    // reserved IDs whose names the description defines.
    return definition && m_descriptionSupplied->IsInSet(definition->getID());
}

void CAttributeCalculation::CalculateReserved(i_enumDDAccessType access, CDDObject* object)
{
    // Null objects and description-supplied objects return at once, before the ID is checked.
    if (!object || IsDescriptionSupplied(*object))
        return;
    const std::int32_t id = object->getDefinitionID();
    if (!IsReservedId(id))
        return;
    // A reserved ID outside CreationOrder has no routine and is left as it is.
    if (const AttributeRoutine routine = m_routines[-id])
        (this->*routine)(access, *object);
}

// The ID chose the routine, not the hook: an object of another kind under a
// reserved ID is left as it is.
void CAttributeCalculation::CalculateHostVariable(i_enumDDAccessType, CDDObject& object)
{
    CDDVariable* variable = object.CastToVariable();
    if (!variable)
        return;
    const std::int32_t id = object.getDefinitionID();
    // When the shared result applies, the variable takes its parts instead of running the routine
    // again and is marked as having its attributes available.
    if (const CDDVariable* calculated = CalculatedVariable(id, *variable, m_availabilityReadOnly)) {
        variable->SharePartsOf(*calculated);
        variable->putAttributesAvailable(true);
        return;
    }
    // Otherwise the routine runs on this variable itself.
    CHostVariables::ApplyVariable(*CHostVariables::Find(id), *variable, m_availabilityReadOnly);
}

void CAttributeCalculation::CalculateCommunicationMenu(i_enumDDAccessType, CDDObject& object)
{
    // This is the only routine that needs the context. It is required only when the object is a
    // menu, and its error names CalculateAttribute.
    if (CDDMenu* menu = object.CastToMenu())
        CHostVariables::ApplyCommunicationMenu(*menu, Required(m_context, "CalculateAttribute"));
}

void CAttributeCalculation::CalculateRefreshMethod(i_enumDDAccessType access, CDDObject& object)
{
    if (CDDMethod* method = object.CastToMethod()) {
        CHostVariables::ApplyRefreshMethod(*method);
        // Validity is set after ApplyRefreshMethod through CalculateMethodValidity. That gives
        // true here, since CalculateReserved has already turned away description-supplied objects
        // and the ID is negative.
        method->putValidity(CalculateMethodValidity(access, method));
    }
}

CDDArray* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDArray* array)
{
    // Each overload hands the object to CalculateReserved, which changes it in place, and returns
    // the same pointer, null included.
    CalculateReserved(access, array);
    return array;
}

CDDBlock* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDBlock* block)
{
    CalculateReserved(access, block);
    return block;
}

CDDCollection* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDCollection* collection)
{
    CalculateReserved(access, collection);
    return collection;
}

CDDCommand* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDCommand* command)
{
    CalculateReserved(access, command);
    return command;
}

CDDConnection* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDConnection* connection)
{
    CalculateReserved(access, connection);
    return connection;
}

CDDDomain* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDDomain* domain)
{
    CalculateReserved(access, domain);
    return domain;
}

CDDEditDisplay* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDEditDisplay* editDisplay)
{
    CalculateReserved(access, editDisplay);
    return editDisplay;
}

CDDItemArray* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDItemArray* itemArray)
{
    CalculateReserved(access, itemArray);
    return itemArray;
}

CDDMenu* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDMenu* menu)
{
    CalculateReserved(access, menu);
    return menu;
}

bool CAttributeCalculation::CalculateMenuValidity(i_enumDDAccessType, CDDMenu* menu)
{
    if (!menu)
        return false;
    // Objects with a positive ID, or supplied by the description, keep their own validity. Any
    // other menu, including one with ID 0, is valid.
    if (IsDescriptionSupplied(*menu) || menu->getDefinitionID() > 0)
        return menu->getValidity();
    return true;
}

CDDMethod* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDMethod* method)
{
    CalculateReserved(access, method);
    return method;
}

bool CAttributeCalculation::CalculateMethodValidity(i_enumDDAccessType, CDDMethod* method)
{
    if (!method)
        return false;
    // The same rule as for menus.
    if (IsDescriptionSupplied(*method) || method->getDefinitionID() > 0)
        return method->getValidity();
    return true;
}

CDDProgram* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDProgram* program)
{
    CalculateReserved(access, program);
    return program;
}

CDDRecord* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDRecord* record)
{
    CalculateReserved(access, record);
    return record;
}

CDDRefresh* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDRefresh* refresh)
{
    CalculateReserved(access, refresh);
    return refresh;
}

CDDUnit* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDUnit* unit)
{
    CalculateReserved(access, unit);
    return unit;
}

CDDVariable* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDVariable* variable)
{
    CalculateReserved(access, variable);
    return variable;
}

bool CAttributeCalculation::CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable)
{
    // A null variable is invalid.
    return variable && VariableValidity(access, *variable);
}

bool CAttributeCalculation::VariableValidity(i_enumDDAccessType access, const CDDVariable& variable) const
{
    const std::int32_t id = variable.getDefinitionID();
    // Description-supplied and ordinary variables keep their own validity, as do the communication
    // menu and refresh method IDs when they arrive as variables.
    if (IsDescriptionSupplied(variable) || !IsReservedId(id) || id == CHostVariables::kCommunicationMenuId
        || id == CHostVariables::kRefreshDatasetMethodId)
        return variable.getValidity();
    // Only this host variable depends on the device data.
    if (id == CHostVariables::kRefreshOnConnectId)
        return RefreshOnConnectValidity(access);
    // Every other core host variable is valid.
    return true;
}

bool CAttributeCalculation::RefreshOnConnectValidity(i_enumDDAccessType access) const
{
    ILibraryContext& context = Required(m_context, "CalculateVariableValidity");
    IDataStore& store = Required(context.getDataStore(access), "CalculateVariableValidity");
    // If the store for this access has no definition of the interface version name,
    // refresh-on-connect is invalid.
    const std::unique_ptr<CDDDefinition> definition = store.GetDefinition(CHostVariables::kInterfaceVersionName);
    if (!definition)
        return false;
    IProcessingModel& model = Required(context.getProcessingModel(), "CalculateVariableValidity");
    const std::unique_ptr<CDDVariable> version = model.ReadVariable(access, *definition);
    // Valid only when the version variable reads back valid with integer value 1; e.g. a value of
    // 2, or an invalid variable, gives false.
    return version && version->getValidity() && HasValueOne(*version);
}

CDDVariableList* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDVariableList* variableList)
{
    CalculateReserved(access, variableList);
    return variableList;
}

CDDWriteAsOne* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne)
{
    CalculateReserved(access, writeAsOne);
    return writeAsOne;
}

CDDResponseCodes* CAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDResponseCodes* responseCodes)
{
    CalculateReserved(access, responseCodes);
    return responseCodes;
}

i_enumDDBuiltinResponses CAttributeCalculation::ExecuteMethod(i_enumDDAccessType access, CDDMethod* method,
                                                              CDDObject* object, bool)
{
    const CDDDefinition* definition = method ? method->getcDefinition() : nullptr;
    // Only the name is compared, so a description method with the reserved name also reaches
    // RefreshDataSet. A null method or definition gives i_BI_ERROR, and the abort flag is not
    // used.
    if (!definition || std::strcmp(definition->getName(), CHostVariables::kRefreshDatasetMethodName) != 0)
        return i_BI_ERROR;
    return RefreshDataSet(access, *method, object);
}

i_enumDDBuiltinResponses CAttributeCalculation::RefreshDataSet(i_enumDDAccessType access, CDDMethod& method,
                                                               CDDObject* object)
{
    ILibraryContext& context = Required(m_context, "ExecuteMethod");
    const std::unique_ptr<IKVXBuiltinLibrary> builtins = context.getBuiltinLibrary(0);
    // The builtin library is set up for this method and object whatever the access, and it is
    // released when the call returns.
    builtins->Initialize(access, &context, *method.getcDefinition(), object);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    // Only online access clears values; offline access succeeds without changing anything.
    if (access == i_ddmaTOnline) {
        try {
            ForgetOnlineValues();
        } catch (...) {
            // Any exception while values are cleared becomes i_BI_ABORT, and the variables already
            // handled stay changed.
            result = i_BI_ABORT;
        }
    }
    return result;
}

// Every variable of the online store that is read from the device becomes
// unavailable and no longer waits to be written; the GUI is shown each one.
void CAttributeCalculation::ForgetOnlineValues()
{
    // m_context is not checked here because RefreshDataSet has already required it.
    IDataStore& online = Required(m_context->getDataStore(i_ddmaTOnline), "ExecuteMethod");
    // The GUI is optional; without one the values are still cleared.
    ICoreGUI* gui = m_context->getGUI();
    const std::unique_ptr<CDDDefinitionSet> variables = online.GetDefinitionSet(ddoKVariableDef);
    if (!variables)
        return;
    for (auto entry = variables->getBegin(); entry != variables->getEnd(); ++entry) {
        const CDDDefinition& definition = entry->second;
        const std::unique_ptr<CDDObject> stored = online.ReadObject(definition);
        CDDVariable* variable = stored ? stored->CastToVariable() : nullptr;
        // Definitions whose object cannot be read, is not a variable, or is local are skipped.
        if (!variable || IsLocal(*variable))
            continue;
        online.SetVariableAvailable(false, &definition);
        online.SetVariableToBeWritten(false, &definition);
        // The object is read again after both changes, so the GUI sees the changed state rather
        // than the earlier copy.
        const std::unique_ptr<CDDObject> changed = online.ReadObject(definition);
        if (gui && changed)
            gui->ShowObject(i_ddmaTOnline, changed.get());
    }
}

IKVXAttributeCalculation* GetAttributeCalculation()
{
    // Returns a new instance that is not yet initialized; Initialize must come before any hook
    // that reaches the context.
    return new CAttributeCalculation;
}
