#pragma once
// CCoreInstance: one device instance as a host assembles it for a device
// library: a library context with its offline and online stores, the
// processing model with the core's attribute calculation, the core's error
// handler and a simulated DP-V1 device behind the communication interface.
// No tracer, and no GUI unless one is attached: the benchmarks measure the
// core alone, or the core with a GUI on the road of every value shown.
//
// Construction loads the device library by name from the device-library
// folders and prepares its description (InitProcessingModel); destruction
// disconnects the context. Nothing else is done: GoOnline lets transactions
// reach the device.
#include "core/model/DDDefinition.h"
#include "core/processing/DataStore.h"
#include "core/processing/ErrorHandler.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModel.h"
#include "devices/simulator/SimulatedDevice.h"

#include <cstdint>

class CCoreInstance {
public:
    explicit CCoreInstance(const CStrPP& deviceLibrary);
    ~CCoreInstance();
    CCoreInstance(const CCoreInstance&) = delete;
    CCoreInstance& operator=(const CCoreInstance&) = delete;

    // The host's FDT state becomes "online", which lets transactions pass.
    void GoOnline();
    // The GUI must outlive the instance.
    void AttachGUI(ICoreGUI& gui) { m_context.putGUI(&gui); }

    CProcessingModel& Model() { return m_model; }
    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? m_online : m_offline; }
    CSimulatedDevice& Device() { return m_device; }
    // The definition of a stored object; ECommonException when there is
    // none.
    CDDDefinition Definition(std::int32_t id);
    CDDDefinition Definition(const CStrPP& name);

private:
    CErrorHandler m_errors;
    CDataStore m_offline {i_ddmaTOffline};
    CDataStore m_online {i_ddmaTOnline};
    CSimulatedDevice m_device;
    CProcessingModel m_model;
    CLibraryContext m_context;
};
