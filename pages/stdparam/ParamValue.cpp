/*
 * Fills a parameter row and its edit item from a variable's current value. SetParamValue reads the
 * type's kind and hands off to one Show routine per kind. Each routine sets the edit's ValueType
 * and then its value rule, character limits or indexed list, and ends by writing the row's
 * ParamValue. Numbers pass through the type's scaling factor and display format. Date and time
 * kinds are decoded by CDateTimeBytes from the value's double, and DateTimeShown gives the same
 * date and time values, paired with their value type, for callers that have no row.
 */
#include "pages/stdparam/ParamValue.h"

#include "core/values/DateTimeBytes.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ToolsModule.h"
#include "pages/stdparam/ValueText.h"
#include "platform/base/WallClock.h"
#include "platform/com/AutomationError.h"
#include "platform/com/OleDate.h"
#include "platform/com/VbConvert.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// An empty DisplayFormat gives the number itself; otherwise the row receives the text from
// modStdResources_PrintF, so it then holds a string rather than a double.
plat::CVariant stdparam::FormattedNumber(ICDDType& type, double number)
{
    const plat::CBstr format = WrapperRead(&type, &ICDDType::get_DisplayFormat);
    if (format.View().empty())
        return plat::CVariant(number);
    return plat::CVariant(std::u16string_view(modStdResources_PrintF(format.View(), plat::CVariant(number))));
}

// Reads the 32-bit Long once; for an unsigned type its bits are taken as unsigned, so a stored -1
// gives 4294967295, while any other kind keeps -1.
double stdparam::IntegerNumber(ICDDCommonVariant& value, i_enumDDVariableType kind)
{
    const LONG bits = WrapperRead(&value, &ICDDCommonVariant::get_Long);
    return kind == i_ddvTUnsigned ? static_cast<double>(static_cast<std::uint32_t>(bits)) : static_cast<double>(bits);
}

