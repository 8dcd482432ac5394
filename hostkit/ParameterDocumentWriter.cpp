/*
 * Writes a device instance's FDT parameter document into the base writer's output, driven by the
 * core. Write first picks the menu, then stores the device, tag and bus-address names from the
 * device information, then writes the document element, the device type and the device. The
 * device's exported variables come from the base class's menu walk, which calls back
 * WriteMenuVariable, WriteSubMenu and WriteRecordMembers for each item. The stored names, and the
 * address that WriteDevice reads, are members so that those callbacks can recognize the tag and
 * bus-address variables; both must be filled before the walk starts.
 */
#include "hostkit/ParameterDocumentWriter.h"

#include "core/model/DDMenu.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreCommunication.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "hostkit/DDXMLException.h"
#include "platform/base/FilePath.h"

#include <cstring>
#include <string>

namespace {

// Written unchanged as the busCategory attribute of the device type's single bus category.
constexpr const char* kBusCategory = "036D1499-387B-11D4-86E1-00E0987270B9";
// Each is written, in this order, as the languageId of its own fdt:LanguageId element.
constexpr std::int32_t kSupportedLanguages[] = {1031, 1033, 1036};

// A standard-menu entry names its menu by its text before the first "[",
// trimmed (a bracketed ProgID may follow the name).
CStrPP MenuNameOfEntry(const CStrPP& entry)
{
    // The view takes the entry's explicit length, so the text is cut at Length() and not at an
    // embedded zero.
    std::string_view name(entry, static_cast<std::size_t>(entry.Length()));
    // With no "[", find gives npos and the whole text is kept.
    name = name.substr(0, name.find('['));
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    // For "  Upload [X]": the cut gives "  Upload ", first is 2, the last non-blank is 7, so 7 - 2
    // + 1 = 6 characters give "Upload".
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    return CStrPP(std::string(name).c_str());
}

// Names the description gives compare exactly; a name it does not give
// (empty) matches nothing.
bool IsNamed(const CStrPP& name, const CStrPP& expected)
{
    // The length check comes first, so strcmp only runs on names of equal length.
    return expected.Length() > 0 && name.Length() == expected.Length() && std::strcmp(name, expected) == 0;
}

// The variant element's data type of a kind; null for the kinds written
// without one.
const char* DataTypeOf(enumDDVariableType kind)
{
    // Any kind not listed, such as ddvTUndefined, gets null, and WriteVariant then writes an
    // fdt:Variant with no dataType and no content.
    switch (kind) {
    case ddvTFloat:
        return "float";
    case ddvTDouble:
        return "double";
    case ddvTInt:
        return "int";
    case ddvTUnsigned:
        return "unsigned";
    case ddvTIndex:
        return "index";
    case ddvTEnumerator:
        return "enumerator";
    case ddvTBitEnumerator:
        return "bitEnumerator";
    case ddvTASCII:
        return "ascii";
    case ddvTPackedASCII:
        return "packedAscii";
    case ddvTPassword:
        return "password";
    case ddvTBitString:
        return "bitString";
    case ddvTDate:
        return "date";
    case ddvTTime:
        return "time";
    case ddvTDateAndTime:
        return "dateAndTime";
    case ddvTDuration:
        return "duration";
    default:
        return nullptr;
    }
}

} // namespace

bool CParameterDocumentWriter::Write()
{
    // Returning here, before any name is read or any byte is written, is what leaves the output
    // empty when Write returns false.
    std::unique_ptr<CDDMenu> menu = ChooseMenu();
    if (!menu)
        return false;
    IDeviceInformation& information = Information();
    // These three members must be set before WriteDeviceType and the menu walk. WriteDeviceType
    // and WriteMenuVariables write m_deviceName, and WriteMenuVariable compares definitions
    // against the tag and bus-address names.
    information.DeviceName(m_deviceName);
    information.StandardAttributeName(i_kvxsaNTag, m_tagName);
    information.StandardAttributeName(i_kvxsaNBusAddress, m_busAddressName);

    std::ostream& out = Out();
    out << "<?xml version=\"1.0\"?><FDT";
    RawAttribute(out, "xmlns", "x-schema:DTMParameterSchema.xml");
    RawAttribute(out, "xmlns:fdt", "x-schema:FDTDataTypesSchema.xml");
    // The storage state follows the processing model: "transient" while it reports a modification,
    // otherwise "persistent".
    TextAttribute(out, "fdt:storageState", Core().getProcessingModel()->GetModified() ? "transient" : "persistent");
    TextAttribute(out, "fdt:dataSetState", "validModified");
    out << '>';
    WriteDeviceType();
    WriteDevice(*menu);
    out << "</FDT>";
    return true;
}

