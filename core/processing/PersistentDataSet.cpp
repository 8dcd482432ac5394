#include "core/processing/PersistentDataSet.h"

#include "core/model/DDArray.h"
#include "core/model/DDCollectionSupport.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDNamedVariantList.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDMemoryStreamBuf.h"
#include "core/values/SerializeException.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

constexpr const char* kReadSource = "CDataStore::ReadPersistentData";
constexpr const char* kTrailerName = "unknown";
constexpr std::int32_t kTrailerId = -1;
// The bytes a value's binary form holds after its pointer flag, but for a
// String.
constexpr std::size_t kStoredValueBytes = 8;

// The record that closes every offline part: a default variable's.
bool IsTrailer(const CDDObjectVariable& record)
{
    const CDDDefinition* definition = record.getcDefinition();
    return record.getClassType() == enumDDVariableSign && definition && definition->getID() == kTrailerId
        && definition->getKind() == ddoKVariableDef && std::string(definition->getName()) == kTrailerName;
}

// A stored object as a variable, or null; most objects are plain
// variables, which the exact type tells without a cast through the classes.
const CDDVariable* AsVariable(const CDDObject* object)
{
    if (object && typeid(*object) == typeid(CDDVariable))
        return static_cast<const CDDVariable*>(object);
    return dynamic_cast<const CDDVariable*>(object);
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

// What only records other than plain ones hand over: the value made when
// the record was read, an array's elements, the unit text of a record of
// version 1.
struct SRecordExtras {
    std::optional<CDDCommonVariant> value;
    CStrPP unitText;
    std::optional<CDDValueList> elements;
};

// A plain record's value, left in the part's bytes until it is applied: the
// value is made once, where it is stored.
struct SStoredValue {
    enumVariantType kind = vtNull;
    std::string_view bytes;
};

// What a record hands over, taken from the record before anything changes.
// A data set holds a state per stored variable until it is applied: the
// rare parts are kept apart, so that the states of plain records stay small.
// A plain record's value is in storedValue, another record's in its extras.
struct SRecordState {
    std::optional<SStoredValue> storedValue;
    std::unique_ptr<SRecordExtras> extras;
    std::int32_t errorCode = 0;
    std::uint32_t lastSetTime = 0;
    bool toBeWritten = false;
    bool available = false;
};

// The fields of a plain variable record (a value that is no pointer, a
// definition and an optional unit variable, both without named parameters), read
// in place: the value is left in its bytes until the record is applied.
struct SPlainRecord {
    enumVariantType valueKind = vtNull;
    std::string_view valueBytes;
    enumDDObjectKind kind = ddoKUndefined;
    std::int32_t id = 0;
    std::string_view name;
    bool available = false;
    bool toBeWritten = false;
    std::int32_t errorCode = 0;
    std::uint32_t lastSetTime = 0;
};

// The stored object a record is applied to, cast once when it is matched:
// its definition, which the casts read, lies apart from the object.
struct SStoredTarget {
    explicit SStoredTarget(CDDObject& stored)
        : object(&stored),
          variable(stored.CastToObjectVariable()),
          plain(stored.CastToVariable()),
          array(stored.CastToArray())
    {
    }

    CDDObject* object;
    CDDObjectVariable* variable;
    CDDVariable* plain;
    CDDArray* array;
};

} // namespace persistentdataset

