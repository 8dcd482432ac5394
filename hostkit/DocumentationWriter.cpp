/*
 * Writes the FDT documentation document of one menu as XML, reading everything from a device
 * instance's core. Write appends the header with the opening FDT tag, the version information and
 * the menu's variables to the base writer's Out() stream, then closes FDT. WriteMenuVariables
 * opens a DocumentVariables element and hands the menu to the base's WriteMenuItems; the
 * overridden WriteMenuVariable, WriteSubMenu and WriteRecordMembers are the base's hooks for one
 * item, given its access and definition. A sub-menu recurses into WriteMenuVariables, so nested
 * menus become nested elements, and a bit-enumerated variable becomes its own DocumentVariables
 * with one entry per bit.
 */
#include "hostkit/DocumentationWriter.h"

#include "core/model/DDMenu.h"
#include "core/model/DDRecord.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "platform/base/FilePath.h"
#include "platform/base/UtcTime.h"
#include "platform/base/WallClock.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

// Blanks at both ends: a word is accepted wherever it occurs after the
// first character, also inside a longer word.
constexpr std::string_view kClassifications =
    " flow level pressure temperature valve positioner actuator nc_rc encoder speedDrive hmi analogInput "
    "analogOutput digitalInput digitalOutput electrochemicalAnalyser dtmSpecific ";
// The classification used when the description is blank or its first word is not in the list.
constexpr const char* kUnclassified = "dtmSpecific";
// The fdt:date text used when the library file cannot be stat'ed.
constexpr const char* kNoFileDate = "1990-01-01";

// The status-class kinds that make a set bit an error.
constexpr enumDDStatusOtherType kErrorStatusKinds[] = {ddsoTHardware, ddsoTSoftware, ddsoTProcess, ddsoTData,
                                                       ddsoTCommError};

// Pads the year to four digits and the month and day to two, so the text sorts like the date it
// names.
std::string DateText(int year, int month, int day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// Gives the view without whitespace at either end, and an empty view when there is nothing else.
// For "  flow meter\n", first is 2 and the last non-blank index is 11, so the length is 11 - 2 + 1
// = 10 and the result is "flow meter".
std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// A bit counts as an error only through its status class: a bit without one is never an error,
// whatever the class kinds list says.
bool IsErrorBit(const CDDBitEnumerator& bit)
{
    const CDDStatusClass* status = bit.getcStatusClass();
    if (!status)
        return false;
    for (const enumDDStatusOtherType kind : kErrorStatusKinds) {
        if (status->getOther(kind))
            return true;
    }
    return false;
}

} // namespace

// Only the first word is tried. For "  valve positioner" the trimmed text is "valve positioner",
// the word is "valve", and it is found inside the list, so the result is "valve".
std::string ClassificationOf(std::string_view description)
{
    std::string_view word = Trimmed(description);
    if (word.empty())
        return kUnclassified;
    // Only a blank ends the first word: "flow\tmeter" stays one word, is not found and yields
    // "dtmSpecific". With no blank, substr keeps the whole trimmed text.
    word = word.substr(0, word.find(' '));
    const auto found = kClassifications.find(word);
    return found != std::string_view::npos && found > 0 ? std::string(word) : kUnclassified;
}

// Any failure of stat, such as a missing file, gives the fixed fallback date rather than an error.
// A success breaks the modification seconds down in UTC.
std::string FileDateText(const std::string& path)
{
    struct stat status { };
    if (::stat(plat::NativePath(path).c_str(), &status) != 0)
        return kNoFileDate;
    const plat::UtcFields date = plat::BreakDownUtc(status.st_mtim.tv_sec);
    return DateText(date.year, date.month, date.day);
}

void CDocumentationWriter::Write(CDDMenu& menu)
{
    // The three steps append to one stream, so their order is the order of the document. The
    // closing tag is written last, after every nested element.
    WriteHeader();
    WriteVersionInformation();
    WriteMenuVariables(menu);
    Out() << "</FDT>";
}

