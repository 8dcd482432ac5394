#pragma once
// CDeviceInstance: one device instance of the console frame, assembled as
// the frame's automation context will assemble it: a library context with
// the device library loaded, the core's processing model with its attribute
// calculation, online and offline stores, and the console GUI, tracer and
// error handler. The communication adaptor stays the caller's; without one
// the instance works on its data set only.
#include "core/model/DDDefinition.h"
#include "core/processing/DataStore.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModel.h"
#include "frame/ConsoleErrorHandler.h"
#include "frame/ConsoleGUI.h"
#include "frame/ConsoleTracer.h"

#include <iosfwd>
#include <memory>

class CDDObject;
class ICoreCommunication;

class CDeviceInstance {
public:
    // Throws what loading the device library throws (ECommonException).
    CDeviceInstance(const CStrPP& deviceLibrary, ICoreCommunication* communication, std::ostream& out,
                    bool verbose);
    ~CDeviceInstance();
    CDeviceInstance(const CDeviceInstance&) = delete;
    CDeviceInstance& operator=(const CDeviceInstance&) = delete;

    // Connects the communication adaptor and puts the instance into the
    // FDT state "Online", in which the core exchanges with the device.
    // False when the device does not answer.
    bool GoOnline();

    // The definition of the description object of that name; throws
    // std::runtime_error naming the object when the description lacks it.
    CDDDefinition Definition(const CStrPP& name);
    // The store's copy of the object, or null.
    std::unique_ptr<CDDObject> StoredObject(i_enumDDAccessType access, const CDDDefinition& definition);
    // Takes the online store's variable or array into the offline data set,
    // as an upload does.
    void TakeIntoDataSet(const CDDDefinition& definition);

    CProcessingModel& Model() { return m_model; }
    CLibraryContext& Context() { return m_context; }

private:
    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? m_online : m_offline; }

    CConsoleGUI m_gui;
    CConsoleTracer m_tracer;
    CConsoleErrorHandler m_errors;
    CDataStore m_offline{i_ddmaTOffline};
    CDataStore m_online{i_ddmaTOnline};
    CProcessingModel m_model;
    ICoreCommunication* m_communication;
    // Declared last: it is disconnected and gone before its components.
    CLibraryContext m_context;
};
