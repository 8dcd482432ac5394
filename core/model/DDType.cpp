/*
 * Describes a variable's type: a kind plus the parts that depend on it. These parts are the size,
 * min/max range tables, scaling factor and formats, dedicated values, enumerator or bit-enumerator
 * sets, item array and object reference, alongside string options and default and initial values.
 * putKind resets every kind-dependent part and creates the ones the new kind uses. Copying,
 * comparison, text, XML and the binary form all branch on the kind through the predicates at the
 * top. The range tables hold m_maxRangeNo + 1 entries reached by index through IsRangeIndex.
 * Reading fills a scratch instance and takes it over only once the whole part has been read.
 */
#include "core/model/DDType.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDVariantOperators.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace {

// Int and Unsigned are the arithmetic kinds whose size is written ahead of the arithmetic block
// and compared.
bool IsIntegral(enumDDVariableType kind)
{
    return kind == ddvTInt || kind == ddvTUnsigned;
}

bool IsEnumerated(enumDDVariableType kind)
{
    return kind == ddvTEnumerator || kind == ddvTBitEnumerator;
}

// Relies on the date-time kinds lying consecutively from ddvTDate to ddvTTimeValue; DateTimeName
// indexes by the same order.
bool IsDateTime(enumDDVariableType kind)
{
    return kind >= ddvTDate && kind <= ddvTTimeValue;
}

// The kinds whose binary form has the size row after the arithmetic block.
bool HasSizeRow(enumDDVariableType kind)
{
    return IsEnumerated(kind) || kind == ddvTIndex || IsTextKind(kind);
}

// These are the kinds whose copies keep m_dedicatedValues; AssignPartsOf drops it for any other
// kind.
bool UsesDedicatedValues(enumDDVariableType kind)
{
    return IsArithmeticKind(kind) || IsTextKind(kind);
}

// Whether copies and assignments carry kind-dependent parts for the kind.
bool HasOwnParts(enumDDVariableType kind)
{
    return UsesDedicatedValues(kind) || IsEnumerated(kind) || kind == ddvTIndex || kind == ddvTObjectRef;
}

// `mine` becomes what `theirs` is when the part is in use, else absent.
template <class T>
void AssignOrDrop(std::unique_ptr<T>& mine, const std::unique_ptr<T>& theirs, bool used)
{
    if (used)
        ddmember::Assign(mine, theirs);
    else
        mine.reset();
}

// Expects an arithmetic kind. The name is picked by the kind's distance from ddvTFloat, so Float,
// Double, Int and Unsigned must follow one another in that order.
const char* ArithmeticName(enumDDVariableType kind)
{
    static constexpr const char* kNames[] = {"FLOAT", "DOUBLE", "INTEGER", "UNSIGNED_INTEGER"};
    return kNames[kind - ddvTFloat];
}

// Any kind not listed is named VISIBLE, including kinds that are not text kinds.
const char* StringName(enumDDVariableType kind)
{
    switch (kind) {
    case ddvTASCII:
        return "ASCII";
    case ddvTPackedASCII:
        return "PACKED_ASCII";
    case ddvTPassword:
        return "PASSWORD";
    case ddvTEUC:
        return "EUC";
    case ddvTOCtet:
        return "OCTET";
    default:
        return "VISIBLE";
    }
}

// Expects a kind for which IsDateTime holds. The five names are indexed from ddvTDate.
const char* DateTimeName(enumDDVariableType kind)
{
    static constexpr const char* kNames[] = {"DATE", "TIME", "DATE_AND_TIME", "DURATION", "TIME_VALUE"};
    return kNames[kind - ddvTDate];
}

} // namespace

CDDType::CDDType() : m_stringOptionSet(std::make_unique<CDDStringOptionSet>()) {}

// Delegates so the string options exist, then putKind builds the parts of `kind`; for example,
// ddvTEnumerator gives size 1 and an empty enumerator set.
CDDType::CDDType(enumDDVariableType kind) : CDDType()
{
    putKind(kind);
}

