/*
 * Implements a scripted data-store double. Each method first logs its call, with its arguments as
 * text, through the inherited CCallRecorder, then answers from the script or a fixed default.
 * Pointer and reference arguments also go to Record as raw pointers, and const ones pass through
 * Object to get there. Only the modified flag, access and the two availability limits keep state.
 * The Set/Get flag pairs do not share state: the setters only record and the getters only read the
 * script.
 */
#include "testsupport/RecordingDataStore.h"

#include "core/model/DDDefinitionSet.h"
#include "core/model/DDObject.h"
#include "core/processing/ObjectLock.h"

namespace {

// Record takes its objects as void*, and a const pointer cannot convert to that implicitly; the
// cast changes only the pointer's type for the log.
void* Object(const void* object)
{
    return const_cast<void*>(object);
}

// Builds the argument text for the flag setters: the flag first, then the definition, which may be
// null because the setters take a pointer.
std::vector<std::string> FlagArgs(bool value, const CDDDefinition* definition)
{
    return {BoolArg(value), ObjectArg(definition)};
}

} // namespace

void CRecordingDataStore::Initialize(ILibraryContext* context)
{
    Record("Initialize", {ObjectArg(context)}, {context});
}

bool CRecordingDataStore::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    // The call is logged before the answer is taken, so a refused disconnect still shows in the
    // log; the answer is true unless the script says otherwise.
    return NextBool("QueryDisconnect", true);
}

void CRecordingDataStore::Disconnect()
{
    Record("Disconnect", {});
}

bool CRecordingDataStore::GetModified()
{
    Record("GetModified", {});
    // The last PutModified value is only the fallback: after PutModified(true), GetModified()
    // answers true unless "GetModified" is scripted.
    return NextBool("GetModified", m_modified);
}

void CRecordingDataStore::PutModified(bool modified)
{
    Record("PutModified", {BoolArg(modified)});
    m_modified = modified;
}

void CRecordingDataStore::AddObject(const CDDObject& object)
{
    Record("AddObject", {ObjectArg(&object)}, {Object(&object)});
}

std::unique_ptr<CDDDefinition> CRecordingDataStore::GetDefinitionById(std::int32_t id)
{
    Record("GetDefinitionById", {NumberArg(id)});
    // Always null, so lookups by id or by name never find a definition.
    return nullptr;
}

std::unique_ptr<CDDDefinition> CRecordingDataStore::GetDefinition(const CStrPP& name)
{
    Record("GetDefinition", {TextArg(name)});
    return nullptr;
}

std::unique_ptr<CDDDefinitionSet> CRecordingDataStore::GetDefinitionSet(std::int32_t kind)
{
    Record("GetDefinitionSet", {NumberArg(kind)});
    // Unlike the lookups this is never null: each call gets a fresh default-constructed set,
    // whatever the kind.
    return std::make_unique<CDDDefinitionSet>();
}

std::unique_ptr<CDDObject> CRecordingDataStore::ReadObject(const CDDDefinition& definition)
{
    Record("ReadObject", {ObjectArg(&definition)}, {Object(&definition)});
    return nullptr;
}

std::unique_ptr<CObjectLock> CRecordingDataStore::LockObject(const CDDDefinition& definition)
{
    Record("LockObject", {ObjectArg(&definition)}, {Object(&definition)});
    // A scripted false refuses the lock with null; the attempt is already logged, so refused locks
    // still appear.
    if (!NextBool("LockObject", true))
        return nullptr;
    return std::make_unique<CObjectLock>(definition,
                                         [this](std::int32_t id) { Record("ReleaseLock", {NumberArg(id)}); });
}

