#include "frame/DeviceInstance.h"

#include "core/model/DDObject.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/CoreCommunication.h"
#include "core/processing/ObjectLock.h"
#include "frame/ConsoleText.h"

#include <stdexcept>

namespace {

constexpr const char* kFDTStateName = "__KVX__FDTDTMState";
constexpr long kFDTStateOnline = 7;

} // namespace

CDeviceInstance::CDeviceInstance(const CStrPP& deviceLibrary, ICoreCommunication* communication,
                                 std::ostream& out, bool verbose)
    : m_gui(out),
      m_tracer(out, verbose),
      m_errors(out),
      m_model(std::make_unique<CAttributeCalculation>()),
      m_communication(communication)
{
    m_context.putGUI(&m_gui);
    m_context.putTracer(&m_tracer);
    m_context.putErrorHandler(&m_errors);
    m_context.putDataStore(i_ddmaTOffline, &m_offline);
    m_context.putDataStore(i_ddmaTOnline, &m_online);
    m_context.putCommunication(m_communication);
    m_context.putProcessingModel(&m_model);
    try {
        m_context.LoadDeviceLibrary(deviceLibrary);
        m_context.InitProcessingModel();
    } catch (...) {
        m_context.Disconnect();
        throw;
    }
}

CDeviceInstance::~CDeviceInstance()
{
    m_context.Disconnect();
}

bool CDeviceInstance::GoOnline()
{
    if (!m_communication || !m_communication->EstablishConnection())
        return false;
    m_model.writeValueToStatus(i_ddmaTOnline, Definition(kFDTStateName), CDDCommonVariant(kFDTStateOnline));
    return true;
}

CDDDefinition CDeviceInstance::Definition(const CStrPP& name)
{
    const std::unique_ptr<CDDDefinition> definition = m_online.GetDefinition(name);
    if (!definition)
        throw std::runtime_error("the device description has no object \"" + ConsoleText(name) + "\"");
    return *definition;
}

std::unique_ptr<CDDObject> CDeviceInstance::StoredObject(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return Store(access).ReadObject(definition);
}

void CDeviceInstance::TakeIntoDataSet(const CDDDefinition& definition)
{
    const std::unique_ptr<CDDObject> online = m_model.getObject(i_ddmaTOnline, definition);
    const std::unique_ptr<CObjectLock> lock = m_offline.LockObject(definition);
    if (!online || !lock)
        throw std::runtime_error("\"" + ConsoleText(definition.getName()) + "\" cannot be taken into the data set");
    m_model.WriteObjectToStore(m_offline, *lock, *online);
}
