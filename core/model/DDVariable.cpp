/*
 * Implements the VARIABLE object: a typed device parameter whose value is filled lazily from a
 * default, checked against its type, shown as display text and written as text, XML and binary
 * forms. Reads go through getcValue, which replaces a Null m_value with FilledValue; FilledValue
 * converts getcDefaultValue, which falls back to ComputedDefault when the type gives neither a
 * default nor an initial value. A new variable's type and handling sit in one static shared
 * description until a write goes through OwnParts. getDisplayString picks a per-kind helper, and
 * the helpers apply the type's display format through CPrintfFormat. Binary reading takes all
 * three parts into locals before storing any, so a read that throws partway leaves the variable
 * unchanged.
 */
#include "core/model/DDVariable.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/CommonException.h"
#include "core/values/DDVariantOperators.h"
#include "core/values/DateTimeBytes.h"
#include "platform/base/PrintfFormat.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// The longest display texts: the arithmetic and text kinds, and the date and
// time kinds.
constexpr std::size_t kTextDisplayLimit = 511;
// Size of the snprintf buffer in DateTimeDisplay, terminator included; snprintf cuts longer output
// to fit.
constexpr std::size_t kDateTimeDisplaySize = 52;

// Monday 1 January 1900, midnight: the default of a DateAndTime value.
constexpr std::uint64_t kDefaultDateAndTimeBits = 0x0000000000210100;

// What a new variable describes until one of its parts is put: the empty
// parts every new variable or array starts with (`empty`), a type of kind
// Undefined and read and write handling.
CDDSharedMember<SVariableDescription> NewVariableDescription(const SVariableDescription& empty)
{
    // Built once, from the `empty` of the first call only; every later call returns this same
    // shared description and ignores its argument.
    static const CDDSharedMember<SVariableDescription> fresh = [&empty] {
        auto parts = std::make_unique<SVariableDescription>(empty);
        parts->type = CDDSharedMember<CDDType>::SharedDefault();
        auto handling = std::make_unique<CDDBitArray>();
        // Two handling bits; the mask "11" sets both Read and Write.
        handling->SetArraySize(2);
        handling->SetStringMask("11");
        parts->handling = std::move(handling);
        return CDDSharedMember<SVariableDescription>(std::move(parts));
    }();
    return fresh;
}

// A pointer variant never counts as real, even when its type is Float, Double or Currency, so
// IsIEEE reads such a value as text.
bool IsReal(const CDDCommonVariant& value)
{
    const enumVariantType type = value.getVariantType();
    return !value.IsPointer() && (type == vtFloat || type == vtDouble || type == vtCurrency);
}

CStrPP Bounded(const std::string& text)
{
    // Keeps at most the first kTextDisplayLimit (511) characters of a formatted text.
    return CStrPP(text.c_str(), 0, static_cast<int>(std::min(text.size(), kTextDisplayLimit)));
}

// `value` truncated toward zero and held within [low, high]; NaN gives 0.
std::int64_t TruncateWithin(double value, std::int64_t low, std::int64_t high)
{
    if (std::isnan(value))
        return 0;
    // Bounds are tested before the cast, so out-of-range values never reach it; for example 3e10
    // with int32 bounds gives 2147483647, and -2.7 gives -2.
    if (value <= static_cast<double>(low))
        return low;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<std::int64_t>(value);
}

// The legal range check of the arithmetic kinds: no ranges, a range without
// bounds, or a range that holds the value. A Null minimum is no bound.
bool IsWithinRanges(const CDDCommonVariant& value, const CDDType& type)
{
    // Range indices run from 0 to getMaxRangeNo inclusive, and the first range that holds the
    // value decides. For example, with ranges [0,10] and [20,30], the value 25 fails the first and
    // passes the second.
    for (std::int32_t index = 0; index <= type.getMaxRangeNo(); ++index) {
        const CDDCommonVariant* minimum = type.getcMinValues(index);
        const CDDCommonVariant* maximum = type.getcMaxValues(index);
        if (!minimum && !maximum)
            return true;
        const bool aboveMinimum = !minimum || minimum->getVariantType() == vtNull || !(value < *minimum);
        const bool belowMaximum = !maximum || !(*maximum < value);
        if (aboveMinimum && belowMaximum)
            return true;
    }
    // Reached only when no range held the value: false when ranges exist, true when there are none
    // (getMaxRangeNo below 0, so the loop never ran).
    return type.getMaxRangeNo() < 0;
}

