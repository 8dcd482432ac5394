#pragma once
// ILibraryContext: the run-time context of one device instance. It holds the
// seven components of the interpreter (processing model, online and offline
// store, communication adaptor, GUI dispatcher, error handler, tracer), the
// device information of the loaded device library and the language. Every
// component receives the context in its Initialize and reaches its siblings
// only through it. The components stay their creator's: the context neither
// deletes them nor calls anything on them when they are set.
#include "core/processing/CoreEnumerations.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <memory>

class ICoreCommunication;
class ICoreGUI;
class ICoreTracer;
class IDataStore;
class IDeviceInformation;
class IErrorHandler;
class IProcessingModel;

class ILibraryContext {
public:
    virtual ~ILibraryContext() = default;

    // A new builtin library from the core's own factory, every time; the
    // argument is not used.
    virtual std::unique_ptr<IKVXBuiltinLibrary> getBuiltinLibrary(std::int32_t reserved) = 0;
    virtual IProcessingModel* getProcessingModel() = 0;
    // Access 0 (online) gives the online store, any other value the offline one.
    virtual IDataStore* getDataStore(i_enumDDAccessType access) = 0;
    virtual ICoreCommunication* getCommunication() = 0;
    virtual ICoreGUI* getGUI() = 0;
    virtual IErrorHandler* getErrorHandler() = 0;
    virtual ICoreTracer* getTracer() = 0;
    virtual const CStrPP& getLanguage() = 0;
    // Also passes the language to the GUI, when one is set.
    virtual void putLanguage(const CStrPP& language) = 0;

    // Loads the device library of that name, keeps its device information
    // and initialises the components: tracer, error handler, processing
    // model, communication, offline store, online store, GUI.
    virtual void LoadDeviceLibrary(const CStrPP& deviceLibrary) = 0;
    // Has the processing model bind the device library's attribute
    // calculation and prepare the description.
    virtual bool InitProcessingModel() = 0;
    // Asks the processing model, communication, GUI, offline store, online
    // store, error handler and tracer in turn; false at the first refusal.
    virtual bool QueryDisconnect() = 0;
    // Disconnects the components in the order QueryDisconnect asks them.
    virtual void Disconnect() = 0;

    // "Library::Function" of the builtin library's factory, kept for the
    // device library; the context itself never resolves it.
    virtual void putBuiltinLibraryIdentifier(const CStrPP& identifier) = 0;
    virtual const CStrPP& getBuiltinLibraryIdentifier() = 0;

    virtual void putProcessingModel(IProcessingModel* model) = 0;
    // Access 1 (offline) sets the offline store, any other value the online one.
    virtual void putDataStore(i_enumDDAccessType access, IDataStore* store) = 0;
    virtual void putCommunication(ICoreCommunication* communication) = 0;
    virtual void putGUI(ICoreGUI* gui) = 0;
    virtual void putErrorHandler(IErrorHandler* errorHandler) = 0;
    virtual void putTracer(ICoreTracer* tracer) = 0;

    // Null until a device library is loaded.
    virtual IDeviceInformation* getInformation() = 0;
};
