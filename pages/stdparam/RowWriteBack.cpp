#include "pages/stdparam/RowWriteBack.h"

#include "core/automation/WrapperInterfaces.h"
#include "core/values/DateTimeBytes.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ToolsModule.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"
#include "platform/com/OleDate.h"

#include <cmath>
#include <optional>
#include <string>

using stdparam::GetLong;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::KindOf;
using stdparam::Required;
using stdparam::TagObject;

namespace {

thread_local plat::CComPtr<IDispatch> t_lastEditedRow;

std::u16string DefinitionNameOf(ICDDObject& object)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&object, &ICDDObject::get_Definition);
    return std::u16string(WrapperRead(definition.Get(), &ICDDDefinition::get_Name).View());
}

plat::CVariant As(plat::CVariant value, VARTYPE type)
{
    plat::ThrowIfFailed(value.ChangeType(type));
    return value;
}

// The number divided by the type's scaling factor when it has one; the
// number itself when the quotient is no number.
plat::CVariant Unscaled(plat::CVariant value, ICDDType& type)
{
    const double scaling = WrapperRead(&type, &ICDDType::get_ScalingFactor);
    if (scaling == 0 || FAILED(value.ChangeType(VT_R8)))
        return value;
    const double quotient = value.dblVal / scaling;
    return std::isfinite(quotient) ? plat::CVariant(quotient) : value;
}

// The list entry the edit shows: its item value at the selected position.
plat::CVariant SelectedItem(IDispatch& edit)
{
    const plat::CVariant position = As(GetProperty(edit, u"Value"), VT_I2);
    return GetProperty(edit, u"ValueItems", {position});
}

// Each "1" of the bit text sets the value of its bit enumerator: the last
// character belongs to the first bit enumerator, the one before it to the
// second; missing characters count as "0".
plat::CVariant BitEnumeration(IDispatch& edit, ICDDType& type)
{
    const std::u16string text = stdparam::GetText(edit, u"Value");
    const plat::CComPtr<ICDDBitEnumeratorSet> set = WrapperRead(&type, &ICDDType::get_BitEnumeratorSet);
    LONG value = 0;
    std::size_t bit = 0;
    ForEachWrapperElement<ICDDBitEnumerator>(set.Get(), [&](ICDDBitEnumerator* enumerator) {
        if (bit < text.size() && text[text.size() - 1 - bit] == u'1')
            value |= WrapperRead(enumerator, &ICDDBitEnumerator::get_Value);
        ++bit;
    });
    return plat::CVariant(static_cast<INT>(value));
}

// 6 for a date outside the valid range.
plat::SDateFields FieldsOf(DATE date)
{
    plat::SDateFields fields;
    if (!plat::DateToFields(date, fields))
        throw plat::EAutomationError(VbError(kVbOverflow), plotwidgets::kPlotwidgetsSource, u"Overflow");
    return fields;
}

plat::CVariant Stored(const CDateTimeBytes& bytes)
{
    return plat::CVariant(bytes.Stored());
}

// Time of day and time span: the edited milliseconds with the days of the value before.
plat::CVariant Span(const plat::CVariant& edited, ICDDCommonVariant* before, EDateTimeKind kind)
{
    const std::optional<DOUBLE> stored = before ? TryWrapperRead(before, &ICDDCommonVariant::get_Double) : std::nullopt;
    CDateTimeBytes::SSpan span = stored ? CDateTimeBytes(kind, *stored).Span() : CDateTimeBytes::SSpan{};
    span.milliseconds = static_cast<std::uint32_t>(As(edited, VT_UI4).ulVal);
    return Stored(kind == EDateTimeKind::Time ? CDateTimeBytes::FromTime(span) : CDateTimeBytes::FromDuration(span));
}

// The edited value of a number or date and time kind as the core keeps it
// (`before` the value it replaces); nothing for the other kinds.
std::optional<plat::CVariant> NumberOrDateValue(i_enumDDVariableType kind, const plat::CVariant& edited, ICDDType& type,
                                                ICDDCommonVariant* before)
{
    switch (kind) {
    case i_ddvTFloat:
    case i_ddvTDouble:
    case i_ddvTInt:
    case i_ddvTUnsigned:
        return Unscaled(edited, type);
    case i_ddvTDate: {
        const plat::SDateFields fields = FieldsOf(As(edited, VT_DATE).date);
        return Stored(CDateTimeBytes::FromDate({.day = fields.day, .month = fields.month, .year = fields.year}));
    }
    case i_ddvTTime:
        return Span(edited, before, EDateTimeKind::Time);
    case i_ddvTDuration:
        return Span(edited, before, EDateTimeKind::Duration);
    case i_ddvTTimeValue:
        // The nearest tick (1/32 ms).
        return Stored(CDateTimeBytes::FromTimeValue(std::llround(As(edited, VT_R8).dblVal * 32.0)));
    case i_ddvTDateAndTime:
        return plat::CVariant(stdparam::PackDateTime(As(edited, VT_DATE).date));
    default:
        return std::nullopt;
    }
}