// Scalars and string options are copied for any kind. The range tables are copied only for
// arithmetic kinds, and the kind-dependent parts only for kinds that have some; otherwise they
// keep their initial state.
CDDType::CDDType(const CDDType& other)
    : CDDPersistent(other),
      m_checkForExactKind(other.m_checkForExactKind),
      m_kind(other.m_kind),
      m_size(other.m_size),
      m_scalingFactor(other.m_scalingFactor),
      m_displayFormat(other.m_displayFormat),
      m_editFormat(other.m_editFormat),
      m_defaultValue(other.m_defaultValue),
      m_initialValue(other.m_initialValue),
      m_maxEnumIndex(other.m_maxEnumIndex),
      m_stringOptionSet(ddmember::CopyOf(other.m_stringOptionSet))
{
    if (IsArithmeticKind(m_kind))
        CopyRangesFrom(other);
    if (HasOwnParts(m_kind))
        AssignPartsOf(other);
}

CDDType& CDDType::operator=(const CDDType& other)
{
    if (this == &other)
        return *this;
    // Clears the old range tables first. A non-arithmetic source leaves m_maxRangeNo at 0 with one
    // empty min/max pair; an arithmetic one is replaced below.
    putMaxRangeNo(0);
    ddmember::Assign(m_stringOptionSet, other.m_stringOptionSet);
    m_displayFormat = other.m_displayFormat;
    m_editFormat = other.m_editFormat;
    m_scalingFactor = other.m_scalingFactor;
    m_size = other.m_size;
    m_defaultValue = other.m_defaultValue;
    m_initialValue = other.m_initialValue;
    // m_kind must be set before the two tests below, which read it.
    m_kind = other.m_kind;
    if (IsArithmeticKind(m_kind))
        CopyRangesFrom(other);
    if (HasOwnParts(m_kind))
        AssignPartsOf(other);
    return *this;
}

CDDType::~CDDType() = default;

// The parts that `other`'s kind uses are copied, the others dropped.
void CDDType::AssignPartsOf(const CDDType& other)
{
    const enumDDVariableType kind = other.m_kind;
    AssignOrDrop(m_dedicatedValues, other.m_dedicatedValues, UsesDedicatedValues(kind));
    AssignOrDrop(m_enumeratorSet, other.m_enumeratorSet, kind == ddvTEnumerator);
    AssignOrDrop(m_bitEnumeratorSet, other.m_bitEnumeratorSet, kind == ddvTBitEnumerator);
    AssignOrDrop(m_itemArray, other.m_itemArray, kind == ddvTIndex);
    AssignOrDrop(m_objectReference, other.m_objectReference, kind == ddvTObjectRef);
}

// putMaxRangeNo sizes both tables to `other`'s count and empties them, then each entry is copied.
// For example, m_maxRangeNo 1 copies two min/max pairs.
void CDDType::CopyRangesFrom(const CDDType& other)
{
    putMaxRangeNo(other.m_maxRangeNo);
    for (std::size_t i = 0; i < m_minValues.size(); ++i) {
        m_minValues[i] = ddmember::CopyOf(other.m_minValues[i]);
        m_maxValues[i] = ddmember::CopyOf(other.m_maxValues[i]);
    }
}

// The kinds must match first. A kind ordered below ddvTUndefined never compares equal, not even to
// itself.
bool CDDType::operator==(const CDDType& other) const
{
    if (m_kind != other.m_kind || m_kind < ddvTUndefined)
        return false;
    if (!(m_defaultValue == other.m_defaultValue) || !(m_initialValue == other.m_initialValue))
        return false;
    return ddmember::Equal(m_stringOptionSet, other.m_stringOptionSet) && KindPartsEqual(other);
}

