/*
 * clsParameters works in both directions: it builds the DTM parameter document from a description
 * context, and it applies such a document back to the offline data set. putDDComponents caches the
 * offline status, the processing model, the information and the reserved tag and bus-address names
 * that the other methods read, so it and putFDTBusinessObject come first. Building appends the
 * state attributes, the device type template, the tag, channel references, bus information and
 * optional exported variables to one string. Applying checks the configuration part, the bus
 * address and the tag before writing variables, then writes a changed address and tag and hands
 * the address description back.
 */
#include "host/documents/Parameters.h"

#include "host/documents/ByteStream.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/DtmDeviceType.h"
#include "host/documents/FdtTimeText.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/FileUtil.h"
#include "host/documents/GsdModuleSlots.h"
#include "host/documents/HostModule.h"
#include "host/documents/RegUtil.h"
#include "host/documents/StdResources.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/Xml.h"
#include "host/documents/XmlTools.h"
#include "platform/base/CodePage.h"
#include "platform/base/RuntimeText.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

constexpr char16_t kCrLf[] = u"\r\n";
// About what one exported variable takes in the document; reserved up front
// so that a large menu does not copy the document while it grows.
constexpr std::size_t kVariableCharacters = 320;
// What the device type shows when the context has no device information.
constexpr char16_t kUnknownId[] = u"255";

// Data-set states 0 to 3 map to their schema names, e.g. 2 gives "invalidModified"; any other
// number gives empty text.
std::u16string DataSetStateText(std::int32_t state)
{
    switch (state) {
    case 0:
        return u"default";
    case 1:
        return u"validModified";
    case 2:
        return u"invalidModified";
    case 3:
        return u"allDataLoaded";
    default:
        return {};
    }
}

// Placeholder fillers whose values may fail to read: the placeholder stays.
template <typename Read>
void ReplaceIfReadable(CDtmDeviceType& deviceType, std::u16string_view placeholder, Read&& read)
{
    // Only EHostError is caught here; any other exception from the read leaves the whole build.
    try {
        deviceType.Replace(placeholder, read());
    } catch (const EHostError&) {
        // The value cannot be read: the template keeps its placeholder.
    }
}

bool IsEmptyValue(const VARIANT& value)
{
    return value.vt == VT_EMPTY || value.vt == VT_NULL;
}

constexpr std::int32_t kMaxHexBytes = 4;
constexpr std::int32_t kMaxTagBytes = 255;

