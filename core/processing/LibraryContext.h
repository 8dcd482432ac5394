#pragma once
// CLibraryContext: the library context of one device instance (see
// LibraryContextInterface.h). It owns the device information object and the
// libraries it has loaded, nothing else; the device information is deleted
// before the libraries are released.
//
// A component that has not been set is skipped where the context would call
// it: nothing is initialised, asked or disconnected in its place.
#include "core/processing/DeviceLibraryLoader.h"
#include "core/processing/LibraryContextInterface.h"

#include <memory>

class CLibraryContext final : public ILibraryContext {
public:
    static constexpr const char* kDefaultBuiltinLibraryIdentifier = "Tessary.DLL::GetBuiltinLibrary";
    static constexpr const char* kDefaultLanguage = "en";

    CLibraryContext();
    ~CLibraryContext() override;
    CLibraryContext(const CLibraryContext&) = delete;
    CLibraryContext& operator=(const CLibraryContext&) = delete;

    std::unique_ptr<IKVXBuiltinLibrary> getBuiltinLibrary(std::int32_t reserved) override;
    IProcessingModel* getProcessingModel() override { return m_processingModel; }
    IDataStore* getDataStore(i_enumDDAccessType access) override;
    ICoreCommunication* getCommunication() override { return m_communication; }
    ICoreGUI* getGUI() override { return m_gui; }
    IErrorHandler* getErrorHandler() override { return m_errorHandler; }
    ICoreTracer* getTracer() override { return m_tracer; }
    const CStrPP& getLanguage() override { return m_language; }
    void putLanguage(const CStrPP& language) override;

    // A null result of the library's GetInformation is a load failure: an
    // ECommonException E_FAIL, and nothing is kept or initialised.
    void LoadDeviceLibrary(const CStrPP& deviceLibrary) override;
    // False when no processing model is set.
    bool InitProcessingModel() override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    void putBuiltinLibraryIdentifier(const CStrPP& identifier) override { m_builtinLibraryIdentifier = identifier; }
    const CStrPP& getBuiltinLibraryIdentifier() override { return m_builtinLibraryIdentifier; }

    void putProcessingModel(IProcessingModel* model) override { m_processingModel = model; }
    void putDataStore(i_enumDDAccessType access, IDataStore* store) override;
    void putCommunication(ICoreCommunication* communication) override { m_communication = communication; }
    void putGUI(ICoreGUI* gui) override { m_gui = gui; }
    void putErrorHandler(IErrorHandler* errorHandler) override { m_errorHandler = errorHandler; }
    void putTracer(ICoreTracer* tracer) override { m_tracer = tracer; }

    IDeviceInformation* getInformation() override { return m_information.get(); }

    // The name given to the last successful LoadDeviceLibrary.
    const CStrPP& getDeviceLibraryName() const { return m_deviceLibraryName; }

private:
    void InitializeComponents();

    CStrPP m_builtinLibraryIdentifier;
    CStrPP m_deviceLibraryName;
    ICoreCommunication* m_communication = nullptr;
    ICoreGUI* m_gui = nullptr;
    IErrorHandler* m_errorHandler = nullptr;
    IDataStore* m_offlineStore = nullptr;
    IDataStore* m_onlineStore = nullptr;
    IProcessingModel* m_processingModel = nullptr;
    ICoreTracer* m_tracer = nullptr;
    CStrPP m_language;
    // Declared before the device information, so that it outlives it.
    CDeviceLibraryLoader m_libraries;
    std::unique_ptr<IDeviceInformation> m_information;
};

std::unique_ptr<ILibraryContext> NewLibraryContext();
