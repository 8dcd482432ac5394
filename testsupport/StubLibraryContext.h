#pragma once
// CStubLibraryContext: a library context for tests that hands out a device
// information object of the test's (putInformation) as if a device library
// had been loaded. Everything else is the core's context (CLibraryContext):
// components are put and handed out as there, and nothing is loaded unless
// the test loads a library itself.
#include "core/processing/LibraryContext.h"

class CStubLibraryContext final : public ILibraryContext {
public:
    // Null (the default) answers as a context without a device library.
    void putInformation(IDeviceInformation* information) { m_information = information; }
    IDeviceInformation* getInformation() override { return m_information; }

    std::unique_ptr<IKVXBuiltinLibrary> getBuiltinLibrary(std::int32_t reserved) override
    {
        return m_context.getBuiltinLibrary(reserved);
    }
    IProcessingModel* getProcessingModel() override { return m_context.getProcessingModel(); }
    IDataStore* getDataStore(i_enumDDAccessType access) override { return m_context.getDataStore(access); }
    ICoreCommunication* getCommunication() override { return m_context.getCommunication(); }
    ICoreGUI* getGUI() override { return m_context.getGUI(); }
    IErrorHandler* getErrorHandler() override { return m_context.getErrorHandler(); }
    ICoreTracer* getTracer() override { return m_context.getTracer(); }
    const CStrPP& getLanguage() override { return m_context.getLanguage(); }
    void putLanguage(const CStrPP& language) override { m_context.putLanguage(language); }

    void LoadDeviceLibrary(const CStrPP& deviceLibrary) override { m_context.LoadDeviceLibrary(deviceLibrary); }
    bool InitProcessingModel() override { return m_context.InitProcessingModel(); }
    bool QueryDisconnect() override { return m_context.QueryDisconnect(); }
    void Disconnect() override { m_context.Disconnect(); }

    void putBuiltinLibraryIdentifier(const CStrPP& identifier) override
    {
        m_context.putBuiltinLibraryIdentifier(identifier);
    }
    const CStrPP& getBuiltinLibraryIdentifier() override { return m_context.getBuiltinLibraryIdentifier(); }

    void putProcessingModel(IProcessingModel* model) override { m_context.putProcessingModel(model); }
    void putDataStore(i_enumDDAccessType access, IDataStore* store) override { m_context.putDataStore(access, store); }
    void putCommunication(ICoreCommunication* communication) override { m_context.putCommunication(communication); }
    void putGUI(ICoreGUI* gui) override { m_context.putGUI(gui); }
    void putErrorHandler(IErrorHandler* errorHandler) override { m_context.putErrorHandler(errorHandler); }
    void putTracer(ICoreTracer* tracer) override { m_context.putTracer(tracer); }

private:
    CLibraryContext m_context;
    IDeviceInformation* m_information = nullptr;
};
