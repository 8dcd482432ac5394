/*
 * Reads and writes variables and arrays for the processing model through the data store of each
 * access type. A synchronous read locks the stored object, settles its unit text, and puts the
 * definition into the model's reading set. It then runs read commands until the stored copy is
 * available and hands back the getter's calculated object. Asynchronous reads do the same checks
 * but only start a read command. Writes store the value and then either run relations or, online,
 * a write command. Store locks are released before any command runs. The reading set makes a
 * nested read of a definition already being read return its stored state.
 */
#include "core/processing/VariableAccess.h"

#include "core/model/DDArray.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/KVXAttributeCalculation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ModelTrace.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/TransactionExecution.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/VariantException.h"
#include "platform/base/HResult.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// Seven characters, the length of kReservedPrefix, for the Left comparison in MarkDataSetChanged.
constexpr const char* kReservedPrefix = "__KVX__";
constexpr int kReservedPrefixLength = 7;
constexpr const char* kBusAddressName = "__KVX__BusAddress";
constexpr const char* kStorageStateName = "__KVX__STORAGESTATE";
constexpr const char* kDataSetStateName = "__KVX__DATASETSTATE";

bool HasClass(const CDDObjectVariable& object, enumDDVariableClassType type)
{
    const CDDVariableClass* variableClass = object.getcClass();
    // False when the object has no class at all.
    return variableClass && variableClass->getClassInfo(type);
}

// Arrays are read whatever their handling; variables only with READ.
bool CanBeRead(const CDDVariable& variable)
{
    return variable.getHandling(ddvhTRead);
}
bool CanBeRead(const CDDArray&)
{
    return true;
}

// The cache rule of both reads: a value that is missing, expired or carries
// an error, of an object the device holds and nobody is about to write.
bool NeedsDeviceValue(const CDDObjectVariable& object)
{
    // A LOCAL object never goes to the device, and neither does one with a write pending. An
    // available object with error code 0 also keeps its value.
    return !HasClass(object, ddvCLocal) && (object.getErrorCode() != 0 || !object.getAvailable())
        && !object.getToBeWritten();
}

// A changed value: another type, or another value; values that cannot be
// compared count as changed.
bool ValueChanged(const CDDCommonVariant& before, const CDDCommonVariant& after)
{
    return before.getVariantType() != after.getVariantType() || ValuesDiffer(before, after);
}

ECommonException NotStored(const CDDDefinition& definition)
{
    // Thrown when the store has no object for the definition or holds one of another kind.
    return ECommonException(CProcessingModel::kNoSuchObject, CProcessingModel::kErrorSource,
                            "\"" + definition.getName() + "\" is not held by the store!");
}

template <class T> T* Cast(CDDObject& object);
// Only variables and arrays are read typed, each through the object's own cast.
template <> CDDVariable* Cast<CDDVariable>(CDDObject& object)
{
    return object.CastToVariable();
}
template <> CDDArray* Cast<CDDArray>(CDDObject& object)
{
    return object.CastToArray();
}

// The store's copy of the definition as a T.
template <class T> std::unique_ptr<T> StoredCopy(CProcessingModel& model, IDataStore& store, const CDDDefinition& definition)
{
    std::unique_ptr<CDDObject> object = model.ReadStoreObject(store, definition);
    // A failed cast throws while object still owns the read copy, so the copy is freed.
    T* typed = object ? Cast<T>(*object) : nullptr;
    if (!typed)
        throw NotStored(definition);
    // Ownership passes to the typed pointer only once the cast has succeeded.
    object.release();
    return std::unique_ptr<T>(typed);
}

// StoredCopy into the object held already, where the store takes the stored
// one over in place (a variable it holds as one): no copy on the heap.
template <class T>
void ReadStoredInto(CProcessingModel& model, IDataStore& store, const CDDDefinition& definition,
                    std::unique_ptr<T>& object)
{
    // A fresh copy replaces object when there is none yet or the store cannot refill it in place.
    if (!object || !store.ReadObjectInto(definition, *object))
        object = StoredCopy<T>(model, store, definition);
}

// Keeps a definition in the model's reading set until End or the end of the
// scope, also when an exception leaves the read.
class CReadingScope {
public:
    // The id is kept so that End can remove the entry without the definition.
    CReadingScope(CDDDefinitionSet& set, const CDDDefinition& definition) : m_set(set), m_id(definition.getID())
    {
        m_set.Insert(definition);
    }
    ~CReadingScope() { End(); }
    CReadingScope(const CReadingScope&) = delete;
    CReadingScope& operator=(const CReadingScope&) = delete;

