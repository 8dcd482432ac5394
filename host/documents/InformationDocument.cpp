/*
 * Builds the DTM information document. Every installed device description is read from the
 * registry, and its device library is opened in a temporary core context. The library's facts fill
 * a copy of the device-type template. The joined fragments and the host library's own facts then
 * fill the information template. GetInformation drives this path and calls ReportNoDeviceSupport
 * when no fragment text results.
 */
#include "host/documents/InformationDocument.h"

#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryLocator.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/DtmDeviceType.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/FileUtil.h"
#include "host/documents/HostModule.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CodePage.h"
#include "platform/base/RuntimeText.h"
#include "platform/com/ClassTable.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/registry/Registry.h"

#include <utility>
#include <vector>

namespace {

// The key of the installed device descriptions, below HKEY_LOCAL_MACHINE.
constexpr char16_t kInstalledDescriptionsPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

// A text value of the sub-key; "" when it is missing or no text.
std::u16string TextValue(std::u16string_view keyText, std::u16string_view name)
{
    plat::CVariant value;
    // A value of any other type, a number for example, counts as missing and is not converted.
    if (!RegUtil_ReadValue(keyText, name, value) || value.vt != VT_BSTR)
        return {};
    return std::u16string(plat::BstrView(value.bstrVal));
}

// "DLL", else "DLLPATH": the name of the description's device library.
std::u16string LibraryName(std::u16string_view subKey)
{
    const std::u16string keyText = RegUtil_DeviceKey(subKey);
    std::u16string name = TextValue(keyText, u"DLL");
    // An empty DLL value, whether absent or present, falls back to DLLPATH. When both are empty
    // the result is "" and DeviceTypes skips the sub-key.
    return name.empty() ? TextValue(keyText, u"DLLPATH") : name;
}

// The date of the device library that the name stands for, as the core
// would load it.
std::u16string LibraryDate(std::u16string_view libraryName)
{
    std::string error;
    // The locator's error text is discarded. An empty path means the library was not found, so
    // DateText gets no date.
    const std::string path = CLibraryLocator(DeviceLibraryFolders()).Locate(plat::Utf16ToUtf8(libraryName), error);
    return CDtmDeviceType::DateText(path.empty() ? std::nullopt : FileUtil_FileDateMs(path));
}

// A temporary context, disconnected before it is released.
class CTemporaryContext {
public:
    explicit CTemporaryContext(plat::CComPtr<IDDContext> context) : m_context(std::move(context)) {}
    // The destructor body runs before the member pointer is destroyed, so Disconnect always comes
    // before the release.
    ~CTemporaryContext()
    {
        // CreateInformationContext may answer null, and the loop still builds a wrapper around it.
        if (m_context)
            m_context->Disconnect();
    }
    // Copying is forbidden because a copy would disconnect the same context a second time.
    CTemporaryContext(const CTemporaryContext&) = delete;
    CTemporaryContext& operator=(const CTemporaryContext&) = delete;

    IDDContext* Get() const { return m_context.Get(); }

private:
    plat::CComPtr<IDDContext> m_context;
};

} // namespace

plat::CComPtr<IDDContext> CInformationDocument::CreateInformationContext(std::u16string_view deviceName)
{
    plat::CComPtr<IDDContext> context;
    // A failed creation and a success that yields no object are both treated as failure.
    if (FAILED(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, context.OutVoid())) || !context)
        return nullptr;
    const plat::CBstr name(deviceName);
    // An instance that fails Init is disconnected before its pointer is dropped, the same step
    // CTemporaryContext takes for a good one.
    if (FAILED(context->Init(name.Get()))) {
        context->Disconnect();
        return nullptr;
    }
    return context;
}

std::u16string CInformationDocument::GetInformation()
{
    const i_enumFDTDTMState state = m_businessObject.GetFdtDtmState();
    // In these three states the answer is "" and the frame is not told anything.
    if (state == i_enFDTUp || state == i_enFDTDestroyed || state == i_enFDTZombie)
        return {};
    // An empty template, such as one whose file could not be read, is read again on the next call.
    if (m_informationTemplate.empty())
        ReadTemplates();
    // This is empty both when the registry key cannot be enumerated and when no sub-key gives any
    // fragment text.
    std::u16string deviceTypes = DeviceTypes();
    if (deviceTypes.empty()) {
        ReportNoDeviceSupport();
        return {};
    }
    return FillInformation(std::move(deviceTypes));
}

void CInformationDocument::ReadTemplates()
{
    std::u16string folder;
    m_informationTemplate = FDT12Utils_ReadTextFile(kTemplateFile, folder);
    m_deviceTypeTemplate = FDT12Utils_ReadTextFile(CDtmDeviceType::kTemplateFile, folder);
}

