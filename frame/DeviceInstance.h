#pragma once
// CDeviceInstance: one device instance of the console frame: the core's
// device session with the device library loaded, and the console GUI,
// tracer and error handler. The communication adaptor stays the caller's;
// without one the instance works on its data set only.
#include "core/model/DDDefinition.h"
#include "core/processing/DeviceSession.h"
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

    CProcessingModel& Model() { return m_session.Model(); }
    CLibraryContext& Context() { return m_session.Context(); }

private:
    CConsoleGUI m_gui;
    CConsoleTracer m_tracer;
    CConsoleErrorHandler m_errors;
    // Declared last: it is disconnected and gone before the console parts.
    CDeviceSession m_session;
};
