#include "core/processing/PersistentDataSet.h"

#include "core/model/DDArray.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDMemoryStreamBuf.h"
#include "core/values/SerializeException.h"

#include <exception>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kReadSource = "CDataStore::ReadPersistentData";
constexpr const char* kTrailerName = "unknown";
constexpr std::int32_t kTrailerId = -1;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The record that closes every offline part: a default variable's.
bool IsTrailer(const CDDObjectVariable& record)
{
    const CDDDefinition* definition = record.getcDefinition();
    return record.getClassType() == enumDDVariableSign && definition && definition->getID() == kTrailerId
        && definition->getKind() == ddoKVariableDef && std::string(definition->getName()) == kTrailerName;
}

bool IsUnitTextKind(const CDDVariable& unit)
{
    const CDDType* type = unit.getcTypeInfo();
    const enumDDVariableType kind = type ? type->getKind() : ddvTUndefined;
    return kind == ddvTASCII || kind == ddvTPackedASCII || kind == ddvTPassword;
}

} // namespace

// Named, not anonymous: a matched record of the data set holds one.
namespace persistentdataset {

// What a record hands over, taken from the record before anything changes.
struct SRecordState {
    bool toBeWritten = false;
    CStrPP unitText;
    std::int32_t errorCode = 0;
    std::optional<CDDValueList> elements;
    std::optional<CDDCommonVariant> value;
    bool available = false;
    std::uint32_t lastSetTime = 0;
};

} // namespace persistentdataset

namespace {

using persistentdataset::SRecordState;

SRecordState StateOf(CDDObject& record, bool withUnitText)
{
    const CDDObjectVariable& variable = *record.CastToObjectVariable();
    SRecordState state;
    state.toBeWritten = variable.getToBeWritten();
    if (withUnitText)
        state.unitText = variable.getVariableUnit();
    state.errorCode = variable.getErrorCode();
    if (const CDDArray* array = record.CastToArray()) {
        state.elements.emplace();
        for (std::int32_t index = 0; index < array->getNumberOfElements(); ++index)
            state.elements->Add(*array->getcItem(index), -1, -1);
    } else if (const CDDVariable* plain = record.CastToVariable()) {
        state.value = *plain->getcValue();
    }
    state.available = variable.getAvailable();
    state.lastSetTime = variable.getLastSetTime();
    return state;
}

void TakeState(CDDObject& stored, SRecordState& state)
{
    CDDObjectVariable& variable = *stored.CastToObjectVariable();
    variable.putToBeWritten(state.toBeWritten);
    variable.putVariableUnit(std::move(state.unitText));
    variable.putErrorCode(state.errorCode);
    if (CDDArray* array = stored.CastToArray(); array && state.elements) {
        array->putNumberOfElements(state.elements->getCount());
        for (std::int32_t index = 0; index < state.elements->getCount(); ++index)
            array->putItem(index, *state.elements->getcItem(index));
    } else if (CDDVariable* plain = stored.CastToVariable(); plain && state.value) {
        plain->putValue(*state.value);
    }
    variable.putAvailablePlain(state.available);
    variable.putLastSetTime(state.lastSetTime);
}

// Numbers for the numeric kinds, texts for the text kinds; an empty value
// (a variable never filled when it was saved) fits every kind, and the other
// kinds take what they are given.
bool ValueFitsKind(const CDDCommonVariant& value, enumDDVariableType kind)
{
    const enumVariantType type = value.getVariantType();
    if (type == vtNull)
        return true;
    if (IsTextKind(kind))
        return type == vtString;
    const bool numeric = IsArithmeticKind(kind) || kind == ddvTEnumerator || kind == ddvTBitEnumerator
                      || kind == ddvTIndex;
    return !numeric || type != vtString;
}

// A record whose value does not fit its variable: the whole part is refused
// before anything of it is applied.
class EDataSetValueMismatch : public ESerializeException {
public:
    using ESerializeException::ESerializeException;
};

void RequireFittingValue(CDDObject& stored, const SRecordState& state)
{
    const CDDVariable* variable = stored.CastToVariable();
    const CDDType* type = variable ? variable->getcTypeInfo() : nullptr;
    if (!type || !state.value || ValueFitsKind(*state.value, type->getKind()))
        return;
    CStrPP description("The offline data set holds a value of variant type ");
    description << static_cast<int>(state.value->getVariantType()) << " for the variable \""
                << stored.getcDefinition()->getName() << "\" of type " << static_cast<int>(type->getKind())
                << "; nothing of the data set was applied";
    throw EDataSetValueMismatch(kSerializeWrongSignature, kReadSource, description);
}

constexpr std::int32_t kFirstBufferSize = 256 * 1024;
constexpr std::int32_t kBufferIncrement = 256 * 1024;
constexpr std::size_t kReadStep = 256 * 1024;

std::string ReadToEnd(std::istream& stream)
{
    std::string bytes;
    while (stream.good()) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kReadStep);
        stream.read(bytes.data() + at, static_cast<std::streamsize>(kReadStep));
        bytes.resize(at + static_cast<std::size_t>(stream.gcount()));
    }
    return bytes;
}