bool IsEnumeratorValue(const CDDCommonVariant& value, const CDDType& type)
{
    const CDDEnumeratorSet* enumerators = type.getcEnumeratorSet();
    if (!enumerators)
        return false;
    // Both the value and each enumerator value are cut to 32 bits before comparing, so only the
    // low 32 bits decide the match.
    const auto wanted = static_cast<std::uint32_t>(value.getUnsignedLong());
    return std::any_of(enumerators->getcBegin(), enumerators->getcEnd(), [wanted](const auto& entry) {
        return static_cast<std::uint32_t>(entry.second.getValue()) == wanted;
    });
}

} // namespace

CDDVariable::CDDVariable() : CDDObjectVariable(ddoKVariableDef)
{
    // Instead of allocating parts of its own, the variable shares the static description; its
    // first write to the type or handling goes through OwnParts.
    ShareParts(NewVariableDescription(Parts()));
}

CDDVariable::CDDVariable(const CDDDefinition& definition) : CDDObjectVariable(definition)
{
    ShareParts(NewVariableDescription(Parts()));
}

CDDVariable::CDDVariable(const CDDVariable& other) : CDDObjectVariable(other), m_value(other.m_value) {}

CDDVariable& CDDVariable::operator=(const CDDVariable& other)
{
    if (this != &other) {
        CDDObjectVariable::operator=(other);
        m_value = other.m_value;
    }
    return *this;
}

CDDVariable::~CDDVariable() = default;

bool CDDVariable::AssignCopy(CDDObject& target, const CDDObject& source)
{
    if (typeid(target) != typeid(CDDVariable) || typeid(source) != typeid(CDDVariable))
        return false;
    if (&target == &source)
        return true;
    auto& variable = static_cast<CDDVariable&>(target);
    // The variable's assignment took the definition over already.
    variable = static_cast<const CDDVariable&>(source);
    // operator= keeps the target's change levels and attributes-available flag, so they are copied
    // here after it.
    variable.putChangeLevel(source.getChangeLevel());
    variable.putLastChangeLevel(source.getLastChangeLevel());
    variable.putAttributesAvailable(source.getAttributesAvailable());
    return true;
}

bool CDDVariable::operator==(const CDDVariable& other) const
{
    // Base fields and definitions are compared first. Only the value comparison is guarded, so its
    // ECommonException means unequal. The type comparison comes after the try, so its exceptions
    // pass on.
    if (!CDDObjectVariable::operator==(other) || !ddmember::Equal(getcDefinition(), other.getcDefinition()))
        return false;
    try {
        if (!(m_value == other.m_value))
            return false;
    } catch (const ECommonException&) {
        return false;
    }
    return ddmember::Equal(Parts().type, other.Parts().type) && ddmember::Equal(Parts().handling, other.Parts().handling);
}

CDDCommonVariant* CDDVariable::getValue()
{
    // Called only for its side effect of filling a Null value; the returned pointer is to the same
    // member.
    getcValue();
    return &m_value;
}

const CDDCommonVariant* CDDVariable::getcValue() const
{
    // FilledValue runs before the assignment, so a conversion that throws leaves m_value Null. For
    // ObjectRef and Undefined, FilledValue is itself Null, so the value stays Null and the fill is
    // tried again on every read.
    if (m_value.getVariantType() == vtNull)
        m_value = FilledValue();
    return &m_value;
}

void CDDVariable::putValue(const CDDCommonVariant& value)
{
    m_value = value;
    // Only this setter stamps the time; writes through getValue or getValuePlain do not.
    putLastSetTime(plat::CClock::TickCount());
}