namespace {

using persistentdataset::SPlainRecord;
using persistentdataset::SRecordExtras;
using persistentdataset::SRecordState;
using persistentdataset::SStoredValue;
using persistentdataset::SStoredTarget;

// A stream over bytes the reader holds whose read position the reader sets:
// the records the plain reader does not take are read by the model's own
// readers from where they start.
class CByteStreamBuf : public std::streambuf {
public:
    void Restart(const char* at, const char* end)
    {
        setg(const_cast<char*>(at), const_cast<char*>(at), const_cast<char*>(end));
    }
    const char* Position() const { return gptr(); }
};

SRecordState StateOf(CDDObject& record, bool withUnitText)
{
    const CDDObjectVariable& variable = *record.CastToObjectVariable();
    SRecordState state;
    state.toBeWritten = variable.getToBeWritten();
    const CDDArray* array = record.CastToArray();
    state.extras = std::make_unique<SRecordExtras>();
    if (withUnitText)
        state.extras->unitText = variable.getVariableUnit();
    state.errorCode = variable.getErrorCode();
    if (array) {
        std::optional<CDDValueList>& elements = state.extras->elements;
        elements.emplace();
        for (std::int32_t index = 0; index < array->getNumberOfElements(); ++index)
            elements->Add(*array->getcItem(index), -1, -1);
    } else if (const CDDVariable* plain = record.CastToVariable()) {
        state.extras->value = *plain->getcValue();
    }
    state.available = variable.getAvailable();
    state.lastSetTime = variable.getLastSetTime();
    return state;
}

void TakeState(const SStoredTarget& stored, SRecordState& state)
{
    CDDObjectVariable& variable = *stored.variable;
    variable.putToBeWritten(state.toBeWritten);
    variable.putVariableUnit(state.extras ? std::move(state.extras->unitText) : CStrPP());
    variable.putErrorCode(state.errorCode);
    const CDDValueList* elements = state.extras && state.extras->elements ? &*state.extras->elements : nullptr;
    std::optional<CDDCommonVariant>* value = state.extras ? &state.extras->value : nullptr;
    if (CDDArray* array = stored.array; array && elements) {
        array->putNumberOfElements(elements->getCount());
        for (std::int32_t index = 0; index < elements->getCount(); ++index)
            array->putItem(index, *elements->getcItem(index));
    } else if (CDDVariable* plain = stored.plain; plain && value && *value) {
        // The last set time is the record's, set below.
        *plain->getValuePlain() = std::move(**value);
    } else if (plain && state.storedValue) {
        plain->getValuePlain()->AssignStoredBytes(state.storedValue->kind, state.storedValue->bytes);
    }
    variable.putAvailablePlain(state.available);
    variable.putLastSetTime(state.lastSetTime);
}

// Numbers for the numeric kinds, texts for the text kinds; an empty value
// (a variable never filled when it was saved) fits every kind, and the other
// kinds take what they are given.
bool ValueFitsKind(enumVariantType type, enumDDVariableType kind)
{
    if (type == vtNull)
        return true;
    if (IsTextKind(kind))
        return type == vtString;
    const bool numeric = IsArithmeticKind(kind) || kind == ddvTEnumerator || kind == ddvTBitEnumerator
                      || kind == ddvTIndex;
    return !numeric || type != vtString;
}

// Whether a record's value fits the plain variable it is applied to; the
// other stored objects take any.
// The kind of the value a record hands over, if any.
std::optional<enumVariantType> ValueKind(const SRecordState& state)
{
    if (state.storedValue)
        return state.storedValue->kind;
    if (state.extras && state.extras->value)
        return state.extras->value->getVariantType();
    return std::nullopt;
}

[[gnu::always_inline]] inline bool FitsVariable(const CDDVariable* variable, const SRecordState& state)
{
    const std::optional<enumVariantType> kind = ValueKind(state);
    const CDDType* type = variable && kind ? variable->getcTypeInfo() : nullptr;
    return !type || ValueFitsKind(*kind, type->getKind());
}

// A record whose value does not fit its variable: the whole part is refused
// before anything of it is applied.
[[noreturn]] void RefuseValue(const CDDObject& stored, const SRecordState& state)
{
    const CDDType* type = AsVariable(&stored)->getcTypeInfo();
    CStrPP description("The offline data set holds a value of variant type ");
    description << static_cast<int>(*ValueKind(state)) << " for the variable \""
                << stored.getcDefinition()->getName() << "\" of type " << static_cast<int>(type->getKind())
                << "; nothing of the data set was applied";
    throw ESerializeException(kSerializeWrongSignature, kReadSource, description);
}

// The rest of a stream read into one buffer; the buffer is allocated, not
// filled, up front.
constexpr std::size_t kSmallestBuffer = 4 * 1024;

class CPartBuffer {
public:
    explicit CPartBuffer(std::size_t expectedBytes) { Reserve(expectedBytes); }
    std::string_view Bytes() const { return {m_bytes.get(), m_used}; }

    // Appends the rest of the stream; room for one byte more than the
    // stream's end lets the last read find the end.
    void AppendRest(std::istream& stream)
    {
        while (stream.good()) {
            if (m_used == m_capacity)
                Reserve(2 * m_capacity);
            stream.read(m_bytes.get() + m_used, static_cast<std::streamsize>(m_capacity - m_used));
            m_used += static_cast<std::size_t>(stream.gcount());
        }
    }

private:
    void Reserve(std::size_t capacity)
    {
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_used != 0)
            std::memcpy(bytes.get(), m_bytes.get(), m_used);
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
};

// The bytes of a part on their way to the caller's stream: fields are
// written into a chunk of fixed size, which is handed to the stream
// whenever the next write does not fit, and at the end (Finish). The chunk
// stays in the cache while it is filled and copied, and a part of any size
// needs no more memory than the chunk.
class CPartWriter : public std::streambuf {
public:
    explicit CPartWriter(std::ostream& target) : m_target(target) { Allocate(kChunkBytes); }

