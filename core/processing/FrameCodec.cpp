#include "core/processing/FrameCodec.h"

#include "core/processing/FrameBuffer.h"
#include "core/processing/FrameText.h"
#include "core/processing/LentList.h"
#include "core/text/MessageText.h"
#include "core/text/StringConstants.h"
#include "core/model/DDArray.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/StoreBoundReply.h"
#include "core/values/CommonException.h"
#include "core/values/DateTimeBytes.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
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
const CDDDefinition* ReferenceDefinition(const CDDDataItem& item)
{
    if (const CDDReference* reference = item.getcReference(); reference && reference->getcDefinition())
        return reference->getcDefinition();
    const CDDObject* object = item.getcReferencedObject();
    return object ? object->getcDefinition() : nullptr;
}

// The definition of the item's object, else the one its reference names.
const CDDDefinition* ObjectDefinition(const CDDDataItem& item)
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

// A variable of a type the codec cannot handle carries the refusal.
void MarkRefused(CDDVariable& variable, const CStrPP& message)
{
    variable.putErrorText(message);
    variable.putErrorCode(1);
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

    // False, with the run failed, when the frame refuses the bytes.
    bool PutFrameBytes(std::span<const std::uint8_t> bytes)
    {
        try {
            if (!bytes.empty())
                m_frame.PutBytes(0, bytes);
        } catch (const ECommonException& error) {
            FailWith(CStrPP(kBadFrameTextMessage) + error.getErrorDescription());
            return false;
        }
        return true;
    }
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

    // A bound item is encoded from the copy it is given first.
    void Encode(CDDDataItemList& items)
    {
        const CStoreBoundReply bound = CStoreBoundReply::Of(m_codec.m_context, m_transaction, items);
        CDDCommonVariant value;
        std::int32_t position = 0;
        for (auto item = items.getBegin(); item != items.getEnd(); ++item, ++position) {
            if (bound.Find(position))
                bound.Unbind(*item, position);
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

    // The reply of the run's transaction: decoded in the items the
    // transaction shares with its command while each is bound to the store
    // and its stored variable is there, which changes no item; from the
    // first item that needs its object on, in the transaction's own items.
    void DecodeReplyGuarded(const CDDDataItemList& shared)
    {
        try {
            DecodeReply(shared);
        } catch (...) {
            Fail(true, idErrReponseData, LastDefinition());
        }
    }

    // The decoded values go into the items when the whole frame decoded;
    // otherwise nothing changes. Answers whether it did.
    bool Finish()
    {
        if (!m_failed)
            ApplyDecoded();
        return !m_failed;
    }

    void Decode(CDDDataItemList& items)
    {
        m_bound = CStoreBoundReply::Of(m_codec.m_context, m_transaction, items);
        // A plain item decodes one value: room for those up front.
        Reserve(items.getCount());
        std::int32_t position = 0;
        for (auto item = items.getBegin(); item != items.getEnd(); ++item, ++position) {
            CDDStoreBoundItems::SItem* bound = m_bound.Find(position);
            if (!(bound ? DecodeBound(*item, *bound, position) : DecodeItem(*item)))
                return;
        }
        if (!m_failed)
            RefuseUnusedBytes();
    }

    void DecodeReply(const CDDDataItemList& shared)
    {
        m_bound = CStoreBoundReply::Of(m_codec.m_context, m_transaction, shared);
        const std::int32_t count = shared.getCount();
        Reserve(count);
        CDDDataItemList* own = nullptr;
        for (std::int32_t position = 0; position < count; ++position) {
            CDDStoreBoundItems::SItem* bound = m_bound.Find(position);
            if (!own) {
                const CDDDataItem& item = *shared.getcItem(position);
                const CDDVariable* stored = bound && !item.getcReferencedObject() ? StoredVariable(item, *bound) : nullptr;
                if (stored) {
                    RememberStored(item);
                    if (!DecodeStored(item, *bound, *stored))
                        return;
                    continue;
                }
                own = m_transaction.getTransaction()->getReply();
            }
            CDDDataItem& item = *own->getItem(position);
            if (!(bound ? DecodeBound(item, *bound, position) : DecodeItem(item)))
                return;
        }
        if (!m_failed)
            RefuseUnusedBytes();
    }

    // The definition of the object of the last reference item decoded.
    const CDDDefinition* LastDefinition() const { return m_lastDefinition; }

    // A whole reply: the decoded entries go into the items' objects in the
    // order they were decoded, every value stamped with one reading of the
    // clock.
    void ApplyDecoded()
    {
        const std::uint32_t tick = plat::CClock::TickCount();
        for (SDecoded& decoded : *m_decoded) {
            switch (decoded.apply) {
            case EApply::Value:
                ClearErrorState(*decoded.variable);
                TakeValue(*decoded.variable, std::move(*decoded.value), tick);
                break;
            case EApply::BoundValue:
                decoded.bound->decoded = CDDStoreBoundItems::EDecoded::Value;
                decoded.bound->tick = tick;
                break;
            case EApply::BoundErrorCleared:
                decoded.bound->decoded = CDDStoreBoundItems::EDecoded::ErrorCleared;
                break;
            case EApply::MaskedValue:
                TakeValue(*decoded.variable, std::move(*decoded.value), tick);
                break;
            case EApply::ErrorCleared:
                ClearErrorState(*decoded.variable);
                break;
            case EApply::Element:
                decoded.array->putItem(decoded.index, *decoded.value);
                break;
            case EApply::ArrayAvailable:
                MarkAvailableAt(*decoded.array, tick);
                break;
            case EApply::Constant:
                decoded.constantItem->putConstantValue(*decoded.value);
                break;
            }
        }
    }

private:
    // What an entry of a decoded reply does to its object.
    enum class EApply : std::uint8_t {
        // A variable's bytes were decoded: its error state is cleared and it
        // takes the value.
        Value,
        // A masked reference takes the value and keeps its error state.
        MaskedValue,
        // A variable decoded but not stored (an info item, a value still to
        // be written, an array's element type).
        ErrorCleared,
        Element,
        ArrayAvailable,
        // A masked constant item.
        Constant,
        // The same as Value and ErrorCleared for an item bound to the
        // store: the value is decoded straight into the bound item, which
        // takes it only when the whole reply decoded.
        BoundValue,
        BoundErrorCleared,
    };

    struct SDecoded {
        EApply apply = EApply::Value;
        CDDVariable* variable = nullptr;
        CDDArray* array = nullptr;
        std::int32_t index = 0;
        CDDDataItem* constantItem = nullptr;
        // Made in place where the bytes are decoded; none for the entries
        // that take no value.
        std::optional<CDDCommonVariant> value;
        CDDStoreBoundItems::SItem* bound = nullptr;
    };

    static std::vector<SDecoded>& SpareDecoded()
    {
        thread_local std::vector<SDecoded> spare;
        return spare;
    }

    void Push(EApply apply, CDDVariable* variable, std::optional<CDDCommonVariant>&& value)
    {
        m_decoded->push_back({apply, variable, nullptr, 0, nullptr, std::move(value)});
    }

    void PushArray(EApply apply, std::int32_t index, std::optional<CDDCommonVariant>&& value)
    {
        m_decoded->push_back({apply, nullptr, m_array, index, nullptr, std::move(value)});
    }

    // Room for that many more decoded entries.
    void Reserve(std::int32_t count)
    {
        m_decoded->reserve(m_decoded->size() + static_cast<std::size_t>(std::max(count, 0)));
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
        if (!IsReference(item))
            return DecodeConstant(item);
        const enumDDObjectKind kind = Remember(item);
        const bool groupClosed = CloseGroupBefore(item);
        if (item.getMask() != 0)
            return DecodeMasked(item);
        switch (kind) {
        case ddoKVariableDef:
            return DecodeVariable(item);
        case ddoKArrayDef:
            return DecodeArray(item);
        case ddoKRecordDef:
            return DecodeRecord(item);
        default:
            return groupClosed;
        }
    }

    bool DecodeConstant(CDDDataItem& item)
    {
        const bool groupClosed = CloseGroupBefore(item);
        if (item.getMask() != 0)
            return DecodeMasked(item);
        m_frame.GetUnsigned(m_pos, 1);
        Advance(m_pos, 1);
        return groupClosed;
    }

    // The kind of the item's object, which becomes the last one of its kind.
    enumDDObjectKind Remember(CDDDataItem& item)
    {
        m_lastDefinition = ObjectDefinition(item);
        const enumDDObjectKind kind = CDDDefinition::KindOf(m_lastDefinition);
        switch (kind) {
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
        return kind;
    }

    // A masked reference stores into the variable of the last variable item.
    bool DecodeMasked(CDDDataItem& item)
    {
        const auto mask = static_cast<std::uint32_t>(item.getMask());
        m_group.Add(mask);
        const std::uint32_t bits = m_frame.GetMasked(m_pos, m_group.Length(), mask);
        bool goOn = true;
        if (!IsReference(item)) {
            m_decoded->push_back(
                {EApply::Constant, nullptr, nullptr, 0, &item, CDDCommonVariant(static_cast<unsigned long>(bits))});
        } else if (!m_variable) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            goOn = false;
        } else if (ShouldStore(item, *m_variable)) {
            Push(EApply::MaskedValue, m_variable, IntegerValue(TypeKind(*m_variable), bits));
        }
        AdvancePastCompleteGroup();
        return goOn;
    }

    // A bound item is decoded by its stored variable's type; one whose
    // variable the store no longer holds so is given a copy first.
    bool DecodeBound(CDDDataItem& item, CDDStoreBoundItems::SItem& bound, std::int32_t position)
    {
        const CDDVariable* stored = StoredVariable(item, bound);
        if (!stored) {
            m_bound.Unbind(item, position);
            return DecodeItem(item);
        }
        Remember(item);
        return DecodeStored(item, bound, *stored);
    }

    const CDDVariable* StoredVariable(const CDDDataItem& item, const CDDStoreBoundItems::SItem& bound) const
    {
        const CDDReference* reference = item.getcReference();
        const CDDDefinition* definition = reference ? reference->getcDefinition() : nullptr;
        return definition ? m_bound.Store().PeekBoundItem(definition->getID(), bound) : nullptr;
    }

    // What Remember makes of a bound item, which carries no object: its
    // stored variable is not the last variable a masked item may take.
    void RememberStored(const CDDDataItem& item)
    {
        m_lastDefinition = ObjectDefinition(item);
        m_variable = nullptr;
    }

    bool DecodeStored(const CDDDataItem& item, CDDStoreBoundItems::SItem& bound, const CDDVariable& stored)
    {
        CloseGroupBefore(item);
        SDecoded& entry = m_decoded->emplace_back();
        entry.apply = ShouldStore(item, stored) ? EApply::BoundValue : EApply::BoundErrorCleared;
        entry.bound = &bound;
        if (DecodeOne(item, stored, bound.value))
            return true;
        m_decoded->pop_back();
        return Succeeded(false);
    }

    bool DecodeVariable(CDDDataItem& item)
    {
        if (!m_variable) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        return Succeeded(DecodeInto(item, *m_variable));
    }

    bool DecodeArray(CDDDataItem& item)
    {
        CDDVariable* elementType = m_array ? m_array->getTypeVariable() : nullptr;
        if (!elementType) {
            Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
            return false;
        }
        const bool store = ShouldStore(item, *m_array);
        if (m_array->getNumberOfElements() > 0)
            Push(EApply::ErrorCleared, elementType, std::nullopt);
        for (std::int32_t i = 0; i < m_array->getNumberOfElements(); ++i) {
            std::optional<CDDCommonVariant> element;
            if (!DecodeOne(item, *elementType, element)) {
                Fail(m_report, idErrVarNameNotDefined, ReferenceDefinition(item));
                return false;
            }
            if (store)
                PushArray(EApply::Element, i, std::move(element));
        }
        if (store)
            PushArray(EApply::ArrayAvailable, -1, std::nullopt);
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
            if (!Succeeded(DecodeInto(item, *variable)))
                outcome = false;
        }
        return outcome;
    }

    // One value of the variable's own, decoded in place into its entry; the
    // variable takes it unless it is not to be stored, and either way
    // decoding clears its error state.
    bool DecodeInto(const CDDDataItem& item, CDDVariable& variable)
    {
        SDecoded& entry = m_decoded->emplace_back();
        entry.apply = ShouldStore(item, variable) ? EApply::Value : EApply::ErrorCleared;
        entry.variable = &variable;
        if (DecodeOne(item, variable, entry.value))
            return true;
        m_decoded->pop_back();
        return false;
    }

    // The variable is left as it is: a reply that fails changes nothing.
    bool DecodeOne(const CDDDataItem& item, const CDDVariable& variable, std::optional<CDDCommonVariant>& value)
    {
        std::int32_t size = 0;
        return m_codec.DecodeBytes(m_transaction, item, variable, size, m_pos, m_frame, value, m_report, nullptr);
    }

    // Info items are read only; a value the user has still to write to the
    // device is not overwritten by the device's.
    static bool ShouldStore(const CDDDataItem& item, const CDDObjectVariable& target)
    {
        return !item.getInfo() && !target.getToBeWritten();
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
    // The reply as decoded so far, applied whole by Finish; its room is the
    // thread's from one run to the next.
    CLentList<SDecoded> m_decoded {SpareDecoded()};
    CDDVariable* m_variable = nullptr;
    CDDArray* m_array = nullptr;
    CDDRecord* m_record = nullptr;
    const CDDDefinition* m_lastDefinition = nullptr;
    CStoreBoundReply m_bound {nullptr, nullptr};
};

CFrameCodec::CFrameCodec(ILibraryContext* context) : m_context(context) {}

// Most variables carry no error text: only a text is put anew.
void CFrameCodec::ClearErrorState(CDDVariable& variable)
{
    if (variable.getErrorText().Length() > 0)
        variable.putErrorText(CStrPP());
    variable.putErrorCode(0);
}

void CFrameCodec::MarkAvailableAt(CDDObjectVariable& object, std::uint32_t tick)
{
    object.putAvailablePlain(true);
    object.putLastSetTime(tick);
}

void CFrameCodec::TakeValue(CDDVariable& variable, CDDCommonVariant&& value, std::uint32_t tick)
{
    *variable.getValuePlain() = std::move(value);
    MarkAvailableAt(variable, tick);
}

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
    if (!run.PutFrameBytes(bytes))
        return false;
    run.DecodeGuarded(items);
    return run.Finish();
}

std::optional<bool> CFrameCodec::ParsePlainFrame(CDDTransactionDef& transaction, CDDDataItemList& items,
                                                 std::u16string_view text, bool report)
{
    CRun run(*this, transaction, report);
    if (!run.Frame().PutPlainHexText(text))
        return std::nullopt;
    run.DecodeGuarded(items);
    return run.Finish();
}

namespace {

const CDDDataItemList& SharedReply(const CDDTransactionDef& transaction)
{
    const CDDTransaction* carried = transaction.getcTransaction();
    const CDDDataItemList* reply = carried ? carried->getcReply() : nullptr;
    if (!reply)
        throw std::invalid_argument("the command has no transaction of that number");
    return *reply;
}

} // namespace

bool CFrameCodec::ParseReply(CDDTransactionDef& transaction, std::span<const std::uint8_t> bytes, bool report)
{
    const CDDDataItemList& reply = SharedReply(transaction);
    CRun run(*this, transaction, report);
    if (!run.PutFrameBytes(bytes))
        return false;
    run.DecodeReplyGuarded(reply);
    return run.Finish();
}

std::optional<bool> CFrameCodec::ParsePlainReply(CDDTransactionDef& transaction, std::u16string_view text,
                                                 bool report)
{
    const CDDDataItemList& reply = SharedReply(transaction);
    CRun run(*this, transaction, report);
    if (!run.Frame().PutPlainHexText(text))
        return std::nullopt;
    run.DecodeReplyGuarded(reply);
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
    std::optional<CDDCommonVariant> decoded;
    CStrPP refusal;
    if (DecodeBytes(transaction, item, variable, size, pos, frame, decoded, report, &refusal)) {
        value = std::move(*decoded);
        return true;
    }
    MarkRefused(variable, refusal);
    return false;
}

bool CFrameCodec::DecodeBytes(CDDTransactionDef& transaction, const CDDDataItem& item, const CDDVariable& variable,
                              std::int32_t& size, std::int32_t& pos, const CFrameBuffer& frame,
                              std::optional<CDDCommonVariant>& value, bool report, CStrPP* refusal)
{
    const enumDDVariableType kind = TypeKind(variable);
    const std::int32_t typeSize = TypeSize(variable);
    if (kind == ddvTFloat) {
        value.emplace(frame.GetFloat(pos));
        Advance(pos, 4);
        return true;
    }
    if (kind == ddvTDouble) {
        value.emplace(frame.GetDouble(pos));
        Advance(pos, 8);
        return true;
    }
    if (IsIntegerType(kind) && IsSupportedSize(kind, typeSize)) {
        // Made in place as IntegerValue would make it.
        if (kind == ddvTInt)
            value.emplace(static_cast<long>(frame.GetInt(pos, typeSize)));
        else
            value.emplace(static_cast<unsigned long>(frame.GetUnsigned(pos, typeSize)));
        size = typeSize;
        Advance(pos, size);
        return true;
    }
    return DecodeOtherBytes(transaction, item, variable, size, pos, frame, value, report, refusal);
}

bool CFrameCodec::DecodeOtherBytes(CDDTransactionDef& transaction, const CDDDataItem& item,
                                   const CDDVariable& variable, std::int32_t& size, std::int32_t& pos,
                                   const CFrameBuffer& frame, std::optional<CDDCommonVariant>& value, bool report,
                                   CStrPP* refusal)
{
    const enumDDVariableType kind = TypeKind(variable);
    const std::int32_t typeSize = TypeSize(variable);
    if (const std::optional<EDateTimeKind> dateKind = CDateTimeBytes::KindOfType(kind)) {
        size = static_cast<std::int32_t>(CDateTimeBytes::WireLength(*dateKind));
        value.emplace(CDateTimeBytes::FromWire(*dateKind, frame.GetBytes(pos, size))->Stored());
    } else if (!IsSupportedSize(kind, typeSize)) {
        return Refuse(transaction, item, variable, report, refusal);
    } else if (IsTextType(kind)) {
        value.emplace(typeSize == 0 ? CStrPP() : frame.GetText(pos, typeSize));
        size = typeSize;
    } else if (kind == ddvTPackedASCII) {
        value.emplace(frame.GetPackedASCII(pos, typeSize));
        size = CFrameBuffer::PackedASCIIBytes(typeSize);
    } else {
        return Refuse(transaction, item, variable, report, refusal);
    }
    Advance(pos, size);
    return true;
}

bool CFrameCodec::RefuseType(CDDTransactionDef& transaction, const CDDDataItem& item, CDDVariable& variable,
                             bool report)
{
    MarkRefused(variable, ReportRefusal(transaction, item, variable, report));
    return false;
}

bool CFrameCodec::Refuse(CDDTransactionDef& transaction, const CDDDataItem& item, const CDDVariable& variable,
                         bool report, CStrPP* refusal)
{
    CStrPP message = ReportRefusal(transaction, item, variable, report);
    if (refusal)
        *refusal = std::move(message);
    return false;
}

CStrPP CFrameCodec::ReportRefusal(CDDTransactionDef& transaction, const CDDDataItem& item,
                                  const CDDVariable& variable, bool report)
{
    const bool undefined = TypeKind(variable) == ddvTUndefined;
    const CDDReference* reference = item.getcReference();
    const CDDDefinition* definition = reference ? reference->getcDefinition() : nullptr;
    CStrPP message = ReportFrameError(undefined ? false : report, idErrUnsupportedType,
                                      definition ? definition : variable.getcDefinition());
    transaction.putCommunicationResult(undefined ? BI_ABORT : BI_ERROR);
    return message;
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
