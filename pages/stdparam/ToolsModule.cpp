/*
 * Fills a parameter row's state-icon tooltip, builds an edit's ValueRule from the ranges of its
 * variable's type, finds a panel's first item whose tagged object is valid, and answers validity
 * and read-only questions about rows and their objects. Widgets are reached late-bound by property
 * name, and description objects through WrapperRead on their typed interfaces. The tooltip path
 * checks ParamError before ParamState, and only in the other-error case reads the tagged
 * variable's last response code. The rule path reads each range through RangeText, which converts
 * bounds with BoundNumber and writes them with RuleNumberText.
 */
#include "pages/stdparam/ToolsModule.h"

#include "core/text/StringConstants.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ValueText.h"
#include "platform/com/AutomationError.h"
#include "platform/com/VbConvert.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <optional>
#include <string>

plat::CComPtr<ICDDObject> stdparam::TagObject(IDispatch& item)
{
    // The Tag is read late-bound, so any widget item with a Tag property can be asked.
    return ObjectAs<ICDDObject>(GetProperty(item, u"Tag"));
}

i_enumDDObjectKind stdparam::KindOf(ICDDObject& object)
{
    // The kind sits on the object's definition, not on the object, so it takes two reads.
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&object, &ICDDObject::get_Definition);
    return WrapperRead(definition.Get(), &ICDDDefinition::get_Kind);
}

