#pragma once
// What the processing-model tests share: the name of the model-test device
// library and the test device's key, a variable as a device description
// delivers it, readers of the model's texts and errors, and a registry
// setter.
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/values/CommonException.h"
#include "core/values/StrPP.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace modeltest {

inline constexpr const char* kModelLibrary = "test_model_device";
inline constexpr const char* kDeviceKey = "SOFTWARE\\Kavex\\PB\\DTMs\\X27\\Test Device";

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

// A DWORD value under the key, the key made first.
inline void SetNumber(plat::CRegistryStore& registry, const char* key, const char* name, std::uint32_t value)
{
    registry.CreateKey(plat::Cp1252ToUtf16(key));
    registry.SetValue(plat::Cp1252ToUtf16(key), plat::Cp1252ToUtf16(name), plat::CRegistryValue::FromDWord(value));
}

} // namespace modeltest
