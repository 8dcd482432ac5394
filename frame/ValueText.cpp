/*
 * Renders values from the core's automation objects as console text. VariableText first tries
 * StringKindText for visible, EUC and password kinds, and otherwise uses the display string.
 * ElementText shows an array element through a copy of the array's type variable. UnitText falls
 * back to the constant unit, and VariableTextWithUnit puts value and unit together.
 */
#include "frame/ValueText.h"

#include "core/automation/AutomationConversions.h"
#include "core/processing/FrameText.h"
#include "frame/ConsoleText.h"
#include "platform/com/Bstr.h"

#include <optional>

namespace {

constexpr const char* kNoValue = "<no value>";

i_enumDDVariableType KindOf(ICDDVariable& variable)
{
    plat::CComPtr<ICDDType> type;
    // If get_TypeInfo fails or gives no type, the kind stays i_ddvTUndefined, and StringKindText
    // then leaves the variable to the display string.
    i_enumDDVariableType kind = i_ddvTUndefined;
    if (SUCCEEDED(variable.get_TypeInfo(type.Out())) && type)
        type->get_Kind(&kind);
    return kind;
}

std::optional<CStrPP> StringValue(ICDDVariable& variable)
{
    plat::CComPtr<ICDDCommonVariant> value;
    plat::CBstr text;
    // Any failed call or null value gives none, which StringKindText shows as "<no value>".
    if (FAILED(variable.get_Value(value.Out())) || !value || FAILED(value->get_String(text.Out())))
        return std::nullopt;
    return BSTRToText(text.Get());
}

// Text kinds whose display text is empty show as their string, whose
// padding blanks the console text drops; a password is masked.
std::optional<std::string> StringKindText(ICDDVariable& variable)
{
    const i_enumDDVariableType kind = KindOf(variable);
    // Only these three kinds use the value's string in place of the display string. For all others
    // the result is none, and VariableText goes on.
    if (kind != i_ddvTVisible && kind != i_ddvTEUC && kind != i_ddvTPassword)
        return std::nullopt;
    const std::optional<CStrPP> text = StringValue(variable);
    if (!text)
        return kNoValue;
    // A password is masked with as many "*" as text->Length().
    return kind == i_ddvTPassword ? std::string(static_cast<std::size_t>(text->Length()), '*') : ConsoleText(*text);
}

// This works for both ICDDVariable and ICDDArray, which both expose get_ConstantUnit. The call's
// result is not checked.
template <typename Face>
std::string ConstantUnit(Face& object)
{
    plat::CBstr unit;
    object.get_ConstantUnit(unit.Out());
    return ConsoleText(BSTRToText(unit.Get()));
}

} // namespace

std::string VariableText(ICDDVariable& variable)
{
    if (const std::optional<std::string> text = StringKindText(variable))
        return *text;
    plat::CBstr text;
    if (FAILED(variable.get_DisplayString(text.Out())))
        return kNoValue;
    return ConsoleText(BSTRToText(text.Get()));
}

// The element's value put into a copy of the array's type variable, which
// shows it; the array stays as it is.
std::string ElementText(ICDDArray& array, std::int32_t index)
{
    plat::CComPtr<ICDDVariable> type;
    plat::CComPtr<ICDDObject> copy;
    plat::CComPtr<ICDDVariable> element;
    plat::CComPtr<ICDDCommonVariant> value;
    plat::CVariant item;
    // Any failed step or null object along the chain ends in "<no value>". The element's value is
    // written only into the copy, and then shown through VariableText.
    if (FAILED(array.get_TypeVariable(type.Out())) || !type || FAILED(type->GetCopy(copy.Out())) || !copy
        || FAILED(copy->get_CastToVariable(element.Out())) || !element || FAILED(array.get_Item(index, value.Out()))
        || !value || FAILED(value->get_ValueAsVariant(&item)) || FAILED(element->put_ValueAsVariant(item)))
        return kNoValue;
    return VariableText(*element);
}

// A variable gives its unit text as Latin-1, an array through the code page.
std::string UnitText(ICDDVariable& variable)
{
    plat::CBstr unit;
    variable.get_VariableUnit(unit.Out());
    const std::string text = ConsoleText(BSTRLatin1ToText(unit.Get()));
    // Only when the variable unit text is empty is the constant unit used.
    return text.empty() ? ConstantUnit(variable) : text;
}

std::string UnitText(ICDDArray& array)
{
    plat::CBstr unit;
    array.get_VariableUnit(unit.Out());
    const std::string text = ConsoleText(BSTRToText(unit.Get()));
    return text.empty() ? ConstantUnit(array) : text;
}

std::string VariableTextWithUnit(ICDDVariable* variable)
{
    if (!variable)
        return kNoValue;
    const std::string unit = UnitText(*variable);
    // No blank is added without a unit: "12.5 bar" with a unit, "12.5" without.
    return VariableText(*variable) + (unit.empty() ? "" : " " + unit);
}

std::string RecordText(const CDeviceImage::CBytes* bytes)
{
    return bytes ? ConsoleText(FormatFrameText(*bytes)) : "(none)";
}