// Which fields count depends on the kind. Arithmetic kinds compare ranges, scaling factor, formats
// and dedicated values, plus the size only for Int and Unsigned. The enumerated kinds, the index
// kind and the four listed text kinds compare the size and their one part. An object reference
// compares only the reference. Any other kind adds nothing to what operator== already checked.
bool CDDType::KindPartsEqual(const CDDType& other) const
{
    const bool sameSize = m_size == other.m_size;
    if (IsArithmeticKind(m_kind)) {
        return (!IsIntegral(m_kind) || sameSize) && RangesEqual(other) && m_scalingFactor == other.m_scalingFactor
            && m_displayFormat == other.m_displayFormat && m_editFormat == other.m_editFormat
            && ddmember::Equal(m_dedicatedValues, other.m_dedicatedValues);
    }
    switch (m_kind) {
    case ddvTEnumerator:
        return sameSize && ddmember::Equal(m_enumeratorSet, other.m_enumeratorSet);
    case ddvTBitEnumerator:
        return sameSize && ddmember::Equal(m_bitEnumeratorSet, other.m_bitEnumeratorSet);
    case ddvTIndex:
        return sameSize && ddmember::Equal(m_itemArray, other.m_itemArray);
    case ddvTASCII:
    case ddvTPackedASCII:
    case ddvTPassword:
    case ddvTBitString:
        return sameSize && ddmember::Equal(m_dedicatedValues, other.m_dedicatedValues);
    case ddvTObjectRef:
        return ddmember::Equal(m_objectReference, other.m_objectReference);
    default:
        return true;
    }
}

// Requires the same highest range index, then compares each min entry and each max entry pairwise
// through ddmember::Equal. Tables of differing length are unequal.
bool CDDType::RangesEqual(const CDDType& other) const
{
    const auto entriesEqual = [](const CRangeTable& mine, const CRangeTable& theirs) {
        return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                          [](const auto& left, const auto& right) { return ddmember::Equal(left, right); });
    };
    return m_maxRangeNo == other.m_maxRangeNo && entriesEqual(m_minValues, other.m_minValues)
        && entriesEqual(m_maxValues, other.m_maxValues);
}

// Resets the formats, sets the scaling factor to 1.0, drops every owned part and replaces the
// string options with a fresh empty set, then creates what the new kind uses. Sizes become 1 for
// Int, Unsigned and both enumerated kinds, and -1 for the index kind and the ranges
// ddvTASCII..ddvTBitString and ddvTDate..ddvTDuration. Float, Double, object reference and other
// kinds keep their previous size.
void CDDType::putKind(enumDDVariableType kind)
{
    m_kind = kind;
    m_displayFormat = "";
    m_editFormat = "";
    m_scalingFactor = 1.0;
    m_enumeratorSet.reset();
    m_bitEnumeratorSet.reset();
    m_stringOptionSet = std::make_unique<CDDStringOptionSet>();
    m_itemArray.reset();
    m_objectReference.reset();
    m_dedicatedValues.reset();

    if (IsArithmeticKind(kind)) {
        // A value of -1 means no ranges: both tables end up empty.
        putMaxRangeNo(-1);
        m_dedicatedValues = std::make_unique<CDDDedicatedValueSet>();
        if (IsIntegral(kind))
            m_size = 1;
    } else if (kind == ddvTEnumerator) {
        m_size = 1;
        m_enumeratorSet = std::make_unique<CDDEnumeratorSet>();
    } else if (kind == ddvTBitEnumerator) {
        m_size = 1;
        m_bitEnumeratorSet = std::make_unique<CDDBitEnumeratorSet>();
    } else if (kind == ddvTIndex) {
        m_size = -1;
        m_itemArray = std::make_unique<CDDItemArray>();
    } else if (kind >= ddvTASCII && kind <= ddvTBitString) {
        m_size = -1;
        m_dedicatedValues = std::make_unique<CDDDedicatedValueSet>();
    } else if (kind >= ddvTDate && kind <= ddvTDuration) {
        m_size = -1;
    } else if (kind == ddvTObjectRef) {
        m_objectReference = std::make_unique<CDDReference>();
    }
}

// Values below -1 are clamped to -1. The tables get m_maxRangeNo + 1 null entries, a count
// computed in 64 bits so INT32_MAX cannot overflow. For example, 2 gives three min and three max
// entries, and -5 gives none. Existing entries are discarded, not kept.
void CDDType::putMaxRangeNo(std::int32_t maxRangeNo)
{
    m_maxRangeNo = std::max(maxRangeNo, -1);
    const std::size_t entries = static_cast<std::size_t>(std::int64_t{m_maxRangeNo} + 1);
    m_minValues.clear();
    m_maxValues.clear();
    m_minValues.resize(entries);
    m_maxValues.resize(entries);
}

