#pragma once
// What the processing-model tests share: the name of the model-test device
// library, a variable as a device description delivers it, and readers of
// the model's texts and errors.
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/values/CommonException.h"
#include "core/values/StrPP.h"

#include <functional>
#include <memory>
#include <string>

namespace modeltest {

inline constexpr const char* kModelLibrary = "test_model_device";

// A valid variable of this type and value that may be read and written.
inline CDDVariable ReadWriteVariable(const CDDDefinition& definition, enumDDVariableType type,
                                     const CDDCommonVariant& value)
{
    CDDVariable variable(definition);
    variable.setTypeInfo(std::make_unique<CDDType>(type));
    variable.putValue(value);
    variable.putHandling(ddvhTRead, true);
    variable.putHandling(ddvhTWrite, true);
    variable.putValidity(true);
    return variable;
}

inline std::string Text(const CStrPP& text)
{
    return std::string(static_cast<const char*>(text));
}

// The exception the operation throws; a default one when it throws none.
inline ECommonException Caught(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const ECommonException& error) {
        return error;
    }
    return ECommonException();
}

} // namespace modeltest
