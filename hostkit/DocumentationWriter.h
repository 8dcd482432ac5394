#pragma once
// CDocumentationWriter: the FDT documentation document of one menu
// (DTMDocumentationSchema), written straight from a device instance's core:
//
//   <?xml version="1.0"?><?xml-stylesheet type="text/xsl"
//   href="DTMDocumentationStyle.xsl"?><FDT xmlns=... title=...
//   fdt:classificationId=... fdt:date=...>
//   <fdt:VersionInformation .../>
//   <DocumentVariables fdt:name="<menu label>"> a DocumentVariable per
//   variable and record member, nested DocumentVariables per valid sub-menu
//   and per bit-enumerated variable </DocumentVariables></FDT>
//
// fdt:date is the modification date (UTC) of the device library file, the
// file name with ".so"; "1990-01-01" without one. The version date is
// today's local date from the process clock (plat::CWallClock).
#include "hostkit/XMLProcessorWriter.h"

#include <memory>
#include <string>
#include <string_view>

class CDDBitEnumerator;
class CDDDefinition;
class CDDMenu;

// The FDT classification of a device description text: its first word when
// that occurs in the list of classifications (also inside a longer one, so
// "low" counts), else "dtmSpecific". The comparison is exact: "Pressure" is
// not "pressure".
std::string ClassificationOf(std::string_view description);

// The UTC date of a file's modification time as "yyyy-mm-dd"; "1990-01-01"
// when there is no such file.
std::string FileDateText(const std::string& path);

class CDocumentationWriter : public CXMLProcessorWriter {
public:
    using CXMLProcessorWriter::CXMLProcessorWriter;

    // Writes the document of `menu`, whose items are read in the menu's own
    // access. Throws EDDXMLException (and the core's errors) with the
    // output left incomplete.
    void Write(CDDMenu& menu);

    // The fdt:statusFlag of a variable: "invalid" when it is not valid;
    // with an error code, "warning" when its response codes list that code
    // as a warning, else "error"; otherwise "ok" when its value is legal for
    // its type, else "invalid".
    static const char* StatusFlagOf(const CDDVariable& variable);

private:
    void WriteHeader();
    void WriteVersionInformation();
    void WriteMenuVariables(CDDMenu& menu);
    void WriteMenuVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    void WriteSubMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    void WriteRecordMembers(i_enumDDAccessType access, const CDDDefinition& definition) override;
    void WriteDocumentVariable(CDDVariable& variable);
    void WriteBitEnumeratedVariable(CDDVariable& variable);
    void WriteBit(const CDDBitEnumerator& bit, long value);
};
