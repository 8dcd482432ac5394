#pragma once
// clsParameters: builds the DTM's parameter document (DTMParameterSchema)
// for one request: the data set's storage and data-set state, the device
// type from the host template "DtmDeviceType.XML", and the DtmDevice
// element with the tag, the channel references from the description's data
// folder, the bus information and, when the registry enables them, the
// values of the exported variables (the items of DDMenu). Made for one
// request and released after it; building the document reads the offline
// data set and changes nothing.
//
// SetParameters applies such a document to the offline data set: the
// bus-master configuration part is checked and kept, every fdt:DtmVariable
// is written in document order, then the bus address and the tag. There is
// no rollback: what was written before a failure stays written.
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
#include <optional>
#include <string>
#include <string_view>

class IDocumentsBusinessObject;

class clsParameters {
public:
    // The entry of the core's address description that holds the bus
    // address.
    static constexpr char16_t kBusAddressName[] = u"BusAddress";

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

    // Where a document that does not parse is reported; the host library's
    // folder unless set.
    void putReportFolder(std::u16string folder) { m_reportFolder = std::move(folder); }

    // The whole document ("<FDT/>" should it come out empty); the path is
    // not used.
    std::u16string GetParameters(std::u16string_view parameterPath);
    // Applies the document to the offline data set; False when it is not
    // applied whole (a missing part, a rejected configuration part, an
    // unknown variable name, a failing core call). After True,
    // BusMasterConfigurationPart holds the document's part, upper-cased.
    // The path is not used.
    bool SetParameters(std::u16string_view parameterPath, std::u16string_view document);

    // The bus address in the core's address description; 0 when the entry
    // is missing or cannot be read.
    static std::int32_t BusAddressOf(ICDDNamedVariantSet* addressDescription);
    // The part's first two bytes give its length in bytes, themselves
    // included.
    static bool CheckBusMasterConfigurationPart(std::u16string_view part);
    // n bytes (at most 4) as one hexadecimal number at the 1-based
    // position, which then moves past them; False when the text is too
    // short or the number does not fit. A character that is no upper-case
    // hexadecimal digit makes the number -1.
    static bool ReadHexNumber(std::u16string_view text, std::int32_t& position, std::int32_t n, std::int32_t& number);
    // The tag as a tag variable of that type kind and size keeps it: ASCII
    // and packed-ASCII tags pass through the byte stream in upper case,
    // cut to the size; other kinds keep the tag. Nothing when the byte
    // count exceeds 255.
    static std::optional<std::u16string> NormalisedTag(std::u16string_view tag, std::int32_t kind, std::int32_t size);

    // Write the offline tag or bus-address variable and run its post-edit
    // actions; nothing when the description has no such variable.
    void SetTagValue(std::u16string_view tag);
    void SetBusAddressValue(std::int32_t address);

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

    bool ApplyDocument(std::u16string_view document);
    // Writes one fdt:DtmVariable; False for a name the description does
    // not know.
    bool ApplyDtmVariable(const plat::CXmlElement& element);
    // The value an element gives the variable; empty for none.
    plat::CVariant DocumentValue(const plat::CXmlElement& element, ICDDVariable* variable) const;
    // Nothing when the description has no tag variable.
    std::optional<std::u16string> TagForVariable(std::u16string_view tag);
    void WriteReservedVariable(std::u16string_view name, const VARIANT& value);
    void HandBackAddressDescription(std::int32_t busAddress);

    std::u16string GetTagValue();
    std::int32_t GetAddressBusAddress();
    bool ExportedVariablesEnabled();
    // The device information's device name; empty without information.
    std::u16string DeviceName();
    // The offline definition of that name; null when there is none.
    plat::CComPtr<ICDDDefinition> OfflineDefinition(std::u16string_view name);
    std::int32_t OfflineNumber(ICDDDefinition* definition);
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
    std::u16string m_reportFolder;
    std::u16string m_busMasterConfigurationPart;
    std::u16string m_tagVariableName;
    std::u16string m_busAddressVariableName;
    clsXmlConverter m_converter;
};