std::u16string UpperCaseAscii(std::u16string_view text)
{
    // Only a to z are shifted by 32 to A to Z, and every other code unit is kept, so "1a2b" gives
    // "1A2B".
    std::u16string upper(text);
    std::ranges::transform(upper, upper.begin(),
                           [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
    return upper;
}

// Half the count, a half rounded to the even neighbour: 9 gives 4, 11 gives 6.
std::int32_t HalfRoundedToEven(std::size_t count)
{
    const auto half = static_cast<std::int32_t>(count / 2);
    return count % 2 == 1 && half % 2 == 1 ? half + 1 : half;
}

// The first element of that name below the node (the document when null).
plat::CXmlElement FirstElementNamed(const clsXml& xml, std::u16string_view name, const plat::CXmlNode& root = {})
{
    const plat::CXmlNodeList found = xml.FindElements(name, root);
    return found.Length() > 0 ? found.Item(0).AsElement() : plat::CXmlElement();
}

std::optional<std::int32_t> LongNumber(const std::u16string& text)
{
    // The text is converted with the invariant locale to a 32-bit integer, so "12" gives 12. Text
    // that is not a number or does not fit gives no value.
    plat::CVariant source(text);
    plat::CVariant number;
    if (FAILED(VariantChangeTypeEx(&number, &source, LOCALE_INVARIANT, 0, VT_I4)))
        return std::nullopt;
    return number.lVal;
}

bool IsDocumentTime(std::u16string_view dataType)
{
    return dataType == u"date" || dataType == u"time" || dataType == u"dateAndTime" || dataType == u"duration";
}

std::int32_t VariableTypeKind(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    return WrapperRead(type.Get(), &ICDDType::get_Kind);
}

// The variable's post-edit actions in offline access; their outcome is not
// looked at.
void RunPostEditActions(IDDProcessingModel* model, ICDDVariable* variable)
{
    const plat::CComPtr<ICDDDefinitionList> actions =
        TryWrapperRead(variable, &ICDDVariable::get_PostEditActions).value_or(nullptr);
    // The model runs the actions against the variable's object interface; an action list that
    // could not be read is passed as null.
    const plat::CComPtr<ICDDObject> object = plat::CComPtr<ICDDVariable>(variable).As<ICDDObject>();
    i_enumDDBuiltinResponses response {};
    model->ExecuteActions(i_ddmaTOffline, actions.Get(), object.Get(), &response);
}

} // namespace

void clsParameters::putDDComponents(IDDContext* context)
{
    // Every cached interface and name is cleared before anything is read, so a null context leaves
    // nothing from an earlier context behind.
    m_context = context;
    m_converter.putComponentModel(context);
    m_tagVariableName.clear();
    m_busAddressVariableName.clear();
    m_information.Reset();
    m_offlineStatus.Reset();
    m_model.Reset();
    if (!context)
        return;
    m_offlineStatus = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOffline);
    m_model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    m_information = WrapperRead(context, &IDDContext::get_Information);
    // A context without device information names no tag or bus address
    // variable; the document then shows the host's own values.
    if (!m_information)
        return;
    // These names are the ones the description gives its tag and bus-address standard attributes.
    // All later reads and writes of the tag and the address go through them.
    m_tagVariableName =
        WrapperRead(m_information.Get(), &IDDInformation::get_StandardAttributeName, i_kvxsaNTag).Text();
    m_busAddressVariableName =
        WrapperRead(m_information.Get(), &IDDInformation::get_StandardAttributeName, i_kvxsaNBusAddress).Text();
}

std::u16string clsParameters::GetParameters(std::u16string_view)
{
    std::u16string document = BuildParameterDocument();
    if (document.empty())
        return u"<FDT/>";
    return document;
}

std::u16string clsParameters::BuildParameterDocument()
{
    // The parts are appended in order to one string: the declaration, the FDT root with its state
    // attributes, the device type, then DtmDevice.
    std::u16string document = u"<?xml version=\"1.0\"?>";
    document += u"<FDT xmlns=\"x-schema:DTMParameterSchema.xml\" xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"";
    document += BuildStateAttributes();
    document += u">";
    document += BuildDtmDeviceType();
    BuildDtmDevice(document);
    document += u"</FDT>";
    return document;
}

std::u16string clsParameters::BuildStateAttributes()
{
    const std::int32_t storageState = m_businessObject->GetStorageState();
    const std::int32_t dataSetState = m_businessObject->GetDataSetState();
    // Storage state 0 is written as "transient" and every other value as "persistent".
    return m_converter.xmlConvertAttributeSimple(u"fdt:storageState", storageState == 0 ? u"transient" : u"persistent")
           + m_converter.xmlConvertAttributeSimple(u"fdt:dataSetState", DataSetStateText(dataSetState));
}