std::u16string CInformationDocument::DeviceTypes()
{
    std::vector<std::u16string> subKeys;
    if (plat::CRegistry::Machine().EnumSubKeys(kInstalledDescriptionsPath, subKeys) != plat::ERegistryResult::Ok)
        return {};
    std::u16string deviceTypes;
    // Sub-keys are visited in the order the enumeration returns them.
    for (const std::u16string& subKey : subKeys) {
        const std::u16string libraryName = LibraryName(subKey);
        if (libraryName.empty())
            continue;
        // The wrapper is declared inside the loop, so each context is disconnected before the next
        // sub-key is tried. The same happens while a core failure below unwinds, and that failure
        // ends the whole listing instead of skipping one sub-key.
        const CTemporaryContext context(CreateInformationContext(libraryName));
        if (!context.Get())
            continue;
        const plat::CComPtr<IDDInformation> information = WrapperRead(context.Get(), &IDDContext::get_Information);
        deviceTypes += DeviceTypeFragment(information.Get(), libraryName);
    }
    return deviceTypes;
}

std::u16string CInformationDocument::DeviceTypeFragment(IDDInformation* information,
                                                        std::u16string_view libraryName) const
{
    const auto textOf = [information](auto member) { return WrapperRead(information, member).Text(); };
    const std::u16string deviceName = textOf(&IDDInformation::get_DeviceName);
    const std::u16string description = textOf(&IDDInformation::get_DeviceDescription);
    // For example, name "A", description "B" and DD version "3" give "A:B\r\nDD-Vers.:3".
    const std::u16string deviceText =
        deviceName + u":" + description + u"\r\nDD-Vers.:" + textOf(&IDDInformation::get_DDLVersion);
    const std::u16string dataPath = textOf(&IDDInformation::get_DataPath);

    CDtmDeviceType deviceType(m_deviceTypeTemplate);
    deviceType.Replace(u"$(ManufacturerId)", plat::DecimalText(WrapperRead(information, &IDDInformation::get_ManufacturerID)));
    deviceType.Replace(u"$(DeviceId)", plat::DecimalText(WrapperRead(information, &IDDInformation::get_DeviceID)));
    deviceType.Replace(u"$(DeviceInfo)", xmlTools_Escape(deviceText));
    // The classification is derived from the unescaped description text.
    deviceType.Replace(u"$(Classification)", CDtmDeviceType::ClassificationId(description));
    deviceType.Replace(u"$(DtmName)", xmlTools_Escape(deviceName));
    deviceType.Replace(u"$(VendorName)", xmlTools_Escape(textOf(&IDDInformation::get_ManufacturerName)));
    deviceType.Replace(u"$(DtmVersion)", xmlTools_Escape(textOf(&IDDInformation::get_ProductVersion)));
    deviceType.FillBusCategory();
    deviceType.Replace(u"$(DtmDate)", LibraryDate(libraryName));
    deviceType.Replace(u"$(SubDeviceType)", xmlTools_Escape(deviceName));
    deviceType.Replace(u"$(DeviceIconElement)", CDtmDeviceType::DeviceIconElement(dataPath));
    const std::u16string identification = CDtmDeviceType::IdentificationText(dataPath);
    // When the data path gives no identification text, the combined device text is used instead.
    deviceType.Replace(u"$(DeviceTypeInformation)",
                       CDtmDeviceType::TypeInformationAttribute(identification.empty() ? deviceText : identification));
    // Take hands out the filled text, and deviceType is not used after it.
    std::u16string fragment = deviceType.Take();
    const std::u16string busCategories = CDtmDeviceType::SupportedBusCategoriesXml(information);
    // The bus categories are replaced only when the device reports some; otherwise the text left
    // by FillBusCategory remains.
    if (!busCategories.empty())
        CDtmDeviceType::ReplaceBusCategories(fragment, busCategories);
    return STRING_UTIL_ReplaceAll(fragment, CDtmDeviceType::kSupportedLanguages,
                                  CDtmDeviceType::SupportedLanguagesXml(information));
}

std::u16string CInformationDocument::FillInformation(std::u16string deviceTypes) const
{
    // Every value except the device types is escaped, because the fragments are already XML.
    const std::pair<std::u16string_view, std::u16string> values[] = {
        {u"$(ComponentName)", xmlTools_Escape(CHostModule::kName)},
        {u"$(SoftwareVendor)", xmlTools_Escape(CHostModule::CompanyName())},
        {u"$(SoftwareVersion)", xmlTools_Escape(CHostModule::VersionText())},
        {u"$(SoftwareDate)", xmlTools_Escape(CDtmDeviceType::DateText(CHostModule::FileDateMs()))},
        {u"$(DtmDeviceTypes)", std::move(deviceTypes)},
    };
    std::u16string document = m_informationTemplate;
    // Each placeholder is replaced across the whole document in turn. The device types come last,
    // so any placeholder-like text inside a fragment is left untouched.
    for (const auto& [placeholder, value] : values)
        document = STRING_UTIL_ReplaceAll(document, placeholder, value);
    return document;
}

void CInformationDocument::ReportNoDeviceSupport()
{
    const plat::CComPtr<IFdtContainer> container = m_businessObject.ParentContainer();
    const plat::CComPtr<IDtmEvents> events = container.As<IDtmEvents>();
    // A frame container without IDtmEvents is told nothing.
    if (!events)
        return;
    const plat::CBstr systemTag(m_businessObject.SystemTag());
    const plat::CBstr text(kNoDeviceSupportText);
    // The result of the frame's handler is not checked.
    events->OnErrorMessage(systemTag.Get(), text.Get());
}
