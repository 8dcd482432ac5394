#include "frame/DtmCore.h"

#include "core/com/Context.h"
#include "core/com/HostInterfaces.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "core/automation/AutomationConversions.h"
#include "frame/ConsoleText.h"

#include <stdexcept>

CDtmCore::CDtmCore(IUnknown* dtm)
{
    plat::CComPtr<IContextProvider> provider;
    if (!dtm || FAILED(dtm->QueryInterface(IContextProvider::kIid, provider.OutVoid())) || !provider ||
        FAILED(provider->get_ContextObject(m_context.Out())) || !m_context)
        throw std::runtime_error("the DTM gives no core context");
    if (FAILED(m_context->get_ProcessingModel(m_faces.Out())) || !m_faces)
        throw std::runtime_error("the DTM's core context has no processing model");
    plat::CComPtr<IDDContextPointer> pointer;
    LONG_PTR address = 0;
    if (SUCCEEDED(m_context->QueryInterface(IDDContextPointer::kIid, pointer.OutVoid())) && pointer)
        pointer->GetContextPtr(&address);
    m_core = LiveLibraryContext(address);
    m_model = m_core ? dynamic_cast<CProcessingModel*>(m_core->getProcessingModel()) : nullptr;
    if (!m_model || !m_core->getInformation())
        throw std::runtime_error("the DTM's core context has no device library loaded");
}

CDDDefinition CDtmCore::Definition(const CStrPP& name) const
{
    const std::unique_ptr<CDDDefinition> definition = m_core->getDataStore(i_ddmaTOnline)->GetDefinition(name);
    if (!definition)
        throw std::runtime_error("the device description has no object \"" + ConsoleText(name) + "\"");
    return *definition;
}

void CheckFace(HRESULT result, const char* what)
{
    if (FAILED(result))
        throw std::runtime_error(std::string("the DTM's core failed ") + what);
}

plat::CComPtr<IDDStatus> CDtmCore::Status(i_enumDDAccessType access) const
{
    plat::CComPtr<IDDStatus> status;
    CheckFace(m_context->get_Status(access, status.Out()), "to give its data store");
    return status;
}

plat::CComPtr<ICDDDefinition> CDtmCore::DefinitionFace(const CStrPP& name) const
{
    const plat::CBstr ident = plat::CBstr::Adopt(TextToBSTR(name));
    plat::CComPtr<ICDDDefinition> definition;
    if (FAILED(Status(i_ddmaTOnline)->get_Definition(ident.Get(), definition.Out())) || !definition)
        throw std::runtime_error("the device description has no object \"" + ConsoleText(name) + "\"");
    return definition;
}

std::unique_ptr<CDDObject> CDtmCore::StoredObject(i_enumDDAccessType access, const CDDDefinition& definition) const
{
    return m_core->getDataStore(access)->ReadObject(definition);
}

std::string CDtmCore::DeviceName() const
{
    CStrPP device;
    CStrPP manufacturer;
    Information().DeviceName(device);
    Information().ManufacturerName(manufacturer);
    return ConsoleText(device) + ", " + ConsoleText(manufacturer);
}

IDeviceInformation& CDtmCore::Information() const
{
    return *m_core->getInformation();
}

const CStrPP& CDtmCore::Language() const
{
    return m_core->getLanguage();
}
