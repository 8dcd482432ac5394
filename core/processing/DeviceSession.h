#pragma once
// CDeviceSession: one device instance of the core as a host assembles it: a
// library context with its online and offline stores and the processing
// model. The GUI, tracer, error handler and communication stay the caller's
// and must outlive the session; a component left null is skipped by the
// context.
//
// LoadDeviceLibrary loads the device library and prepares its description;
// destruction disconnects the context. The FDT state the host mirrors into
// the core is set with SetFDTState; GoOnline connects the communication
// first.
#include "core/model/DDDefinition.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DataStore.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModel.h"

#include <memory>

class ICoreCommunication;
class ICoreGUI;
class ICoreTracer;
class IErrorHandler;

// The outside components of a session.
struct SDeviceSessionComponents {
    ICoreGUI* gui = nullptr;
    ICoreTracer* tracer = nullptr;
    IErrorHandler* errorHandler = nullptr;
    ICoreCommunication* communication = nullptr;
};

class CDeviceSession {
public:
    // The reserved variable that holds the FDT state (i_enumFDTDTMState).
    static constexpr const char* kFDTStateVariable = "__KVX__FDTDTMState";

    // Without a model of the caller's, the core's processing model with its
    // attribute calculation.
    explicit CDeviceSession(const SDeviceSessionComponents& components,
                            std::unique_ptr<CProcessingModel> model = nullptr);
    ~CDeviceSession();
    CDeviceSession(const CDeviceSession&) = delete;
    CDeviceSession& operator=(const CDeviceSession&) = delete;

    // Loads the device library by name and prepares its description. Throws
    // what loading throws (ECommonException); the context is disconnected
    // then.
    void LoadDeviceLibrary(const CStrPP& deviceLibrary);

    // Connects the communication and puts the session into the FDT state
    // "Online", in which the core exchanges with the device. False, and the
    // state unchanged, without a communication or when the device does not
    // answer.
    bool GoOnline();
    // Writes the FDT state into its reserved variable of the online store;
    // ECommonException when the description lacks the variable.
    void SetFDTState(i_enumFDTDTMState state);

    // The definition of a stored object; null when there is none.
    std::unique_ptr<CDDDefinition> FindDefinition(const CStrPP& name) { return m_online.GetDefinition(name); }

    CLibraryContext& Context() { return m_context; }
    CProcessingModel& Model() { return *m_model; }
    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? m_online : m_offline; }
    CDataStore& Online() { return m_online; }
    CDataStore& Offline() { return m_offline; }
    ICoreCommunication* Communication() { return m_communication; }

private:
    ICoreCommunication* m_communication;
    CDataStore m_offline {i_ddmaTOffline};
    CDataStore m_online {i_ddmaTOnline};
    std::unique_ptr<CProcessingModel> m_model;
    // Declared last: it is disconnected and gone before its components.
    CLibraryContext m_context;
};