    // End can run twice, from the caller and from the destructor; m_active makes the second call a
    // no-op.
    void End()
    {
        if (m_active)
            m_set.Remove(m_id);
        m_active = false;
    }

private:
    CDDDefinitionSet& m_set;
    std::int32_t m_id;
    bool m_active = true;
};

} // namespace

// ---------------------------------------------------------------------------
// Shared steps

IDataStore& CVariableAccess::Store(i_enumDDAccessType access) const
{
    return m_model.getStore(access);
}

void CVariableAccess::Show(i_enumDDAccessType access, CDDObject& object)
{
    // Without a GUI nothing is shown.
    if (ICoreGUI* gui = m_model.getContext()->getGUI())
        gui->ShowObject(access, &object);
}

void CVariableAccess::ReportObjectError(i_enumDDAccessType access, CDDObject& object, std::int32_t code)
{
    m_model.ReportObjectError(m_model.getContext(), access, object, code);
}

bool CVariableAccess::IsBeingRead(const CDDDefinition& definition)
{
    // True while a read of this definition is running further up the call chain.
    return m_model.getReadingSet().IsInSet(definition.getID());
}

// While an attribute calculation runs, the object it calculates depends on
// every variable it reads: a DYNAMIC one makes its attributes expire, any
// one's change makes them stale.
void CVariableAccess::RecordDependency(IDataStore& store, const CDDDefinition& definition,
                                       const CDDVariable& variable)
{
    // Without a calculation running, no dependency is kept.
    const CDDDefinition* calculated = m_model.getDefinitionUnderCalculation();
    if (!calculated)
        return;
    if (HasClass(variable, ddvCDynamic))
        store.AddReadDependency(*calculated, definition);
    store.AddWriteDependency(*calculated, definition);
}

// The unit text of an object about to be read: an empty text is taken from
// the unit variable (an unavailable unit variable is dropped and the object
// made unavailable); a set text that no longer matches the unit variable
// converts the value to the new unit.
void CVariableAccess::ResolveUnitForRead(i_enumDDAccessType access, IDataStore& store, CDDObjectVariable& object)
{
    if (!object.getcUnitVariable())
        return;
    // A copy, so it stays valid after the object's link is cleared below.
    const CDDDefinition unit(*object.getcUnitVariable());
    if (object.getVariableUnit().Length() == 0) {
        // The model's getter is tried first; the store's copy is used only when it gives nothing.
        std::unique_ptr<CDDVariable> unitVariable = m_model.GetVariable(access, unit);
        if (!unitVariable)
            unitVariable = StoredCopy<CDDVariable>(m_model, store, unit);
        if (unitVariable->getAvailable()) {
            object.putVariableUnit(unitVariable->getDisplayString());
        } else {
            // The object loses its unit link, so later reads skip this step.
            object.setUnitVariable(nullptr);
            object.putAvailable(false);
        }
        return;
    }
    // A set text is compared against the store's copy; the device is read only when that copy is
    // unavailable.
    std::unique_ptr<CDDVariable> unitVariable = StoredCopy<CDDVariable>(m_model, store, unit);
    if (!unitVariable->getAvailable())
        unitVariable = m_model.ReadVariable(access, unit);
    const CStrPP newUnit = unitVariable->getDisplayString();
    // The value is recalculated into the new unit, and the object then carries it.
    if (newUnit != object.getVariableUnit())
        m_model.RecalcToUnit(newUnit, &object);
}

// An empty unit text is taken from the unit variable, read first when it is
// not available.
void CVariableAccess::TakeUnitTextBeforeAsyncRead(i_enumDDAccessType access, IDataStore& store,
                                                  CDDObjectVariable& object)
{
    if (!object.getcUnitVariable() || object.getVariableUnit().Length() != 0)
        return;
    const CDDDefinition unit(*object.getcUnitVariable());
    std::unique_ptr<CDDVariable> unitVariable = m_model.GetVariable(access, unit);
    if (!unitVariable)
        unitVariable = StoredCopy<CDDVariable>(m_model, store, unit);
    if (!unitVariable->getAvailable()) {
        // The unavailable unit variable is written back without its own unit link, if it can be
        // locked, before it is read.
        unitVariable->setUnitVariable(nullptr);
        if (const std::unique_ptr<CObjectLock> lock = store.LockObject(unit))
            store.WriteObject(*lock, *unitVariable);
        // The read's result is not used; the store's copy taken next holds what the read left.
        m_model.ReadVariable(access, unit);
        unitVariable = StoredCopy<CDDVariable>(m_model, store, unit);
    }
    object.putVariableUnit(unitVariable->getDisplayString());
}