CDDCommonVariant CDDVariable::FilledValue() const
{
    const enumDDVariableType kind = Kind();
    // Returning Null here keeps the stored value Null; these kinds are given no default.
    if (kind == ddvTObjectRef || kind == ddvTUndefined)
        return CDDCommonVariant();
    const CDDCommonVariant& byDefault = *getcDefaultValue();
    // The default is converted to the variant type of the kind; for example, a double default
    // under kind Float is stored as a float variant. Text kinds go through getString, and every
    // other kind takes the default as it is.
    switch (kind) {
    case ddvTFloat:
        return CDDCommonVariant(byDefault.getFloat());
    case ddvTDouble:
        return CDDCommonVariant(byDefault.getDouble());
    case ddvTInt:
        return CDDCommonVariant(byDefault.getInt());
    case ddvTUnsigned:
        return CDDCommonVariant(byDefault.getUnsignedLong());
    default:
        return IsTextKind(kind) ? CDDCommonVariant(byDefault.getString()) : byDefault;
    }
}

CDDCommonVariant* CDDVariable::getDefaultValue()
{
    // The default is the owned type's field or the worked-out one, both
    // this variable's own.
    return const_cast<CDDCommonVariant*>(getcDefaultValue());
}

const CDDCommonVariant* CDDVariable::getcDefaultValue() const
{
    // The type's own default wins, then its initial value, each only when not Null; a variable
    // without a type always ends at the worked-out default.
    if (Type() && Type()->getcDefaultValue()->getVariantType() != vtNull)
        return Type()->getcDefaultValue();
    if (Type() && Type()->getcInitialValue()->getVariantType() != vtNull)
        return Type()->getcInitialValue();
    return &ComputedDefault();
}

const CDDCommonVariant& CDDVariable::ComputedDefault() const
{
    // The field is overwritten on each call, so the returned reference holds that call's result
    // until the next call. Float, Double, Int and Unsigned all get 1, not 0.
    switch (Kind()) {
    case ddvTFloat:
        m_computedDefault = CDDCommonVariant(1.0f);
        break;
    case ddvTDouble:
        m_computedDefault = CDDCommonVariant(1.0);
        break;
    case ddvTInt:
        m_computedDefault = CDDCommonVariant(1);
        break;
    case ddvTUnsigned:
        m_computedDefault = CDDCommonVariant(1u);
        break;
    case ddvTEnumerator: {
        // An empty enumerator set gives 0, as an empty item array does.
        const CDDEnumeratorSet* enumerators = Type()->getcEnumeratorSet();
        const bool any = enumerators && enumerators->getCount() > 0;
        // Takes the value of the first enumerator in the set's iteration order.
        m_computedDefault = CDDCommonVariant(static_cast<long>(any ? enumerators->getcBegin()->second.getValue() : 0));
        break;
    }
    case ddvTBitEnumerator:
        m_computedDefault = CDDCommonVariant(0);
        break;
    case ddvTIndex: {
        const CDDItemArray* items = Type()->getcArrayObject();
        const CDDElementSet* elements = items ? items->getcElementSet() : nullptr;
        const bool any = elements && elements->getCount() > 0;
        // Takes the value of the first element of the type's item array, or 0 when there is none.
        m_computedDefault = CDDCommonVariant(any ? static_cast<int>(elements->getcBegin()->second.getValue()) : 0);
        break;
    }
    case ddvTDate:
    case ddvTTime:
    case ddvTDuration:
    case ddvTTimeValue:
        m_computedDefault = CDDCommonVariant(0.0);
        break;
    case ddvTDateAndTime:
        // A fixed bit pattern reinterpreted as a double; see kDefaultDateAndTimeBits.
        m_computedDefault = CDDCommonVariant(std::bit_cast<double>(kDefaultDateAndTimeBits));
        break;
    default:
        // Text kinds get ""; any other kind leaves the field as it stands.
        if (IsTextKind(Kind()))
            m_computedDefault = CDDCommonVariant("");
        break;
    }
    return m_computedDefault;
}

bool CDDVariable::IsDefaultValue() const
{
    // A Null value counts as default without being filled; the comparison may throw.
    return m_value.getVariantType() == vtNull || m_value == *getcDefaultValue();
}

bool CDDVariable::IsLegalValue(const CDDCommonVariant* value, enumDDVariableType) const
{
    try {
        // With a null argument, the own value is read through getcValue, which may fill m_value. A
        // throw from that fill is caught below and gives false.
        return IsLegalValueAccordingType(value ? value : getcValue(), Type());
    } catch (const ECommonException&) {
        return false;
    }
}