void CDocumentationWriter::WriteHeader()
{
    IDeviceInformation& information = Information();
    CStrPP deviceName;
    CStrPP description;
    information.DeviceName(deviceName);
    information.DeviceDescription(description);

    std::ostream& out = Out();
    out << "<?xml";
    RawAttribute(out, "version", "1.0");
    // The standard name of the style-sheet instruction: a name with a colon
    // ("xml:stylesheet") is no legal target in a document with namespaces.
    out << "?><?xml-stylesheet";
    RawAttribute(out, "type", "text/xsl");
    RawAttribute(out, "href", "DTMDocumentationStyle.xsl");
    out << "?><FDT";
    RawAttribute(out, "xmlns", "x-schema:DTMDocumentationSchema.xml");
    RawAttribute(out, "xmlns:fdt", "x-schema:FDTDataTypesSchema.xml");
    RawAttribute(out, "xmlns:dtmi", "x-schema:DTMInformationSchema.xml");
    TextAttribute(out, "title", deviceName);
    TextAttribute(
        out, "fdt:classificationId",
        ClassificationOf(std::string_view(description, static_cast<std::size_t>(description.Length()))).c_str());
    IntegerAttribute(out, "fdt:manufacturerId", information.ManufacturerID());
    IntegerAttribute(out, "fdt:deviceTypeId", information.DeviceID());
    TextAttribute(out, "fdt:descriptor", description);
    // FileName() holds the library's name without its extension, so ".so" is appended before stat.
    TextAttribute(out, "fdt:date", FileDateText(std::string(FileName()) + ".so").c_str());
    out << '>';
}

void CDocumentationWriter::WriteVersionInformation()
{
    IDeviceInformation& information = Information();
    std::ostream& out = Out();
    CStrPP text;
    information.DeviceName(text);
    out << "<fdt:VersionInformation";
    TextAttribute(out, "name", text);
    // The lambda reuses the one buffer, so each read replaces the previous text. An empty answer
    // leaves its attribute out, while "name" above is written even when empty.
    const auto writeUnlessEmpty = [&](const char* name, void (IDeviceInformation::*read)(CStrPP&)) {
        (information.*read)(text);
        if (text.Length() > 0)
            TextAttribute(out, name, text);
    };
    writeUnlessEmpty("vendor", &IDeviceInformation::ManufacturerName);
    writeUnlessEmpty("version", &IDeviceInformation::ProductVersion);
    writeUnlessEmpty("descriptor", &IDeviceInformation::DeviceDescription);
    // A local date from the process clock, unlike fdt:date in the header, which is the file's UTC
    // date.
    const plat::UtcFields today = plat::CWallClock::NowLocal().fields;
    TextAttribute(out, "date", DateText(today.year, today.month, today.day).c_str());
    out << "/>";
}

// Called for the top menu and again for each valid sub-menu, so each menu level adds one nesting
// level.
void CDocumentationWriter::WriteMenuVariables(CDDMenu& menu)
{
    std::ostream& out = Out();
    out << "<DocumentVariables";
    TextAttribute(out, "fdt:name", menu.getLabel());
    out << '>';
    WriteMenuItems(menu);
    out << "</DocumentVariables>";
}

// A missing or invalid cached variable writes nothing. An unavailable one is read anew, and a
// failed read also writes nothing.
void CDocumentationWriter::WriteMenuVariable(i_enumDDAccessType access, const CDDDefinition& definition)
{
    IProcessingModel& model = *Core().getProcessingModel();
    std::unique_ptr<CDDVariable> variable = model.GetVariable(access, definition);
    if (!variable || !variable->getValidity())
        return;
    if (!variable->getAvailable())
        variable = model.ReadVariable(access, definition);
    if (!variable)
        return;
    // Only bit-enumerated types get one entry per bit; every other type is a single
    // DocumentVariable.
    if (TypeKindOf(*variable) == ddvTBitEnumerator)
        WriteBitEnumeratedVariable(*variable);
    else
        WriteDocumentVariable(*variable);
}

void CDocumentationWriter::WriteSubMenu(i_enumDDAccessType access, const CDDDefinition& definition)
{
    // A missing or invalid sub-menu is skipped silently, with no empty element left in its place.
    std::unique_ptr<CDDMenu> subMenu = Core().getProcessingModel()->GetMenu(access, definition);
    if (subMenu && subMenu->getValidity())
        WriteMenuVariables(*subMenu);
}