// A set unit text needs a current unit variable.
void CVariableAccess::ReadUnitVariableBeforeAsyncRead(i_enumDDAccessType access, const CDDObjectVariable& object)
{
    if (!object.getcUnitVariable() || object.getVariableUnit().Length() == 0)
        return;
    const CDDDefinition unit(*object.getcUnitVariable());
    const std::unique_ptr<CDDVariable> unitVariable = m_model.GetVariable(access, unit);
    // Nothing is read when the getter gives no unit variable.
    if (unitVariable && !unitVariable->getAvailable())
        m_model.ReadVariable(access, unit);
}

// Runs the read commands of the definition, each after the one tried
// before, until the stored object is available. False (object error 1
// reported) when the selection offers no further command or the object can
// no longer be read; `object` is the stored copy either way.
template <class T>
bool CVariableAccess::RunReadTransactions(i_enumDDAccessType access, IDataStore& store,
                                          const CDDDefinition& definition, std::unique_ptr<T>& object)
{
    // Holds the command tried last, so FindReadCommand can offer the next one.
    std::unique_ptr<CDDTransactionDef> previous;
    for (;;) {
        std::optional<CObjectLock> lock;
        // The lock is held while the command is chosen and the stored copy is taken.
        store.LockObjectInPlace(definition, lock);
        std::unique_ptr<CDDTransactionDef> transaction = m_model.FindReadCommand(access, definition, previous.get());
        previous.reset();
        ReadStoredInto(m_model, store, definition, object);
        // For arrays CanBeRead is always true, so only a missing command stops them here. The lock
        // is released when the loop body ends.
        if (!transaction || !CanBeRead(*object)) {
            ReportObjectError(access, *object, i_oeImpossibleToReadVariableFromDevice);
            return false;
        }
        // Released before the command runs, since the command puts its outcome into the store.
        lock.reset();
        // The outcome is in the store.
        m_model.ExecuteTransaction(access, *transaction);
        ReadStoredInto(m_model, store, definition, object);
        if (object->getAvailablePlain())
            return true;
        // An unavailable result moves on to the next command. The loop ends only by success or by
        // running out of commands.
        previous = std::move(transaction);
    }
}

// The object through the device library's and then the core's attribute
// calculation; each may hand back another object than it was given.
template <class T> std::unique_ptr<T> CVariableAccess::Recalculate(i_enumDDAccessType access, std::unique_ptr<T> object)
{
    for (IKVXAttributeCalculation* calculation : {m_model.getDeviceCalculation(), m_model.getCoreCalculation()}) {
        if (!calculation)
            continue;
        // Taken before the call, because the object passed in may be replaced.
        const CStrPP name = object->getcDefinition() ? object->getcDefinition()->getName() : CStrPP();
        T* result = calculation->CalculateAttribute(access, object.get());
        // The passed object is released, not deleted; what the calculation hands back becomes the
        // object kept.
        object.release();
        object.reset(result);
        if (!object)
            throw ECommonException(static_cast<std::uint32_t>(E_POINTER), CProcessingModel::kErrorSource,
                                   "The attribute calculation returned no object for \"" + name + "\"!");
    }
    return object;
}

// The read of a variable or array from the device: its read commands, then
// the object as its getter calculates it; one the device left unavailable is
// reported and calculated once more. False when no command could read it;
// `object` is then the stored copy.
template <class T>
bool CVariableAccess::ReadFromDevice(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                                     std::unique_ptr<T>& object)
{
    if (!RunReadTransactions(access, store, definition, object))
        return false;
    // The getter is chosen at compile time, and its calculated object replaces the stored copy.
    if constexpr (std::is_same_v<T, CDDArray>)
        object = m_model.GetArray(access, definition);
    else
        object = m_model.GetVariable(access, definition);
    // Still unavailable after a successful command: reported, then calculated once more. The read
    // still counts as done.
    if (!object->getAvailablePlain()) {
        ReportObjectError(access, *object, i_oeImpossibleToReadVariableFromDevice);
        object = Recalculate(access, std::move(object));
    }
    return true;
}

// Before an asynchronous read: an invalid object is reported, and one that
// is not DIAGNOSTIC is marked unavailable until the read brings its value.
void CVariableAccess::PrepareAsyncRead(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                                       CDDObjectVariable& object)
{
    if (!object.getValidity())
        ReportObjectError(access, object, i_oeVariableIsNotValid);
    // A DIAGNOSTIC object keeps its availability.
    if (!HasClass(object, ddvCDiagnostic)) {
        object.putAvailable(false);
        store.SetVariableAvailable(false, &definition);
    }
}

