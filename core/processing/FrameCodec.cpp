#include "core/processing/FrameCodec.h"

#include "core/processing/FrameBuffer.h"
#include "core/processing/FrameText.h"
#include "core/text/MessageText.h"
#include "core/text/StringConstants.h"
#include "core/model/DDArray.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/values/CommonException.h"
#include "core/values/DateTimeBytes.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Message of a frame text that is not hexadecimal bytes.
constexpr const char* kBadFrameTextMessage = "Frame Error: the frame text was refused: ";
// Message of a frame that holds more bytes than its data items take.
constexpr const char* kFrameTooLongMessage = "Frame Error: the frame has more bytes than its data items take: ";

bool IsReference(const CDDDataItem& item)
{
    return item.getKind() == dddiTReference;
}

// The definition the item's reference names, else its object's.
const CDDDefinition* ReferenceDefinition(CDDDataItem& item)
{
    if (const CDDReference* reference = item.getcReference(); reference && reference->getcDefinition())
        return reference->getcDefinition();
    const CDDObject* object = item.getcReferencedObject();
    return object ? object->getcDefinition() : nullptr;
}

// The definition of the item's object, else the one its reference names.
const CDDDefinition* ObjectDefinition(CDDDataItem& item)
{
    if (const CDDObject* object = item.getcReferencedObject(); object && object->getcDefinition())
        return object->getcDefinition();
    return ReferenceDefinition(item);
}

enumDDObjectKind ReferencedKind(CDDDataItem& item)
{
    return CDDDefinition::KindOf(ObjectDefinition(item));
}

// Variables, arrays and records travel in frames; references to other
// objects take no bytes.
bool HoldsValues(CDDDataItem& item)
{
    const enumDDObjectKind kind = ReferencedKind(item);
    return kind == ddoKVariableDef || kind == ddoKArrayDef || kind == ddoKRecordDef;
}

CDDVariable* ReferencedVariable(CDDDataItem& item)
{
    CDDObject* object = item.getReferencedObject();
    return object ? object->CastToVariable() : nullptr;
}

CDDArray* ReferencedArray(CDDDataItem& item)
{
    CDDObject* object = item.getReferencedObject();
    return object ? object->CastToArray() : nullptr;
}

CDDRecord* ReferencedRecord(CDDDataItem& item)
{
    CDDObject* object = item.getReferencedObject();
    return object ? object->CastToRecord() : nullptr;
}

bool IsTextType(enumDDVariableType kind)
{
    return kind == ddvTASCII || (kind >= ddvTPassword && kind <= ddvTVisible);
}

bool IsIntegerType(enumDDVariableType kind)
{
    return kind >= ddvTInt && kind <= ddvTIndex;
}

// Integers of type Int are signed, the other integer types unsigned.
CDDCommonVariant IntegerValue(enumDDVariableType kind, std::uint32_t bits)
{
    if (kind == ddvTInt)
        return CDDCommonVariant(static_cast<long>(static_cast<std::int32_t>(bits)));
    return CDDCommonVariant(static_cast<unsigned long>(bits));
}

enumDDVariableType TypeKind(const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    return type ? type->getKind() : ddvTUndefined;
}

std::int32_t TypeSize(const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    return type ? type->getSize() : -1;
}

// The sizes the codec can handle for the sized types.
bool IsSupportedSize(enumDDVariableType kind, std::int32_t size)
{
    if (IsIntegerType(kind))
        return size >= 1 && size <= 4;
    return size >= 0;
}

// Moves a frame position on; a position past the largest frame is Out Of
// Range (a description's size can be anything).
void Advance(std::int32_t& pos, std::int64_t count)
{
    const std::int64_t moved = std::int64_t{pos} + count;
    if (moved > std::numeric_limits<std::int32_t>::max())
        throw ECommonException(kFrameErrorNumber, kFrameErrorSource, CFrameBuffer::kOutOfRangeText);
    pos = static_cast<std::int32_t>(moved);
}

// Every "%{s}" replaced by name; the search goes on after the inserted name.
CStrPP ReplacePlaceholder(const CStrPP& message, const CStrPP& name)
{
    static constexpr const char* kPlaceholder = "%{s}";
    std::string text(message.ptr(), static_cast<std::size_t>(message.Len()));
    const std::string replacement(name.ptr(), static_cast<std::size_t>(name.Len()));
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + replacement.size()))
        text.replace(at, 4, replacement);
    return CStrPP(text.c_str());
}

} // namespace

