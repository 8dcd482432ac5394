/*
 * Reads a DTM's core through automation faces. The constructor gets the core context from
 * IContextProvider, then its processing model and information object. It refuses a DTM whose
 * information object cannot give a device ID. Later lookups go through the context's status
 * objects and the information object. Failed members become std::runtime_error through CheckFace.
 * FindDefinition and ContextAddress differ: they answer null or 0 instead.
 */
#include "frame/DtmCore.h"

#include "core/automation/AutomationConversions.h"
#include "core/com/HostInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "frame/ConsoleText.h"
#include "platform/com/Bstr.h"

#include <stdexcept>

CDtmCore::CDtmCore(IUnknown* dtm)
{
    plat::CComPtr<IContextProvider> provider;
    // The conditions short-circuit, so each step runs only after the previous one gave an object;
    // a success that gave a null pointer counts as failure too.
    if (!dtm || FAILED(dtm->QueryInterface(IContextProvider::kIid, provider.OutVoid())) || !provider
        || FAILED(provider->get_ContextObject(m_context.Out())) || !m_context)
        throw std::runtime_error("the DTM gives no core context");
    if (FAILED(m_context->get_ProcessingModel(m_faces.Out())) || !m_faces)
        throw std::runtime_error("the DTM's core context has no processing model");
    // The information object answers only while a device library is loaded.
    LONG device = 0;
    // The device ID is read only to probe that a library is loaded; its value is discarded.
    if (FAILED(m_context->get_Information(m_information.Out())) || !m_information
        || FAILED(m_information->get_DeviceID(&device)))
        throw std::runtime_error("the DTM's core context has no device library loaded");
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

plat::CComPtr<ICDDDefinition> CDtmCore::FindDefinition(const CStrPP& name) const
{
    const plat::CBstr ident = plat::CBstr::Adopt(TextToBSTR(name));
    plat::CComPtr<ICDDDefinition> definition;
    // Names are looked up in the online status object, and any failure yields null rather than
    // throwing, so DefinitionFace and callers can test for presence.
    if (FAILED(Status(i_ddmaTOnline)->get_Definition(ident.Get(), definition.Out())))
        return {};
    return definition;
}

plat::CComPtr<ICDDDefinition> CDtmCore::DefinitionFace(const CStrPP& name) const
{
    plat::CComPtr<ICDDDefinition> definition = FindDefinition(name);
    if (!definition)
        throw std::runtime_error("the device description has no object \"" + ConsoleText(name) + "\"");
    return definition;
}

plat::CComPtr<ICDDDefinition> CDtmCore::StandardMenu(i_enumStandardMenu menu, const char* what) const
{
    plat::CBstr name;
    CheckFace(m_information->get_StandardMenuEntry(menu, name.Out()), "to name its standard menus");
    // An empty entry means the library names no such menu; this is caught before the name lookup,
    // which would otherwise report a nameless object.
    if (name.View().empty())
        throw std::runtime_error(std::string("the device library names no ") + what);
    return DefinitionFace(BSTRToText(name.Get()));
}

std::string CDtmCore::InformationText(HRESULT (IDDInformation::*member)(BSTR*), const char* what) const
{
    plat::CBstr text;
    // The member pointer lets one helper serve any BSTR getter of IDDInformation, with `what`
    // completing the error message.
    CheckFace((m_information.Get()->*member)(text.Out()), what);
    return ConsoleText(BSTRToText(text.Get()));
}

std::string CDtmCore::DeviceName() const
{
    return InformationText(&IDDInformation::get_DeviceName, "to name the device") + ", "
           + InformationText(&IDDInformation::get_ManufacturerName, "to name the manufacturer");
}

CStrPP CDtmCore::Language() const
{
    plat::CBstr language;
    CheckFace(m_context->get_LanguageIdentifier(language.Out()), "to give its language");
    return BSTRToText(language.Get());
}

LONG_PTR CDtmCore::ContextAddress() const
{
    plat::CComPtr<IDDContextPointer> pointer;
    LONG_PTR address = 0;
    // A context without IDDContextPointer is not an error here; 0 stands for no address.
    if (FAILED(m_context->QueryInterface(IDDContextPointer::kIid, pointer.OutVoid())) || !pointer
        || FAILED(pointer->GetContextPtr(&address)))
        return 0;
    return address;
}