    // Room for at least count bytes; Commit takes the bytes written into it
    // up to end. In the header of the class: a record asks for room once.
    char* Room(std::size_t count)
    {
        if (static_cast<std::size_t>(epptr() - pptr()) < count)
            MakeRoom(count);
        return pptr();
    }
    void Commit(char* end) { setp(end, epptr()); }
    // Hands the bytes written to the stream.
    void Finish() { HandOver(); }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        const auto size = static_cast<std::size_t>(count);
        char* at = Room(size);
        std::memcpy(at, bytes, size);
        Commit(at + size);
        return count;
    }
    int_type overflow(int_type ch) override
    {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        const char byte = traits_type::to_char_type(ch);
        xsputn(&byte, 1);
        return ch;
    }

private:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    [[gnu::noinline]] void MakeRoom(std::size_t count)
    {
        HandOver();
        if (count > m_capacity)
            Allocate(count);
    }
    void HandOver()
    {
        binio::WriteBytes(m_target, m_chunk.get(), static_cast<std::size_t>(pptr() - m_chunk.get()));
        setp(m_chunk.get(), m_chunk.get() + m_capacity);
    }
    void Allocate(std::size_t capacity)
    {
        m_chunk = std::make_unique_for_overwrite<char[]>(capacity);
        m_capacity = capacity;
        setp(m_chunk.get(), m_chunk.get() + m_capacity);
    }

    std::ostream& m_target;
    std::unique_ptr<char[]> m_chunk;
    std::size_t m_capacity = 0;
};

bool WithoutParameters(const CDDDefinition& definition)
{
    const CDDNamedVariantList* parameters = definition.getcNamedParameters();
    return !parameters || parameters->getCount() == 0;
}

// The variable when it is of the very class CDDVariable and its definition
// and unit variable have no named parameters: its record, with a value that
// is no pointer, is a plain one. Else null.
const CDDVariable* PlainClassVariable(const CDDObject& object)
{
    if (typeid(object) != typeid(CDDVariable))
        return nullptr;
    const auto& plain = static_cast<const CDDVariable&>(object);
    const CDDDefinition* definition = plain.getcDefinition();
    const CDDDefinition* unit = plain.getcUnitVariable();
    return definition && WithoutParameters(*definition) && (!unit || WithoutParameters(*unit)) ? &plain : nullptr;
}

// Writes the record of a plain variable (a value that is no pointer, a
// definition and an optional unit variable, both without named parameters)
// as WriteObjectData writes it, straight into the part's buffer: the room
// the record can take at most is reserved once, and every field is a store
// of a few bytes at a known place.
class CPlainRecordWriter {
public:
    explicit CPlainRecordWriter(CPartWriter& buffer) : m_buffer(buffer) {}

    // The variable when its record is a plain one, else null; a kept value
    // stands for the variable's own.
    static const CDDVariable* PlainVariable(const CDDObjectVariable& variable, const CDataStore::SKeptFields* kept)
    {
        const CDDVariable* plain = PlainClassVariable(variable);
        if (!plain)
            return nullptr;
        return !(kept ? kept->value : *plain->getcValuePlain()).IsPointer() ? plain : nullptr;
    }

    void Variable(const CDDVariable& variable, const SVariableRunState& state, const CDataStore::SKeptFields* kept)
    {
        const CDDCommonVariant& value = kept ? kept->value : *variable.getcValuePlain();
        const std::string_view valueBytes = value.StoredBytes();
        const CDDDefinition& definition = *variable.getcDefinition();
        const CDDDefinition* unit = variable.getcUnitVariable();
        char* at = m_buffer.Room(kFixedBytes + kValueFixedBytes + valueBytes.size() + DefinitionBytes(definition)
                                 + (unit ? DefinitionBytes(*unit) : 0));
        at = Int32(at, CDDVariable::ClassType);
        at = Value(at, value, valueBytes);
        at = Definition(at, definition);
        at = unit ? Definition(at, *unit) : Int32(at, ddmember::NullMarkerOf(CDDDefinition::ClassType));
        at = Flag(at, state.available);
        at = Flag(at, state.toBeWritten);
        at = Int32(at, kept ? kept->errorCode : variable.getErrorCode());
        at = UInt32(at, state.lastSetTime);
        m_buffer.Commit(at);
    }

private:
    // The fields but the value and the definitions: the record's class
    // signature, the unit variable's null marker, the flags, the error code
    // and the last set time.
    static constexpr std::size_t kFixedBytes = 4 + 4 + 2 + 4 + 4;
    // The value's frame, kind, pointer flag and a text's length.
    static constexpr std::size_t kValueFixedBytes = 8 + 4 + 1 + 4;