// Named, not anonymous: the codec's run holds one.
namespace framecodec {

// The bits of a masked group: which of its bytes are taken, and how many
// bytes it has (fixed by its first item's highest byte with a set bit).
class CMaskGroup {
public:
    bool IsOpen() const { return m_mask != 0; }
    std::int32_t Length() const { return m_length; }

    void Add(std::uint32_t mask)
    {
        m_mask |= mask;
        if (m_length == 0)
            m_length = LengthOf(CFrameBuffer::MaskBits(m_mask, 32));
    }

    bool IsComplete() const
    {
        const std::string bits(CFrameBuffer::MaskBits(m_mask, 32).ptr());
        for (std::int32_t i = 0; i < m_length; ++i)
            if (bits.compare(static_cast<std::size_t>(8 * i), 8, "11111111") != 0)
                return false;
        return true;
    }

    void Reset()
    {
        m_mask = 0;
        m_length = 0;
    }

private:
    static std::int32_t LengthOf(const CStrPP& bitText)
    {
        const std::string bits(bitText.ptr());
        std::int32_t length = 4;
        while (length > 0 && bits.find('1', static_cast<std::size_t>(8 * (length - 1))) == std::string::npos)
            --length;
        return length;
    }

    std::uint32_t m_mask = 0;
    std::int32_t m_length = 0;
};

} // namespace framecodec

// The state of one BuildFrame or ParseFrame call: the frame, the position,
// the open masked group and whether anything failed.
class CFrameCodec::CRun {
public:
    CRun(CFrameCodec& codec, CDDTransactionDef& transaction, bool report)
        : m_codec(codec), m_transaction(transaction), m_report(report)
    {
    }

    CFrameBuffer& Frame() { return m_frame; }
    bool Failed() const { return m_failed; }

    void Fail(bool report, std::uint32_t id, const CDDDefinition* definition)
    {
        m_codec.ReportFrameError(report, id, definition);
        FailSilently();
    }

    void FailWith(const CStrPP& message)
    {
        m_codec.Report(true, message);
        FailSilently();
    }

    void FailSilently()
    {
        m_transaction.putCommunicationResult(BI_ERROR);
        m_failed = true;
    }

    void Encode(CDDDataItemList& items)
    {
        CDDCommonVariant value;
        for (auto item = items.getBegin(); item != items.getEnd(); ++item) {
            if (!EncodeItem(*item, value))
                return;
        }
    }

    // Decodes; whatever the decoding throws fails the run.
    void DecodeGuarded(CDDDataItemList& items)
    {
        try {
            Decode(items);
        } catch (...) {
            Fail(true, idErrReponseData, LastDefinition());
        }
    }

    // The decoded values go into the items when the whole frame decoded;
    // otherwise the items keep their error states. Answers whether it did.
    bool Finish()
    {
        if (m_failed) {
            RestoreErrorStates();
            return false;
        }
        ApplyDecoded();
        return true;
    }

    void Decode(CDDDataItemList& items)
    {
        // A plain item decodes one value and keeps one error state: room for
        // those up front.
        Reserve(items.getCount());
        for (auto item = items.getBegin(); item != items.getEnd(); ++item) {
            if (!DecodeItem(*item))
                return;
        }
        if (!m_failed)
            RefuseUnusedBytes();
    }

    // The definition of the object of the last reference item decoded.
    const CDDDefinition* LastDefinition() const { return m_lastDefinition; }

    // A whole reply: the decoded values go into the items' objects, in the
    // order they were decoded.
    void ApplyDecoded()
    {
        for (SDecodedValue& decoded : m_decoded) {
            if (decoded.constantItem) {
                decoded.constantItem->putConstantValue(decoded.value);
            } else if (decoded.array && decoded.index < 0) {
                decoded.array->putAvailable(true);
            } else if (decoded.array) {
                decoded.array->putItem(decoded.index, decoded.value);
            } else {
                decoded.variable->putValue(std::move(decoded.value));
                decoded.variable->putAvailable(true);
            }
        }
        m_decoded.clear();
    }

    // A reply that failed leaves the objects as they were: the error texts
    // and codes that decoding changed are put back.
    void RestoreErrorStates()
    {
        for (auto state = m_errorStates.rbegin(); state != m_errorStates.rend(); ++state) {
            state->variable->putErrorText(state->text);
            state->variable->putErrorCode(state->code);
        }
        m_decoded.clear();
    }

private:
    // Room for that many more decoded values and error states.
    void Reserve(std::int32_t count)
    {
        const auto more = static_cast<std::size_t>(std::max(count, 0));
        m_decoded.reserve(m_decoded.size() + more);
        m_errorStates.reserve(m_errorStates.size() + more);
    }

