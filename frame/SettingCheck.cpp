/*
 * Checks, before a parameter is set, that a named DTM variable exists, can be written, is valid
 * and accepts a given value. Otherwise it throws EParameterError with a readable reason. Each
 * check first resolves the name through Variable to the offline variable. CheckValue then puts the
 * value into it and asks whether it is legal; on refusal AllowedRanges lists the type's ranges for
 * the message.
 */
#include "frame/SettingCheck.h"

#include "core/automation/WrapperInterfaces.h"
#include "frame/DtmCore.h"
#include "frame/ParameterAssignment.h"
#include "platform/base/CodePage.h"
#include "platform/com/VariantBool.h"

#include <cstdlib>
#include <optional>
#include <sstream>

namespace {

// A bound as the number it holds; none for an unset bound.
std::optional<std::string> BoundText(ICDDCommonVariant* bound)
{
    // A missing bound, a failed read or a value that does not convert to a double gives none.
    plat::CVariant value;
    if (!bound || FAILED(bound->get_ValueAsVariant(&value)) || FAILED(value.ChangeType(VT_R8)))
        return std::nullopt;
    std::ostringstream text;
    // Default stream formatting keeps six significant digits: 0.5 prints "0.5" and 1234567 prints
    // "1.23457e+06".
    text << value.dblVal;
    return text.str();
}

plat::CVariant ValueVariant(const std::string& value, bool number)
{
    // strtod reads the longest leading number and ignores the rest: "12abc" gives 12 and "abc"
    // gives 0.
    if (number)
        return plat::CVariant(std::strtod(value.c_str(), nullptr));
    const std::u16string text = plat::Utf8ToUtf16(value);
    return plat::CVariant(std::u16string_view(text));
}

} // namespace

plat::CComPtr<ICDDVariable> CSettingCheck::Variable(const std::string& name) const
{
    const plat::CComPtr<ICDDDefinition> definition = m_core.FindDefinition(CStrPP(name.c_str()));
    i_enumDDObjectKind kind = i_ddoKVariableDef;
    // A name that is missing, whose kind cannot be read or that is not a variable is reported as
    // no such parameter.
    if (!definition || FAILED(definition->get_Kind(&kind)) || kind != i_ddoKVariableDef)
        throw EParameterError("the DTM has no parameter \"" + name + "\"");
    plat::CComPtr<ICDDVariable> variable;
    GivenFace(m_core.Faces().get_Variable(i_ddmaTOffline, definition.Get(), variable.Out()), variable,
              "to give a variable");
    return variable;
}

void CSettingCheck::CheckVariable(const std::string& name, const std::string& value) const
{
    const plat::CComPtr<ICDDVariable> variable = Variable(name);
    VARIANT_BOOL writable = VARIANT_FALSE;
    VARIANT_BOOL valid = VARIANT_FALSE;
    CheckFace(variable->get_Handling(i_ddvhTWrite, &writable), "to give a variable's handling");
    CheckFace(variable->get_Validity(&valid), "to give a variable's validity");
    // Read-only is checked before validity, so a parameter that fails both gives the read-only
    // message.
    if (!plat::IsTrue(writable))
        throw EParameterError("the parameter \"" + name + "\" is read-only: \"" + value + "\" cannot be set");
    if (!plat::IsTrue(valid))
        throw EParameterError("the parameter \"" + name + "\" is not valid in the device's configuration: \"" + value
                              + "\" cannot be set");
}

void CSettingCheck::CheckValue(const std::string& name, const std::string& value, bool number) const
{
    const plat::CComPtr<ICDDVariable> variable = Variable(name);
    VARIANT_BOOL legal = VARIANT_FALSE;
    // The value is put into the offline variable and then asked about. A refused put, a failed
    // question or a false answer all lead to the message below.
    if (SUCCEEDED(variable->put_ValueAsVariant(ValueVariant(value, number)))
        && SUCCEEDED(variable->get_IsLegalValue(&legal)) && plat::IsTrue(legal))
        return;
    const std::string ranges = AllowedRanges(*variable);
    throw EParameterError("the value \"" + value + "\" of the parameter \"" + name + "\" is refused: "
                          + (ranges.empty() ? "it is not a legal value of the parameter's type"
                                            : "the parameter allows " + ranges));
}

std::string CSettingCheck::AllowedRanges(ICDDVariable& variable)
{
    plat::CComPtr<ICDDType> type;
    LONG last = -1;
    // Without type information or a range count, no ranges are listed and the message falls back
    // to the parameter's type.
    if (FAILED(variable.get_TypeInfo(type.Out())) || !type || FAILED(type->get_MaxRangeNo(&last)))
        return {};
    std::string ranges;
    for (LONG range = 0; range <= last; ++range) {
        plat::CComPtr<ICDDCommonVariant> low;
        plat::CComPtr<ICDDCommonVariant> high;
        // Failed getters leave the pointers null, which BoundText treats as unset, and a range
        // with neither bound is skipped. For example, ranges 0..100 and 200 with no maximum give
        // "0..100; 200..".
        type->get_MinValues(range, low.Out());
        type->get_MaxValues(range, high.Out());
        const std::optional<std::string> lowText = BoundText(low.Get());
        const std::optional<std::string> highText = BoundText(high.Get());
        if (!lowText && !highText)
            continue;
        ranges += (ranges.empty() ? "" : "; ") + lowText.value_or("") + ".." + highText.value_or("");
    }
    return ranges;
}
