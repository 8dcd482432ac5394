#pragma once
// CParameterDocumentWriter: the FDT parameter document of a device instance
// (DTMParameterSchema), written straight from its core:
//
//   <?xml version="1.0"?><FDT xmlns=... xmlns:fdt=... fdt:storageState=...
//   fdt:dataSetState="validModified">
//   <fdt:DtmDeviceType ...> the device type, its version, languages, bus
//   category and icon </fdt:DtmDeviceType>
//   <DtmDevice fdt:tag=...><BusInformation>...</BusInformation>
//   <ExportedVariables> the variables of the chosen menu </ExportedVariables>
//   </DtmDevice></FDT>
//
// The menu is the upload menu (the standard-menu entry 0, named by its text
// before any "["), else the communication menu; both are looked up in the
// offline store and made by the processing model in offline access. Its
// items are written in order: sub-menus nested as fdt:DtmVariables of their
// own (a menu already being written is skipped, so a menu that contains
// itself ends), the member variables of records (the store's variable of a
// member where the stored record carries none), and variables, where the
// tag and bus-address variables carry the address description's values.
#include "hostkit/XMLProcessorWriter.h"

#include <memory>

class CDDDefinition;
class CDDMenu;

class CParameterDocumentWriter : public CXMLProcessorWriter {
public:
    using CXMLProcessorWriter::CXMLProcessorWriter;

    // Writes the document; false, with nothing written, when neither menu
    // exists. Throws EDDXMLException (and the core's errors) with the
    // output left incomplete.
    bool Write();

private:
    struct SAddress {
        CStrPP tag;
        long busAddress = 0;
    };

    std::unique_ptr<CDDMenu> ChooseMenu();
    std::unique_ptr<CDDMenu> OfflineMenu(const CStrPP& name);
    void WriteDeviceType();
    void WriteDevice(CDDMenu& menu);
    void WriteMenuVariables(CDDMenu& menu);
    void WriteMenuVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    void WriteSubMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    void WriteRecordMembers(i_enumDDAccessType access, const CDDDefinition& definition) override;
    void WriteAddressVariable(const CDDDefinition& definition, const CDDCommonVariant& value);
    void WriteVariable(CDDVariable& variable);
    void WriteVariant(CDDVariable& variable);
    // The content of the variant element of a kind that DataTypeOf names.
    void WriteVariantContent(CDDVariable& variable, enumDDVariableType kind);
    void WriteBitEnumeratorVariable(const CDDBitEnumeratorSet& enumerators, long value);

    CStrPP m_deviceName;
    CStrPP m_tagName;
    CStrPP m_busAddressName;
    SAddress m_address;
};