bool CDDVariable::IsLegalValueAccordingType(const CDDCommonVariant* value, const CDDType* type)
{
    if (!value)
        return false;
    // A null type is treated as Undefined, which falls to the default branch, so any non-null
    // value is legal.
    const enumDDVariableType kind = type ? type->getKind() : ddvTUndefined;
    try {
        switch (kind) {
        case ddvTFloat:
            // The result is dropped. The call is there to throw ECommonException when the value
            // cannot be converted, which makes the value illegal before any range is checked.
            value->getFloat();
            return IsWithinRanges(*value, *type);
        case ddvTDouble:
            value->getDouble();
            return IsWithinRanges(*value, *type);
        case ddvTInt:
            value->getInt();
            return IsWithinRanges(*value, *type);
        case ddvTUnsigned:
            value->getUnsignedLong();
            return IsWithinRanges(*value, *type);
        case ddvTEnumerator:
            return IsEnumeratorValue(*value, *type);
        case ddvTBitEnumerator:
        case ddvTIndex:
            value->getUnsignedLong();
            return true;
        case ddvTDuration:
        case ddvTTimeValue:
            value->getDouble();
            return true;
        // Date, Time, DateAndTime, ObjectRef and Undefined are always legal; text kinds only need
        // a string conversion to succeed.
        default:
            if (IsTextKind(kind))
                value->getString();
            return true;
        }
    } catch (const ECommonException&) {
        return false;
    }
}

CDDVariable::EIeee CDDVariable::IsIEEE() const
{
    // Non-arithmetic kinds are never special values.
    if (!IsArithmeticKind(Kind()))
        return EIeee::Ordinary;
    const CDDCommonVariant& value = *getcValue();
    if (IsReal(value)) {
        const double number = value.getDouble();
        if (std::isnan(number))
            return EIeee::NotANumber;
        if (std::isinf(number))
            return number < 0 ? EIeee::NegativeInfinity : EIeee::PositiveInfinity;
        return EIeee::Ordinary;
    }
    // A text that spells a special value the way the Windows run time does.
    const CStrPP text = value.getString();
    // A "#" after the first character marks a special value. For example, "-1.#INF" has "#INF" and
    // a leading '-', so it is NegativeInfinity; "1.#QNAN" has "#" but no "#INF", so it is
    // NotANumber.
    if (text.Index("#") <= 0)
        return EIeee::Ordinary;
    if (text.Index("#INF") <= 0)
        return EIeee::NotANumber;
    return *text == '-' ? EIeee::NegativeInfinity : EIeee::PositiveInfinity;
}

// Every character-string kind shows its text; the byte kinds (BitString,
// OCtet), TimeValue and ObjectRef show nothing.
CStrPP CDDVariable::getDisplayString() const
{
    const enumDDVariableType kind = Kind();
    if (IsArithmeticKind(kind))
        return ArithmeticDisplay(*getcValue());
    switch (kind) {
    case ddvTEnumerator:
        return EnumeratorDisplay(*getcValue());
    case ddvTBitEnumerator:
        return BitEnumeratorDisplay(*getcValue());
    case ddvTIndex:
        return IndexDisplay(*getcValue());
    case ddvTASCII:
    case ddvTPackedASCII:
    case ddvTPassword:
    case ddvTEUC:
    case ddvTVisible:
        return TextDisplay(*getcValue());
    case ddvTDate:
    case ddvTTime:
    case ddvTDateAndTime:
    case ddvTDuration:
        return DateTimeDisplay(*getcValue());
    default:
        return CStrPP();
    }
}

CStrPP CDDVariable::FullDisplayFormat() const
{
    const CStrPP format = Type()->getDisplayFormat();
    // For example, "5.2f" becomes "%5.2f", and "%d" is kept as it is.
    return *format == '%' ? format : "%" + format;
}