// What the edit holds as the value of a variable of `kind`; nothing for the
// kinds whose value the row does not edit.
std::optional<plat::CVariant> EditedVariableValue(IDispatch& edit, ICDDVariable& variable, ICDDType& type,
                                                  i_enumDDVariableType kind)
{
    switch (kind) {
    case i_ddvTEnumerator:
    case i_ddvTIndex:
        return SelectedItem(edit);
    case i_ddvTBitEnumerator:
        return BitEnumeration(edit, type);
    case i_ddvTASCII:
    case i_ddvTPackedASCII:
    case i_ddvTPassword:
    case i_ddvTEUC:
    case i_ddvTVisible:
        return GetProperty(edit, u"Value");
    case i_ddvTBitString:
        // The bits as typed, as an array's bit-string element takes them.
        return As(GetProperty(edit, u"Value"), VT_BSTR);
    default: {
        const plat::CComPtr<ICDDCommonVariant> before = WrapperRead(&variable, &ICDDVariable::get_Value);
        return NumberOrDateValue(kind, GetProperty(edit, u"Value"), type, before.Get());
    }
    }
}

void WriteVariableRowValue(IDispatch& row, ICDDVariable& variable)
{
    const plat::CComPtr<IDispatch> edit = GetObject(row, u"Control");
    const plat::CComPtr<ICDDType> type = WrapperRead(&variable, &ICDDVariable::get_TypeInfo);
    ICDDType& typeInfo = stdparam::Required(type);
    const i_enumDDVariableType kind = WrapperRead(&typeInfo, &ICDDType::get_Kind);
    if (std::optional<plat::CVariant> value = EditedVariableValue(*edit, variable, typeInfo, kind))
        wrapper_read::Check(variable.put_ValueAsVariant(*value));
}

// The element kinds an array row shows and takes as text.
bool IsTextElementKind(i_enumDDVariableType kind)
{
    return kind == i_ddvTASCII || kind == i_ddvTPackedASCII || kind == i_ddvTBitString || kind == i_ddvTEUC
           || kind == i_ddvTVisible;
}

// Element i of the array copy takes the row's element i, converted by the
// element type's kind: strings as typed, numbers and dates and times as a
// variable's; the kinds the row does not show keep their element.
void WriteArrayRowValue(IDispatch& row, ICDDArray& array)
{
    const plat::CComPtr<ICDDVariable> element = WrapperRead(&array, &ICDDArray::get_TypeVariable);
    const plat::CComPtr<ICDDType> type = WrapperRead(&Required(element), &ICDDVariable::get_TypeInfo);
    ICDDType& typeInfo = Required(type);
    const i_enumDDVariableType kind = WrapperRead(&typeInfo, &ICDDType::get_Kind);
    const LONG count = WrapperRead(&array, &ICDDArray::get_NumberOfElements);
    for (LONG index = 0; index < count; ++index) {
        const plat::CVariant edited = GetProperty(row, u"ParamArrayValue", {plat::CVariant(static_cast<INT>(index))});
        const plat::CComPtr<ICDDCommonVariant> stored = WrapperRead(&array, &ICDDArray::get_Item, index);
        std::optional<plat::CVariant> value;
        if (IsTextElementKind(kind))
            value = As(edited, VT_BSTR);
        else
            value = NumberOrDateValue(kind, edited, typeInfo, stored.Get());
        if (value)
            wrapper_read::Check(Required(stored).put_ValueAsVariant(*value));
    }
}

bool SameObject(IDispatch& first, IDispatch& second)
{
    plat::CComPtr<IUnknown> one;
    plat::CComPtr<IUnknown> other;
    first.QueryInterface(IID_IUnknown, one.OutVoid());
    second.QueryInterface(IID_IUnknown, other.OutVoid());
    return one && one.Get() == other.Get();
}

std::u16string Decimal(std::int32_t number, std::size_t minimumDigits)
{
    std::u16string text;
    for (const char c : std::to_string(number))
        text += static_cast<char16_t>(c);
    if (text.size() < minimumDigits)
        text.insert(0, minimumDigits - text.size(), u'0');
    return text;
}

} // namespace

plat::CComPtr<IDispatch>& stdparam::LastEditedRow()
{
    return t_lastEditedRow;
}