std::u16string clsParameters::BuildDtmDeviceType()
{
    std::u16string folder;
    CDtmDeviceType deviceType(FDT12Utils_ReadTextFile(CDtmDeviceType::kTemplateFile, folder));
    IDDInformation* information = m_information.Get();
    // Without device information, the host module fills the description, vendor, version, date and
    // icon. Both identifiers get "255", and the name, type information and sub-device type get
    // empty text.
    if (!information) {
        deviceType.Replace(u"$(ManufacturerId)", kUnknownId);
        deviceType.Replace(u"$(DeviceId)", kUnknownId);
        deviceType.Replace(u"$(DeviceInfo)", xmlTools_Escape(CHostModule::Description()));
        deviceType.Replace(u"$(Classification)", CDtmDeviceType::kDefaultClassification);
        deviceType.Replace(u"$(DtmName)", u"");
        deviceType.Replace(u"$(VendorName)", xmlTools_Escape(CHostModule::CompanyName()));
        deviceType.Replace(u"$(DtmVersion)", xmlTools_Escape(CHostModule::VersionText()));
        deviceType.Replace(u"$(DeviceTypeInformation)", u"");
        deviceType.Replace(u"$(DtmDate)", CDtmDeviceType::DateText(CHostModule::FileDateMs()));
        deviceType.Replace(u"$(DeviceIconElement)", CDtmDeviceType::DefaultIconElement());
        deviceType.Replace(u"$(SubDeviceType)", u"");
        deviceType.FillBusCategory();
        return deviceType.Take();
    }
    // With device information, the first seven placeholders go through ReplaceIfReadable, so an
    // unreadable value keeps its placeholder. The data path, server name and device name below are
    // read directly, and a failure there ends the whole build.
    const auto textOf = [information](auto member) { return WrapperRead(information, member).Text(); };
    ReplaceIfReadable(deviceType, u"$(ManufacturerId)",
                      [&] { return plat::DecimalText(WrapperRead(information, &IDDInformation::get_ManufacturerID)); });
    ReplaceIfReadable(deviceType, u"$(DeviceId)",
                      [&] { return plat::DecimalText(WrapperRead(information, &IDDInformation::get_DeviceID)); });
    ReplaceIfReadable(deviceType, u"$(DeviceInfo)", [] { return xmlTools_Escape(CHostModule::Description()); });
    ReplaceIfReadable(deviceType, u"$(Classification)", [&] {
        return CDtmDeviceType::ClassificationId(textOf(&IDDInformation::get_DeviceDescription));
    });
    ReplaceIfReadable(deviceType, u"$(DtmName)",
                      [&] { return xmlTools_Escape(textOf(&IDDInformation::get_DeviceName)); });
    ReplaceIfReadable(deviceType, u"$(VendorName)",
                      [&] { return xmlTools_Escape(textOf(&IDDInformation::get_ManufacturerName)); });
    ReplaceIfReadable(deviceType, u"$(DtmVersion)",
                      [&] { return xmlTools_Escape(textOf(&IDDInformation::get_ProductVersion)); });

    const std::u16string dataPath = textOf(&IDDInformation::get_DataPath);
    const std::u16string identification = CDtmDeviceType::IdentificationText(dataPath);
    // When the data path yields no identification, the host module's description is used instead.
    const std::u16string typeText =
        CDtmDeviceType::TypeInformationAttribute(identification.empty() ? CHostModule::Description() : identification);
    deviceType.Replace(u"$(DeviceTypeInformation)", typeText);

    const std::u16string serverName = textOf(&IDDInformation::get_ServerName);
    // The date is the file date of the file named by the server name, which is converted to UTF-8
    // for the lookup.
    deviceType.Replace(u"$(DtmDate)", CDtmDeviceType::DateText(FileUtil_FileDateMs(plat::Utf16ToUtf8(serverName))));
    deviceType.Replace(u"$(SubDeviceType)", xmlTools_Escape(textOf(&IDDInformation::get_DeviceName)));
    deviceType.Replace(u"$(DeviceIconElement)", CDtmDeviceType::DeviceIconElement(dataPath));
    deviceType.FillBusCategory();
    return deviceType.Take();
}

void clsParameters::BuildDtmDevice(std::u16string& document)
{
    document += u"<DtmDevice";
    document += m_converter.xmlConvertAttribute(u"fdt:tag", GetTagValue());
    document += u">";
    document += BuildChannelReferences();
    document += BuildBusInformation();
    if (ExportedVariablesEnabled())
        BuildExportedVariables(document);
    document += u"</DtmDevice>";
}