namespace {

using stdparam::GetLong;
using stdparam::KindOf;
using stdparam::TagObject;
using stdparam::PutProperty;

std::u16string ErrorToolTip(std::int32_t error, IDispatch& control)
{
    // Only the range error adds detail: it quotes the control's current ValueRule in parentheses,
    // e.g. the range text followed by " ( 0.. 100)". Every code not listed, the charset error
    // included, gets the charset text, so callers filter with IsValidationError first.
    switch (error) {
    case kvxErrorUnknown:
        return plotwidgets::StdText(idErrorUnknown);
    case kvxErrorTypeMismatch:
        return plotwidgets::StdText(idErrorTypemismatch);
    case kvxErrorSyntax:
        return plotwidgets::StdText(idErrorSyntax);
    case kvxErrorRange:
        return plotwidgets::StdText(idErrorRange) + u" (" + stdparam::GetText(control, u"ValueRule") + u")";
    case kvxErrorLength:
        return plotwidgets::StdText(idErrorLength);
    default:
        return plotwidgets::StdText(idErrorCharset);
    }
}

bool IsValidationError(std::int32_t error)
{
    // Every code from kvxErrorUnknown through kvxErrorCharSet counts; ErrorToolTip's switch covers
    // the same span.
    return error >= kvxErrorUnknown && error <= kvxErrorCharSet;
}

std::uint32_t StateTextId(std::int32_t state)
{
    // The order of the tests is the precedence when several flags are set, e.g. kvxStateNeeded
    // together with kvxStateReadOnly gives idNeeded; no listed flag gives the click hint idInfo.
    if (state & kvxStateNeeded)
        return idNeeded;
    if (state & kvxStateChanged)
        return idChanged;
    if (state & kvxStateDynamic)
        return idDynamic;
    if (state & kvxStateInitValue)
        return idInitialValue;
    if (state & kvxStateReadOnly)
        return idLocked;
    return idInfo;
}

// The response-code text of a row in other error whose variable has a last
// response code: a warning or success code (kind below 3) warns.
std::optional<std::uint32_t> ResponseCodeTextId(IDispatch& row)
{
    // Only a variable definition is asked for a last response code; a row without a tagged object,
    // or tagged with another kind, gets no special text.
    const plat::CComPtr<ICDDObject> object = TagObject(row);
    if (!object || KindOf(*object) != i_ddoKVariableDef)
        return std::nullopt;
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDResponseCode> code = WrapperRead(variable.Get(), &ICDDVariable::get_LastResponseCode);
    // A response code whose value is 0 counts as none.
    if (WrapperRead(code.Get(), &ICDDResponseCode::get_Value) == 0)
        return std::nullopt;
    // Kinds ordered below i_ddrcTDATA_ENTRY_ERROR get the warning title; that kind and every one
    // above it get the error title.
    return WrapperRead(code.Get(), &ICDDResponseCode::get_Kind) < i_ddrcTDATA_ENTRY_ERROR ? idTitleRespWarn
                                                                                          : idTitleRespErr;
}

// A dirty row shows its pending write, not an error of the last read.
void ClearOtherErrorOfDirtyRow(IDispatch& row)
{
    const std::int32_t state = GetLong(row, u"ParamState");
    constexpr std::int32_t kBoth = kvxStateDataDirty | kvxStateOtherError;
    // Only the other-error bit is removed and the rest is written back, e.g.
    // DataDirty|OtherError|Changed becomes DataDirty|Changed.
    if ((state & kBoth) == kBoth)
        PutProperty(row, u"ParamState", plat::CVariant(static_cast<INT>(state & ~kvxStateOtherError)));
}

void ShowOtherError(IDispatch& row, IDispatch& control)
{
    // The unknown-error text is the default, so a failed response-code read still leaves a
    // tooltip.
    std::u16string text = plotwidgets::StdText(idErrorUnknown);
    // Each step runs in its own TryStep: a failed read does not stop the tooltip write, and a
    // failed write does not stop the dirty-row clean-up.
    plat::TryStep([&] {
        if (const std::optional<std::uint32_t> id = ResponseCodeTextId(row))
            text = plotwidgets::StdText(*id);
    });
    plat::TryStep([&] { PutProperty(control, u"Icon2ToolTip", plat::CVariant(std::u16string_view(text))); });
    plat::TryStep([&] { ClearOtherErrorOfDirtyRow(row); });
}

// A bound's number: a single-precision bound as the decimal number it
// shows, so that "0.1" is inside a range that starts at 0.1; the bound of
// an unsigned type as the unsigned number its 32 bits hold.
double BoundNumber(const plat::CVariant& bound, i_enumDDVariableType kind)
{
    // Widening 0.1f straight to double gives 0.10000000149011612, which is above a lower bound the
    // user reads as 0.1; the single's own text read back gives 0.1.
    if (bound.vt == VT_R4)
        return plat::VbVal(plat::VbStrSingle(bound.fltVal));
    // The 32 bits are reread unsigned: an lVal of -1 gives 4294967295.
    if (bound.vt == VT_I4 && kind == i_ddvTUnsigned)
        return static_cast<double>(static_cast<std::uint32_t>(bound.lVal));
    // Every other variant type is coerced to double; one that cannot convert raises an automation
    // error.
    plat::CVariant number = bound;
    if (const HRESULT code = number.ChangeType(VT_R8); FAILED(code))
        throw plat::EAutomationError(code, plotwidgets::kPlotwidgetsSource, u"A range bound is no number.");
    return number.dblVal;
}

// A bound's value; nothing for no bound or one without a value (the core
// hands an unset value out as Empty).
std::optional<plat::CVariant> BoundValue(ICDDCommonVariant* bound)
{
    if (!bound)
        return std::nullopt;
    plat::CVariant value = WrapperRead(bound, &ICDDCommonVariant::get_ValueAsVariant);
    // Null and Empty both mean the bound has no value.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return std::nullopt;
    return value;
}

std::u16string RangeText(ICDDType& type, LONG range, i_enumDDVariableType kind, double scaling)
{
    // Both bound objects come from the same range index; either may be null.
    const plat::CComPtr<ICDDCommonVariant> low = WrapperRead(&type, &ICDDType::get_MinValues, range);
    const plat::CComPtr<ICDDCommonVariant> high = WrapperRead(&type, &ICDDType::get_MaxValues, range);
    const std::optional<plat::CVariant> lowValue = BoundValue(low.Get());
    const std::optional<plat::CVariant> highValue = BoundValue(high.Get());
    std::u16string text;
    if (lowValue)
        text = RuleNumberText(BoundNumber(*lowValue, kind) * scaling);
    else if (low && kind == i_ddvTUnsigned && highValue)
        text = u"0";
    // The ".." is always written, so a range with neither value yields exactly "..", which
    // ToolsModule_SetValueRule drops.
    text += u"..";
    if (highValue)
        text += RuleNumberText(BoundNumber(*highValue, kind) * scaling);
    return text;
}

} // namespace