    // An unmasked item ends an open group that is not complete: an error,
    // after which the group's bytes are skipped. False when it did.
    bool CloseGroupBefore(const CDDDataItem& item)
    {
        if (item.getMask() == 0 && m_group.IsOpen()) {
            Fail(false, idErrMaskRequ, nullptr);
            Advance(m_pos, m_group.Length());
            m_group.Reset();
            return false;
        }
        return true;
    }

    void AdvancePastCompleteGroup()
    {
        if (m_group.IsComplete()) {
            Advance(m_pos, m_group.Length());
            m_group.Reset();
        }
    }

    bool Succeeded(bool ok)
    {
        if (!ok)
            m_failed = true;
        return ok;
    }

    // Answers whether to go on with the next item.
    bool EncodeItem(CDDDataItem& item, CDDCommonVariant& value)
    {
        const bool groupClosed = CloseGroupBefore(item);
        if (item.getMask() != 0)
            return EncodeMasked(item, value);
        if (IsReference(item) && HoldsValues(item))
            return EncodeReference(item);
        if (IsReference(item))
            return groupClosed;
        m_frame.PutInt(m_pos, 1, static_cast<std::uint32_t>(ConstantOf(item).getUnsignedLong()));
        Advance(m_pos, 1);
        return groupClosed;
    }

    // A masked reference to an object that is not a variable places the
    // value of the item before it.
    bool EncodeMasked(CDDDataItem& item, CDDCommonVariant& value)
    {
        bool goOn = true;
        if (!IsReference(item)) {
            value = ConstantOf(item);
        } else if (ReferencedKind(item) == ddoKVariableDef) {
            if (CDDVariable* variable = ReferencedVariable(item)) {
                value = *variable->getValue();
            } else {
                Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
                value = CDDCommonVariant(0);
                goOn = false;
            }
        }
        const auto mask = static_cast<std::uint32_t>(item.getMask());
        m_group.Add(mask);
        m_frame.PutMasked(m_pos, m_group.Length(), mask, static_cast<std::uint32_t>(value.getUnsignedLong()));
        AdvancePastCompleteGroup();
        return goOn;
    }

    bool EncodeReference(CDDDataItem& item)
    {
        switch (ReferencedKind(item)) {
        case ddoKVariableDef:
            if (CDDVariable* variable = ReferencedVariable(item))
                return Succeeded(EncodeOne(item, *variable, *variable->getValue()));
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        case ddoKArrayDef:
            return EncodeArray(item);
        default:
            return EncodeRecord(item);
        }
    }

    bool EncodeArray(CDDDataItem& item)
    {
        CDDArray* array = ReferencedArray(item);
        CDDVariable* elementType = array ? array->getTypeVariable() : nullptr;
        if (!elementType) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        for (std::int32_t i = 0; i < array->getNumberOfElements(); ++i) {
            const CDDCommonVariant element = *array->getItem(i);
            if (!EncodeOne(item, *elementType, element)) {
                Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
                return false;
            }
        }
        return true;
    }

    bool EncodeRecord(CDDDataItem& item)
    {
        CDDRecord* record = ReferencedRecord(item);
        if (!record || !record->getMembers()) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        bool outcome = true;
        CDDMemberList& members = *record->getMembers();
        for (auto member = members.getBegin(); member != members.getEnd(); ++member) {
            CDDVariable* variable = member->getVariable();
            if (!variable) {
                Fail(m_report, idErrVarNameNotDefined, member->getDefinition());
                return false;
            }
            if (!Succeeded(EncodeOne(item, *variable, *variable->getValue())))
                outcome = false;
        }
        return outcome;
    }

    bool EncodeOne(const CDDDataItem& item, CDDVariable& variable, const CDDCommonVariant& value)
    {
        std::int32_t size = 0;
        return m_codec.EncodeValue(m_transaction, item, variable, size, m_pos, m_frame, value, m_report);
    }

    // Answers whether to go on with the next item.
    bool DecodeItem(CDDDataItem& item)
    {
        if (IsReference(item))
            Remember(item);
        const bool groupClosed = CloseGroupBefore(item);
        if (item.getMask() != 0)
            return DecodeMasked(item);
        if (IsReference(item) && HoldsValues(item))
            return DecodeReference(item);
        if (IsReference(item))
            return groupClosed;
        m_frame.GetUnsigned(m_pos, 1);
        Advance(m_pos, 1);
        return groupClosed;
    }