    // A definition's bytes at most: its frame, kind, ID, the name's length,
    // bytes and closing zero, and the frame and count of its named
    // parameters.
    static std::size_t DefinitionBytes(const CDDDefinition& definition)
    {
        return 8 + 4 + 4 + 4 + static_cast<std::size_t>(std::max(definition.getcName().Length(), 0)) + 1 + 8 + 4;
    }

    static char* UInt32(char* at, std::uint32_t bits)
    {
        for (int n = 0; n < 4; ++n) {
            at[n] = static_cast<char>(bits & 0xFF);
            bits >>= 8;
        }
        return at + 4;
    }
    static char* Int32(char* at, std::int32_t value) { return UInt32(at, static_cast<std::uint32_t>(value)); }
    static char* Flag(char* at, bool flag)
    {
        *at = flag ? 1 : 0;
        return at + 1;
    }
    static char* Frame(char* at, enumSignatureClassType signature, int version)
    {
        return Int32(Int32(at, signature), version);
    }
    // A text as CStrPP writes it: its length, then its bytes and their
    // closing zero.
    static char* Text(char* at, const CStrPP& text)
    {
        at = Int32(at, text.Length());
        if (text.Length() <= 0)
            return at;
        const auto bytes = static_cast<std::size_t>(text.Length()) + 1;
        std::memcpy(at, text.ptr(), bytes);
        return at + bytes;
    }
    // A value that is no pointer as its Serialize writes it.
    static char* Value(char* at, const CDDCommonVariant& value, std::string_view bytes)
    {
        at = Frame(at, CDDCommonVariant::ClassType, value.getClassVersion());
        at = Int32(at, value.getVariantType());
        at = Flag(at, false);
        if (value.getVariantType() != vtString) {
            std::memcpy(at, bytes.data(), kStoredValueBytes);
            return at + kStoredValueBytes;
        }
        at = Int32(at, static_cast<std::int32_t>(bytes.size()));
        std::memcpy(at, bytes.data(), bytes.size());
        return at + bytes.size();
    }
    static char* Definition(char* at, const CDDDefinition& definition)
    {
        at = Frame(at, CDDDefinition::ClassType, definition.getClassVersion());
        at = Int32(at, definition.getKind());
        at = Int32(at, definition.getID());
        at = Text(at, definition.getcName());
        if (definition.getcNamedParameters())
            return Int32(Frame(at, CDDNamedVariantList::ClassType, ddcollection::kObjectVersion), 0);
        return Int32(at, ddmember::NullMarkerOf(CDDNamedVariantList::ClassType));
    }

    CPartWriter& m_buffer;
};

// The size the rest of the stream has at least: what its buffer holds.
std::size_t RestHint(std::istream& stream)
{
    const std::streamsize available = stream.good() ? stream.rdbuf()->in_avail() : 0;
    return available > 0 ? static_cast<std::size_t>(available) : 0;
}

// Reads the little-endian fields of the part in place. Every read checks the
// bytes left and answers false when they do not suffice, so that the caller
// can hand the record to the model's reader, which reports what is wrong.
class CPlainRecordParser {
public:
    CPlainRecordParser(const char* at, const char* end) : m_at(at), m_end(end) {}
    const char* Position() const { return m_at; }