std::u16string clsParameters::GetTagValue()
{
    // Any EHostError while finding or reading the tag variable gives empty text, so a description
    // without a tag variable writes an empty tag.
    try {
        const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(m_tagVariableName);
        if (!definition)
            return {};
        const plat::CComPtr<ICDDVariable> variable =
            WrapperRead(m_model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
        return WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text();
    } catch (const EHostError&) {
        return {};
    }
}

plat::CComPtr<ICDDDefinition> clsParameters::OfflineDefinition(std::u16string_view name)
{
    const plat::CBstr ident(name);
    // A failed lookup gives null rather than an error, and callers take null to mean the
    // description has no such variable.
    return TryWrapperRead(m_offlineStatus.Get(), &IDDStatus::get_Definition, ident.Get()).value_or(nullptr);
}

std::int32_t clsParameters::OfflineNumber(ICDDDefinition* definition)
{
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(m_model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition);
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
}

std::u16string clsParameters::BuildChannelReferences()
{
    // A description without the GSD max-module variable gets a single dummy channel reference.
    const plat::CComPtr<ICDDDefinition> maxModule = OfflineDefinition(kGsdMaxModuleName);
    if (!maxModule)
        return u"<fdt:ChannelReferences><fdt:ChannelReference idref=\"DUMMY_CHANNEL_ID\"/></fdt:ChannelReferences>";
    // The max-module value counts the slots, numbered from 1. A value of 3 visits slots 1, 2 and
    // 3, while 0 or less visits none.
    const std::int32_t slots = OfflineNumber(maxModule.Get());
    const std::u16string dataPath =
        m_information ? WrapperRead(m_information.Get(), &IDDInformation::get_DataPath).Text() : std::u16string();
    std::u16string references;
    for (std::int32_t slot = 1; slot <= slots; ++slot) {
        const std::u16string setupName = GsdChannelSetupName(slot);
        const plat::CComPtr<ICDDDefinition> setup = OfflineDefinition(setupName);
        // A slot without its setup variable is reported and skipped while the others still
        // contribute. If slot 2 is missing, slots 1 and 3 are written.
        if (!setup) {
            ShowChannelModuleError(m_context.Get(), setupName);
            continue;
        }
        references += ReadChannelReferenceFile(dataPath, slot, OfflineNumber(setup.Get()));
    }
    // When no slot yields a reference, the element is left out rather than written empty.
    if (references.empty())
        return {};
    return u"<fdt:ChannelReferences>" + references + u"</fdt:ChannelReferences>";
}

std::u16string clsParameters::ReadChannelReferenceFile(const std::u16string& dataPath, std::int32_t slot,
                                                        std::int32_t module)
{
    if (dataPath.empty())
        return {};
    std::u16string references;
    for (const std::u16string& line : ChannelReferenceFileLines(ChannelReferenceFilePath(dataPath, slot, module))) {
        // Each line's id is the text before its first comma with blanks trimmed, so " CH1 , x"
        // gives "CH1". A line without a comma is taken whole, since find gives npos and substr
        // runs to the end. Empty ids are skipped.
        const std::u16string_view id = STRING_UTIL_TrimBlanks(std::u16string_view(line).substr(0, line.find(u',')));
        if (!id.empty())
            references += u"<fdt:ChannelReference idref=\"" + xmlTools_Escape(id) + u"\"/>";
    }
    return references;
}

std::u16string clsParameters::BuildBusInformation()
{
    // After an applied document, the stored configuration part is the upper-cased one that passed
    // CheckBusMasterConfigurationPart.
    return u"<BusInformation><MasterSlaveBus busAddress=\"" + plat::DecimalText(GetAddressBusAddress())
           + u"\" busMasterConfigurationPart=\"" + m_busMasterConfigurationPart + u"\"/></BusInformation>";
}

std::int32_t clsParameters::GetAddressBusAddress()
{
    // Every step is a tolerant read. No communication, no address description, no bus-address
    // entry, or a value that is not a long each end in address 0.
    const auto communication = TryWrapperRead(m_context.Get(), &IDDContext::get_Communication);
    const auto description =
        communication ? TryWrapperRead(communication->Get(), &IDDCommunication::get_AddressDescription) : std::nullopt;
    return BusAddressOf(description ? description->Get() : nullptr);
}

std::int32_t clsParameters::BusAddressOf(ICDDNamedVariantSet* addressDescription)
{
    const plat::CBstr name(kBusAddressName);
    const auto entry = TryWrapperRead(addressDescription, &ICDDNamedVariantSet::get_Item, name.Get());
    const auto value = entry ? TryWrapperRead(entry->Get(), &ICDDNamedVariant::get_Value) : std::nullopt;
    const auto number = value ? TryWrapperRead(value->Get(), &ICDDCommonVariant::get_Long) : std::nullopt;
    return number.value_or(0);
}

bool clsParameters::ExportedVariablesEnabled()
{
    const std::u16string deviceName = DeviceName();
    // GetExportedVariables is read for the device's key with a fallback and a default of 0.
    // Exported variables are on only when the value converts to a 32-bit integer equal to 1.
    plat::CVariant setting = RegUtil_GetRegValueWithFallback(RegUtil_DeviceKey(deviceName), kDtmSettingsKey,
                                                             u"GetExportedVariables", plat::CVariant(INT {0}));
    return SUCCEEDED(setting.ChangeType(VT_I4)) && setting.lVal == 1;
}

void clsParameters::BuildExportedVariables(std::u16string& document)
{
    if (!m_menu) {
        document += u"<ExportedVariables/>";
        return;
    }
    document += u"<ExportedVariables>";
    BuildDtmVariables(document);
    document += u"</ExportedVariables>";
}

std::u16string clsParameters::DeviceName()
{
    return m_information ? WrapperRead(m_information.Get(), &IDDInformation::get_DeviceName).Text() : std::u16string();
}

void clsParameters::BuildDtmVariables(std::u16string& document)
{
    const std::u16string deviceName = DeviceName();
    document += u"<fdt:DtmVariables";
    document += m_converter.xmlConvertAttribute(u"name", modStdResources_TranslateText(deviceName));
    document += u">";
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(m_menu.Get(), &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    // About 320 characters are reserved per menu item, so 50 items add 16,000 characters of
    // capacity.
    document.reserve(document.size() + static_cast<std::size_t>(count) * kVariableCharacters);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        // Only variable definitions are exported; the other kinds of menu item are passed over, as
        // are variables ExportedVariable returns null for.
        if (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
            continue;
        bool isBusAddress = false;
        const plat::CComPtr<ICDDVariable> variable = ExportedVariable(definition.Get(), isBusAddress);
        if (!variable)
            continue;
        document += m_converter.xmlConvertDtmVariable(variable.Get());
        // A line break follows every exported variable except the bus-address variable.
        if (!isBusAddress)
            document += kCrLf;
    }
    document += u"</fdt:DtmVariables>";
}

plat::CComPtr<ICDDVariable> clsParameters::ExportedVariable(ICDDDefinition* definition, bool& isBusAddress)
{
    const plat::CComPtr<ICDDObject> object = WrapperRead(m_offlineStatus.Get(), &IDDStatus::ReadObject, definition);
    plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    // The bus-address variable is recognised by its cached name. It gets the current bus address
    // written into it and is exported without the empty-value check below.
    isBusAddress = WrapperRead(definition, &ICDDDefinition::get_Name).View() == m_busAddressVariableName;
    if (isBusAddress) {
        wrapper_read::Check(variable ? variable->put_ValueAsVariant(plat::CVariant(INT {GetAddressBusAddress()}))
                                     : E_POINTER);
        return variable;
    }
    const plat::CComPtr<ICDDType> type = variable ? WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo) : nullptr;
    // A variable that is missing, untyped, of undefined kind or without attributes is read again
    // through the processing model in offline access, and that result replaces the status
    // object's.
    if (!variable || !type || WrapperRead(type.Get(), &ICDDType::get_Kind) == i_ddvTUndefined
        || !WrapperRead(variable.Get(), &ICDDVariable::get_AttributesAvailable)) {
        variable = WrapperRead(m_model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOffline, definition);
    }
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    // A variable whose value is missing, empty or null is left out of the document.
    if (!value || IsEmptyValue(WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant)))
        return nullptr;
    return variable;
}