void stdparam::WriteRowValue(IDispatch* row)
{
    const plat::CComPtr<IDispatch> target(row ? row : t_lastEditedRow.Get());
    IDispatch& shown = Required(target);
    const plat::CComPtr<ICDDObject> object = TagObject(shown);
    const i_enumDDObjectKind kind = object ? KindOf(*object) : i_ddoKUndefined;
    if (kind == i_ddoKVariableDef) {
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
        WriteVariableRowValue(shown, Required(variable));
    } else if (kind == i_ddoKArrayDef) {
        const plat::CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
        WriteArrayRowValue(shown, Required(array));
    }
}

bool stdparam::HasValueWriteBack(i_enumDDVariableType kind)
{
    // Float to TimeValue but the octet string; object references and undefined types lie outside.
    return kind >= i_ddvTFloat && kind <= i_ddvTTimeValue && kind != i_ddvTOCtet;
}

double stdparam::PackDateTime(DATE date)
{
    const plat::SDateFields fields = FieldsOf(date);
    CDateTimeBytes::SDateAndTime packed;
    packed.milliseconds = static_cast<std::uint16_t>(fields.second * 1000);
    packed.minute = fields.minute;
    packed.hour = fields.hour;
    packed.day = fields.day;
    // Our weekday counts from Sunday 0; the device's from Monday 1 to Sunday 7.
    packed.weekday = fields.weekday == 0 ? 7 : fields.weekday;
    packed.month = fields.month;
    packed.year = fields.year;
    return CDateTimeBytes::FromDateAndTime(packed).Stored();
}

std::u16string stdparam::RowReference(IDispatch& page, IDispatch& row)
{
    const plat::CComPtr<ICDDObject> object = TagObject(row);
    if (!object)
        return {};
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(object.Get(), &ICDDObject::get_Definition);
    if (!definition)
        return {};
    const plat::CComPtr<IDispatch> items = GetObject(page, u"Items");
    const std::int32_t count = GetLong(*items, u"Count");
    std::int32_t before = 0;
    for (std::int32_t position = 1; position <= count; ++position) {
        const plat::CComPtr<IDispatch> item = GetObject(*items, u"Item", {plat::CVariant(static_cast<INT>(position))});
        if (SameObject(*item, row))
            return Decimal(before, 2) + u"^"
                   + std::u16string(WrapperRead(definition.Get(), &ICDDDefinition::get_Name).View());
        const plat::CComPtr<ICDDObject> other = TagObject(*item);
        const plat::CComPtr<ICDDDefinition> otherDefinition =
            other ? WrapperRead(other.Get(), &ICDDObject::get_Definition) : nullptr;
        if (otherDefinition
            && WrapperRead(definition.Get(), &ICDDDefinition::CompareToCDDDefinition, otherDefinition.Get())
                   != VARIANT_FALSE)
            ++before;
    }
    return {};
}

std::int32_t stdparam::FindRowIndex(IDispatch& page, std::u16string_view reference)
{
    // The count runs up to the first "^", however many digits it has.
    const std::size_t separator = reference.find(u'^');
    if (separator == 0 || separator == std::u16string_view::npos)
        return -1;
    std::int32_t wanted = 0;
    for (const char16_t digit : reference.substr(0, separator)) {
        if (digit < u'0' || digit > u'9' || wanted > 99999999)
            return -1;
        wanted = wanted * 10 + (digit - u'0');
    }
    const std::u16string_view name = reference.substr(separator + 1);
    const plat::CComPtr<IDispatch> items = GetObject(page, u"Items");
    const std::int32_t count = GetLong(*items, u"Count");
    std::int32_t seen = 0;
    for (std::int32_t position = 1; position <= count; ++position) {
        const plat::CComPtr<IDispatch> item = GetObject(*items, u"Item", {plat::CVariant(static_cast<INT>(position))});
        const plat::CComPtr<ICDDObject> object = TagObject(*item);
        if (!object || DefinitionNameOf(*object) != name)
            continue;
        if (seen++ == wanted)
            return position;
    }
    return -1;
}

plat::CComPtr<IDispatch> stdparam::FindRow(IDispatch& page, std::u16string_view reference)
{
    plat::CComPtr<IDispatch> found;
    plat::TryStep([&] {
        const std::int32_t position = FindRowIndex(page, reference);
        if (position > 0)
            found = GetObject(*GetObject(page, u"Items"), u"Item", {plat::CVariant(static_cast<INT>(position))});
    });
    return found;
}

void stdparam::RefreshRowTip(IDispatch& stack, std::int32_t pageIndex, std::int32_t itemIndex)
{
    const plat::CComPtr<IDispatch> page = GetObject(stack, u"Pages", {plat::CVariant(static_cast<INT>(pageIndex))});
    const plat::CComPtr<IDispatch> items = GetObject(*page, u"Items");
    ToolsModule_SetStateToolTip(*GetObject(*items, u"Item", {plat::CVariant(static_cast<INT>(itemIndex))}));
}