    void Remember(CDDDataItem& item)
    {
        m_lastDefinition = ObjectDefinition(item);
        switch (ReferencedKind(item)) {
        case ddoKVariableDef:
            m_variable = ReferencedVariable(item);
            break;
        case ddoKArrayDef:
            m_array = ReferencedArray(item);
            break;
        case ddoKRecordDef:
            m_record = ReferencedRecord(item);
            break;
        default:
            break;
        }
    }

    // A masked reference stores into the variable of the last variable item.
    bool DecodeMasked(CDDDataItem& item)
    {
        const auto mask = static_cast<std::uint32_t>(item.getMask());
        m_group.Add(mask);
        const std::uint32_t bits = m_frame.GetMasked(m_pos, m_group.Length(), mask);
        bool goOn = true;
        if (!IsReference(item)) {
            m_decoded.push_back({nullptr, nullptr, 0, &item, CDDCommonVariant(static_cast<unsigned long>(bits))});
        } else if (!m_variable) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            goOn = false;
        } else {
            StoreValue(item, *m_variable, IntegerValue(TypeKind(*m_variable), bits));
        }
        AdvancePastCompleteGroup();
        return goOn;
    }

    bool DecodeReference(CDDDataItem& item)
    {
        switch (ReferencedKind(item)) {
        case ddoKVariableDef:
            return DecodeVariable(item);
        case ddoKArrayDef:
            return DecodeArray(item);
        default:
            return DecodeRecord(item);
        }
    }

    bool DecodeVariable(CDDDataItem& item)
    {
        if (!m_variable) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        CDDCommonVariant value;
        if (!Succeeded(DecodeOne(item, *m_variable, value)))
            return false;
        StoreValue(item, *m_variable, std::move(value));
        return true;
    }

    bool DecodeArray(CDDDataItem& item)
    {
        CDDVariable* elementType = m_array ? m_array->getTypeVariable() : nullptr;
        if (!elementType) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        const bool store = ShouldStore(item, *m_array);
        for (std::int32_t i = 0; i < m_array->getNumberOfElements(); ++i) {
            CDDCommonVariant element;
            if (!DecodeOne(item, *elementType, element)) {
                Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
                return false;
            }
            if (store)
                m_decoded.push_back({nullptr, m_array, i, nullptr, std::move(element)});
        }
        if (store)
            m_decoded.push_back({nullptr, m_array, -1, nullptr, CDDCommonVariant()});
        return true;
    }

    bool DecodeRecord(CDDDataItem& item)
    {
        if (!m_record || !m_record->getMembers()) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        bool outcome = true;
        CDDMemberList& members = *m_record->getMembers();
        Reserve(members.getCount());
        for (auto member = members.getBegin(); member != members.getEnd(); ++member) {
            CDDVariable* variable = member->getVariable();
            if (!variable) {
                Fail(m_report, idErrVarNameNotDefined, member->getDefinition());
                outcome = false;
                continue;
            }
            CDDCommonVariant value;
            if (!Succeeded(DecodeOne(item, *variable, value))) {
                outcome = false;
                continue;
            }
            StoreValue(item, *variable, std::move(value));
        }
        return outcome;
    }

    bool DecodeOne(const CDDDataItem& item, CDDVariable& variable, CDDCommonVariant& value)
    {
        KeepAndClearErrorState(variable);
        std::int32_t size = 0;
        return m_codec.DecodeBytes(m_transaction, item, variable, size, m_pos, m_frame, value, m_report);
    }

    // Info items are read only; a value the user has still to write to the
    // device is not overwritten by the device's.
    static bool ShouldStore(const CDDDataItem& item, const CDDObjectVariable& target)
    {
        return !item.getInfo() && !target.getToBeWritten();
    }

    void StoreValue(const CDDDataItem& item, CDDVariable& variable, CDDCommonVariant&& value)
    {
        if (ShouldStore(item, variable))
            m_decoded.push_back({&variable, nullptr, 0, nullptr, std::move(value)});
    }

    // An array's element type decodes once per element: its state is kept
    // once. A variable kept twice elsewhere is harmless, since the restore
    // runs backwards and puts its first state back last. A text just kept
    // shows whether there is one to clear; most variables carry none.
    void KeepAndClearErrorState(CDDVariable& variable)
    {
        if (!m_errorStates.empty() && m_errorStates.back().variable == &variable) {
            variable.putErrorText(CStrPP());
        } else {
            const SErrorState& kept =
                m_errorStates.emplace_back(SErrorState {&variable, variable.getErrorText(), variable.getErrorCode()});
            if (kept.text.Length() > 0)
                variable.putErrorText(CStrPP());
        }
        variable.putErrorCode(0);
    }

    void RefuseUnusedBytes()
    {
        const std::int64_t used = std::int64_t{m_pos} + (m_group.IsOpen() ? m_group.Length() : 0);
        if (used < m_frame.getLength()) {
            const std::int64_t unused = m_frame.getLength() - used;
            FailWith(CStrPP(kFrameTooLongMessage) + CStrPP(static_cast<long>(unused)) + " unused");
        }
    }

    const CDDCommonVariant& ConstantOf(CDDDataItem& item)
    {
        const CDDCommonVariant* constant = item.getcConstantValue();
        if (!constant)
            throw ECommonException(kFrameErrorNumber, kFrameErrorSource, "Data item without a constant");
        return *constant;
    }

    CFrameCodec& m_codec;
    CDDTransactionDef& m_transaction;
    const bool m_report;
    CFrameBuffer m_frame;
    std::int32_t m_pos = 0;
    framecodec::CMaskGroup m_group;
    bool m_failed = false;
    // What the reply sets: a variable's value (and availability), an array
    // element (index -1: the array's availability) or a masked constant.
    struct SDecodedValue {
        CDDVariable* variable;
        CDDArray* array;
        std::int32_t index;
        CDDDataItem* constantItem;
        CDDCommonVariant value;
    };
    struct SErrorState {
        CDDVariable* variable;
        CStrPP text;
        std::int32_t code;
    };

    std::vector<SDecodedValue> m_decoded;
    std::vector<SErrorState> m_errorStates;
    CDDVariable* m_variable = nullptr;
    CDDArray* m_array = nullptr;
    CDDRecord* m_record = nullptr;
    const CDDDefinition* m_lastDefinition = nullptr;
};