// A changed data value of the offline data set makes the data set modified
// and no longer the stored one; the core's own reserved variables do not
// count, the bus address does.
void CVariableAccess::MarkDataSetChanged(i_enumDDAccessType access, const CDDDefinition& definition)
{
    if (access != i_ddmaTOffline)
        return;
    const CStrPP name = definition.getName();
    // Names starting "__KVX__" are skipped, except the bus address.
    if (name != kBusAddressName && name.Left(kReservedPrefixLength) == kReservedPrefix)
        return;
    IDataStore& offline = Store(i_ddmaTOffline);
    // Storage state 0 and data set state 1 are written. A state variable the offline store does
    // not define is skipped.
    if (const std::unique_ptr<CDDDefinition> storageState = offline.GetDefinition(kStorageStateName))
        m_model.writeValueToStatus(i_ddmaTOffline, *storageState, CDDCommonVariant(0));
    if (const std::unique_ptr<CDDDefinition> dataSetState = offline.GetDefinition(kDataSetStateName))
        m_model.writeValueToStatus(i_ddmaTOffline, *dataSetState, CDDCommonVariant(1));
}

void CVariableAccess::RunRelationsAfterWrite(i_enumDDAccessType access, const CDDDefinition& definition, bool changed)
{
    if (!changed) {
        // An unchanged value runs only the unit relation and leaves the data set state alone.
        m_model.ExecuteUnitRelation(access, definition);
        return;
    }
    MarkDataSetChanged(access, definition);
    m_model.ExecuteRelations(access, definition);
}

// Shows the error text of every object of the write request that stands for
// the definition: the variable or array itself, or each member variable of
// a record.
void CVariableAccess::PutBack(IDataStore& store, CDDObject& kept)
{
    // Writes the object kept before the write back into the store. When no lock can be had,
    // nothing is written.
    if (const std::unique_ptr<CObjectLock> lock = store.LockObject(*kept.getcDefinition()))
        m_model.WriteObjectToStore(store, *lock, kept);
}

void CVariableAccess::ReportWriteFailure(CDDTransactionDef& transaction, const CDDDefinition& definition)
{
    IErrorHandler* errorHandler = m_model.getContext()->getErrorHandler();
    CDDTransactionSet* transactions = transaction.getTransactionSet();
    // The transaction chosen is looked up by its number in the set. With no set, no transaction,
    // no request or no error handler, nothing is reported.
    CDDTransaction* chosen = transactions ? transactions->getItem(transaction.getTransNumber()) : nullptr;
    CDDDataItemList* request = chosen ? chosen->getRequest() : nullptr;
    if (!errorHandler || !request)
        return;
    for (std::int32_t index = 0; index < request->getCount(); ++index) {
        CDDDataItem& item = *request->getItem(index);
        CDDObject* object = item.getKind() == dddiTReference ? item.getReferencedObject() : nullptr;
        // Only reference items whose object belongs to this definition count.
        if (!object || !object->getcDefinition() || !(*object->getcDefinition() == definition))
            continue;
        // A record reports each member variable with that member's own error text.
        if (CDDRecord* record = object->CastToRecord()) {
            CDDMemberList* members = record->getMembers();
            for (std::int32_t member = 0; members && member < members->getCount(); ++member) {
                if (CDDVariable* variable = members->getItem(member)->getVariable())
                    errorHandler->ObjectError(variable, i_oeVariableCannotBeWritten, variable->getErrorText());
            }
        } else if (CDDObjectVariable* variable = object->CastToObjectVariable()) {
            errorHandler->ObjectError(object, i_oeVariableCannotBeWritten, variable->getErrorText());
        }
    }
}

// The reserved availability variables set the online store's time limits.
// A value that is no number sets none; the write refuses it.
void CVariableAccess::ApplyAvailabilityLimit(const CDDDefinition& definition, const CDDCommonVariant& value)
{
    const CPreparedDescription& description = m_model.getDescription();
    const std::int32_t id = definition.getID();
    // An id of 0 is turned away first, so it never matches an availability id.
    if (id == 0 || (id != description.getDynamicAvailabilityId() && id != description.getStaticAvailabilityId()))
        return;
    std::int32_t milliseconds = 0;
    try {
        // Narrowed to 32 bits. A value getLong cannot convert throws EVariantException, which ends
        // the call with no limit set.
        milliseconds = static_cast<std::int32_t>(value.getLong());
    } catch (const EVariantException&) {
        return;
    }
    IDataStore& online = Store(i_ddmaTOnline);
    if (id == description.getDynamicAvailabilityId())
        online.SetDynamicAvailability(milliseconds);
    else
        online.SetStaticAvailability(milliseconds);
}

// ---------------------------------------------------------------------------
// Variables

