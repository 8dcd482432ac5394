#pragma once
// CInformationDocument: IDtmInformation::GetInformation of the DTM business
// object, which keeps one for its life and forwards to it. The answer lists
// every device description installed on the machine (the sub-keys of the
// registry key SOFTWARE\Kavex\PB\DTMs\X27, in the store's sorted order),
// each as an fdt:DtmDeviceType filled from the facts of a temporary core
// context ("Devlore.Context") that loads the description's device library.
// At most one temporary context lives at a time: it is disconnected and
// released before the next sub-key is visited.
//
// The two host templates are read on the first call and again while the
// DTM-information template is empty.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"

#include <string>
#include <string_view>

class IDocumentsBusinessObject;

class CInformationDocument {
public:
    static constexpr char16_t kTemplateFile[] = u"DtmInformation.XML";
    static constexpr char16_t kNoDeviceSupportText[] =
        u"There is currently no device support installed for the Orvelle runtime environment!";

    // Never owned; it owns this object.
    explicit CInformationDocument(IDocumentsBusinessObject& businessObject) : m_businessObject(businessObject) {}

    // The document; "" in the FDT states up, destroyed and zombie, and when
    // no device type was found (the frame is then told so once). Failures
    // while a fragment or the frame is filled raise EHostError.
    std::u16string GetInformation();

    // A new context initialised for that device library; null when it
    // cannot be made or initialised.
    static plat::CComPtr<IDDContext> CreateInformationContext(std::u16string_view deviceName);

private:
    void ReadTemplates();
    std::u16string DeviceTypes();
    std::u16string DeviceTypeFragment(IDDInformation* information, std::u16string_view libraryName) const;
    std::u16string FillInformation(std::u16string deviceTypes) const;
    void ReportNoDeviceSupport();

    IDocumentsBusinessObject& m_businessObject;
    std::u16string m_informationTemplate;
    std::u16string m_deviceTypeTemplate;
};