    // The record after its class signature, when it is a plain variable
    // record. The fields of fixed size that follow each other are checked
    // and read as one block.
    bool Variable(SPlainRecord& record)
    {
        if (!Value(record.valueKind, record.valueBytes) || !Named(record.kind, record.id, record.name))
            return false;
        if (PlainTail(record))
            return true;
        if (!NoNamedParameters())
            return false;
        if (!Marker(NullMarker(CDDDefinition::ClassType))) {
            enumDDObjectKind unitKind = ddoKUndefined;
            std::int32_t unitId = 0;
            std::string_view unitName;
            if (!Definition(unitKind, unitId, unitName))
                return false;
        }
        return RunState(record);
    }

private:
    static constexpr std::int32_t NullMarker(enumSignatureClassType signature) { return enumNullSign + signature; }
    // The fields before a value's bytes: its frame, kind and pointer flag.
    static constexpr std::size_t kValueHeadBytes = 4 + 4 + 4 + 1;
    // The fields of a definition before its name's bytes: its frame, kind,
    // ID and the name's length.
    static constexpr std::size_t kDefinitionHeadBytes = 5 * 4;
    // The record's last fields: the two flags, the error code and the last
    // set time.
    static constexpr std::size_t kRunStateBytes = 1 + 1 + 4 + 4;
    // An empty list of named parameters: its frame and count.
    static constexpr std::size_t kEmptyListBytes = 4 + 4 + 4;

    bool Has(std::size_t count) const { return static_cast<std::size_t>(m_end - m_at) >= count; }

    // The number at the offset from the position, whose bytes were checked.
    template <typename T>
    T At(std::size_t offset) const
    {
        T value;
        std::memcpy(&value, m_at + offset, sizeof(T));
        return value;
    }
    bool Int32(std::int32_t& value)
    {
        if (!Has(sizeof value))
            return false;
        value = At<std::int32_t>(0);
        m_at += sizeof value;
        return true;
    }
    // Takes the int32 when it is the expected one.
    bool Marker(std::int32_t expected)
    {
        if (!Has(sizeof expected) || At<std::int32_t>(0) != expected)
            return false;
        m_at += sizeof expected;
        return true;
    }
    // A frame of a class of version 1 at the offset, whose bytes were checked.
    bool FrameAt(std::size_t offset, enumSignatureClassType signature) const
    {
        return At<std::int32_t>(offset) == signature && At<std::int32_t>(offset + 4) <= 1;
    }
    bool Value(enumVariantType& kind, std::string_view& bytes)
    {
        if (!Has(kValueHeadBytes) || !FrameAt(0, CDDCommonVariant::ClassType) || At<std::uint8_t>(12) != 0)
            return false;
        const auto type = At<std::int32_t>(8);
        kind = static_cast<enumVariantType>(type);
        if (type != vtString) {
            if (!Has(kValueHeadBytes + kStoredValueBytes))
                return false;
            bytes = std::string_view(m_at + kValueHeadBytes, kStoredValueBytes);
            m_at += kValueHeadBytes + kStoredValueBytes;
            return true;
        }
        m_at += kValueHeadBytes;
        std::int32_t length = 0;
        if (!Int32(length) || length < 0)
            return false;
        if (!Has(static_cast<std::size_t>(length)))
            return false;
        bytes = std::string_view(m_at, static_cast<std::size_t>(length));
        m_at += length;
        return true;
    }
    // A name as CStrPP writes it, after its length; the name ends at its
    // first zero byte.
    bool Name(std::int32_t length, std::string_view& name)
    {
        if (length <= 0) {
            name = {};
            return true;
        }
        const std::size_t bytes = static_cast<std::size_t>(length) + 1;
        if (!Has(bytes))
            return false;
        name = std::string_view(m_at, strnlen(m_at, bytes));
        m_at += bytes;
        return true;
    }
    // An absent or empty list of named parameters.
    bool NoNamedParameters()
    {
        if (Marker(NullMarker(enumDDNamedVariantListSign)))
            return true;
        if (!Has(kEmptyListBytes) || !FrameAt(0, enumDDNamedVariantListSign) || At<std::int32_t>(8) != 0)
            return false;
        m_at += kEmptyListBytes;
        return true;
    }
    // A definition up to its named parameters.
    bool Named(enumDDObjectKind& kind, std::int32_t& id, std::string_view& name)
    {
        if (!Has(kDefinitionHeadBytes) || !FrameAt(0, CDDDefinition::ClassType))
            return false;
        kind = static_cast<enumDDObjectKind>(At<std::int32_t>(8));
        id = At<std::int32_t>(12);
        const auto length = At<std::int32_t>(16);
        m_at += kDefinitionHeadBytes;
        return Name(length, name);
    }
    bool Definition(enumDDObjectKind& kind, std::int32_t& id, std::string_view& name)
    {
        return Named(kind, id, name) && NoNamedParameters();
    }
    // What follows the definition's name in most records, checked as one
    // block: no named parameters (an absent or an empty list), no unit
    // variable, the run state. False, with nothing taken, otherwise.
    bool PlainTail(SPlainRecord& record)
    {
        if (!Has(kEmptyListBytes + 4 + kRunStateBytes))
            return false;
        std::size_t parameters = 4;
        if (At<std::int32_t>(0) != NullMarker(enumDDNamedVariantListSign)) {
            if (!FrameAt(0, enumDDNamedVariantListSign) || At<std::int32_t>(8) != 0)
                return false;
            parameters = kEmptyListBytes;
        }
        if (At<std::int32_t>(parameters) != NullMarker(CDDDefinition::ClassType))
            return false;
        m_at += parameters + 4;
        TakeRunState(record);
        return true;
    }
    bool RunState(SPlainRecord& record)
    {
        if (!Has(kRunStateBytes))
            return false;
        TakeRunState(record);
        return true;
    }
    // The run state, whose bytes were checked.
    void TakeRunState(SPlainRecord& record)
    {
        record.available = At<std::uint8_t>(0) != 0;
        record.toBeWritten = At<std::uint8_t>(1) != 0;
        record.errorCode = At<std::int32_t>(2);
        record.lastSetTime = At<std::uint32_t>(6);
        m_at += kRunStateBytes;
    }

