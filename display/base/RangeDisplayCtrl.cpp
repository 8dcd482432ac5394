/*
 * Checks a value display's shown text against the allowed ranges for its main item's data type.
 * SetRanges reads the ranges attribute's array two elements at a time (ReadBoundPairs), converts
 * each pair to the type of the data type's class, and replaces that class's list (FillRanges).
 * IsInRange later picks the class from the data type again and parses the text into that type
 * before asking the list. Both sides use the data type current at their call. If the data type
 * changes after SetRanges, the text is checked against the list of the new class, which may be
 * empty and so allow every value.
 */
#include "display/base/RangeDisplayCtrl.h"

#include "display/base/DataTypes.h"
#include "display/base/NumberText.h"
#include "platform/com/SafeArray.h"
#include "platform/outside/lensroot/QVDtmBase.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace display {

namespace {

// The packed-ASCII characters: space to underscore.
constexpr char16_t kFirstPackedChar = 32;
// Lowercase letters (97 to 122) lie above this bound, so a packed text holding any of them is out
// of range.
constexpr char16_t kLastPackedChar = 95;
constexpr LONG kPackedTextType = 27;

using CBoundPair = std::pair<plat::CVariant, plat::CVariant>;

// The readable elements of the array's first dimension, from index 0 on,
// taken two by two; a last element without a partner is left out.
std::vector<CBoundPair> ReadBoundPairs(SAFEARRAY* array)
{
    std::vector<CBoundPair> pairs;
    LONG lower = 0;
    LONG upper = -1;
    // Reading a single index is only defined for one dimension; the
    // elements of any other array all count as unreadable.
    if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower))
        || FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return pairs;
    // The count is computed in 64 bits so that bounds spanning the whole LONG range cannot
    // overflow. For an empty array the upper bound is the lower bound minus 1, so the count is 0
    // and no element is read.
    const std::int64_t count = std::int64_t{upper} - lower + 1;
    // This holds the first bound of a pair until the next readable element arrives. For example,
    // elements 0 (readable), 1 (unreadable) and 2 (readable) make the pair (0, 2).
    std::optional<plat::CVariant> pending;
    for (LONG index = 0; index < count; ++index) {
        plat::CVariant element;
        if (FAILED(SafeArrayGetElement(array, &index, &element)))
            continue;
        if (!pending) {
            pending = std::move(element);
            continue;
        }
        pairs.emplace_back(std::move(*pending), std::move(element));
        pending.reset();
    }
    return pairs;
}

bool IsEmpty(const VARIANT& bound)
{
    return bound.vt == VT_EMPTY;
}

// Replaces the list with one range per pair: the defaults where a bound is
// empty, the converted bound elsewhere; a pair with a bound that does not
// convert is dropped. Answers whether the list changed.
template <typename T, typename Convert>
bool FillRanges(CRangeList<T>& list, const std::vector<CBoundPair>& pairs, const T& lowest, const T& highest,
                Convert convert)
{
    // The list is built apart and moved in at the end so that it can be compared with the old one.
    // For a signed type, the pair (VT_EMPTY, 10) adds the range from signedMin to 10.
    CRangeList<T> filled;
    for (const auto& [lower, upper] : pairs) {
        if (IsEmpty(lower) && IsEmpty(upper))
            continue;
        T minimum = lowest;
        T maximum = highest;
        // The empty tests come first so that an empty bound keeps its default and is never passed
        // to the conversion.
        if ((!IsEmpty(lower) && !convert(lower, minimum)) || (!IsEmpty(upper) && !convert(upper, maximum)))
            continue;
        filled.Add(std::move(minimum), std::move(maximum));
    }
    // Order counts here: the same ranges arriving in another order report a change.
    const bool changed = !filled.HasSameRanges(list);
    list = std::move(filled);
    return changed;
}

// The conversion writes into a local variant, and value is set only on success. A bound the
// conversion rejects leaves the default in place, but FillRanges drops the whole pair anyway.
template <VARTYPE Type, typename T, T VARIANT::*Member>
bool ConvertNumber(const VARIANT& bound, T& value)
{
    plat::CVariant converted;
    if (FAILED(converted.ChangeType(Type, &bound)))
        return false;
    value = converted.*Member;
    return true;
}

} // namespace

// The tests run in this order, so a data type accepted by more than one test takes the first
// matching class. Types of no listed kind are never checked.
ERangeClass RangeClassOf(LONG dataType)
{
    if (IsFloatingType(dataType))
        return ERangeClass::Floating;
    if (IsSignedType(dataType))
        return ERangeClass::Signed;
    if (IsUnsignedType(dataType))
        return ERangeClass::Unsigned;
    if (CDateTimeValue::IsDateTimeType(dataType))
        return ERangeClass::DateTime;
    if (dataType == 26 || dataType == kPackedTextType || dataType == kHiddenTextType)
        return ERangeClass::Text;
    return ERangeClass::Unchecked;
}