std::unique_ptr<CDDVariable> CVariableAccess::ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition)
{
    m_model.RequireInitialized("ReadVariable");
    CModelTrace trace(m_model, "ReadVariable");
    trace.In("Access", access);
    trace.In("Definition", definition);

    // Counted before anything can fail, so reads that end early also count.
    m_model.CountVariableRead();
    std::optional<CObjectLock> lock;
    // The lock is set only when the stored object could be locked.
    std::unique_ptr<CDDVariable> variable = m_model.getVariableBody(access, definition, lock);
    IDataStore& store = Store(access);
    // Recorded before any early return, so a running attribute calculation sees even unlocked or
    // nested reads.
    RecordDependency(store, definition, *variable);
    // Moves the variable out, so each exit path must call it last.
    const auto finish = [&](std::int32_t exit) {
        trace.Out("*pVarObj", *variable);
        trace.Exit(exit);
        return std::move(variable);
    };
    // Exit 1: no lock, and the object is handed back as the getter gave it.
    if (!lock)
        return finish(1);

    ResolveUnitForRead(access, store, *variable);
    // A nested read stores the object with its settled unit and returns without a device read.
    if (IsBeingRead(definition)) {
        store.WriteObject(*lock, *variable);
        lock.reset();
        return finish(2);
    }
    // Offline and other non-online access marks the object available without any device read.
    if (access != i_ddmaTOnline) {
        variable->putAvailable(true);
        store.WriteObject(*lock, *variable);
        store.SetVariableAvailable(true, &definition);
        lock.reset();
        return finish(6);
    }

    if (!variable->getValidity())
        ReportObjectError(access, *variable, i_oeVariableIsNotValid);
    // From here until End, nested reads of this definition return at the check above.
    CReadingScope reading(m_model.getReadingSet(), definition);
    // A diagnostic value is read every time.
    if (HasClass(*variable, ddvCDiagnostic))
        variable->putAvailable(false);
    store.WriteObject(*lock, *variable);
    lock.reset();

    // READ handling is checked here because the device path does not check it for variables. A
    // failed device read returns the stored copy with exit 2.
    if (variable->getHandling(ddvhTRead) && NeedsDeviceValue(*variable)
        && !ReadFromDevice(access, store, definition, variable)) {
        reading.End();
        Show(access, *variable);
        return finish(2);
    }
    // Pending units are applied only after the definition leaves the reading set. The object
    // returned is then the store's copy.
    reading.End();
    m_model.ApplyPendingUnits(access, definition);
    ReadStoredInto(m_model, store, definition, variable);
    Show(access, *variable);
    return finish(5);
}

std::unique_ptr<CDDCommonVariant> CVariableAccess::ReadVariableValue(i_enumDDAccessType access,
                                                                     const CDDDefinition& definition)
{
    m_model.RequireInitialized("ReadVariableValue");
    CModelTrace trace(m_model, "ReadVariableValue");
    trace.In("Access", access);
    trace.In("Definition", definition);

    const std::unique_ptr<CDDVariable> variable = m_model.ReadVariable(access, definition);
    // Goes through the model's ReadVariable, and returns a copy of the read value.
    auto value = std::make_unique<CDDCommonVariant>(*variable->getValue());
    trace.Out("*pValue", *value);
    trace.Exit(1);
    return value;
}

i_enumDDBuiltinResponses CVariableAccess::AsyncReadVariable(i_enumDDAccessType access,
                                                            const CDDDefinition& definition)
{
    m_model.RequireInitialized("AsyncReadVariable");
    CModelTrace trace(m_model, "AsyncReadVariable");
    trace.In("Access", access);
    trace.In("Definition", definition);
    const auto notStarted = [&](std::int32_t exit) {
        trace.Out("BI_ERROR", i_BI_ERROR);
        trace.Exit(exit);
        return i_BI_ERROR;
    };

    std::optional<CObjectLock> lock;
    std::unique_ptr<CDDVariable> variable = m_model.getVariableBody(access, definition, lock);
    // Exit codes tell apart why nothing started: 1 no lock, 2 not online or already being read, 5
    // nothing to read, 3 the value arrived early, 4 no command.
    if (!lock)
        return notStarted(1);
    IDataStore& store = Store(access);
    // An offline variable is only marked available, and the result is still BI_ERROR.
    if (access != i_ddmaTOnline) {
        store.SetVariableAvailable(true, &definition);
        return notStarted(2);
    }
    if (IsBeingRead(definition))
        return notStarted(2);

    PrepareAsyncRead(access, store, definition, *variable);
    // PrepareAsyncRead has already cleared availability for objects that are not DIAGNOSTIC, so
    // getAvailable can be true here only for a DIAGNOSTIC one.
    if (HasClass(*variable, ddvCLocal) || !variable->getHandling(ddvhTRead) || variable->getAvailable()
        || variable->getToBeWritten())
        return notStarted(5);

    TakeUnitTextBeforeAsyncRead(access, store, *variable);
    ReadUnitVariableBeforeAsyncRead(access, *variable);
    // The command is chosen before the fresh stored copy is taken, since the unit steps may have
    // read into the store.
    std::unique_ptr<CDDTransactionDef> transaction = m_model.FindReadCommand(access, definition, nullptr);
    variable = StoredCopy<CDDVariable>(m_model, store, definition);
    // A unit read may already have brought the value, so nothing is started.
    if (variable->getAvailable()) {
        lock.reset();
        Show(access, *variable);
        return notStarted(3);
    }
    // The lock is released and pending units applied before the command starts.
    if (transaction && variable->getHandling(ddvhTRead)) {
        lock.reset();
        m_model.ApplyPendingUnits(access, definition);
        const i_enumDDBuiltinResponses result = m_model.AsyncExecuteTransactionStart(access, std::move(transaction));
        trace.Out("result", result);
        trace.Exit(4);
        return result;
    }
    // No read command, or the object lost READ handling.
    ReportObjectError(access, *variable, i_oeImpossibleToReadVariableFromDevice);
    lock.reset();
    Show(access, *variable);
    return notStarted(4);
}