CFrameCodec::CFrameCodec(ILibraryContext* context) : m_context(context) {}

bool CFrameCodec::BuildFrame(CDDTransactionDef& transaction, CDDDataItemList& items, CStrPP& text, bool report)
{
    CRun run(*this, transaction, report);
    try {
        run.Encode(items);
    } catch (...) {
        run.FailSilently();
    }
    text = run.Frame().ToHex(0, -1);
    return !run.Failed();
}

bool CFrameCodec::ParseFrame(CDDTransactionDef& transaction, CDDDataItemList& items, CStrPP& text, bool report)
{
    CRun run(*this, transaction, report);
    try {
        run.Frame().PutHexText(0, -1, text.ptr());
    } catch (const ECommonException& error) {
        run.FailWith(CStrPP(kBadFrameTextMessage) + error.getErrorDescription());
        return false;
    }
    run.DecodeGuarded(items);
    text = run.Frame().ToHex(0, -1);
    return run.Finish();
}

bool CFrameCodec::ParseFrame(CDDTransactionDef& transaction, CDDDataItemList& items,
                             std::span<const std::uint8_t> bytes, bool report)
{
    CRun run(*this, transaction, report);
    try {
        if (!bytes.empty())
            run.Frame().PutBytes(0, bytes);
    } catch (const ECommonException& error) {
        run.FailWith(CStrPP(kBadFrameTextMessage) + error.getErrorDescription());
        return false;
    }
    run.DecodeGuarded(items);
    return run.Finish();
}

