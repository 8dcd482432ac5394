#include "bench/CoreInstance.h"

#include "core/processing/AttributeCalculation.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <memory>

namespace {

constexpr const char* kFDTStateName = "__KVX__FDTDTMState";
constexpr std::int32_t kFDTStateOnline = 7;

CDDDefinition Found(std::unique_ptr<CDDDefinition> definition, const CStrPP& what)
{
    if (!definition)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "bench",
                               "The device instance holds no object " + what + "!");
    return *definition;
}

} // namespace

CCoreInstance::CCoreInstance(const CStrPP& deviceLibrary)
    : m_model(std::make_unique<CAttributeCalculation>())
{
    m_context.putErrorHandler(&m_errors);
    m_context.putDataStore(i_ddmaTOffline, &m_offline);
    m_context.putDataStore(i_ddmaTOnline, &m_online);
    m_context.putCommunication(&m_device);
    m_context.putProcessingModel(&m_model);
    try {
        m_context.LoadDeviceLibrary(deviceLibrary);
        m_context.InitProcessingModel();
    } catch (...) {
        m_context.Disconnect();
        throw;
    }
}

CCoreInstance::~CCoreInstance()
{
    m_context.Disconnect();
}

void CCoreInstance::GoOnline()
{
    m_model.writeValueToStatus(i_ddmaTOnline, Definition(kFDTStateName), CDDCommonVariant(kFDTStateOnline));
}

CDDDefinition CCoreInstance::Definition(std::int32_t id)
{
    return Found(m_online.GetDefinitionById(id), CStrPP(static_cast<long>(id)));
}

CDDDefinition CCoreInstance::Definition(const CStrPP& name)
{
    return Found(m_online.GetDefinition(name), name);
}