CStrPP DescriptionOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ECommonException& error) {
        return error.getErrorDescription();
    } catch (const std::exception& error) {
        return CStrPP(error.what());
    }
}

std::uint32_t NumberOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ECommonException& error) {
        return error.getErrorNumber();
    } catch (const std::exception&) {
        return kSerializeWrongSignature;
    }
}

} // namespace

struct CPersistentDataSet::SMatchedRecord {
    CDDObject* stored;
    persistentdataset::SRecordState state;
};

CPersistentDataSet::CPersistentDataSet(CDataStore& store) : m_store(store)
{
}

CPersistentDataSet::~CPersistentDataSet() = default;

bool CPersistentDataSet::IsSkippedName(const CStrPP& name)
{
    const std::string text(name);
    if (!StartsWith(text, "_"))
        return false;
    if (StartsWith(text, "_KVXGSD_"))
        return !StartsWith(text, "_KVXGSD_ChannelSetup") && !StartsWith(text, "_KVXGSD_ChannelProtectionSlot");
    return text == "__KVX__DTMOnlineState";
}

bool CPersistentDataSet::IsOnline() const
{
    return m_store.getAccess() == i_ddmaTOnline;
}

// The part is written into one buffer and handed to the stream at once.
void CPersistentDataSet::Write(std::ostream& stream)
{
    CDDMemoryStreamBuf buffer(kFirstBufferSize, kBufferIncrement);
    std::ostream part(&buffer);
    WritePart(part);
    binio::WriteBytes(stream, buffer.str(), static_cast<std::size_t>(buffer.pcount()));
}

void CPersistentDataSet::WritePart(std::ostream& stream)
{
    binio::WriteInt32(stream, m_store.getPersistenceVersion());
    if (IsOnline()) {
        binio::WriteInt32(stream, m_store.GetDynamicAvailability());
        binio::WriteInt32(stream, m_store.GetStaticAvailability());
        return;
    }
    m_store.VisitVariableStates([&stream](const CDDObjectVariable& variable, const SVariableRunState& state) {
        variable.WriteObjectData(stream, state);
    });
    CDDVariable().WriteObjectData(stream);
}