i_enumDDBuiltinResponses CVariableAccess::WriteVariableValue(i_enumDDAccessType access,
                                                             const CDDDefinition& definition,
                                                             const CDDCommonVariant& value)
{
    m_model.RequireInitialized("WriteVariableValue");
    CModelTrace trace(m_model, "WriteVariableValue");
    trace.In("Access", access);
    trace.In("Definition", definition);
    trace.In("Value", value);

    // The steps show nothing: the GUI sees the variable once, at the end; an
    // online write also shows its pending value while the device is asked.
    IDataStore& store = Store(access);
    std::unique_ptr<CDDVariable> variable = m_model.GetVariable(access, definition, CProcessingModel::EShow::Later);
    // Applied before the legality check, so a refused value may still set a store limit.
    ApplyAvailabilityLimit(definition, value);
    if (!variable->getValidity())
        ReportObjectError(access, *variable, i_oeVariableIsNotValid);

    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    const bool legal = variable->IsLegalValue(&value);
    // A write goes to the device only for a variable that is not LOCAL and has WRITE handling.
    const bool deviceVariable = !HasClass(*variable, ddvCLocal) && variable->getHandling(ddvhTWrite);
    if (legal && deviceVariable) {
        const CDDCommonVariant before(*variable->getValue());
        // A write that its pre-write actions refuse puts this back.
        std::unique_ptr<CDDObject> kept;
        // Only online writes keep the stored object for a possible put-back.
        if (access == i_ddmaTOnline)
            kept = m_model.ReadStoreObject(store, definition);
        variable->putValue(value);
        variable->putAvailable(true);
        variable->putToBeWritten(true);
        // Online the GUI sees the pending value at once; otherwise only at the end.
        m_model.writeValueToStatus(access, definition, value,
                                   access == i_ddmaTOnline ? CProcessingModel::EShow::Now
                                                           : CProcessingModel::EShow::Later);
        if (access != i_ddmaTOnline) {
            RunRelationsAfterWrite(access, definition, ValueChanged(before, value));
        } else {
            std::unique_ptr<CDDTransactionDef> transaction = m_model.FindWriteCommand(access, definition, nullptr);
            // With no write command the pending flag is cleared in both store and variable, and
            // the call returns before the attribute dependencies.
            if (!transaction) {
                ReportObjectError(access, *variable, i_oeImpossibleToWriteVariableToDevice);
                store.SetVariableToBeWritten(false, &definition);
                variable->putToBeWritten(false);
                Show(access, *variable);
                trace.Out("BI_ABORT", i_BI_ABORT);
                trace.Exit(2);
                return i_BI_ABORT;
            }
            // A failed command restores the old object only when the write command's pre-write
            // actions refused the write, and then reports every request object of the definition.
            result = m_model.ExecuteTransaction(access, *transaction);
            if (result != i_BI_SUCCESS) {
                if (kept && CTransactionExecution::RefusedByActions(*transaction))
                    PutBack(store, *kept);
                ReportWriteFailure(*transaction, definition);
            }
        }
    } else if (legal) {
        // A legal value for a LOCAL variable, or one without WRITE handling, goes straight into
        // the store.
        const CDDCommonVariant before(*variable->getValue());
        variable->putValue(value);
        // Relations run only after the lock is released. Failing to lock counts as a refused
        // write.
        if (std::optional<CObjectLock> lock; store.LockObjectInPlace(definition, lock)) {
            m_model.WriteObjectToStore(store, *lock, *variable);
            lock.reset();
            RunRelationsAfterWrite(access, definition, ValueChanged(before, value));
            store.SetVariableIsChecked(true, &definition);
        } else {
            ReportObjectError(access, *variable, i_oeVariableCannotBeWritten);
            store.SetVariableToBeWritten(false, &definition);
            result = i_BI_ERROR;
        }
    } else {
        // An illegal value leaves the store's value unchanged.
        ReportObjectError(access, *variable, i_oeVariableCannotBeWritten);
        store.SetVariableToBeWritten(false, &definition);
        result = i_BI_ERROR;
    }

    // Runs for every outcome except a missing write command.
    m_model.ExecuteAttributeDependecies(access, definition);
    // The GUI is shown the store's copy, taken into the variable held.
    ReadStoredInto(m_model, store, definition, variable);
    Show(access, *variable);
    trace.Out("response", result);
    trace.Exit(3);
    return result;
}