bool CRangeDisplayCtrl::SetRanges(const VARIANT& ranges)
{
    // This is read before the flag is set, so the very first call answers true even when its
    // VARIANT is not a usable array.
    const bool first = !m_rangesReceived;
    m_rangesReceived = true;
    if (ranges.vt != (VT_ARRAY | VT_VARIANT) || !ranges.parray)
        return first;
    const std::vector<CBoundPair> pairs = ReadBoundPairs(ranges.parray);
    const STypeLimits& limits = GetTypeLimits();
    const LONG dataType = m_mainItem.GetDataType();
    bool changed = false;
    switch (RangeClassOf(dataType)) {
    case ERangeClass::Floating:
        changed = FillRanges(m_floatRanges, pairs, limits.floatMin, limits.floatMax,
                             ConvertNumber<VT_R8, double, &VARIANT::dblVal>);
        break;
    case ERangeClass::Signed:
        changed = FillRanges(m_signedRanges, pairs, limits.signedMin, limits.signedMax,
                             ConvertNumber<VT_I4, LONG, &VARIANT::lVal>);
        break;
    case ERangeClass::Unsigned:
        changed = FillRanges(m_unsignedRanges, pairs, limits.unsignedMin, limits.unsignedMax,
                             ConvertNumber<VT_UI4, ULONG, &VARIANT::ulVal>);
        break;
    case ERangeClass::Text:
        // A negative maximum text length is clamped to 0, so an empty upper bound then allows only
        // the empty text; for example, -5 gives the range 0 to 0.
        changed = FillRanges(m_unsignedRanges, pairs, limits.unsignedMin,
                             static_cast<ULONG>(std::max<LONG>(0, m_maxTextLength)),
                             ConvertNumber<VT_UI4, ULONG, &VARIANT::ulVal>);
        break;
    case ERangeClass::DateTime:
        changed = FillRanges(m_dateTimeRanges, pairs, limits.dateTimeMin, limits.dateTimeMax,
                             [dataType](const VARIANT& bound, CDateTimeValue& value) {
                                 return value.FromVariant(dataType, bound);
                             });
        break;
    case ERangeClass::Unchecked:
        break;
    }
    return first || changed;
}

bool CRangeDisplayCtrl::IsInRange(std::u16string_view text, LONG maxLength, const CLocaleSettings& settings) const
{
    switch (RangeClassOf(m_mainItem.GetDataType())) {
    case ERangeClass::Floating:
        return IsFloatInRange(text, settings);
    case ERangeClass::Signed:
        return IsSignedInRange(text);
    case ERangeClass::Unsigned:
        return IsUnsignedInRange(text);
    case ERangeClass::DateTime:
        return IsDateTimeInRange(text, settings);
    case ERangeClass::Text:
        return IsTextInRange(text, maxLength);
    case ERangeClass::Unchecked:
        break;
    }
    // Data types without a check accept every text.
    return true;
}

bool CRangeDisplayCtrl::IsFloatInRange(std::u16string_view text, const CLocaleSettings& settings) const
{
    double value = 0.0;
    // The infinity spellings are matched exactly, before any normalising, since they are not
    // number texts.
    if (text == CQVDtmBase::ccInfinitePlus || text == CQVDtmBase::ccInfinitePlusShort) {
        value = std::numeric_limits<double>::infinity();
    } else if (text == CQVDtmBase::ccInfiniteMinus || text == CQVDtmBase::ccInfiniteMinusShort) {
        value = -std::numeric_limits<double>::infinity();
    } else {
        // Each routine normalises the text it is given, once.
        if (!IsValidNumberText(text, settings))
            return false;
        // A copy is needed because ToRuntimeDecimalPoint changes its text in place, and the view
        // cannot be written.
        std::u16string runtime(text);
        ToRuntimeDecimalPoint(runtime, settings);
        if (!ParseRangeDouble(runtime, value))
            return false;
    }
    const STypeLimits& limits = GetTypeLimits();
    // Type limits bind floats only until ranges arrive. After that, a received list with no ranges
    // lets infinity and every other value pass.
    if (!m_rangesReceived && (value < limits.floatMin || value > limits.floatMax))
        return false;
    return m_floatRanges.Contains(value);
}

bool CRangeDisplayCtrl::IsSignedInRange(std::u16string_view text) const
{
    LONG value = 0;
    const STypeLimits& limits = GetTypeLimits();
    // The checks run in this order and stop at the first failure. Unlike floats, integers are
    // always held to the type limits, whether ranges were received or not. Because of the base-16
    // fallback, "FF" reads as 255 and is then checked like any other value.
    return !text.empty() && text.size() <= kMaxSignedTextLength && ParseSignedText(text, value)
           && value >= limits.signedMin && value <= limits.signedMax && m_signedRanges.Contains(value);
}

bool CRangeDisplayCtrl::IsUnsignedInRange(std::u16string_view text) const
{
    ULONG value = 0;
    const STypeLimits& limits = GetTypeLimits();
    return !text.empty() && text.size() <= kMaxUnsignedTextLength && ParseUnsignedText(text, value)
           && value >= limits.unsignedMin && value <= limits.unsignedMax && m_unsignedRanges.Contains(value);
}

bool CRangeDisplayCtrl::IsDateTimeInRange(std::u16string_view text, const CLocaleSettings& settings) const
{
    CDateTimeValue value;
    return value.Parse(m_mainItem.GetDataType(), text, settings.shortDateFormat, settings.timeFormat,
                       settings.timeSeparator, settings.amDesignator, settings.pmDesignator)
           && m_dateTimeRanges.Contains(value);
}

bool CRangeDisplayCtrl::IsTextInRange(std::u16string_view text, LONG maxLength) const
{
    // For text types the unsigned list holds the allowed lengths: a text of 4 characters passes a
    // range of 1 to 8. A negative maxLength rejects every text, including the empty one.
    if (maxLength < 0 || text.size() > static_cast<std::size_t>(maxLength)
        || !m_unsignedRanges.Contains(static_cast<ULONG>(text.size())))
        return false;
    // Only the packed type restricts which characters are allowed.
    return m_mainItem.GetDataType() != kPackedTextType
           || std::all_of(text.begin(), text.end(),
                          [](char16_t c) { return c >= kFirstPackedChar && c <= kLastPackedChar; });
}

} // namespace display
