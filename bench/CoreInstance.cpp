/*
 * Assembles a device instance and answers the lookups a benchmark needs. A library that does not
 * load, or a definition that is missing, becomes a std::runtime_error with a readable message.
 */
#include "bench/CoreInstance.h"

#include "core/values/CommonException.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

CDDDefinition Found(std::unique_ptr<CDDDefinition> definition, const CStrPP& what)
{
    if (!definition)
        throw std::runtime_error("the device instance holds no object " + std::string(static_cast<const char*>(what)));
    return *definition;
}

} // namespace

// m_errors and m_device are declared before m_session, so both already exist when their addresses
// go into the session.
CCoreInstance::CCoreInstance(const CStrPP& deviceLibrary)
    : m_session({.errorHandler = &m_errors, .communication = &m_device})
{
    // A benchmark runs a device through a million exchanges: counted, not
    // logged, so that the log's growth does not show in the figures.
    m_device.putLogsExchanges(false);
    try {
        m_session.LoadDeviceLibrary(deviceLibrary);
    } catch (const ECommonException& error) {
        throw std::runtime_error("the device library " + std::string(static_cast<const char*>(deviceLibrary)) +
                                 " did not load: " + static_cast<const char*>(error.getErrorDescription()));
    }
}

void CCoreInstance::GoOnline()
{
    m_session.SetFDTState(i_enFDTOnline);
}

CDDDefinition CCoreInstance::Definition(std::int32_t id)
{
    // The id becomes text through CStrPP's long constructor only so that the error can name it.
    return Found(Store(i_ddmaTOnline).GetDefinitionById(id), CStrPP(static_cast<long>(id)));
}

CDDDefinition CCoreInstance::Definition(const CStrPP& name)
{
    return Found(m_session.FindDefinition(name), name);
}