// Upload menu first: its name is the standard-menu entry's text before any "[". Only when that
// name yields no offline menu is the communication-menu attribute name tried. Either lookup may
// come back null.
std::unique_ptr<CDDMenu> CParameterDocumentWriter::ChooseMenu()
{
    CStrPP entry;
    Information().StandardMenuEntry(i_kvxsMUpload, entry);
    if (std::unique_ptr<CDDMenu> upload = OfflineMenu(MenuNameOfEntry(entry)))
        return upload;
    CStrPP communicationMenu;
    Information().StandardAttributeName(i_kvxsaNCommunicationMenu, communicationMenu);
    return OfflineMenu(communicationMenu);
}

std::unique_ptr<CDDMenu> CParameterDocumentWriter::OfflineMenu(const CStrPP& name)
{
    // The definition is looked up by name in the offline store. A name the store does not define
    // gives null, and no menu is made.
    const std::unique_ptr<CDDDefinition> definition = Core().getDataStore(i_ddmaTOffline)->GetDefinition(name);
    return definition ? Core().getProcessingModel()->GetMenu(i_ddmaTOffline, *definition) : nullptr;
}

// The manufacturer and device-type ids, the classification and the empty sub-type texts are fixed.
// Only the name, vendor, version and icon path vary with the device. One CStrPP is reused for the
// vendor and then the version.
void CParameterDocumentWriter::WriteDeviceType()
{
    IDeviceInformation& information = Information();
    std::ostream& out = Out();
    out << "<fdt:DtmDeviceType";
    IntegerAttribute(out, "manufacturerId", 255);
    IntegerAttribute(out, "deviceTypeId", 255);
    TextAttribute(out, "classificationId", "dtmSpecific");
    TextAttribute(out, "subDeviceType", "");
    TextAttribute(out, "deviceTypeInformation", "");
    out << "><fdt:VersionInformation";
    CStrPP text;
    TextAttribute(out, "name", m_deviceName);
    information.ManufacturerName(text);
    TextAttribute(out, "vendor", text);
    information.DDLVersion(text);
    TextAttribute(out, "version", text);
    TextAttribute(out, "date", "1990-01-01");
    out << "/><fdt:SupportedLanguages>";
    for (const std::int32_t language : kSupportedLanguages) {
        out << "<fdt:LanguageId";
        IntegerAttribute(out, "languageId", language);
        out << "/>";
    }
    out << "</fdt:SupportedLanguages><fdt:BusCategories><fdt:BusCategory";
    TextAttribute(out, "busCategory", kBusCategory);
    out << "/></fdt:BusCategories><fdt:DeviceIcon";
    // The icon path is the writer's file name joined with "DevIcon.ico", and it passes through
    // TextAttribute like any other text.
    TextAttribute(out, "path", plat::JoinPath(std::string_view(FileName()), "DevIcon.ico").c_str());
    out << "/></fdt:DtmDeviceType>";
}

void CParameterDocumentWriter::WriteDevice(CDDMenu& menu)
{
    // Without a communication object or an address description, m_address keeps its earlier
    // values: an empty tag and bus address 0 on a first write. An entry missing from the
    // description likewise leaves its field as it was.
    if (const CDDNamedVariantSet* address =
            Core().getCommunication() ? Core().getCommunication()->GetAddressDescription() : nullptr) {
        if (const CDDNamedVariant* tag = address->getcItem("Tag"))
            m_address.tag = tag->getString();
        if (const CDDNamedVariant* busAddress = address->getcItem("BusAddress"))
            m_address.busAddress = busAddress->getLong();
    }
    std::ostream& out = Out();
    out << "<DtmDevice";
    TextAttribute(out, "fdt:tag", m_address.tag);
    out << "><BusInformation><MasterSlaveBus";
    // The stored long is narrowed to 32 bits for the attribute.
    IntegerAttribute(out, "busAddress", static_cast<std::int32_t>(m_address.busAddress));
    TextAttribute(out, "busMasterConfigurationPart", "00");
    out << "/></BusInformation><ExportedVariables>";
    // This runs after m_address is filled, because the walk's WriteMenuVariable writes these
    // values into the tag and bus-address variables.
    WriteMenuVariables(menu);
    out << "</ExportedVariables></DtmDevice>";
}

