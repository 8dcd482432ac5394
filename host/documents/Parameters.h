#pragma once
// clsParameters: builds the DTM's parameter document (DTMParameterSchema)
// for one request: the data set's storage and data-set state, the device
// type from the host template "DtmDeviceType.XML", and the DtmDevice
// element with the tag, the channel references from the description's data
// folder, the bus information and, when the registry enables them, the
// values of the exported variables (the items of DDMenu). Made for one
// request and released after it; it reads the offline data set and changes
// nothing.
//
// The document is text: elements follow each other without line breaks
// (but for the CR LF after each exported variable), every attribute is a
// blank, its name, "=" and its escaped value in double quotes.
//
// Failures of the core's objects reach the caller as EHostError, except
// where a part says it falls back.
#include "core/com/ContextInterfaces.h"
#include "host/documents/XmlConverter.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <string>
#include <string_view>

class IDocumentsBusinessObject;

class clsParameters {
public:
    static constexpr char16_t kChannelModuleErrorTitle[] = u"Channel Module Error";

    void putDDMenu(ICDDMenu* menu) { m_menu = menu; }
    // Hands the context to the converter and reads the names of the tag and
    // bus-address variables from its device information (both empty
    // without a context).
    void putDDComponents(IDDContext* context);
    // The source of the storage and data-set states; never owned.
    void putFDTBusinessObject(IDocumentsBusinessObject* businessObject) { m_businessObject = businessObject; }
    void putSchemaPath(std::u16string folder) { m_schemaPath = std::move(folder); }
    const std::u16string& BusMasterConfigurationPart() const { return m_busMasterConfigurationPart; }
    void putBusMasterConfigurationPart(std::u16string part) { m_busMasterConfigurationPart = std::move(part); }

    // The whole document ("<FDT/>" should it come out empty); the path is
    // not used.
    std::u16string GetParameters(std::u16string_view parameterPath);

private:
    std::u16string BuildParameterDocument();
    std::u16string BuildStateAttributes();
    std::u16string BuildDtmDeviceType();
    // The parts that grow with the description append to the document.
    void BuildDtmDevice(std::u16string& document);
    std::u16string BuildChannelReferences();
    std::u16string ReadChannelReferenceFile(const std::u16string& dataPath, std::int32_t slot, std::int32_t module);
    std::u16string BuildBusInformation();
    void BuildExportedVariables(std::u16string& document);
    void BuildDtmVariables(std::u16string& document);

    std::u16string GetTagValue();
    std::int32_t GetAddressBusAddress();
    bool ExportedVariablesEnabled();
    // The offline definition of that name; null when there is none.
    plat::CComPtr<ICDDDefinition> OfflineDefinition(std::u16string_view name);
    std::int32_t OfflineNumber(ICDDDefinition* definition);
    void ReportMissingChannelVariable(const std::u16string& name);
    // The variable of a menu item as the document shows it: the bus address
    // as the communication knows it; the others from the offline data set,
    // read through the processing model when their attributes are not
    // there. Null for an item to skip.
    plat::CComPtr<ICDDVariable> ExportedVariable(ICDDDefinition* definition, bool& isBusAddress);

    plat::CComPtr<ICDDMenu> m_menu;
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDInformation> m_information;
    plat::CComPtr<IDDStatus> m_offlineStatus;
    plat::CComPtr<IDDProcessingModel> m_model;
    IDocumentsBusinessObject* m_businessObject = nullptr;
    std::u16string m_schemaPath;
    std::u16string m_busMasterConfigurationPart;
    std::u16string m_tagVariableName;
    std::u16string m_busAddressVariableName;
    clsXmlConverter m_converter;
};