bool clsParameters::SetParameters(std::u16string_view, std::u16string_view document)
{
    // Variables written before an exception stay written.
    try {
        return ApplyDocument(document);
    } catch (const std::exception&) {
        // A document that does not load or a failing core call: not applied whole.
        return false;
    }
}

bool clsParameters::ApplyDocument(std::u16string_view document)
{
    clsXml xml;
    xml.putSchemaPath(m_schemaPath);
    if (!m_reportFolder.empty())
        xml.putReportFolder(m_reportFolder);
    xml.putXmlStream(document);

    // The first MasterSlaveBus anywhere in the document must carry busMasterConfigurationPart, and
    // its upper-cased form must pass the length check. That part is stored before the DtmDevice
    // checks, so a document that fails afterwards still leaves it stored.
    const plat::CXmlElement bus = FirstElementNamed(xml, u"MasterSlaveBus");
    const std::optional<std::u16string> part = bus ? bus.GetAttribute(u"busMasterConfigurationPart") : std::nullopt;
    if (!part)
        return false;
    std::u16string upperPart = UpperCaseAscii(*part);
    if (!CheckBusMasterConfigurationPart(upperPart))
        return false;
    m_busMasterConfigurationPart = std::move(upperPart);

    const plat::CXmlElement device = FirstElementNamed(xml, u"DtmDevice");
    if (!device)
        return false;
    // The current bus address and tag are read before anything is written, so each is written
    // below only when the document changes it.
    const std::int32_t oldBusAddress = GetAddressBusAddress();
    const std::u16string oldTag = GetTagValue();
    // The address comes from the MasterSlaveBus below DtmDevice. It must convert to a number, and
    // fdt:tag must be present, or nothing is applied.
    const plat::CXmlElement deviceBus = FirstElementNamed(xml, u"MasterSlaveBus", device);
    const std::optional<std::u16string> addressText = deviceBus ? deviceBus.GetAttribute(u"busAddress") : std::nullopt;
    const std::optional<std::int32_t> busAddress = addressText ? LongNumber(*addressText) : std::nullopt;
    const std::optional<std::u16string> givenTag = device.GetAttribute(u"fdt:tag");
    if (!busAddress || !givenTag)
        return false;
    const std::int32_t newBusAddress = busAddress.value_or(0);
    // A description without a tag variable, or a tag that does not fit, rejects the document
    // before any variable is written.
    const std::optional<std::u16string> tag = TagForVariable(*givenTag);
    if (!tag)
        return false;

    // Variables are applied in document order. The first failure returns false, and the variables
    // before it stay written.
    for (const plat::CXmlNode& node : xml.FindElements(u"fdt:DtmVariable")) {
        if (!ApplyDtmVariable(node.AsElement()))
            return false;
    }

    if (newBusAddress != oldBusAddress)
        SetBusAddressValue(newBusAddress);
    if (*tag != oldTag)
        SetTagValue(*tag);
    // The address description is handed back to the communication even when the address did not
    // change.
    HandBackAddressDescription(newBusAddress);
    return true;
}