// Used both for the chosen menu and for every nested sub-menu, so each nesting level gets its own
// fdt:DtmVariables element, and every one is named after the device. WriteMenuItems tracks the
// menu path, which stops a menu that contains itself.
void CParameterDocumentWriter::WriteMenuVariables(CDDMenu& menu)
{
    std::ostream& out = Out();
    out << "<fdt:DtmVariables";
    TextAttribute(out, "name", m_deviceName);
    out << '>';
    WriteMenuItems(menu);
    out << "</fdt:DtmVariables>";
}

// The sub-menu is made with its parent's access. When the processing model makes no menu, nothing
// at all is written for the item.
void CParameterDocumentWriter::WriteSubMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    if (std::unique_ptr<CDDMenu> subMenu = Core().getProcessingModel()->GetMenu(access, definition))
        WriteMenuVariables(*subMenu);
}

void CParameterDocumentWriter::WriteRecordMembers(i_enumDDAccessType access, const CDDDefinition& definition)
{
    IDataStore& store = *Core().getDataStore(access);
    // A definition that does not read back as a record writes nothing.
    const std::unique_ptr<CDDRecord> record = TakeAs(store.ReadObject(definition), &CDDObject::CastToRecord);
    CDDMemberList* members = record ? record->getMembers() : nullptr;
    // Members are written in list order. Only members whose variable has a non-null value are
    // written, and their validity is not checked, unlike menu variables.
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        CDDMember& member = *members->getItem(i);
        // A stored record carries no member variables until the processing
        // model resolves it: the store's own variable stands in.
        std::unique_ptr<CDDVariable> stored;
        CDDVariable* variable = member.getVariable();
        if (!variable && member.getcDefinition()) {
            stored = TakeAs(store.ReadObject(*member.getcDefinition()), &CDDObject::CastToVariable);
            variable = stored.get();
        }
        // `stored` owns a variable read from the store, so it lives until this member's
        // WriteVariable call has finished.
        if (variable && variable->getValue()->getVariantType() != vtNull)
            WriteVariable(*variable);
    }
}

void CParameterDocumentWriter::WriteMenuVariable(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // A name match on the tag or bus-address name takes precedence over reading the variable
    // through `access`. An empty configured name never matches, because IsNamed rejects it.
    if (IsNamed(definition.getcName(), m_tagName)) {
        WriteAddressVariable(definition, CDDCommonVariant(m_address.tag));
        return;
    }
    if (IsNamed(definition.getcName(), m_busAddressName)) {
        WriteAddressVariable(definition, CDDCommonVariant(m_address.busAddress));
        return;
    }
    std::unique_ptr<CDDVariable> variable =
        TakeAs(Core().getDataStore(access)->ReadObject(definition), &CDDObject::CastToVariable);
    if (!variable)
        return;
    // A stored variable without a known type kind is read again through the processing model,
    // which may return null. In that case nothing is written.
    if (TypeKindOf(*variable) == ddvTUndefined)
        variable = Core().getProcessingModel()->ReadVariable(access, definition);
    // An invalid variable is skipped entirely, so no fdt:DtmVariable with an "invalid" status
    // comes from this path.
    if (variable && variable->getValidity())
        WriteVariable(*variable);
}

void CParameterDocumentWriter::WriteAddressVariable(const CDDDefinition& definition, const CDDCommonVariant& value)
{
    // The variable is always read from the offline store, whatever the menu's access, and its
    // value is then replaced with the address description's value before writing.
    const std::unique_ptr<CDDVariable> variable =
        TakeAs(Core().getDataStore(i_ddmaTOffline)->ReadObject(definition), &CDDObject::CastToVariable);
    if (!variable)
        return;
    variable->putValue(value);
    WriteVariable(*variable);
}