// Valid indexes run from 0 to m_maxRangeNo, so with -1 there are none. Outside that range the
// getters return null and the setters do nothing.
bool CDDType::IsRangeIndex(std::int32_t index) const
{
    return index >= 0 && index <= m_maxRangeNo;
}

CDDCommonVariant* CDDType::getMinValues(std::int32_t index)
{
    return IsRangeIndex(index) ? m_minValues[index].get() : nullptr;
}

const CDDCommonVariant* CDDType::getcMinValues(std::int32_t index) const
{
    return IsRangeIndex(index) ? m_minValues[index].get() : nullptr;
}

CDDCommonVariant* CDDType::getMaxValues(std::int32_t index)
{
    return IsRangeIndex(index) ? m_maxValues[index].get() : nullptr;
}

const CDDCommonVariant* CDDType::getcMaxValues(std::int32_t index) const
{
    return IsRangeIndex(index) ? m_maxValues[index].get() : nullptr;
}

void CDDType::setMinValues(std::int32_t index, std::unique_ptr<CDDCommonVariant> value)
{
    if (IsRangeIndex(index))
        m_minValues[index] = std::move(value);
}

void CDDType::putMinValues(std::int32_t index, const CDDCommonVariant& value)
{
    if (IsRangeIndex(index))
        ddmember::Put(m_minValues[index], value);
}

void CDDType::setMaxValues(std::int32_t index, std::unique_ptr<CDDCommonVariant> value)
{
    if (IsRangeIndex(index))
        m_maxValues[index] = std::move(value);
}

void CDDType::putMaxValues(std::int32_t index, const CDDCommonVariant& value)
{
    if (IsRangeIndex(index))
        ddmember::Put(m_maxValues[index], value);
}

// Both values go through the index check, so an out-of-range index drops both.
void CDDType::setMinMaxValue(std::int32_t index, std::unique_ptr<CDDCommonVariant> minimum,
                             std::unique_ptr<CDDCommonVariant> maximum)
{
    setMinValues(index, std::move(minimum));
    setMaxValues(index, std::move(maximum));
}

void CDDType::putMinMaxValue(std::int32_t index, const CDDCommonVariant& minimum, const CDDCommonVariant& maximum)
{
    putMinValues(index, minimum);
    putMaxValues(index, maximum);
}

// A String longer than a size of 0 or more keeps its first `size` characters.
CDDCommonVariant CDDType::CutToSize(const CDDCommonVariant& value, std::int32_t size)
{
    // Non-strings, pointer variants and a negative size come back unchanged. For example, "abcdef"
    // with size 3 becomes "abc"; with size 6 or -1 it is returned as is.
    if (value.getVariantType() != vtString || value.IsPointer() || size < 0)
        return value;
    const CStrPP text = value.getString();
    return text.Len() > size ? CDDCommonVariant(text.Left(size)) : value;
}

// The value is cut to the current size, so set the size before the values. A text kind left at -1
// by putKind keeps the whole string, while size 0 empties it.
void CDDType::putDefaultValue(const CDDCommonVariant& value)
{
    m_defaultValue = CutToSize(value, m_size);
}

void CDDType::putInitialValue(const CDDCommonVariant& value)
{
    m_initialValue = CutToSize(value, m_size);
}

// Each set and put form of the enumerator, bit-enumerator and string-option sets also sets m_size
// to 1.
void CDDType::setEnumeratorSet(std::unique_ptr<CDDEnumeratorSet> enumerators)
{
    m_enumeratorSet = std::move(enumerators);
    m_size = 1;
}

void CDDType::putEnumeratorSet(const CDDEnumeratorSet& enumerators)
{
    ddmember::Put(m_enumeratorSet, enumerators);
    m_size = 1;
}

void CDDType::setBitEnumeratorSet(std::unique_ptr<CDDBitEnumeratorSet> enumerators)
{
    m_bitEnumeratorSet = std::move(enumerators);
    m_size = 1;
}

void CDDType::putBitEnumeratorSet(const CDDBitEnumeratorSet& enumerators)
{
    ddmember::Put(m_bitEnumeratorSet, enumerators);
    m_size = 1;
}