CStrPP CDDVariable::ArithmeticDisplay(const CDDCommonVariant& value) const
{
    // IsIEEE inspects the stored value, not `value`; getDisplayString passes the stored value, so
    // both are the same.
    switch (IsIEEE()) {
    case EIeee::NotANumber:
        return "IEEE#: NOT A NUMBER";
    case EIeee::NegativeInfinity:
        return "IEEE#: -INFINITE";
    case EIeee::PositiveInfinity:
        return "IEEE#: +INFINITE";
    case EIeee::Ordinary:
        break;
    }
    // Without a display format, no scaling is applied; the plain text of the value is shown.
    if (Type()->getDisplayFormat() == "")
        return value.getString();
    const CStrPP format = FullDisplayFormat();
    const double scaling = Type()->getScalingFactor();
    std::optional<std::string> text;
    switch (Kind()) {
    case ddvTInt: {
        // The value is scaled before formatting; for example, value 250 with scaling factor 0.1
        // gives 25.0, which truncates to 25 and goes to TryInteger.
        const double scaled = static_cast<double>(value.getLong()) * scaling;
        text = CPrintfFormat::TryInteger(format, static_cast<std::int32_t>(TruncateWithin(
                                                      scaled, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max())));
        break;
    }
    case ddvTUnsigned: {
        // The unsigned value is cut to 32 bits before scaling.
        const double scaled = static_cast<double>(static_cast<std::uint32_t>(value.getUnsignedLong())) * scaling;
        text = CPrintfFormat::TryUnsigned(format, static_cast<std::uint32_t>(TruncateWithin(
                                                       scaled, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::uint32_t>::max())));
        break;
    }
    default:
        // Float, Double and the other arithmetic kinds are formatted as reals, with the scaled
        // double.
        text = CPrintfFormat::TryReal(format, value.getDouble() * scaling);
        break;
    }
    // An empty optional means the format did not suit the value, so the unscaled plain text is
    // shown instead.
    return text ? Bounded(*text) : value.getString();
}

CStrPP CDDVariable::TextDisplay(const CDDCommonVariant& value) const
{
    const CStrPP text = value.getString();
    if (Type()->getDisplayFormat() == "")
        return text;
    const std::optional<std::string> formatted = CPrintfFormat::TryText(FullDisplayFormat(), text);
    return formatted ? Bounded(*formatted) : text;
}

CStrPP CDDVariable::EnumeratorDisplay(const CDDCommonVariant& value) const
{
    const CDDEnumeratorSet* enumerators = Type()->getcEnumeratorSet();
    const CDDEnumerator* enumerator =
        enumerators ? enumerators->getcItem(static_cast<std::int32_t>(value.getLong())) : nullptr;
    return enumerator ? enumerator->getDescription() : value.getString();
}

// One character per bit, bit 0 last: "1" for a bit that has a bit enumerator
// and is set in the value, "0" for every other bit.
CStrPP CDDVariable::BitEnumeratorDisplay(const CDDCommonVariant& value) const
{
    // One character per bit of the type's size, capped at 511. For example, size 1 with value 0x05
    // and bit enumerators for 1 and 4 gives "00000101". Only the low 32 bits are inspected, so
    // higher positions stay '0'.
    const std::int64_t bitCount =
        std::clamp<std::int64_t>(std::int64_t{Type()->getSize()} * 8, 0, kTextDisplayLimit);
    const auto bits = static_cast<std::uint32_t>(value.getUnsignedLong());
    const CDDBitEnumeratorSet* enumerators = Type()->getcBitEnumeratorSet();
    std::string text(static_cast<std::size_t>(bitCount), '0');
    for (std::int64_t bit = 0; bit < std::min<std::int64_t>(bitCount, 32); ++bit) {
        const std::uint32_t mask = 1u << bit;
        // The single-bit mask is the key looked up in the bit enumerator set.
        const bool named = enumerators && enumerators->getcItem(static_cast<std::int32_t>(mask));
        if (named && (bits & mask) != 0)
            text[static_cast<std::size_t>(bitCount - 1 - bit)] = '1';
    }
    return CStrPP(text.c_str());
}

CStrPP CDDVariable::IndexDisplay(const CDDCommonVariant& value) const
{
    const CDDItemArray* items = Type()->getcArrayObject();
    // The value is the key into the item array's elements; a missing element shows the plain value
    // text.
    const CDDElement* element = items ? items->getcItem(static_cast<std::int32_t>(value.getLong())) : nullptr;
    return element ? element->getDescription() : value.getString();
}