std::optional<std::u16string> clsParameters::TagForVariable(std::u16string_view tag)
{
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(m_tagVariableName);
    if (!definition)
        return std::nullopt;
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(m_model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    // An empty tag is returned unchanged without reading the variable's type.
    if (tag.empty())
        return std::u16string(tag);
    const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    return NormalisedTag(tag, WrapperRead(type.Get(), &ICDDType::get_Kind), WrapperRead(type.Get(), &ICDDType::get_Size));
}

std::optional<std::u16string> clsParameters::NormalisedTag(std::u16string_view tag, std::int32_t kind,
                                                           std::int32_t size)
{
    // Only ASCII and packed-ASCII tags are normalised; other kinds keep the tag as given.
    if (kind != i_ddvTASCII && kind != i_ddvTPackedASCII)
        return std::u16string(tag);
    const auto length = static_cast<std::int64_t>(tag.size());
    // The count is the shorter of the tag's length and the type's size, so an 8-character tag with
    // size 6 gives 6. A negative size or a count above 255 rejects the tag.
    const std::int64_t n = length > size ? size : length;
    if (n < 0 || n > kMaxTagBytes)
        return std::nullopt;
    const auto count = static_cast<std::int32_t>(n);
    CByteStream stream;
    // The upper-cased tag is passed through a byte stream for that count and read back, as plain
    // text or packed ASCII according to the kind.
    if (kind == i_ddvTASCII) {
        stream.PutText(0, count, UpperCaseAscii(tag));
        return stream.GetText(0, count);
    }
    stream.PutPackedASCII(0, count, UpperCaseAscii(tag));
    return stream.GetPackedASCII(0, count);
}

bool clsParameters::ApplyDtmVariable(const plat::CXmlElement& element)
{
    // An element without a name, or with one the offline status does not know, fails the whole
    // document.
    const plat::CComPtr<ICDDDefinition> definition =
        OfflineDefinition(element.GetAttribute(u"name").value_or(std::u16string()));
    if (!definition)
        return false;
    // readVariable gives null instead of an error when the object cannot be read or cast. It is
    // called anew at each stage, so each stage works on a fresh object from the offline status.
    const auto readVariable = [&]() -> plat::CComPtr<ICDDVariable> {
        const auto object = TryWrapperRead(m_offlineStatus.Get(), &IDDStatus::ReadObject, definition.Get());
        if (!object || !*object)
            return nullptr;
        return TryWrapperRead(object->Get(), &ICDDObject::get_CastToVariable).value_or(nullptr);
    };
    const plat::CComPtr<ICDDVariable> variable = readVariable();
    // A variable that cannot be read, or whose write handling is false, is skipped without failing
    // the document.
    if (!variable || WrapperRead(variable.Get(), &ICDDVariable::get_Handling, i_ddvhTWrite) == VARIANT_FALSE)
        return true;
    const plat::CVariant value = DocumentValue(element, variable.Get());

    const plat::CComPtr<ICDDVariable> edited = readVariable();
    if (!edited)
        return true;
    // An empty value, such as that of a Time or Duration variable, leaves the variable's value as
    // it was. The object is still written and marked available.
    if (value.vt != VT_EMPTY)
        edited->put_ValueAsVariant(value);
    const plat::CComPtr<ICDDObject> object = edited.As<ICDDObject>();
    VARIANT_BOOL written = VARIANT_FALSE;
    m_offlineStatus->WriteObject(object.Get(), &written);
    m_offlineStatus->SetVariableAvailable(definition.Get(), VARIANT_TRUE);
    // Post-edit actions run on the object read back after the write, and only when it can be read.
    if (const plat::CComPtr<ICDDVariable> stored = readVariable())
        RunPostEditActions(m_model.Get(), stored.Get());
    return true;
}

// The converter reads every value but dates and times, which a document
// carries as text: a Date or DateAndTime variable gets the text's wire form
// (nothing when it names no date), a Time or Duration variable keeps its
// value, as a document carries only the date part of those. A variable
// that the document shows only as display text (the converter writes no
// typed value for visible text, say) has no value to take.
plat::CVariant clsParameters::DocumentValue(const plat::CXmlElement& element, ICDDVariable* variable) const
{
    // Only the first fdt:Variant below the element is looked at, and an element without one gives
    // an empty value.
    const plat::CXmlNodeList variants = element.GetElementsByTagName(u"fdt:Variant");
    if (variants.Length() == 0)
        return {};
    const plat::CXmlElement typed = variants.Item(0).AsElement();
    if (!IsDocumentTime(typed.GetAttribute(u"dataType").value_or(std::u16string())))
        return m_converter.xmlGetVariableValue(element);
    const std::int32_t kind = VariableTypeKind(variable);
    if (kind != i_ddvTDate && kind != i_ddvTDateAndTime)
        return {};
    const plat::CXmlElement data = typed.FirstChild().AsElement();
    const std::u16string text = data ? data.GetAttribute(u"time").value_or(std::u16string()) : std::u16string();
    // The variable's kind selects the date-time form of the conversion, and text that does not
    // convert gives an empty value.
    const std::optional<double> stored = FdtTimeText_ToStoredValue(static_cast<EDateTimeKind>(kind), text);
    return stored ? plat::CVariant(*stored) : plat::CVariant();
}

void clsParameters::SetTagValue(std::u16string_view tag)
{
    WriteReservedVariable(m_tagVariableName, plat::CVariant(tag));
}

void clsParameters::SetBusAddressValue(std::int32_t address)
{
    WriteReservedVariable(m_busAddressVariableName, plat::CVariant(static_cast<LONG>(address)));
}

void clsParameters::WriteReservedVariable(std::u16string_view name, const VARIANT& value)
{
    // Without an offline definition, or when the model cannot give the variable, nothing is
    // written and no error is raised. Past that point a failing put or write throws.
    const plat::CComPtr<ICDDDefinition> definition = OfflineDefinition(name);
    if (!definition)
        return;
    plat::CComPtr<ICDDVariable> variable;
    try {
        variable = WrapperRead(m_model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    } catch (const EHostError&) {
        // The variable cannot be had: nothing is written.
        return;
    }
    if (!variable)
        return;
    wrapper_read::Check(variable->put_ValueAsVariant(value));
    const plat::CComPtr<ICDDCommonVariant> stored = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    i_enumDDBuiltinResponses response {};
    // The model writes the value read back from the variable after the put, in offline access, and
    // the variable's post-edit actions follow.
    wrapper_read::Check(
        m_model->WriteVariableValue(i_ddmaTOffline, definition.Get(), stored.Get(), &response));
    RunPostEditActions(m_model.Get(), variable.Get());
}

void clsParameters::HandBackAddressDescription(std::int32_t busAddress)
{
    const plat::CComPtr<IDDCommunication> communication = WrapperRead(m_context.Get(), &IDDContext::get_Communication);
    const plat::CComPtr<ICDDNamedVariantSet> description =
        WrapperRead(communication.Get(), &IDDCommunication::get_AddressDescription);
    const plat::CBstr name(kBusAddressName);
    const plat::CComPtr<ICDDNamedVariant> entry =
        TryWrapperRead(description.Get(), &ICDDNamedVariantSet::get_Item, name.Get()).value_or(nullptr);
    // The bus-address entry is updated only when it differs, and a description without that entry
    // is handed back unchanged.
    if (entry) {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(entry.Get(), &ICDDNamedVariant::get_Value);
        if (WrapperRead(value.Get(), &ICDDCommonVariant::get_Long) != busAddress)
            wrapper_read::Check(value->put_ValueAsVariant(plat::CVariant(static_cast<LONG>(busAddress))));
    }
    wrapper_read::Check(communication->put_AddressDescription(description.Get()));
}

bool clsParameters::CheckBusMasterConfigurationPart(std::u16string_view part)
{
    // Four hex digits from position 1 give the declared length, which must equal half the
    // character count rounded to even. "0005ABCDEF" has 10 characters, half 5, and declares 5, so
    // it passes.
    std::int32_t position = 1;
    std::int32_t length = 0;
    return ReadHexNumber(part, position, 2, length) && length == HalfRoundedToEven(part.size());
}

bool clsParameters::ReadHexNumber(std::u16string_view text, std::int32_t& position, std::int32_t n,
                                  std::int32_t& number)
{
    // position is 1-based and n counts bytes of two hex digits each, at most 4. Reading 2 bytes
    // from position 1 takes characters 0 to 3 and moves position to 5. Text that is too short, or
    // an EHostError from the conversion, gives false with position unchanged.
    if (n > kMaxHexBytes || n < 0 || position < 1)
        return false;
    const auto first = static_cast<std::size_t>(position - 1);
    const auto digits = static_cast<std::size_t>(2 * n);
    if (text.size() < first + digits)
        return false;
    try {
        number = FDT12Utils_HexToLong(text.substr(first, digits));
    } catch (const EHostError&) {
        return false;
    }
    position += 2 * n;
    return true;
}