std::int32_t CVariableAccess::PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable)
{
    const CDDDefinition* definition = variable.getcDefinition();
    // Checked before the initialisation check, so a variable without a definition returns 0 at
    // once.
    if (!definition)
        return 0;
    m_model.RequireInitialized("PutVariableToStore");
    IDataStore& store = Store(access);
    {
        // The braces release the lock before the limit and the dependencies run.
        const std::unique_ptr<CObjectLock> lock = store.LockObject(*definition);
        if (!lock)
            return 0;
        store.WriteObject(*lock, variable);
    }
    ApplyAvailabilityLimit(*definition, *variable.getcValue());
    m_model.ExecuteAttributeDependecies(access, *definition);
    // 0 whether the variable was stored or not.
    return 0;
}

// ---------------------------------------------------------------------------
// Arrays

std::unique_ptr<CDDArray> CVariableAccess::ReadArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    m_model.RequireInitialized("ReadArray");
    CModelTrace trace(m_model, "ReadArray");
    trace.In("Access", access);
    trace.In("Definition", definition);

    std::optional<CObjectLock> lock;
    std::unique_ptr<CDDArray> array = m_model.getArrayBody(access, definition, lock);
    const auto finish = [&](std::int32_t exit) {
        trace.Out("*pArray", *array);
        trace.Exit(exit);
        return std::move(array);
    };
    if (!lock)
        return finish(1);

    IDataStore& store = Store(access);
    // Unlike variables, arrays record no dependency and are not counted.
    ResolveUnitForRead(access, store, *array);
    // Offline arrays are handed out as stored, not even marked available.
    if (access != i_ddmaTOnline || IsBeingRead(definition)) {
        store.WriteObject(*lock, *array);
        lock.reset();
        return finish(2);
    }

    if (!array->getValidity())
        ReportObjectError(access, *array, i_oeVariableIsNotValid);
    CReadingScope reading(m_model.getReadingSet(), definition);
    // A DIAGNOSTIC array is read from the device every time.
    if (HasClass(*array, ddvCDiagnostic))
        array->putAvailable(false);
    store.WriteObject(*lock, *array);
    lock.reset();

    // Arrays need no READ handling here.
    if (NeedsDeviceValue(*array) && !ReadFromDevice(access, store, definition, array)) {
        reading.End();
        Show(access, *array);
        return finish(2);
    }
    reading.End();
    Show(access, *array);
    return finish(5);
}

i_enumDDBuiltinResponses CVariableAccess::AsyncReadARRAY(i_enumDDAccessType access, const CDDDefinition& definition)
{
    m_model.RequireInitialized("AsyncReadARRAY");
    CModelTrace trace(m_model, "AsyncReadARRAY");
    trace.In("Access", access);
    trace.In("Definition", definition);
    const auto notStarted = [&](std::int32_t exit) {
        trace.Out("BI_ERROR", i_BI_ERROR);
        trace.Exit(exit);
        return i_BI_ERROR;
    };

    std::optional<CObjectLock> lock;
    std::unique_ptr<CDDArray> array = m_model.getArrayBody(access, definition, lock);
    if (!lock)
        return notStarted(1);
    // Exit 2 for non-online access or a nested read, with nothing changed.
    if (access != i_ddmaTOnline || IsBeingRead(definition))
        return notStarted(2);

    IDataStore& store = Store(access);
    PrepareAsyncRead(access, store, definition, *array);
    // Exit 6 for a LOCAL array, one still available, which is only a DIAGNOSTIC one, or one with a
    // write pending.
    if (HasClass(*array, ddvCLocal) || array->getAvailable() || array->getToBeWritten())
        return notStarted(6);

    // Unlike variables, a set unit text triggers no unit variable read, and no pending units are
    // applied.
    TakeUnitTextBeforeAsyncRead(access, store, *array);
    std::unique_ptr<CDDTransactionDef> transaction = m_model.FindReadCommand(access, definition, nullptr);
    array = StoredCopy<CDDArray>(m_model, store, definition);
    if (array->getAvailable()) {
        lock.reset();
        Show(access, *array);
        return notStarted(3);
    }
    // Exit 4: no read command, so the error is reported and the stored copy shown.
    if (!transaction) {
        ReportObjectError(access, *array, i_oeImpossibleToReadVariableFromDevice);
        lock.reset();
        Show(access, *array);
        return notStarted(4);
    }
    lock.reset();
    const i_enumDDBuiltinResponses result = m_model.AsyncExecuteTransactionStart(access, std::move(transaction));
    trace.Out("result", result);
    trace.Exit(5);
    return result;
}