bool CRecordingDataStore::IsLocked(const CDDDefinition& definition)
{
    Record("IsLocked", {ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("IsLocked", false);
}

i_enumWriteObjectResult CRecordingDataStore::WriteObject(const CObjectLock& lock, CDDObject& object)
{
    Record("WriteObject", {ObjectArg(&lock), ObjectArg(&object)}, {Object(&lock), Object(&object)});
    // The scripted integer is cast to the result enum as given; with no script entry the write
    // answers i_kvxwoROk.
    return static_cast<i_enumWriteObjectResult>(NextInt("WriteObject", i_kvxwoROk));
}

void CRecordingDataStore::SetVariableAvailable(bool available, const CDDDefinition* definition)
{
    // Only recorded: GetVariableAvailable does not see this value, so SetVariableAvailable(true,
    // d) followed by GetVariableAvailable(d) still answers false unless scripted.
    Record("SetVariableAvailable", FlagArgs(available, definition), {Object(definition)});
}

bool CRecordingDataStore::GetVariableAvailable(const CDDDefinition& definition)
{
    Record("GetVariableAvailable", {ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetVariableAvailable", false);
}

void CRecordingDataStore::SetVariableIsChecked(bool checked, const CDDDefinition* definition)
{
    Record("SetVariableIsChecked", FlagArgs(checked, definition), {Object(definition)});
}

bool CRecordingDataStore::GetVariableIsChecked(const CDDDefinition& definition)
{
    Record("GetVariableIsChecked", {ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetVariableIsChecked", false);
}

void CRecordingDataStore::SetVariableToBeWritten(bool toBeWritten, const CDDDefinition* definition)
{
    // Like the other flag setters, this only records; GetVariableToBeWritten answers from the
    // script alone.
    Record("SetVariableToBeWritten", FlagArgs(toBeWritten, definition), {Object(definition)});
}

bool CRecordingDataStore::GetVariableToBeWritten(const CDDDefinition& definition)
{
    Record("GetVariableToBeWritten", {ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetVariableToBeWritten", false);
}

void CRecordingDataStore::SetAttributesAvailable(bool available, const CDDDefinition* definition)
{
    Record("SetAttributesAvailable", FlagArgs(available, definition), {Object(definition)});
}

bool CRecordingDataStore::GetAttributesAvailable(const CDDDefinition& definition)
{
    Record("GetAttributesAvailable", {ObjectArg(&definition)}, {Object(&definition)});
    return NextBool("GetAttributesAvailable", false);
}

void CRecordingDataStore::putAccess(std::int32_t access)
{
    Record("putAccess", {NumberArg(access)});
    m_access = access;
}

std::int32_t CRecordingDataStore::getAccess()
{
    Record("getAccess", {});
    // Answers the last putAccess value (0 at first) unless "getAccess" is scripted.
    return NextInt("getAccess", m_access);
}

void CRecordingDataStore::SetDynamicAvailability(std::int32_t milliseconds)
{
    Record("SetDynamicAvailability", {NumberArg(milliseconds)});
    // Stored as given, with no range check, and used as the fallback of GetDynamicAvailability.
    m_dynamicAvailability = milliseconds;
}

std::int32_t CRecordingDataStore::GetDynamicAvailability()
{
    Record("GetDynamicAvailability", {});
    return NextInt("GetDynamicAvailability", m_dynamicAvailability);
}

void CRecordingDataStore::SetStaticAvailability(std::int32_t milliseconds)
{
    Record("SetStaticAvailability", {NumberArg(milliseconds)});
    m_staticAvailability = milliseconds;
}

std::int32_t CRecordingDataStore::GetStaticAvailability()
{
    Record("GetStaticAvailability", {});
    // Answers -1000 until SetStaticAvailability is called and its value afterwards, unless the
    // script answers under this name.
    return NextInt("GetStaticAvailability", m_staticAvailability);
}

void CRecordingDataStore::WritePersistentData(std::ostream& stream)
{
    // The stream is neither written nor read. &stream is already a non-const pointer, so it needs
    // no Object cast.
    Record("WritePersistentData", {ObjectArg(&stream)}, {&stream});
}

void CRecordingDataStore::ReadPersistentData(std::istream& stream)
{
    Record("ReadPersistentData", {ObjectArg(&stream)}, {&stream});
}

void CRecordingDataStore::WriteState(std::ostream& stream)
{
    Record("WriteState", {ObjectArg(&stream)}, {&stream});
}

void CRecordingDataStore::ReadState(std::istream& stream)
{
    Record("ReadState", {ObjectArg(&stream)}, {&stream});
}

bool CRecordingDataStore::RegisterDefinition(const CDDDefinition& definition)
{
    Record("RegisterDefinition", {ObjectArg(&definition)}, {Object(&definition)});
    // Registration fails by default; a test must script true to see it succeed.
    return NextBool("RegisterDefinition", false);
}

void CRecordingDataStore::AddReadDependency(const CDDDefinition& object, const CDDDefinition& variable)
{
    Record("AddReadDependency", {ObjectArg(&object), ObjectArg(&variable)}, {Object(&object), Object(&variable)});
}

void CRecordingDataStore::AddWriteDependency(const CDDDefinition& object, const CDDDefinition& variable)
{
    Record("AddWriteDependency", {ObjectArg(&object), ObjectArg(&variable)}, {Object(&object), Object(&variable)});
}

std::unique_ptr<CDDObject> CRecordingDataStore::GetMethodObject(const CDDDefinition& definition)
{
    Record("GetMethodObject", {ObjectArg(&definition)}, {Object(&definition)});
    // No method object is ever returned, so callers always get null.
    return nullptr;
}

void CRecordingDataStore::SaveMethodValues(const CDDDefinitionSet* definitions, const CDDDefinition* skip)
{
    // Either pointer may be null; both are logged as given, with skip second.
    Record("SaveMethodValues", {ObjectArg(definitions), ObjectArg(skip)}, {Object(definitions), Object(skip)});
}

void CRecordingDataStore::DiscardMethodValues(const CDDDefinitionSet* definitions)
{
    Record("DiscardMethodValues", {ObjectArg(definitions)}, {Object(definitions)});
}