// Every kind is decoded from its wire bytes; Time and Duration show the counts
// their bytes carry, high byte first.
CStrPP CDDVariable::DateTimeDisplay(const CDDCommonVariant& value) const
{
    // Dereferences the date-time kind for Kind(), which is present for the four kinds
    // getDisplayString sends here. The zeroed buffer makes TimeValue show an empty text.
    const CDateTimeBytes bytes(*CDateTimeBytes::KindOfType(Kind()), value.getDouble());
    char text[kDateTimeDisplaySize] = {};
    switch (bytes.Kind()) {
    case EDateTimeKind::Date: {
        const CDateTimeBytes::SDate date = bytes.Date();
        // Day and month are two digits and the year is four, separated by '-'.
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.day, date.month, date.year);
        break;
    }
    case EDateTimeKind::Time:
    case EDateTimeKind::Duration: {
        const CDateTimeBytes::SSpan span = bytes.Span();
        // Days, then milliseconds padded to four digits: Time uses a comma and Duration a colon.
        // For example, 2 days and 500 ms give "02,0500" for Time and "02:0500" for Duration.
        std::snprintf(text, sizeof text, bytes.Kind() == EDateTimeKind::Time ? "%02d,%04d" : "%02d:%04d",
                      static_cast<int>(span.days), static_cast<std::int32_t>(span.milliseconds));
        break;
    }
    case EDateTimeKind::DateAndTime: {
        const CDateTimeBytes::SDateAndTime fields = bytes.DateAndTime();
        // The weekday name comes from CDateTimeBytes; milliseconds are not padded.
        std::snprintf(text, sizeof text, "%02d-%02d-%04d %s %02d:%02d,%d", fields.day, fields.month, fields.year,
                      CDateTimeBytes::WeekdayName(fields.weekday), fields.hour, fields.minute,
                      static_cast<int>(fields.milliseconds));
        break;
    }
    case EDateTimeKind::TimeValue:
        break;
    }
    return CStrPP(text);
}

void CDDVariable::setTypeInfo(std::unique_ptr<CDDType> type)
{
    // Written through OwnParts, so the description shared with other variables is not changed.
    OwnParts().type = std::move(type);
}

void CDDVariable::putTypeInfo(const CDDType& type)
{
    ddmember::Put(OwnParts().type, type);
}

bool CDDVariable::getAvailable() const
{
    // A variable not read from the device is always available; the base flag and its expiry are
    // consulted only when Read is set.
    return !getHandling(ddvhTRead) || CDDObjectVariable::getAvailable();
}

bool CDDVariable::AvailableIn(SVariableRunState& state) const
{
    return !getHandling(ddvhTRead) || CDDObjectVariable::AvailableIn(state);
}

std::unique_ptr<CDDObject> CDDVariable::GetObjectCopy() const
{
    return std::make_unique<CDDVariable>(*this);
}

bool CDDVariable::CompareTo(const CDDObject& other) const
{
    // Any object that is not a variable of that kind gives null here, and so false.
    const CDDVariable* theirs = OfClass<CDDVariable>(other, ddoKVariableDef);
    return theirs && *this == *theirs;
}

CStrPP CDDVariable::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("VARIABLE{");
    if (const CDDDefinition* definition = getcDefinition())
        text << definition->ToString(level);
    // The stored value is printed as it is; a Null value is not filled.
    text << ", VALUE:" << m_value.ToString(level - 1);
    if (level > 1) {
        text << ", Help:" << getHelp() << ", Label:" << getLabel() << ", ConstantUnit:" << getConstantUnit()
             << ", VariableUnit:" << getVariableUnit();
        if (const CDDDefinition* unitVariable = getcUnitVariable())
            text << ", UnitVariable:" << unitVariable->ToString(level - 1);
        text << ", Available:" << (getAvailable() ? "1" : "0") << ", ToBeWritten:" << (getToBeWritten() ? "1" : "0")
             << ", ToBeEdited:" << (getToBeEdited() ? "1" : "0") << ", Validity:" << (getValidity() ? "1" : "0");
        if (Type())
            text << ", TypeInfo:" << Type()->ToString(level - 1);
    }
    if (level > 2) {
        text << ", IsChecked:" << (getIsChecked() ? "1" : "0") << ", ErrorText:" << getErrorText()
             << ", ErrorCode:" << getErrorCode() << ", LastSetTime:" << getLastSetTime()
             << ", ReadTimeout:" << getReadTimeOut() << ", WriteTimeout:" << getWriteTimeOut()
             << ", Handling:" << Parts().handling->GetStringMask();
        if (const CDDVariableDefinitionSet* relations = getcRelations())
            text << ", Relations:" << relations->ToString(level - 2);
        AppendActionListsText(text, level - 2);
        if (const CDDResponseCode* lastResponseCode = getcLastResponseCode())
            text << ", LastResponseCode:" << lastResponseCode->ToString(level - 2);
    }
    text << "}";
    return text;
}

