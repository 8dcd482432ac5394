/*
 * Shared helpers for the trend pages. They cover string table text in the text language, ASCII
 * upper-casing, the finiteness test, a value scaled by its type's factor, a variable's caption
 * with its unit, and copying and comparing variables through their wrappers.
 */
#include "pages/trend/TrendSupport.h"

#include "host/documents/WrapperRead.h"
#include "pages/TextLanguage.h"
#include "platform/ui/ModuleResources.h"

#include <algorithm>
#include <cmath>

namespace plotwidgets {

std::u16string TrendText(std::uint32_t id)
{
    // A missing id gives a null pointer and so an empty text, untranslated.
    const std::u16string* text = plat::CModuleResources::Instance().String(plat::ThisModuleInstance(), id);
    return text ? TranslatedText(*text) : std::u16string();
}

std::u16string AsciiUpper(std::u16string text)
{
    // Only ASCII a to z change; letters such as ä stay as they are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char16_t ch) { return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch; });
    return text;
}

bool IsNaN(double value)
{
    return !std::isfinite(value);
}

double ScaledValue(ICDDVariable& variable, std::optional<double> raw)
{
    // With raw given, the variable's value is never read; otherwise a failing read throws.
    const double value =
        raw ? *raw
            : WrapperRead(WrapperRead(&variable, &ICDDVariable::get_Value).Get(), &ICDDCommonVariant::get_Double);
    if (IsNaN(value))
        return value;
    const auto type = TryWrapperRead(&variable, &ICDDVariable::get_TypeInfo);
    if (!type || !*type)
        return value;
    // For example, 2.5 with factor 10 gives 25; an unreadable factor leaves 2.5.
    const std::optional<DOUBLE> factor = TryWrapperRead(type->Get(), &ICDDType::get_ScalingFactor);
    return factor ? value * *factor : value;
}

std::u16string UnitPart(ICDDVariable& variable)
{
    std::u16string unit(WrapperRead(&variable, &ICDDVariable::get_VariableUnit).View());
    // Constant unit is used only when the variable unit is empty.
    if (unit.empty())
        unit = WrapperRead(&variable, &ICDDVariable::get_ConstantUnit).View();
    if (unit.empty())
        return {};
    return u" [" + TranslatedText(unit) + u"]";
}

std::u16string TrendCaption(ICDDVariable& variable)
{
    return TranslatedText(WrapperRead(&variable, &ICDDVariable::get_Label).View()) + UnitPart(variable);
}

} // namespace plotwidgets

namespace plotwidgets {

plat::CComPtr<ICDDVariable> VariableCopy(ICDDVariable& variable)
{
    const plat::CComPtr<ICDDObject> copy = WrapperRead(&variable, &ICDDVariable::GetCopy);
    return copy ? WrapperRead(copy.Get(), &ICDDObject::get_CastToVariable) : nullptr;
}

bool SameDefinition(ICDDVariable& variable, ICDDVariable& other)
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&variable, &ICDDVariable::get_Definition);
    const plat::CComPtr<ICDDDefinition> otherDefinition = WrapperRead(&other, &ICDDVariable::get_Definition);
    // Any result other than VARIANT_FALSE counts as equal.
    return WrapperRead(definition.Get(), &ICDDDefinition::CompareToCDDDefinition, otherDefinition.Get())
           != VARIANT_FALSE;
}

} // namespace plotwidgets