void CDDType::setStringOptionSet(std::unique_ptr<CDDStringOptionSet> options)
{
    m_stringOptionSet = std::move(options);
    m_size = 1;
}

void CDDType::putStringOptionSet(const CDDStringOptionSet& options)
{
    ddmember::Put(m_stringOptionSet, options);
    m_size = 1;
}

// Dedicated values are reachable for every kind but ddvTUndefined and the two enumerated kinds.
// For those three the getters give null and the setters are ignored, even if a set is held.
bool CDDType::HasDedicatedValues() const
{
    return m_kind != ddvTUndefined && !IsEnumerated(m_kind);
}

CDDDedicatedValueSet* CDDType::getDedicatedValues()
{
    return HasDedicatedValues() ? m_dedicatedValues.get() : nullptr;
}

const CDDDedicatedValueSet* CDDType::getcDedicatedValues() const
{
    return HasDedicatedValues() ? m_dedicatedValues.get() : nullptr;
}

void CDDType::setDedicatedValues(std::unique_ptr<CDDDedicatedValueSet> values)
{
    if (HasDedicatedValues())
        m_dedicatedValues = std::move(values);
}

void CDDType::putDedicatedValues(const CDDDedicatedValueSet& values)
{
    if (HasDedicatedValues())
        ddmember::Put(m_dedicatedValues, values);
}

// Stored for any kind, but only ddvTIndex uses it in copies, comparison, text, XML and the binary
// form.
void CDDType::setArrayObject(std::unique_ptr<CDDItemArray> itemArray)
{
    m_itemArray = std::move(itemArray);
}

void CDDType::putArrayObject(const CDDItemArray& itemArray)
{
    ddmember::Put(m_itemArray, itemArray);
}

// From level 2 on, the kind's parts and the default and initial values follow, with nested parts
// one level lower.
CStrPP CDDType::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("TYPE{Kind:");
    text << static_cast<int>(m_kind);
    if (level > 1) {
        AppendKindText(text, level);
        text << ", DefaultValue:" << m_defaultValue.ToString(level - 1)
             << ", InitialValue:" << m_initialValue.ToString(level - 1);
    }
    text << "}";
    return text;
}

// Chooses the branch in the same order as putKind. A kind with none of these parts, such as a
// date-time kind, adds nothing.
void CDDType::AppendKindText(CStrPP& text, int level) const
{
    if (IsArithmeticKind(m_kind)) {
        // Int and Unsigned name their dedicated values twice, as the
        // binary form writes them.
        if (IsIntegral(m_kind)) {
            text << ", Size:" << m_size;
            AppendDedicatedValuesText(text, level);
        }
        AppendRangeText(text, level);
        text << "}, ScalingFactor:" << m_scalingFactor << ", DisplayFormat:" << m_displayFormat
             << ", EditFormat:" << m_editFormat;
        AppendDedicatedValuesText(text, level);
    } else if (m_kind == ddvTEnumerator) {
        text << ", Size:" << m_size;
        if (m_enumeratorSet)
            text << ", EnumeratorSet:" << m_enumeratorSet->ToString(level - 1);
    } else if (m_kind == ddvTBitEnumerator) {
        text << ", Size:" << m_size;
        if (m_bitEnumeratorSet)
            text << ", BitEnumeratorSet:" << m_bitEnumeratorSet->ToString(level - 1);
    } else if (m_kind == ddvTIndex) {
        text << ", Size:" << m_size;
        if (m_itemArray)
            text << ", Array:" << m_itemArray->ToString(level - 1);
    } else if (m_kind >= ddvTASCII && m_kind <= ddvTBitString) {
        text << ", Size:" << m_size;
        AppendDedicatedValuesText(text, level);
    } else if (m_kind == ddvTObjectRef && m_objectReference) {
        text << ", Reference:" << m_objectReference->ToString(level - 1);
    }
}

