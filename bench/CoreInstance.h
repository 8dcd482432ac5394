#pragma once
// CCoreInstance: one device instance as a host assembles it for a device
// library: the core's device session with the core's error handler and a
// simulated DP-V1 device behind the communication interface. No tracer, and
// no GUI unless one is attached: the benchmarks measure the core alone, or
// the core with a GUI on the road of every value shown.
//
// Construction loads the device library by name from the device-library
// folders and prepares its description (std::runtime_error naming the
// library when it does not load); destruction disconnects the
// session. Nothing else is done: GoOnline lets transactions reach the
// device. The device counts its exchanges without logging them
// (ExchangeCount).
#include "core/model/DDDefinition.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/ErrorHandler.h"
#include "devices/simulator/SimulatedDevice.h"

#include <cstdint>

class CCoreInstance {
public:
    explicit CCoreInstance(const CStrPP& deviceLibrary);
    CCoreInstance(const CCoreInstance&) = delete;
    CCoreInstance& operator=(const CCoreInstance&) = delete;

    // The host's FDT state becomes "online", which lets transactions pass.
    void GoOnline();
    // The GUI must outlive the instance.
    void AttachGUI(ICoreGUI& gui) { m_session.Context().putGUI(&gui); }

    CProcessingModel& Model() { return m_session.Model(); }
    CDataStore& Store(i_enumDDAccessType access) { return m_session.Store(access); }
    CSimulatedDevice& Device() { return m_device; }
    // The definition of a stored object; std::runtime_error when there is
    // none.
    CDDDefinition Definition(std::int32_t id);
    CDDDefinition Definition(const CStrPP& name);

private:
    CErrorHandler m_errors;
    CSimulatedDevice m_device;
    CDeviceSession m_session;
};