void CDDVariable::FromString(const CStrPP&)
{
    // Always throws; there is no text parsing for variables.
    ddcollection::ThrowNotImplemented("CDDVariable.FromString");
}

void CDDVariable::ToXML(std::ostream& stream) const
{
    stream << "<VARIABLE LABEL = \"" << getLabel() << '"';
    stream << " Available = \"" << (getAvailable() ? 1 : 0) << "\" ToBeWritten = \"" << (getToBeWritten() ? 1 : 0)
           << "\" ToBeEdited = \"" << (getToBeEdited() ? 1 : 0) << "\" AvailabilityTime = \"" << getAvailability()
           << '"';
    // The UNIT attribute is written only for a non-empty unit.
    if (getVariableUnit().Len() > 0)
        ConvertAttribute(stream, "UNIT", getVariableUnit());
    if (const CDDDefinition* unitVariable = getcUnitVariable())
        ConvertAttribute(stream, "UNIT_VARIABLE", unitVariable->getName());
    stream << " READ_TIMEOUT = \"" << getReadTimeOut() << "\" WRITE_TIMEOUT = \"" << getWriteTimeOut()
           << "\" VALIDITY = \"" << (getValidity() ? 1 : 0) << "\">";
    if (const CDDVariableClass* variableClass = getcClass())
        variableClass->ToXML(stream);
    stream << "<HANDLING READ = \"" << (getHandling(ddvhTRead) ? 1 : 0) << "\" WRITE = \""
           << (getHandling(ddvhTWrite) ? 1 : 0) << "\"/>";
    if (Type())
        Type()->ToXML(stream);
    // The raw value, not filled from the default.
    m_value.ValueToXML(stream);
    ActionListsToXML(stream);
    if (const CDDResponseCodeSpecifier* responseCodes = getcResponseCodes())
        responseCodes->ToXML(stream);
    if (const CDDResponseCode* lastResponseCode = getcLastResponseCode())
        lastResponseCode->ToXML(stream);
    stream << "</VARIABLE>";
}

void CDDVariable::WriteObjectVariable(std::ostream& stream) const
{
    // This order (value, type, handling) must match ReadObjectVariable.
    m_value.Serialize(stream);
    ddmember::Write(stream, Parts().type);
    Parts().handling->Serialize(stream);
}

void CDDVariable::ReadObjectVariable(std::istream& stream)
{
    CDDCommonVariant value;
    CDDPersistent::ReadExpected(stream, value, "CDDVariable::Deserialize", "CDDCommonVariant");
    std::unique_ptr<CDDType> type = ddmember::Read<CDDType>(stream);
    CDDBitArray handling;
    CDDPersistent::ReadExpected(stream, handling, "CDDVariable::Deserialize", "CDDVariable::m_Handling");

    // Nothing is stored until all three parts have been read.
    m_value = std::move(value);
    SVariableDescription& parts = OwnParts();
    parts.type = std::move(type);
    parts.handling.Put(std::move(handling));
}

void CDDVariable::WriteObjectVariableData(std::ostream& stream) const
{
    m_value.Serialize(stream);
}

CDDObjectVariable::CObjectData CDDVariable::ReadObjectVariableData(std::istream& stream) const
{
    auto value = std::make_unique<CDDCommonVariant>();
    CDDPersistent::ReadExpected(stream, *value, "CDDVariable::ReadObjectVariableData", "CDDCommonVariant");
    // The variant is handed back as CObjectData, which TakeObjectVariableData casts back to
    // CDDCommonVariant.
    return value;
}

void CDDVariable::TakeObjectVariableData(CObjectData data)
{
    // The cast holds only for data made by ReadObjectVariableData of this class.
    m_value = std::move(static_cast<CDDCommonVariant&>(*data));
}