// Adds nothing when m_maxRangeNo is -1. Count shows m_maxRangeNo, the highest index, so two ranges
// print Count:1; an absent entry prints "no".
void CDDType::AppendRangeText(CStrPP& text, int level) const
{
    if (m_maxRangeNo < 0)
        return;
    text << ", Ranges{Count:" << m_maxRangeNo;
    for (std::int32_t i = 0; i <= m_maxRangeNo; ++i) {
        text << ", {" << i << ". Min: ";
        text << (m_minValues[i] ? m_minValues[i]->ToString(level - 1) : CStrPP("no"));
        text << ", Max: ";
        text << (m_maxValues[i] ? m_maxValues[i]->ToString(level - 1) : CStrPP("no"));
        text << "}";
    }
}

// Passes `level` unchanged to the set, unlike the other parts, which get level - 1.
void CDDType::AppendDedicatedValuesText(CStrPP& text, int level) const
{
    if (m_dedicatedValues)
        text << "}, " << m_dedicatedValues->ToString(level);
}

void CDDType::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDType.FromString");
}

// Writes the default and initial values, then the kind element, then the string options. The
// STRING_OPTIONS wrapper is written even when the set is absent.
void CDDType::ToXML(std::ostream& stream) const
{
    stream << "<TYPE><DEFAULT_VALUE>";
    m_defaultValue.ValueToXML(stream);
    stream << "</DEFAULT_VALUE><INITIAL_VALUE>";
    m_initialValue.ValueToXML(stream);
    stream << "</INITIAL_VALUE>";
    KindToXML(stream);
    stream << "<STRING_OPTIONS >";
    if (m_stringOptionSet)
        m_stringOptionSet->ToXML(stream);
    stream << "</STRING_OPTIONS></TYPE>";
}

// Bit strings are tested before IsTextKind, so they take their own element whatever IsTextKind
// says of them. For text kinds, a byte length of 0 or less is left out.
void CDDType::KindToXML(std::ostream& stream) const
{
    if (IsArithmeticKind(m_kind)) {
        ArithmeticToXML(stream);
    } else if (IsEnumerated(m_kind)) {
        stream << "<TYPE_ENUMERATED ENUMERATED_TYPE = \""
               << (m_kind == ddvTEnumerator ? "ENUMERATED" : "BIT_ENUMERATED") << "\" BYTE_LENGTH = \"" << m_size
               << "\">";
        if (m_kind == ddvTEnumerator && m_enumeratorSet)
            m_enumeratorSet->ToXML(stream);
        if (m_kind == ddvTBitEnumerator && m_bitEnumeratorSet)
            m_bitEnumeratorSet->ToXML(stream);
        stream << "</TYPE_ENUMERATED>";
    } else if (m_kind == ddvTIndex) {
        // The idref attribute names the array's definition, and is empty when it has none; without
        // an array, the attribute is left out entirely.
        stream << "<TYPE_INDEX BYTE_LENGTH = \"" << m_size << '"';
        if (m_itemArray) {
            const CDDDefinition* definition = m_itemArray->getcDefinition();
            ConvertAttribute(stream, "idref", definition ? definition->getName() : CStrPP());
        }
        stream << "/>";
    } else if (m_kind == ddvTBitString) {
        stream << "<TYPE_BITSTRING BIT_LENGTH = \"" << m_size << "\"/>";
        DedicatedValuesToXML(stream);
    } else if (IsTextKind(m_kind)) {
        stream << "<TYPE_STRING STRING_TYPE = \"" << StringName(m_kind) << '"';
        if (m_size > 0)
            stream << " BYTE_LENGTH = \"" << m_size << '"';
        stream << "></TYPE_STRING>";
        DedicatedValuesToXML(stream);
    } else if (IsDateTime(m_kind)) {
        stream << "<TYPE_DATE_TIME DATE_TIME_TYPE = \"" << DateTimeName(m_kind) << "\"/>";
        DedicatedValuesToXML(stream);
    } else if (m_kind == ddvTObjectRef) {
        stream << "<OBJECT_REF>";
        if (m_objectReference)
            m_objectReference->ToXML(stream);
        stream << "</OBJECT_REF>";
    }
}