// Child element order within fdt:DtmVariable is Value, then Unit and Ranges (only when present),
// then Status. A variable without a definition gets an empty name.
void CParameterDocumentWriter::WriteVariable(CDDVariable& variable)
{
    std::ostream& out = Out();
    out << "<fdt:DtmVariable";
    TextAttribute(out, "name", variable.getcDefinition() ? variable.getcDefinition()->getName() : CStrPP());
    out << "><fdt:Value";
    WriteAccessAttributes(out, variable);
    out << '>';
    WriteVariant(variable);
    out << "</fdt:Value>";
    WriteUnitIfAny(out, variable);
    WriteRangesIfAny(out, variable);
    WriteStatus(out, variable);
    out << "</fdt:DtmVariable>";
}

void CParameterDocumentWriter::WriteVariant(CDDVariable& variable)
{
    std::ostream& out = Out();
    const enumDDVariableType kind = TypeKindOf(variable);
    const CDDType* type = variable.getcTypeInfo();
    // An enumerated kind without its set is written as a kind without content.
    const bool listable = (kind != ddvTEnumerator || type->getcEnumeratorSet())
                          && (kind != ddvTBitEnumerator || type->getcBitEnumeratorSet());
    // A kind that is not listable, or that DataTypeOf does not name, gives a null dataType. The
    // element is then written empty, without dataType or content.
    const char* dataType = listable ? DataTypeOf(kind) : nullptr;
    out << "<fdt:Variant";
    if (dataType)
        TextAttribute(out, "dataType", dataType);
    out << '>';
    if (dataType)
        WriteVariantContent(variable, kind);
    out << "</fdt:Variant>";
}

void CParameterDocumentWriter::WriteVariantContent(CDDVariable& variable, enumDDVariableType kind)
{
    std::ostream& out = Out();
    const CDDCommonVariant& value = *variable.getValue();
    // Arithmetic kinds and index are written as NumberData. Kinds that are neither numeric,
    // enumerated nor text fall to TimeData, whose text TimeDataText builds from the value's
    // double.
    if (IsArithmeticKind(kind) || kind == ddvTIndex) {
        WriteNumber(out, value);
    } else if (kind == ddvTEnumerator) {
        WriteEnumeratorVariable(out, variable.getcTypeInfo()->getcEnumeratorSet(), value.getLong());
    } else if (kind == ddvTBitEnumerator) {
        WriteBitEnumeratorVariable(*variable.getcTypeInfo()->getcBitEnumeratorSet(), value.getLong());
    } else if (IsTextKind(kind)) {
        out << "<fdt:StringData";
        TextAttribute(out, "string", value.getString());
        out << "/>";
    } else {
        out << "<fdt:TimeData";
        RawAttribute(out, "time", TimeDataText(kind, value.getDouble()));
        out << "/>";
    }
}

// The value is the mask, and the whole set is listed after the bits the value holds.
void CParameterDocumentWriter::WriteBitEnumeratorVariable(const CDDBitEnumeratorSet& enumerators, long value)
{
    std::ostream& out = Out();
    out << "<fdt:BitEnumeratorVariable>";
    // A zero value throws after the opening element has already been written, so the output stays
    // incomplete.
    if (value == 0)
        throw EDDXMLException::NoBitEnumeratorEntries();
    out << "<fdt:BitVariable>";
    for (auto entry = enumerators.getcBegin(); entry != enumerators.getcEnd(); ++entry) {
        const CDDBitEnumerator& bit = entry->second;
        // An entry is written when all of its bits are set in the value. With value 5 (binary
        // 101), entries 1 and 4 are written, but 2 and 3 are not, because 5 & 3 is 1.
        if ((bit.getValue() & value) == bit.getValue())
            WriteEnumeratorEntry(out, bit.getValue(), bit.getDescription(), bit.getHelp());
    }
    out << "</fdt:BitVariable>";
    // An empty set throws only after an empty fdt:BitVariable has been written.
    if (enumerators.getCount() == 0)
        throw EDDXMLException::NoBitEnumeratorEntries();
    out << "<fdt:BitEnumeratorEntries>";
    for (auto entry = enumerators.getcBegin(); entry != enumerators.getcEnd(); ++entry)
        WriteEnumeratorEntry(out, entry->second.getValue(), entry->second.getDescription(), entry->second.getHelp());
    out << "</fdt:BitEnumeratorEntries></fdt:BitEnumeratorVariable>";
}