    const char* m_at;
    const char* m_end;
};

bool IsTrailer(const SPlainRecord& record)
{
    return record.id == kTrailerId && record.kind == ddoKVariableDef && record.name == kTrailerName;
}

// The record of a variable with kept fields whose record is no plain one
// (named parameters): written from a copy that shows them.
void WriteShownRecord(const CDDObjectVariable& variable, const SVariableRunState& state,
                      const CDataStore::SKeptFields& kept, std::ostream& stream)
{
    const std::unique_ptr<CDDObject> copy = variable.GetObjectCopy();
    CDDVariable* shown = copy->CastToVariable();
    *shown->getValuePlain() = kept.value;
    shown->putErrorCode(kept.errorCode);
    shown->putVariableUnit(CStrPP());
    shown->WriteObjectData(stream, state);
}

// The records of the offline part: plain variable records go straight into
// the buffer, the others through the stream over it.
void WriteRecords(const CDataStore& store, std::ostream& stream, CPartWriter& buffer)
{
    CPlainRecordWriter plainRecords(buffer);
    store.VisitVariableStates([&](const CDDObjectVariable& variable, const SVariableRunState& state,
                                  const CDataStore::SKeptFields* kept) {
        if (const CDDVariable* plain = CPlainRecordWriter::PlainVariable(variable, kept))
            plainRecords.Variable(*plain, state, kept);
        else if (kept)
            WriteShownRecord(variable, state, *kept, stream);
        else
            variable.WriteObjectData(stream, state);
    });
    CDDVariable().WriteObjectData(stream);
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

// A plain record's stored object is copied, or keeps the record's fields,
// only when the record is applied: until then it is found by its entry.
// What the passes after reading need of the stored object is taken when the
// record is matched, while the object is at hand: they reach the objects and
// their definitions no more, which lie apart in memory.
struct CPersistentDataSet::SMatchedRecord {
    SMatchedRecord() = default;
    // A plain record's, each field written once.
    SMatchedRecord(const SPlainRecord& record, const CDataStore::SFoundEntry& found, bool mayKeepFields)
        : found(found),
          state {SStoredValue {record.valueKind, record.valueBytes}, nullptr, record.errorCode, record.lastSetTime,
                 record.toBeWritten, record.available},
          mayKeepFields(mayKeepFields)
    {
    }

    CDDObject* owned = nullptr;
    CDataStore::SFoundEntry found;
    persistentdataset::SRecordState state;
    // A shared variable of the very class CDDVariable that the record gives
    // a value other than Null: the store may keep the record's fields.
    bool mayKeepFields = false;

    const CDDObject& Stored() const { return owned ? *owned : *found.entry->getcPtr(); }
};

CPersistentDataSet::CPersistentDataSet(CDataStore& store) : m_store(store)
{
}

CPersistentDataSet::~CPersistentDataSet() = default;

bool CPersistentDataSet::IsSkippedName(std::string_view text)
{
    if (!text.starts_with('_'))
        return false;
    if (text.starts_with("_KVXGSD_"))
        return !text.starts_with("_KVXGSD_ChannelSetup") && !text.starts_with("_KVXGSD_ChannelProtectionSlot");
    return text == "__KVX__DTMOnlineState";
}

bool CPersistentDataSet::IsOnline() const
{
    return m_store.getAccess() == i_ddmaTOnline;
}

// The offline part's records are written into the chunks of a part writer.
void CPersistentDataSet::Write(std::ostream& stream)
{
    if (IsOnline()) {
        binio::WriteInt32(stream, m_store.getPersistenceVersion());
        binio::WriteInt32(stream, m_store.GetDynamicAvailability());
        binio::WriteInt32(stream, m_store.GetStaticAvailability());
        return;
    }
    CPartWriter buffer(stream);
    std::ostream part(&buffer);
    binio::WriteInt32(part, m_store.getPersistenceVersion());
    WriteRecords(m_store, part, buffer);
    buffer.Finish();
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
    // from one buffer, the memory stream's own bytes when the stream reads
    // memory, as a host hands the data set over.
    if (auto* memory = dynamic_cast<CDDMemoryStreamBuf*>(stream.rdbuf())) {
        const std::string_view rest = memory->Unread();
        memory->Consume(rest.size());
        // Read to its end, as a stream read is.
        stream.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        ReadOfflinePart(rest, version);
        return;
    }
    CPartBuffer rest(std::max(RestHint(stream) + 1, kSmallestBuffer));
    rest.AppendRest(stream);
    if (rest.Bytes().size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ESerializeException(kSerializeWrongSignature, kReadSource, "The offline data set is too large");
    ReadOfflinePart(rest.Bytes(), version);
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

void CPersistentDataSet::ReadOfflinePart(std::string_view bytes, std::int32_t version)
{
    if (version > m_store.getPersistenceVersion() || version <= 0)
        return;
    CDataStore::CNameCursor storedObjects(m_store);
    std::exception_ptr failure;
    try {
        if (version == 1)
            ReadObjectPointers(bytes);
        else
            ReadRecords(bytes, storedObjects);
    } catch (const ECommonException&) {
        failure = std::current_exception();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (m_misfit)
        RefuseValue(m_matched[*m_misfit].Stored(), m_matched[*m_misfit].state);
    ApplyMatched();
    if (version == m_store.getPersistenceVersion())
        RebuildUnitTexts(storedObjects.VariablesWithUnitVariable());
    m_store.PutModified(false);
    if (failure) {
        CStrPP description("The offline data set is damaged after ");
        description << m_applied << " complete records: " << DescriptionOf(failure);
        throw ESerializeException(NumberOf(failure), kReadSource, description);
    }
}

// Plain variable records are read in place. Every other record is read by
// the model's reader into one scratch variable or array, which take every
// such record in turn: nothing of a record but its state outlives the next
// one.
void CPersistentDataSet::ReadRecords(std::string_view bytes, CDataStore::CNameCursor& storedObjects)
{
    CDDVariable variableRecord;
    CDDArray arrayRecord;
    CByteStreamBuf buffer;
    std::istream stream(&buffer);
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    // Most records match a stored object: growing the list record by record
    // moved every state read so far again and again.
    m_matched.reserve(static_cast<std::size_t>(m_store.getcObjects().getCount()));
    bool closed = false;
    while (at != end) {
        std::int32_t signature = 0;
        if (end - at < static_cast<std::ptrdiff_t>(sizeof signature))
            binio::ThrowTruncated();
        std::memcpy(&signature, at, sizeof signature);
        at += sizeof signature;
        closed = false;
        if (signature != enumDDArraySign && signature != enumDDVariableSign)
            continue;
        SPlainRecord plain;
        CPlainRecordParser parser(at, end);
        if (signature == enumDDVariableSign && parser.Variable(plain)) {
            at = parser.Position();
            closed = IsTrailer(plain);
            if (!closed && !IsSkippedName(plain.name))
                MatchPlain(plain, storedObjects.Find(plain.name, plain.id));
            continue;
        }
        CDDObjectVariable& record = signature == enumDDArraySign ? static_cast<CDDObjectVariable&>(arrayRecord)
                                                                 : variableRecord;
        buffer.Restart(at, end);
        stream.clear();
        record.ReadObjectData(stream);
        at = buffer.Position();
        closed = IsTrailer(record);
        if (!closed)
            Match(record, false);
    }
    if (!closed)
        throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Unexpected end of stream");
}

// The value stays in the part's bytes until the record is applied. Inline,
// as KeepsFields is.
inline void CPersistentDataSet::MatchPlain(const SPlainRecord& record, const CDataStore::SFoundEntry& found)
{
    const CDDObject* stored = found.entry ? found.entry->getcPtr() : nullptr;
    const CDDDefinition* definition = stored ? stored->getcDefinition() : nullptr;
    if (!definition)
        return;
    // Most stored objects are of the very class CDDVariable, which the exact
    // type tells without a virtual call.
    const bool plainClass = typeid(*stored) == typeid(CDDVariable);
    const CDDVariable* variable = plainClass ? static_cast<const CDDVariable*>(stored)
                                : stored->getClassType() == enumDDVariableSign ? AsVariable(stored)
                                                                               : nullptr;
    const enumDDObjectKind kind = definition->getKind();
    if (!variable || (kind != ddoKVariableDef && kind != ddoKArrayDef) || kind != record.kind)
        return;
    const SMatchedRecord& matched = m_matched.emplace_back(
        record, found, plainClass && found.entry->IsShared() && record.valueKind != vtNull && kind == ddoKVariableDef);
    CheckFit(variable, matched.state);
}

void CPersistentDataSet::ReadObjectPointers(std::string_view bytes)
{
    CDDMemoryStreamBuf buffer(const_cast<char*>(bytes.data()), static_cast<std::int32_t>(bytes.size()), 0, true);
    std::istream stream(&buffer);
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
    if (!definition || !read.CastToObjectVariable())
        return;
    const CStrPP name = definition->getName();
    if (IsSkippedName(name.ptr()))
        return;
    CDDObject* stored = m_store.FindStoredObject(name.ptr());
    if (!stored || stored->getClassType() != read.getClassType() || !stored->CastToObjectVariable()
        || stored->getcDefinition()->getKind() != definition->getKind())
        return;
    SRecordState state = StateOf(read, withUnitText);
    SMatchedRecord& matched = m_matched.emplace_back();
    matched.owned = stored;
    matched.state = std::move(state);
    CheckFit(AsVariable(stored), matched.state);
}

// Checked while the stored variable is at hand: its type, and the
// description that holds it, lie apart in memory, and reaching them again
// once the part is read took as long as the match.
inline void CPersistentDataSet::CheckFit(const CDDVariable* variable, const persistentdataset::SRecordState& state)
{
    if (!m_misfit && !FitsVariable(variable, state))
        m_misfit = m_matched.size() - 1;
}

// A plain record leaves a shared variable of the very class CDDVariable
// shared unless its value is Null: what the record changes besides the
// run-time flags is the value, the error code and the unit text, which it
// clears. A record read before may have made the entry the store's own.
// Inline: a member function of the library is otherwise called per record,
// never inlined, as any exported function may be replaced at load time.
inline bool CPersistentDataSet::KeepsFields(SMatchedRecord& matched)
{
    if (!matched.mayKeepFields)
        return false;
    const SRecordState& state = matched.state;
    return m_store.KeepFields(matched.found, {state.storedValue->kind, state.storedValue->bytes, state.errorCode},
                              {state.available, state.toBeWritten, state.lastSetTime});
}

// The entries a plain record's stored object is changed through were
// reached when the record was matched, some thousand records before: they
// are fetched again a few records ahead.
void CPersistentDataSet::ApplyMatched()
{
    constexpr std::size_t kFetchAhead = 8;
    for (std::size_t n = 0; n < m_matched.size(); ++n) {
        if (n + kFetchAhead < m_matched.size()) {
            const CDataStore::SFoundEntry& ahead = m_matched[n + kFetchAhead].found;
            if (ahead.entry) {
                __builtin_prefetch(ahead.entry);
                __builtin_prefetch(&ahead.entry->getShared());
                __builtin_prefetch(ahead.indexed);
            }
        }
        SMatchedRecord& matched = m_matched[n];
        if (!matched.owned && !KeepsFields(matched))
            matched.owned = m_store.OwnedObject(matched.found);
        if (matched.owned)
            TakeState(SStoredTarget(*matched.owned), matched.state);
        ++m_applied;
    }
    m_matched.clear();
}

// The variables with a unit variable are found in place, all before the
// first is written (writing one replaces its stored object): copying every
// definition or variable only to find the few made loading slow.
void CPersistentDataSet::RebuildUnitTexts(const std::vector<CDDDefinition>& withUnitVariable)
{
    for (const CDDDefinition& definition : withUnitVariable) {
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
