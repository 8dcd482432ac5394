#include "frame/ValueText.h"

#include "core/automation/Wrappers.h"

#include "core/processing/FrameText.h"
#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/processing/ValueTextFormatting.h"
#include "core/values/CommonException.h"
#include "frame/ConsoleText.h"

namespace {

// Text kinds that the core's value text leaves empty: shown as their string,
// whose padding blanks the console text drops.
bool IsPlainText(const CDDVariable& variable)
{
    const CDDType* type = variable.getcTypeInfo();
    const enumDDVariableType kind = type ? type->getKind() : ddvTUndefined;
    return kind == ddvTVisible || kind == ddvTEUC;
}

} // namespace

std::string VariableText(const CDDVariable& variable)
{
    if (IsPlainText(variable))
        return ConsoleText(variable.getcValue()->getString());
    try {
        return ConsoleText(FormatVariableValue(variable));
    } catch (const ECommonException& error) {
        return "<" + ConsoleText(error.getErrorDescription()) + ">";
    }
}

std::string ElementText(const CDDArray& array, std::int32_t index)
{
    const CDDCommonVariant* value = array.getcItem(index);
    if (!array.getcTypeVariable() || !value)
        return "<no value>";
    CDDVariable element(*array.getcTypeVariable());
    element.putValue(*value);
    return VariableText(element);
}

std::string UnitText(const CDDObjectVariable& object)
{
    const std::string unit = ConsoleText(object.getVariableUnit());
    return unit.empty() ? ConsoleText(object.getConstantUnit()) : unit;
}

std::string VariableTextWithUnit(ICDDVariable* variable)
{
    const CDDVariable* object = Unwrap(variable);
    if (!object)
        return "<no value>";
    const std::string unit = UnitText(*object);
    return VariableText(*object) + (unit.empty() ? "" : " " + unit);
}

std::string RecordText(const CDeviceImage::CBytes* bytes)
{
    return bytes ? ConsoleText(FormatFrameText(*bytes)) : "(none)";
}
