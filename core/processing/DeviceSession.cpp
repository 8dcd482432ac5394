/*
 * Builds a device session by wiring the caller's components, two data stores and a processing
 * model into one library context. Loading a library also prepares the model. The context is
 * disconnected when loading fails and when the session is destroyed, while the stores and model
 * still exist.
 */
#include "core/processing/DeviceSession.h"

#include "core/processing/AttributeCalculation.h"
#include "core/processing/CoreCommunication.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <cstdint>

namespace {

std::unique_ptr<CProcessingModel> CoreModel(std::unique_ptr<CProcessingModel> model)
{
    // A null model is replaced by the core's own model over a fresh attribute calculation.
    return model ? std::move(model) : std::make_unique<CProcessingModel>(std::make_unique<CAttributeCalculation>());
}

} // namespace

CDeviceSession::CDeviceSession(const SDeviceSessionComponents& components, std::unique_ptr<CProcessingModel> model)
    : m_communication(components.communication), m_model(CoreModel(std::move(model)))
{
    m_context.putGUI(components.gui);
    m_context.putTracer(components.tracer);
    m_context.putErrorHandler(components.errorHandler);
    // The context receives pointers to the session's stores, which outlive it because the context
    // is declared last.
    m_context.putDataStore(i_ddmaTOffline, &m_offline);
    m_context.putDataStore(i_ddmaTOnline, &m_online);
    m_context.putCommunication(m_communication);
    m_context.putProcessingModel(m_model.get());
}

CDeviceSession::~CDeviceSession()
{
    // Disconnecting explicitly here runs while the stores, model and communication are all still
    // alive.
    m_context.Disconnect();
}

void CDeviceSession::LoadDeviceLibrary(const CStrPP& deviceLibrary)
{
    try {
        m_context.LoadDeviceLibrary(deviceLibrary);
        m_context.InitProcessingModel();
    } catch (...) {
        // Either failed step disconnects the context, then the original exception is rethrown
        // unchanged.
        m_context.Disconnect();
        throw;
    }
}

bool CDeviceSession::GoOnline()
{
    // The connection is tried before the state is written, so a failed or missing connection
    // leaves the FDT state unchanged.
    if (!m_communication || !m_communication->EstablishConnection())
        return false;
    SetFDTState(i_enFDTOnline);
    return true;
}

void CDeviceSession::SetFDTState(i_enumFDTDTMState state)
{
    const std::unique_ptr<CDDDefinition> definition = FindDefinition(kFDTStateVariable);
    if (!definition)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CDeviceSession",
                               CStrPP("The device instance holds no object ") + kFDTStateVariable + "!");
    // The state is always written to the online store, as a long holding the enumeration value.
    m_model->writeValueToStatus(i_ddmaTOnline, *definition, CDDCommonVariant(static_cast<long>(state)));
}