bool CFrameCodec::EncodeValue(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                              std::int32_t& size, std::int32_t& pos, CFrameBuffer& frame,
                              const CDDCommonVariant& value, bool report)
{
    variable.putErrorText(CStrPP());
    variable.putErrorCode(0);
    const enumDDVariableType kind = TypeKind(variable);
    const std::int32_t typeSize = TypeSize(variable);
    if (const std::optional<EDateTimeKind> dateKind = CDateTimeBytes::KindOfType(kind)) {
        const CDateTimeBytes bytes(*dateKind, value.getDouble());
        frame.PutBytes(pos, bytes.Wire());
        size = static_cast<std::int32_t>(bytes.Wire().size());
    } else if (kind == ddvTFloat) {
        frame.PutFloat(pos, value.getFloat());
        Advance(pos, 4);
        return true;
    } else if (kind == ddvTDouble) {
        frame.PutDouble(pos, value.getDouble());
        Advance(pos, 8);
        return true;
    } else if (!IsSupportedSize(kind, typeSize)) {
        return RefuseType(transaction, item, variable, report);
    } else if (IsIntegerType(kind)) {
        frame.PutInt(pos, typeSize, static_cast<std::uint32_t>(value.getUnsignedLong()));
        size = typeSize;
    } else if (IsTextType(kind)) {
        frame.PutText(pos, typeSize, value.getString());
        size = typeSize;
    } else if (kind == ddvTPackedASCII) {
        frame.PutPackedASCII(pos, typeSize, value.getString());
        size = CFrameBuffer::PackedASCIIBytes(typeSize);
    } else {
        return RefuseType(transaction, item, variable, report);
    }
    Advance(pos, size);
    return true;
}

bool CFrameCodec::DecodeValue(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                              std::int32_t& size, std::int32_t& pos, const CFrameBuffer& frame,
                              CDDCommonVariant& value, bool report)
{
    variable.putErrorText(CStrPP());
    variable.putErrorCode(0);
    return DecodeBytes(transaction, item, variable, size, pos, frame, value, report);
}

bool CFrameCodec::DecodeBytes(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                              std::int32_t& size, std::int32_t& pos, const CFrameBuffer& frame,
                              CDDCommonVariant& value, bool report)
{
    const enumDDVariableType kind = TypeKind(variable);
    const std::int32_t typeSize = TypeSize(variable);
    if (const std::optional<EDateTimeKind> dateKind = CDateTimeBytes::KindOfType(kind)) {
        size = static_cast<std::int32_t>(CDateTimeBytes::WireLength(*dateKind));
        value = CDDCommonVariant(CDateTimeBytes::FromWire(*dateKind, frame.GetBytes(pos, size))->Stored());
    } else if (kind == ddvTFloat) {
        value = CDDCommonVariant(frame.GetFloat(pos));
        Advance(pos, 4);
        return true;
    } else if (kind == ddvTDouble) {
        value = CDDCommonVariant(frame.GetDouble(pos));
        Advance(pos, 8);
        return true;
    } else if (!IsSupportedSize(kind, typeSize)) {
        return RefuseType(transaction, item, variable, report);
    } else if (IsIntegerType(kind)) {
        const std::uint32_t bits = kind == ddvTInt ? static_cast<std::uint32_t>(frame.GetInt(pos, typeSize))
                                                   : frame.GetUnsigned(pos, typeSize);
        value = IntegerValue(kind, bits);
        size = typeSize;
    } else if (IsTextType(kind)) {
        value = CDDCommonVariant(typeSize == 0 ? CStrPP() : frame.GetText(pos, typeSize));
        size = typeSize;
    } else if (kind == ddvTPackedASCII) {
        value = CDDCommonVariant(frame.GetPackedASCII(pos, typeSize));
        size = CFrameBuffer::PackedASCIIBytes(typeSize);
    } else {
        return RefuseType(transaction, item, variable, report);
    }
    Advance(pos, size);
    return true;
}

bool CFrameCodec::RefuseType(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                             bool report)
{
    const bool undefined = TypeKind(variable) == ddvTUndefined;
    const CDDReference* reference = item.getcReference();
    const CDDDefinition* definition = reference ? reference->getcDefinition() : nullptr;
    const CStrPP message = ReportFrameError(undefined ? false : report, idErrUnsupportedType,
                                            definition ? definition : variable.getcDefinition());
    variable.putErrorText(message);
    variable.putErrorCode(1);
    transaction.putCommunicationResult(undefined ? BI_ABORT : BI_ERROR);
    return false;
}

CStrPP CFrameCodec::ReportFrameError(bool report, std::uint32_t id, const CDDDefinition* definition)
{
    if (!m_context)
        return CStrPP();
    CStrPP message = LoadStdString(id);
    if (definition)
        message = ReplacePlaceholder(message, definition->getName());
    return Report(report, message);
}

CStrPP CFrameCodec::Report(bool report, const CStrPP& message)
{
    if (!m_context)
        return CStrPP();
    if (report) {
        if (IErrorHandler* handler = m_context->getErrorHandler())
            handler->EvaluationError(message);
    } else if (ICoreTracer* tracer = m_context->getTracer()) {
        tracer->EvaluationError(message);
    }
    return message;
}
