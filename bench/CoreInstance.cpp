#include "bench/CoreInstance.h"

#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <memory>

namespace {

CDDDefinition Found(std::unique_ptr<CDDDefinition> definition, const CStrPP& what)
{
    if (!definition)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "bench",
                               "The device instance holds no object " + what + "!");
    return *definition;
}

} // namespace

CCoreInstance::CCoreInstance(const CStrPP& deviceLibrary)
    : m_session({.errorHandler = &m_errors, .communication = &m_device})
{
    m_session.LoadDeviceLibrary(deviceLibrary);
}

void CCoreInstance::GoOnline()
{
    m_session.SetFDTState(i_enFDTOnline);
}

CDDDefinition CCoreInstance::Definition(std::int32_t id)
{
    return Found(Store(i_ddmaTOnline).GetDefinitionById(id), CStrPP(static_cast<long>(id)));
}

CDDDefinition CCoreInstance::Definition(const CStrPP& name)
{
    return Found(m_session.FindDefinition(name), name);
}