std::unique_ptr<CDDCommonVariant> CVariableAccess::GetArrayElement(i_enumDDAccessType access, const CDDArray& array,
                                                                   std::int32_t index)
{
    m_model.RequireInitialized("GetArrayElement");
    CModelTrace trace(m_model, "GetArrayElement");
    trace.In("Access", access);
    trace.In("ArrayObject", array);
    trace.In("Index", index);

    const CDDDefinition* definition = array.getcDefinition();
    if (!definition)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), CProcessingModel::kErrorSource,
                               "The array object names no array!");
    // The element comes from the model's current array, not from the values of the array passed
    // in.
    const std::unique_ptr<CDDArray> current = m_model.GetArray(access, *definition);
    const CDDCommonVariant* element = current->getcItem(index);
    // An index the array has no element for throws E_INVALIDARG naming the array and the index.
    if (!element)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), CProcessingModel::kErrorSource,
                               "The array \"" + definition->getName() + "\" has no element "
                                   + CStrPP(static_cast<int>(index)) + "!");
    auto value = std::make_unique<CDDCommonVariant>(*element);
    trace.Out("*pVar", *value);
    trace.Exit(1);
    return value;
}

void CVariableAccess::SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition, std::int32_t index,
                                      const CDDCommonVariant& value)
{
    m_model.RequireInitialized("SetArrayElement");
    CModelTrace trace(m_model, "SetArrayElement");
    trace.In("Access", access);
    trace.In("Definition", definition);
    trace.In("Index", index);
    trace.In("Value", value);

    const std::unique_ptr<CDDArray> array = m_model.GetArray(access, definition);
    IDataStore& store = Store(access);
    // Stored only under a lock; otherwise the element is not set, yet the array is still shown. No
    // write command runs.
    if (const std::unique_ptr<CObjectLock> lock = store.LockObject(definition)) {
        array->putItem(index, value);
        m_model.WriteObjectToStore(store, *lock, *array);
    }
    Show(access, *array);
    trace.Exit(1);
}

std::int32_t CVariableAccess::WriteArray(i_enumDDAccessType access, const CDDDefinition& definition)
{
    m_model.RequireInitialized("WriteArray");
    CModelTrace trace(m_model, "WriteArray");
    trace.In("Access", access);
    trace.In("Definition", definition);
    const auto failed = [&](std::int32_t exit) {
        trace.Out("BI_ERROR", i_BI_ERROR);
        trace.Exit(exit);
        return static_cast<std::int32_t>(i_BI_ERROR);
    };

    const std::unique_ptr<CDDArray> array = m_model.GetArray(access, definition);
    // The array's own definition is used when it has one, otherwise the argument.
    const CDDDefinition arrayDefinition(array->getcDefinition() ? *array->getcDefinition() : definition);
    IDataStore& store = Store(access);
    {
        // Exit 1: the array could not be locked, so nothing was stored or sent.
        const std::unique_ptr<CObjectLock> lock = store.LockObject(arrayDefinition);
        if (!lock)
            return failed(1);
        m_model.WriteObjectToStore(store, *lock, *array);
    }
    // Exit 2: no write command.
    const std::unique_ptr<CDDTransactionDef> transaction = m_model.FindWriteCommand(access, arrayDefinition, nullptr);
    if (!transaction) {
        ReportObjectError(access, *array, i_oeImpossibleToWriteVariableToDevice);
        return failed(2);
    }
    // The outcome is in the store.
    m_model.ExecuteTransaction(access, *transaction);
    // Returns 0 whatever the command's result.
    trace.Exit(4);
    return 0;
}