// Members are written flat into the enclosing DocumentVariables, with no element of the record's
// own. A bit-enumerated member still goes through WriteDocumentVariable, not per bit.
void CDocumentationWriter::WriteRecordMembers(i_enumDDAccessType access, const CDDDefinition& definition)
{
    const std::unique_ptr<CDDRecord> record = Core().getProcessingModel()->GetRecord(access, definition);
    const CDDMemberList* members = record ? record->getcMembers() : nullptr;
    for (std::int32_t i = 0; members && i < members->getCount(); ++i) {
        const CDDDefinition* memberDefinition = members->getcItem(i)->getcDefinition();
        // A member without a definition is skipped, and the loop goes on with the next index.
        if (!memberDefinition)
            continue;
        std::unique_ptr<CDDVariable> variable =
            TakeAs(Core().getDataStore(access)->ReadObject(*memberDefinition), &CDDObject::CastToVariable);
        // Only a store object of undefined type is read again through the processing model; any
        // other is written as the store gave it.
        if (variable && TypeKindOf(*variable) == ddvTUndefined)
            variable = Core().getProcessingModel()->ReadVariable(access, *memberDefinition);
        if (variable)
            WriteDocumentVariable(*variable);
    }
}

void CDocumentationWriter::WriteDocumentVariable(CDDVariable& variable)
{
    std::ostream& out = Out();
    out << "<DocumentVariable";
    TextAttribute(out, "fdt:name", variable.getLabel());
    if (variable.getHelp().Length() > 0)
        TextAttribute(out, "fdt:descriptor", variable.getHelp());
    TextAttribute(out, "fdt:display", variable.getDisplayString());
    TextAttribute(out, "fdt:statusFlag", StatusFlagOf(variable));
    out << '>';
    // Unit, ranges and status sit between the opening and closing tag, in this order.
    WriteUnitIfAny(out, variable);
    WriteRangesIfAny(out, variable);
    WriteStatus(out, variable);
    out << "</DocumentVariable>";
}

void CDocumentationWriter::WriteBitEnumeratedVariable(CDDVariable& variable)
{
    // The value is read once as a long, and each bit below is tested against that one number.
    const long value = variable.getValue()->getLong();
    std::ostream& out = Out();
    out << "<DocumentVariables";
    TextAttribute(out, "fdt:name", variable.getLabel());
    if (variable.getHelp().Length() > 0)
        TextAttribute(out, "fdt:descriptor", variable.getHelp());
    out << '>';
    // Without a bit-enumerator set the element is written empty; entries follow the set's own
    // order, and each entry's second is the enumerator.
    if (const CDDBitEnumeratorSet* bits = variable.getcTypeInfo()->getcBitEnumeratorSet()) {
        for (auto entry = bits->getcBegin(); entry != bits->getcEnd(); ++entry)
            WriteBit(entry->second, value);
    }
    out << "</DocumentVariables>";
}

void CDocumentationWriter::WriteBit(const CDDBitEnumerator& bit, long value)
{
    // A bit is set only when all of its value's bits are in the variable's value. For a bit value
    // of 0x6, a value of 0x4 gives 0x4 and reads "0", while 0xE gives 0x6 and reads "1". A bit
    // value of 0 always reads as set.
    const bool set = (bit.getValue() & value) == bit.getValue();
    std::ostream& out = Out();
    out << "<DocumentVariable";
    TextAttribute(out, "fdt:name", bit.getDescription());
    TextAttribute(out, "fdt:descriptor", bit.getHelp());
    TextAttribute(out, "fdt:display", set ? "1" : "0");
    // Only a set bit whose status class holds an error kind reads "error"; unset bits are always
    // "ok".
    TextAttribute(out, "fdt:statusFlag", set && IsErrorBit(bit) ? "error" : "ok");
    out << "></DocumentVariable>";
}

const char* CDocumentationWriter::StatusFlagOf(const CDDVariable& variable)
{
    if (!variable.getValidity())
        return "invalid";
    // Validity is tested first, so an invalid variable reads "invalid" whatever its error code.
    // Without a matching response code the flag is "error".
    if (variable.getErrorCode() != 0) {
        const CDDResponseCode* response = ErrorResponseCode(variable);
        return response && IsWarning(*response) ? "warning" : "error";
    }
    return variable.IsLegalValue(nullptr) ? "ok" : "invalid";
}