void CPersistentDataSet::Read(std::istream& stream)
{
    std::int32_t version = 0;
    try {
        version = binio::ReadInt32(stream);
    } catch (const ESerializeException& error) {
        throw ESerializeException(error.getErrorNumber(), kReadSource, "The data set ends before its version");
    }
    if (IsOnline()) {
        ReadOnlinePart(stream, version);
        return;
    }
    // The offline part runs to the stream's end: its records are parsed
    // from one buffer.
    std::string rest = ReadToEnd(stream);
    if (rest.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ESerializeException(kSerializeWrongSignature, kReadSource, "The offline data set is too large");
    CDDMemoryStreamBuf buffer(rest.data(), static_cast<std::int32_t>(rest.size()), 0, true);
    std::istream part(&buffer);
    ReadOfflinePart(part, version);
}

void CPersistentDataSet::ReadOnlinePart(std::istream& stream, std::int32_t version)
{
    if (version > m_store.getPersistenceVersion()) {
        throw ESerializeException(kSerializeNewerVersion, kReadSource,
                                  CStrPP("The online part of the data set has the unknown version ") + CStrPP(version));
    }
    std::int32_t dynamicAvailability = 0;
    std::int32_t staticAvailability = 0;
    try {
        dynamicAvailability = binio::ReadInt32(stream);
        staticAvailability = binio::ReadInt32(stream);
    } catch (const ESerializeException& error) {
        throw ESerializeException(error.getErrorNumber(), kReadSource, "The online part of the data set is cut short");
    }
    m_store.SetDynamicAvailability(dynamicAvailability);
    m_store.SetStaticAvailability(staticAvailability);
    m_store.PutModified(false);
}

void CPersistentDataSet::ReadOfflinePart(std::istream& stream, std::int32_t version)
{
    if (version > m_store.getPersistenceVersion() || version <= 0)
        return;
    std::exception_ptr failure;
    try {
        if (version == 1)
            ReadObjectPointers(stream);
        else
            ReadRecords(stream);
    } catch (const EDataSetValueMismatch&) {
        throw;
    } catch (const ECommonException&) {
        failure = std::current_exception();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    ApplyMatched();
    if (version == m_store.getPersistenceVersion())
        RebuildUnitTexts();
    m_store.PutModified(false);
    if (failure) {
        CStrPP description("The offline data set is damaged after ");
        description << m_applied << " complete records: " << DescriptionOf(failure);
        throw ESerializeException(NumberOf(failure), kReadSource, description);
    }
}

// One scratch variable and one scratch array take every record in turn:
// nothing of a record but its state outlives the next one.
void CPersistentDataSet::ReadRecords(std::istream& stream)
{
    CDDVariable variableRecord;
    CDDArray arrayRecord;
    bool closed = false;
    while (stream.peek() != std::char_traits<char>::eof()) {
        const std::int32_t signature = binio::ReadInt32(stream);
        closed = false;
        if (signature != enumDDArraySign && signature != enumDDVariableSign)
            continue;
        CDDObjectVariable& record = signature == enumDDArraySign ? static_cast<CDDObjectVariable&>(arrayRecord)
                                                                 : variableRecord;
        record.ReadObjectData(stream);
        if (IsTrailer(record)) {
            closed = true;
            continue;
        }
        Match(record, false);
    }
    if (!closed)
        throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Unexpected end of stream");
}

void CPersistentDataSet::ReadObjectPointers(std::istream& stream)
{
    while (stream.peek() != std::char_traits<char>::eof()) {
        if (binio::ReadInt32(stream) != enumDDObjectPtrSign)
            continue;
        CDDObjectPtr pointer;
        pointer.Deserialize(stream);
        CDDObject* object = pointer.getPtr();
        if (object && object->CastToObjectVariable())
            Match(*object, true);
    }
}

// Stored objects are only found here; they change once the part is read.
void CPersistentDataSet::Match(CDDObject& read, bool withUnitText)
{
    const CDDDefinition* definition = read.getcDefinition();
    if (!definition || !read.CastToObjectVariable() || IsSkippedName(definition->getName()))
        return;
    CDDObject* stored = m_store.FindStoredObject(definition->getName());
    if (!stored || stored->getClassType() != read.getClassType() || !stored->CastToObjectVariable()
        || stored->getcDefinition()->getKind() != definition->getKind())
        return;
    SRecordState state = StateOf(read, withUnitText);
    RequireFittingValue(*stored, state);
    m_matched.push_back({stored, std::move(state)});
}

void CPersistentDataSet::ApplyMatched()
{
    for (SMatchedRecord& matched : m_matched) {
        TakeState(*matched.stored, matched.state);
        ++m_applied;
    }
    m_matched.clear();
}

// The variables with a unit variable are found in place: copying every
// definition or variable only to find the few made loading slow. They are
// collected first, since writing one replaces its stored object.
std::vector<CDDDefinition> CPersistentDataSet::VariablesWithUnitVariable() const
{
    std::vector<CDDDefinition> found;
    const CDDObjectSet& objects = m_store.getcObjects();
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry) {
        const auto* variable = dynamic_cast<const CDDVariable*>(entry->second.getcPtr());
        const CDDDefinition* definition = variable ? variable->getcDefinition() : nullptr;
        if (definition && definition->getKind() == ddoKVariableDef && variable->getcUnitVariable())
            found.push_back(*definition);
    }
    return found;
}

void CPersistentDataSet::RebuildUnitTexts()
{
    for (const CDDDefinition& definition : VariablesWithUnitVariable()) {
        const std::unique_ptr<CDDObject> object = m_store.ReadObject(definition);
        CDDVariable* variable = object ? object->CastToVariable() : nullptr;
        const CDDDefinition* unitDefinition = variable ? variable->getcUnitVariable() : nullptr;
        if (!unitDefinition)
            continue;
        const std::unique_ptr<CDDObject> unitObject = m_store.ReadObject(*unitDefinition);
        const CDDVariable* unit = unitObject ? unitObject->CastToVariable() : nullptr;
        if (!unit)
            continue;
        variable->putVariableUnit(IsUnitTextKind(*unit) ? unit->getcValue()->getString() : FormatVariableValue(*unit));
        const std::unique_ptr<CObjectLock> lock = m_store.LockObject(definition);
        if (lock)
            m_store.WriteObject(*lock, *variable);
    }
}