// Each present min and max value is written as its level-2 text through CStrPP::ToXML, and absent
// ones lose their element. No MIN_MAX_VALUES block appears when m_maxRangeNo is -1.
void CDDType::ArithmeticToXML(std::ostream& stream) const
{
    stream << "<TYPE_ARITHMETIC ARITHMETIC_TYPE = \"" << ArithmeticName(m_kind) << '"';
    if (m_size > 0)
        stream << " BYTE_LENGTH = \"" << m_size << '"';
    stream << " SCALING_FACTOR = \"" << m_scalingFactor << "\" DISPLAY_FORMAT = ";
    m_displayFormat.ToXML(stream);
    stream << " EDIT_FORMAT = ";
    m_editFormat.ToXML(stream);
    stream << '>';
    if (m_maxRangeNo >= 0) {
        stream << "<MIN_MAX_VALUES>";
        for (std::int32_t i = 0; i <= m_maxRangeNo; ++i) {
            stream << "<MIN_MAX_VALUE>";
            if (m_minValues[i]) {
                stream << "<MIN_VALUE>";
                m_minValues[i]->ToString(2).ToXML(stream);
                stream << "</MIN_VALUE>";
            }
            if (m_maxValues[i]) {
                stream << "<MAX_VALUE>";
                m_maxValues[i]->ToString(2).ToXML(stream);
                stream << "</MAX_VALUE>";
            }
            stream << "</MIN_MAX_VALUE>";
        }
        stream << "</MIN_MAX_VALUES>";
    }
    stream << "</TYPE_ARITHMETIC>";
    DedicatedValuesToXML(stream);
}

void CDDType::DedicatedValuesToXML(std::ostream& stream) const
{
    if (m_dedicatedValues)
        m_dedicatedValues->ToXML(stream);
}

// Field order must match Read exactly. Int and Unsigned write their size and dedicated values,
// then the arithmetic block writes the dedicated values again, so these two kinds carry them
// twice. The size row follows for enumerated, index and text kinds, then the enumerator count and
// the kind's own part. String options and both values close every kind.
void CDDType::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_kind);
    binio::WriteUInt8(stream, m_checkForExactKind ? 1 : 0);
    if (IsIntegral(m_kind)) {
        binio::WriteInt32(stream, m_size);
        ddmember::Write(stream, m_dedicatedValues);
    }
    if (IsArithmeticKind(m_kind)) {
        binio::WriteInt32(stream, m_maxRangeNo);
        for (std::int32_t i = 0; i <= m_maxRangeNo; ++i) {
            ddmember::Write(stream, m_minValues[i]);
            ddmember::Write(stream, m_maxValues[i]);
        }
        binio::WriteDouble(stream, m_scalingFactor);
        m_displayFormat.Serialize(stream);
        m_editFormat.Serialize(stream);
        ddmember::Write(stream, m_dedicatedValues);
    }
    if (HasSizeRow(m_kind))
        binio::WriteInt32(stream, m_size);
    if (IsEnumerated(m_kind))
        binio::WriteInt32(stream, m_maxEnumIndex);
    if (m_kind == ddvTEnumerator)
        ddmember::Write(stream, m_enumeratorSet);
    if (m_kind == ddvTBitEnumerator)
        ddmember::Write(stream, m_bitEnumeratorSet);
    if (m_kind == ddvTIndex)
        ddmember::Write(stream, m_itemArray);
    if (IsTextKind(m_kind))
        ddmember::Write(stream, m_dedicatedValues);
    if (m_kind == ddvTObjectRef)
        ddmember::Write(stream, m_objectReference);
    ddmember::Write(stream, m_stringOptionSet);
    m_defaultValue.Serialize(stream);
    m_initialValue.Serialize(stream);
}

