/*
 * Implements the context of one device instance. It looks up functions in loaded libraries by a
 * "Library::Function" identifier and keeps the component pointers it is given. It passes
 * initialise, disconnect queries and disconnects to whichever components are set.
 * LoadDeviceLibrary reaches only components that were put before it runs. Components put
 * afterwards are never initialised by the context. The device information comes from the library's
 * information function, and the builtin library from the core library's factory.
 */
#include "core/processing/LibraryContext.h"

#include "core/processing/CoreCommunication.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibrary.h"
#include "core/processing/ErrorHandlerInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

namespace {

// Joins a library and a function name into the identifier the loader resolves; "core" and "Make"
// give "core::Make".
CStrPP Identifier(const CStrPP& library, const char* function)
{
    return library + "::" + function;
}

} // namespace

CLibraryContext::CLibraryContext()
    : m_builtinLibraryIdentifier(kDefaultBuiltinLibraryIdentifier), m_language(kDefaultLanguage)
{
}

CLibraryContext::~CLibraryContext()
{
    // Destroys the device information explicitly, before m_libraries is destroyed, because that
    // object was made by a function from a loaded library.
    m_information.reset();
}

std::unique_ptr<IKVXBuiltinLibrary> CLibraryContext::getBuiltinLibrary(std::int32_t)
{
    // Resolves the factory in the core library under kBuiltinLibraryFactoryName on every call and
    // never uses m_builtinLibraryIdentifier. The caller owns each new object.
    const auto factory = m_libraries.GetFunction<BuiltinLibraryFactory>(
        Identifier(CDeviceLibraryLoader::kCoreLibraryName, kBuiltinLibraryFactoryName));
    return std::unique_ptr<IKVXBuiltinLibrary>(factory());
}

IDataStore* CLibraryContext::getDataStore(i_enumDDAccessType access)
{
    return access == i_ddmaTOnline ? m_onlineStore : m_offlineStore;
}

// Has the opposite default to getDataStore. An access value that is neither online nor offline
// sets the online store, but getDataStore reads it back from the offline one.
void CLibraryContext::putDataStore(i_enumDDAccessType access, IDataStore* store)
{
    (access == i_ddmaTOffline ? m_offlineStore : m_onlineStore) = store;
}

void CLibraryContext::putLanguage(const CStrPP& language)
{
    // Keeps the language even when no GUI is set, so getLanguage still reports it.
    m_language = language;
    if (m_gui)
        m_gui->LanguageIdentifier(m_language);
}

void CLibraryContext::LoadDeviceLibrary(const CStrPP& deviceLibrary)
{
    const CStrPP identifier = Identifier(deviceLibrary, kGetInformationName);
    const auto getInformation = m_libraries.GetFunction<GetInformationFunction>(identifier);
    std::unique_ptr<IDeviceInformation> information(getInformation());
    // Checks for null before anything is stored. A failed load leaves the previous information,
    // name and component state untouched.
    if (!information)
        throw ECommonException(static_cast<std::uint32_t>(E_FAIL), CDeviceLibraryLoader::kErrorSource,
                               "Library \"" + CDeviceLibraryLoader::GetLibraryName(identifier) +
                                   "\" returned no device information!");
    m_information = std::move(information);
    m_deviceLibraryName = deviceLibrary;
    // Runs after m_information is set, so a component's Initialize can already reach
    // getInformation through this context.
    InitializeComponents();
}

void CLibraryContext::InitializeComponents()
{
    if (m_tracer)
        m_tracer->Initialize(this);
    if (m_errorHandler)
        m_errorHandler->Initialize(this);
    if (m_processingModel)
        m_processingModel->Initialize(this);
    if (m_communication)
        m_communication->Initialize(this);
    if (m_offlineStore)
        m_offlineStore->Initialize(this);
    if (m_onlineStore)
        m_onlineStore->Initialize(this);
    if (m_gui)
        m_gui->Initialize(this);
}

bool CLibraryContext::InitProcessingModel()
{
    // Short-circuits, so without a model nothing is called and the result is false.
    return m_processingModel && m_processingModel->InitializeAttributeCalculation(m_deviceLibraryName);
}

bool CLibraryContext::QueryDisconnect()
{
    // The && chain stops at the first refusal, so the components after it are never asked.
    return (!m_processingModel || m_processingModel->QueryDisconnect()) &&
           (!m_communication || m_communication->QueryDisconnect()) &&
           (!m_gui || m_gui->QueryGUIDisconnect()) &&
           (!m_offlineStore || m_offlineStore->QueryDisconnect()) &&
           (!m_onlineStore || m_onlineStore->QueryDisconnect()) &&
           (!m_errorHandler || m_errorHandler->QueryDisconnect()) && (!m_tracer || m_tracer->QueryDisconnect());
}

void CLibraryContext::Disconnect()
{
    // Disconnects every set component without consulting QueryDisconnect. Callers that need
    // consent must ask first.
    if (m_processingModel)
        m_processingModel->Disconnect();
    if (m_communication)
        m_communication->Disconnect();
    if (m_gui)
        m_gui->GUIDisconnect();
    if (m_offlineStore)
        m_offlineStore->Disconnect();
    if (m_onlineStore)
        m_onlineStore->Disconnect();
    if (m_errorHandler)
        m_errorHandler->Disconnect();
    if (m_tracer)
        m_tracer->Disconnect();
}

std::unique_ptr<ILibraryContext> NewLibraryContext()
{
    // The caller owns the new context.
    return std::make_unique<CLibraryContext>();
}