namespace {

using stdparam::FormattedNumber;
using stdparam::IntegerNumber;

using stdparam::PutIndexed;
using stdparam::PutProperty;

// 1 January 1900 to 31 December 2155 in day numbers (day 0 is 30 December 1899).
constexpr char16_t kDateRule[] = u"2..93503";
// The characters a packed ASCII text can hold: "@" to "_" and blank to "?".
constexpr char16_t kPackedAsciiCharacters[] = u"@-_ !-?";
constexpr char16_t kBitStringCharacters[] = u"01";

void PutValueType(IDispatch& edit, kvxValueType type)
{
    PutProperty(edit, u"ValueType", plat::CVariant(static_cast<INT>(type)));
}

void PutRowValue(IDispatch& row, plat::CVariant value)
{
    PutProperty(row, u"ParamValue", std::move(value));
}

double ScalingOf(ICDDType& type)
{
    return WrapperRead(&type, &ICDDType::get_ScalingFactor);
}

void ShowFloat(IDispatch& row, IDispatch& edit, ICDDVariable& variable, ICDDType& type, ICDDCommonVariant& value)
{
    PutValueType(edit, kvxTypeDouble);
    ToolsModule_SetValueRule(edit, variable);
    const double number = WrapperRead(&value, &ICDDCommonVariant::get_Double);
    // With a scaling factor of 10, a stored 2.5 shows as 25 before the display format is applied.
    const double scaled = number * ScalingOf(type);
    // A product beyond the double's range shows the value as it is stored.
    PutRowValue(row, FormattedNumber(type, std::isfinite(scaled) ? scaled : number));
}

void ShowInteger(IDispatch& row, IDispatch& edit, ICDDVariable& variable, ICDDType& type, i_enumDDVariableType kind,
                 ICDDCommonVariant& value)
{
    // A hex display format shows the stored bits unscaled and unformatted, as INT, so an unsigned
    // 0xFFFFFFFF shows as -1.
    if (IsHexDisplayFormat(variable)) {
        PutValueType(edit, kvxTypeHexadecimal);
        ToolsModule_SetValueRule(edit, variable);
        PutRowValue(row, plat::CVariant(static_cast<INT>(WrapperRead(&value, &ICDDCommonVariant::get_Long))));
        return;
    }
    const double scaling = ScalingOf(type);
    // Only a scaling of exactly 1.0 keeps whole-number editing; a scaling of 0.1 turns a stored 25
    // into 2.5, which needs the double type.
    PutValueType(edit, scaling == 1.0 ? kvxTypeLong : kvxTypeDouble);
    ToolsModule_SetValueRule(edit, variable);
    const double scaled = IntegerNumber(value, kind) * scaling;
    // Unlike ShowFloat, a non-finite product is not shown unscaled; it ends the fill with an
    // Overflow automation error.
    if (!std::isfinite(scaled))
        throw plat::EAutomationError(VbError(kVbOverflow), plotwidgets::kPlotwidgetsSource, u"Overflow");
    PutRowValue(row, FormattedNumber(type, scaled));
}

// Writes the selected list position unless the row shows it already.
void SelectListPosition(IDispatch& row, std::int32_t position)
{
    plat::CVariant shown = stdparam::GetProperty(row, u"ParamValue");
    // The put is skipped only when the shown value converts to a 32-bit integer equal to the
    // position; a null, empty or non-numeric value is always overwritten.
    if (shown.vt != VT_NULL && shown.vt != VT_EMPTY && SUCCEEDED(shown.ChangeType(VT_I4)) && shown.lVal == position)
        return;
    PutRowValue(row, plat::CVariant(static_cast<INT>(position)));
}

// True only when the previous object is a variable whose type compares equal to this one; a null
// previous object or a non-variable definition gives false, so the list is rebuilt.
bool SameType(ICDDObject* previous, ICDDType& type)
{
    if (!previous)
        return false;
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(previous, &ICDDObject::get_Definition);
    if (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
        return false;
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(previous, &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDType> previousType = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    return WrapperRead(previousType.Get(), &ICDDType::CompareToCDDType, &type) != VARIANT_FALSE;
}

// The position of the first entry of the value in the list the row shows already.
std::optional<std::int32_t> PositionInShownList(ICDDEnumeratorSet* entries, LONG value)
{
    std::optional<std::int32_t> found;
    std::int32_t position = 0;
    ForEachWrapperElement<ICDDEnumerator>(entries, [&](ICDDEnumerator* entry) {
        // Only the first match is kept, but position still counts every entry: with values 5, 7, 5
        // and a value of 5 the result is 0. No match gives nothing, and ShowEnumerator then
        // rebuilds the list.
        if (!found && WrapperRead(entry, &ICDDEnumerator::get_Value) == value)
            found = position;
        ++position;
    });
    return found;
}

// Builds the row's list from the entries; the last entry of the value is selected.
std::int32_t BuildEnumerationList(IDispatch& edit, ICDDEnumeratorSet* entries, LONG value)
{
    // The count is set first; names and items are then written by position from 0.
    PutProperty(edit, u"ValueCount",
                plat::CVariant(static_cast<INT>(WrapperRead(entries, &ICDDEnumeratorSet::get_Count))));
    // Stays -1 when no entry has the value, and that -1 is what the row gets as its selection.
    std::int32_t selected = -1;
    std::int32_t position = 0;
    ForEachWrapperElement<ICDDEnumerator>(entries, [&](ICDDEnumerator* entry) {
        const plat::CBstr description = WrapperRead(entry, &ICDDEnumerator::get_Description);
        const LONG entryValue = WrapperRead(entry, &ICDDEnumerator::get_Value);
        PutIndexed(edit, u"ValueNames", plat::CVariant(static_cast<INT>(position)),
                   plat::CVariant(std::u16string_view(plotwidgets::TranslatedText(description.View()))));
        PutIndexed(edit, u"ValueItems", plat::CVariant(static_cast<INT>(position)),
                   plat::CVariant(static_cast<INT>(entryValue)));
        if (entryValue == value)
            selected = position;
        ++position;
    });
    return selected;
}

// When the previous object had the same type, the edit's list is taken as already built and only
// the value's position is looked up. A value missing from that list, or a different type, rebuilds
// the list.
void ShowEnumerator(IDispatch& row, IDispatch& edit, ICDDVariable& variable, ICDDType& type, ICDDCommonVariant& value,
                    ICDDObject* previous)
{
    PutValueType(edit, kvxTypeList);
    const LONG current = WrapperRead(&value, &ICDDCommonVariant::get_Long);
    const plat::CComPtr<ICDDEnumeratorSet> entries = WrapperRead(&type, &ICDDType::get_EnumeratorSet);
    std::optional<std::int32_t> selected;
    if (SameType(previous, type))
        selected = PositionInShownList(entries.Get(), current);
    if (!selected)
        selected = BuildEnumerationList(edit, entries.Get(), current);
    SelectListPosition(row, *selected);
    stdparam::PutObject(row, u"Tag", &variable);
}

// Each entry's name goes to ValueNames in set order, and one bit character per entry is prepended.
// The text therefore reads last entry first. A mask counts as set only when all of its bits are
// set: with masks 1, 2 and 4 and a value of 1, the text is "001". With no entries the row keeps
// what it shows.
void ShowBitEnumerator(IDispatch& row, IDispatch& edit, ICDDType& type, ICDDCommonVariant& value)
{
    PutValueType(edit, kvxTypeBitfield);
    const LONG current = WrapperRead(&value, &ICDDCommonVariant::get_Long);
    const plat::CComPtr<ICDDBitEnumeratorSet> entries = WrapperRead(&type, &ICDDType::get_BitEnumeratorSet);
    std::u16string bits;
    INT position = 0;
    ForEachWrapperElement<ICDDBitEnumerator>(entries.Get(), [&](ICDDBitEnumerator* entry) {
        const plat::CBstr description = WrapperRead(entry, &ICDDBitEnumerator::get_Description);
        const LONG mask = WrapperRead(entry, &ICDDBitEnumerator::get_Value);
        PutIndexed(edit, u"ValueNames", plat::CVariant(position++),
                   plat::CVariant(std::u16string_view(plotwidgets::TranslatedText(description.View()))));
        bits.insert(bits.begin(), (current & mask) == mask ? u'1' : u'0');
    });
    if (position > 0)
        PutRowValue(row, plat::CVariant(std::u16string_view(bits)));
}

void ShowIndex(IDispatch& row, IDispatch& edit, ICDDType& type, ICDDCommonVariant& value)
{
    PutValueType(edit, kvxTypeList);
    // The index kind's value is read as Int, not as the Long the other list kinds use.
    const LONG current = WrapperRead(&value, &ICDDCommonVariant::get_Int);
    const plat::CComPtr<ICDDItemArray> items = WrapperRead(&type, &ICDDType::get_ArrayObject);
    const plat::CComPtr<ICDDElementSet> elements = WrapperRead(items.Get(), &ICDDItemArray::get_ElementSet);
    // The elements in set order, counted from 1 as the set's positions are.
    INT position = 0;
    INT selected = 0;
    ForEachWrapperElement<ICDDElement>(elements.Get(), [&](ICDDElement* element) {
        const plat::CBstr description = WrapperRead(element, &ICDDElement::get_Description);
        const LONG elementValue = WrapperRead(element, &ICDDElement::get_Value);
        PutIndexed(edit, u"ValueNames", plat::CVariant(position),
                   plat::CVariant(std::u16string_view(plotwidgets::TranslatedText(description.View()))));
        PutIndexed(edit, u"ValueItems", plat::CVariant(position), plat::CVariant(static_cast<INT>(elementValue)));
        ++position;
        // selected takes the position after the increment, so it counts from 1, and the last
        // matching element wins. The row gets selected - 1, which is -1 when no element has the
        // value. For example, values 10, 20 and 30 with a current value of 20 give selected 2 and
        // a row value of 1.
        if (elementValue == current)
            selected = position;
    });
    // ValueCount is written after the loop, from the number of elements put.
    PutProperty(edit, u"ValueCount", plat::CVariant(position));
    PutRowValue(row, plat::CVariant(selected - 1));
}

// Per-kind settings of a text edit; by default the length limit comes from the type's Size, with
// no upper-case or password setting.
struct STextLimits {
    const char16_t* characters = u"";
    bool maxLength = true;
    bool upperCase = false;
    bool password = false;
};

void ShowText(IDispatch& row, IDispatch& edit, ICDDType& type, ICDDCommonVariant& value, const STextLimits& limits)
{
    PutValueType(edit, kvxTypeString);
    // Password and upper case are only ever set to true here, never cleared.
    if (limits.password)
        PutProperty(edit, u"Password", plat::CVariant(true));
    PutProperty(edit, u"ValueCharSet", plat::CVariant(limits.characters));
    // The maximum length is the type's Size; only the bit string kind skips it.
    if (limits.maxLength)
        PutProperty(edit, u"ValueMaxLength", plat::CVariant(static_cast<INT>(WrapperRead(&type, &ICDDType::get_Size))));
    if (limits.upperCase)
        PutProperty(edit, u"ValueUpperCase", plat::CVariant(true));
    const plat::CBstr text = WrapperRead(&value, &ICDDCommonVariant::get_String);
    PutRowValue(row, plat::CVariant(text.View()));
}

// The wire bytes of a date or time value; nothing when the value cannot be read.
std::optional<CDateTimeBytes> DateTimeValue(EDateTimeKind kind, ICDDCommonVariant& value)
{
    // TryWrapperRead gives nothing instead of ending the fill, so an unreadable value falls back
    // to today for dates, the empty text for date and time, and 0 for spans.
    const std::optional<DOUBLE> stored = TryWrapperRead(&value, &ICDDCommonVariant::get_Double);
    if (!stored)
        return std::nullopt;
    return CDateTimeBytes(kind, *stored);
}

// The local date with no time of day, since only year, month and day are copied; if FieldsToDate
// fails, the result stays at day 0.
DATE Today()
{
    const plat::SWallTime now = plat::CWallClock::NowLocal();
    plat::SDateFields fields;
    fields.year = now.fields.year;
    fields.month = now.fields.month;
    fields.day = now.fields.day;
    DATE today = 0;
    plat::FieldsToDate(fields, today);
    return today;
}

// The decoded date when FieldsToDate accepts its fields; an unreadable value or rejected fields
// show today instead.
plat::CVariant DateValue(ICDDCommonVariant& value)
{
    DATE date = 0;
    const std::optional<CDateTimeBytes> bytes = DateTimeValue(EDateTimeKind::Date, value);
    bool valid = false;
    if (bytes) {
        const CDateTimeBytes::SDate fields = bytes->Date();
        valid = plat::FieldsToDate({.year = fields.year, .month = fields.month, .day = fields.day}, date);
    }
    return plat::CVariant::Date(valid ? date : Today());
}

void ShowDate(IDispatch& row, IDispatch& edit, ICDDCommonVariant& value)
{
    PutValueType(edit, kvxTypeDate);
    // ShowDate alone sets this date rule; DateTimeShown's date case does not.
    PutProperty(edit, u"ValueRule", plat::CVariant(kDateRule));
    PutRowValue(row, DateValue(value));
}

// The locale's short date, a blank and its long time; the empty text for
// a value that names no moment.
std::u16string DateAndTimeText(ICDDCommonVariant& value)
{
    const std::optional<CDateTimeBytes> bytes = DateTimeValue(EDateTimeKind::DateAndTime, value);
    if (!bytes)
        return {};
    const CDateTimeBytes::SDateAndTime fields = bytes->DateAndTime();
    const std::uint32_t milliseconds = fields.MillisecondsOfDay();
    DATE date = 0;
    // The milliseconds of the day are split into hours, minutes and seconds, and the leftover
    // milliseconds are dropped. For example, 45296789 ms gives 12:34:56.
    if (!plat::FieldsToDate({.year = fields.year,
                             .month = fields.month,
                             .day = fields.day,
                             .hour = static_cast<int>(milliseconds / 3600000),
                             .minute = static_cast<int>(milliseconds / 60000 % 60),
                             .second = static_cast<int>(milliseconds / 1000 % 60)},
                            date))
        return {};
    const plat::CVariant moment = plat::CVariant::Date(date);
    std::u16string day;
    std::u16string time;
    // Either format failing also gives the empty text.
    if (FAILED(plat::VbFormat(moment, u"Short Date", day)) || FAILED(plat::VbFormat(moment, u"Long Time", time)))
        return {};
    return day + u" " + time;
}

// Time of day and duration: the milliseconds, 0 for a value that cannot be read.
plat::CVariant SpanValue(EDateTimeKind kind, ICDDCommonVariant& value)
{
    const std::optional<CDateTimeBytes> bytes = DateTimeValue(kind, value);
    const std::uint32_t milliseconds = bytes ? bytes->Span().milliseconds : 0;
    // Counts up to INT's maximum go out as INT and larger ones as ULONG, so a long span never
    // turns negative.
    if (milliseconds <= static_cast<std::uint32_t>(std::numeric_limits<INT>::max()))
        return plat::CVariant(static_cast<INT>(milliseconds));
    return plat::CVariant(static_cast<ULONG>(milliseconds));
}

// Writes a value type and value pair as DateTimeShown produced it.
void ShowShown(IDispatch& row, IDispatch& edit, stdparam::SShownValue shown)
{
    PutValueType(edit, shown.type);
    PutRowValue(row, std::move(shown.value));
}

void ShowTimeValue(IDispatch& row, IDispatch& edit, ICDDCommonVariant& value)
{
    PutValueType(edit, kvxTypeDouble);
    // An unreadable value shows 0.0; 3200 ticks show as 100 ms.
    const std::optional<CDateTimeBytes> bytes = DateTimeValue(EDateTimeKind::TimeValue, value);
    // 32 ticks make a millisecond.
    PutRowValue(row, plat::CVariant(bytes ? static_cast<double>(bytes->TimeValueTicks()) / 32.0 : 0.0));
}

} // namespace

// previous is used only by the enumerator kind, to decide whether the edit's list can be kept.
void SetParamValue(IDispatch& row, IDispatch& edit, ICDDVariable& variable, ICDDCommonVariant& value,
                   ICDDObject* previous)
{
    const plat::CComPtr<ICDDType> typeInfo = WrapperRead(&variable, &ICDDVariable::get_TypeInfo);
    ICDDType& type = stdparam::Required(typeInfo);
    const i_enumDDVariableType kind = WrapperRead(&type, &ICDDType::get_Kind);
    // The edit's ValueType is put before the value in every case, and the edit's rule or list
    // before the row's ParamValue.
    switch (kind) {
    case i_ddvTFloat:
    case i_ddvTDouble:
        ShowFloat(row, edit, variable, type, value);
        break;
    case i_ddvTInt:
    case i_ddvTUnsigned:
        ShowInteger(row, edit, variable, type, kind, value);
        break;
    case i_ddvTEnumerator:
        ShowEnumerator(row, edit, variable, type, value, previous);
        break;
    case i_ddvTBitEnumerator:
        ShowBitEnumerator(row, edit, type, value);
        break;
    case i_ddvTIndex:
        ShowIndex(row, edit, type, value);
        break;
    case i_ddvTASCII:
    case i_ddvTEUC:
    case i_ddvTVisible:
        ShowText(row, edit, type, value, {});
        break;
    case i_ddvTPackedASCII:
        ShowText(row, edit, type, value, {.characters = kPackedAsciiCharacters, .upperCase = true});
        break;
    case i_ddvTPassword:
        ShowText(row, edit, type, value, {.password = true});
        break;
    case i_ddvTBitString:
        ShowText(row, edit, type, value, {.characters = kBitStringCharacters, .maxLength = false});
        break;
    case i_ddvTDate:
        ShowDate(row, edit, value);
        break;
    case i_ddvTTime:
    case i_ddvTDateAndTime:
    case i_ddvTDuration:
        // DateTimeShown returns a value for each of these three kinds, so the dereference always
        // has a value here.
        ShowShown(row, edit, *stdparam::DateTimeShown(kind, value));
        break;
    case i_ddvTTimeValue:
        ShowTimeValue(row, edit, value);
        break;
    default:
        // Octet, ObjectRef and undefined types keep what the row shows.
        break;
    }
}

// Date and time kinds as value type and value without a row: Date and DateAndTime take the date
// type, with DateAndTime as the locale text, while Time and Duration take the Long type in
// milliseconds. Any other kind gives nothing.
std::optional<stdparam::SShownValue> stdparam::DateTimeShown(i_enumDDVariableType kind, ICDDCommonVariant& value)
{
    switch (kind) {
    case i_ddvTDate:
        return SShownValue{kvxTypeDate, DateValue(value)};
    case i_ddvTTime:
        return SShownValue{kvxTypeLong, SpanValue(EDateTimeKind::Time, value)};
    case i_ddvTDateAndTime:
        return SShownValue{kvxTypeDate, plat::CVariant(std::u16string_view(DateAndTimeText(value)))};
    case i_ddvTDuration:
        return SShownValue{kvxTypeLong, SpanValue(EDateTimeKind::Duration, value)};
    default:
        return std::nullopt;
    }
}