// Each part is read into a scratch instance, so a throw partway leaves this object unchanged. Only
// TakeOverRead, after everything has been read, changes it.
void CDDType::Read(std::istream& stream)
{
    const auto kind = static_cast<enumDDVariableType>(binio::ReadInt32(stream));
    const bool checkForExactKind = binio::ReadUInt8(stream) != 0;
    // Holds what the stream carries, in the fields of the same names.
    CDDType stored;
    if (IsIntegral(kind)) {
        stored.m_size = binio::ReadInt32(stream);
        // For Int and Unsigned this set is replaced by the one read in the arithmetic block below.
        // It is still read so the stream stays aligned.
        stored.m_dedicatedValues = ddmember::Read<CDDDedicatedValueSet>(stream);
    }
    if (IsArithmeticKind(kind)) {
        stored.ReadRanges(stream);
        stored.m_scalingFactor = binio::ReadDouble(stream);
        stored.m_displayFormat.Deserialize(stream);
        stored.m_editFormat.Deserialize(stream);
        stored.m_dedicatedValues = ddmember::Read<CDDDedicatedValueSet>(stream);
    }
    if (HasSizeRow(kind))
        stored.m_size = binio::ReadInt32(stream);
    if (IsEnumerated(kind))
        stored.m_maxEnumIndex = binio::ReadInt32(stream);
    if (kind == ddvTEnumerator)
        stored.m_enumeratorSet = ddmember::Read<CDDEnumeratorSet>(stream);
    if (kind == ddvTBitEnumerator)
        stored.m_bitEnumeratorSet = ddmember::Read<CDDBitEnumeratorSet>(stream);
    if (kind == ddvTIndex)
        stored.m_itemArray = ddmember::Read<CDDItemArray>(stream);
    if (IsTextKind(kind))
        stored.m_dedicatedValues = ddmember::Read<CDDDedicatedValueSet>(stream);
    if (kind == ddvTObjectRef)
        stored.m_objectReference = ddmember::Read<CDDReference>(stream);
    stored.m_stringOptionSet = ddmember::Read<CDDStringOptionSet>(stream);
    CDDPersistent::ReadExpected(stream, stored.m_defaultValue, "CDDType::Deserialize", "CDDType::mDefaultValue");
    CDDPersistent::ReadExpected(stream, stored.m_initialValue, "CDDType::Deserialize", "CDDType::mInitialValue");

    TakeOverRead(kind, checkForExactKind, stored);
}

// The range tables grow entry by entry, so a damaged count fails at the
// stream's end instead of allocating up front.
void CDDType::ReadRanges(std::istream& stream)
{
    m_maxRangeNo = std::max(binio::ReadInt32(stream), -1);
    m_minValues.clear();
    m_maxValues.clear();
    // The counter is 64-bit so that a count of INT32_MAX ends the loop instead of wrapping.
    for (std::int64_t i = 0; i <= m_maxRangeNo; ++i) {
        m_minValues.push_back(ddmember::Read<CDDCommonVariant>(stream));
        m_maxValues.push_back(ddmember::Read<CDDCommonVariant>(stream));
    }
}

// As putKind with the kind read, then the fields read: the parts that the
// stream does not carry for the kind are those putKind leaves.
void CDDType::TakeOverRead(enumDDVariableType kind, bool checkForExactKind, CDDType& stored)
{
    putKind(kind);
    m_checkForExactKind = checkForExactKind;
    // Integral and size-row kinds take the size read; others keep what putKind set.
    if (IsIntegral(kind) || HasSizeRow(kind))
        m_size = stored.m_size;
    if (IsEnumerated(kind))
        m_maxEnumIndex = stored.m_maxEnumIndex;
    if (IsArithmeticKind(kind)) {
        m_maxRangeNo = stored.m_maxRangeNo;
        // Swapping hands the read tables over without copying; the scratch instance is discarded
        // afterwards.
        m_minValues.swap(stored.m_minValues);
        m_maxValues.swap(stored.m_maxValues);
    }
    m_scalingFactor = stored.m_scalingFactor;
    m_displayFormat = stored.m_displayFormat;
    m_editFormat = stored.m_editFormat;
    m_dedicatedValues = std::move(stored.m_dedicatedValues);
    m_enumeratorSet = std::move(stored.m_enumeratorSet);
    m_bitEnumeratorSet = std::move(stored.m_bitEnumeratorSet);
    m_itemArray = std::move(stored.m_itemArray);
    m_objectReference = std::move(stored.m_objectReference);
    m_stringOptionSet = std::move(stored.m_stringOptionSet);
    m_defaultValue = std::move(stored.m_defaultValue);
    m_initialValue = std::move(stored.m_initialValue);
}