void ToolsModule_SetStateToolTip(IDispatch& row)
{
    plat::CComPtr<IDispatch> control;
    // A Control that cannot be read counts as none, and the row is left alone.
    plat::TryStep([&] { control = stdparam::GetObject(row, u"Control"); });
    if (!control)
        return;
    const std::int32_t error = GetLong(row, u"ParamError");
    // A validation error beats every state flag and still drops other error from a dirty row.
    if (IsValidationError(error)) {
        PutProperty(*control, u"Icon2ToolTip", plat::CVariant(std::u16string_view(ErrorToolTip(error, *control))));
        ClearOtherErrorOfDirtyRow(row);
        return;
    }
    const std::int32_t state = GetLong(row, u"ParamState");
    // ShowOtherError catches its own failures, so this branch writes no state text.
    if (state & kvxStateOtherError) {
        ShowOtherError(row, *control);
        return;
    }
    PutProperty(*control, u"Icon2ToolTip",
                plat::CVariant(std::u16string_view(plotwidgets::StdText(StateTextId(state)))));
}

void ToolsModule_SetValueRule(IDispatch& edit, ICDDVariable& variable)
{
    // The rule is cleared first, so if a read below throws, the edit keeps an empty rule rather
    // than an earlier one.
    PutProperty(edit, u"ValueRule", plat::CVariant(u""));
    const plat::CComPtr<ICDDType> type = WrapperRead(&variable, &ICDDVariable::get_TypeInfo);
    const i_enumDDVariableType kind = WrapperRead(type.Get(), &ICDDType::get_Kind);
    const double scaling = WrapperRead(type.Get(), &ICDDType::get_ScalingFactor);
    // MaxRangeNo is the last index and the loop includes it; a value below 0 runs no range.
    const LONG lastRange = WrapperRead(type.Get(), &ICDDType::get_MaxRangeNo);
    std::u16string rule;
    for (LONG range = 0; range <= lastRange; ++range) {
        const std::u16string text = RangeText(stdparam::Required(type), range, kind, scaling);
        // A range with neither bound adds nothing, not even a separator.
        if (text == u"..")
            continue;
        if (!rule.empty())
            rule += u";";
        rule += text;
    }
    // An unsigned type with no bounded range still shows that negative values are refused.
    if (rule.empty() && kind == i_ddvTUnsigned)
        rule = u"0..";
    PutProperty(edit, u"ValueRule", plat::CVariant(std::u16string_view(rule)));
}

plat::CComPtr<IDispatch> ToolsModule_FirstValidItem(IDispatch& display)
{
    // Items are 1-based, so positions run from 1 to Count.
    const plat::CComPtr<IDispatch> items = stdparam::GetObject(display, u"Items");
    const std::int32_t count = GetLong(*items, u"Count");
    for (std::int32_t position = 1; position <= count; ++position) {
        plat::CComPtr<IDispatch> item =
            stdparam::GetObject(*items, u"Item", {plat::CVariant(static_cast<INT>(position))});
        plat::CComPtr<ICDDObject> object;
        // A Tag that fails to read counts as no object, and the item is passed over.
        plat::TryStep([&] { object = TagObject(*item); });
        if (object && stdparam::IsValidObject(*object))
            return item;
    }
    return {};
}

bool stdparam::IsValidObject(ICDDObject& object)
{
    // Each kind is cast to its own interface, where its Validity is read; any VARIANT_BOOL other
    // than VARIANT_FALSE counts as valid.
    switch (KindOf(object)) {
    case i_ddoKVariableDef: {
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(&object, &ICDDObject::get_CastToVariable);
        return WrapperRead(variable.Get(), &ICDDVariable::get_Validity) != VARIANT_FALSE;
    }
    case i_ddoKMenuDef: {
        const plat::CComPtr<ICDDMenu> menu = WrapperRead(&object, &ICDDObject::get_CastToMenu);
        return WrapperRead(menu.Get(), &ICDDMenu::get_Validity) != VARIANT_FALSE;
    }
    case i_ddoKMethodDef: {
        const plat::CComPtr<ICDDMethod> method = WrapperRead(&object, &ICDDObject::get_CastToMethod);
        return WrapperRead(method.Get(), &ICDDMethod::get_Validity) != VARIANT_FALSE;
    }
    case i_ddoKArrayDef: {
        const plat::CComPtr<ICDDArray> array = WrapperRead(&object, &ICDDObject::get_CastToArray);
        return WrapperRead(array.Get(), &ICDDArray::get_Validity) != VARIANT_FALSE;
    }
    default:
        return true;
    }
}

bool stdparam::IsReadOnlyRow(IDispatch& row)
{
    // HasMember is checked first, so an item without ParamState gives false without a late-bound
    // read of a missing member.
    return HasMember(row, u"ParamState") && (GetLong(row, u"ParamState") & kvxStateReadOnly) != 0;
}
