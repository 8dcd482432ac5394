#pragma once
// What records and variable lists share: a label, a help text, their members
// and their response codes, written, read and shown as XML alike. Only the
// class of the members and the XML element's name differ.
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/StrPP.h"

#include <istream>
#include <memory>
#include <ostream>
#include <utility>

namespace ddlabelled {

// Label, help, members, response codes.
template <class Members, class Codes>
void Write(std::ostream& stream, const CStrPP& label, const CStrPP& help, const std::unique_ptr<Members>& members,
           const std::unique_ptr<Codes>& responseCodes)
{
    label.Serialize(stream);
    help.Serialize(stream);
    ddmember::Write(stream, members);
    ddmember::Write(stream, responseCodes);
}

// Reads every part before it takes any over: a part that cannot be read
// leaves the object as it was.
template <class Members, class Codes>
void Read(std::istream& stream, CStrPP& label, CStrPP& help, std::unique_ptr<Members>& members,
          std::unique_ptr<Codes>& responseCodes)
{
    CStrPP readLabel;
    readLabel.Deserialize(stream);
    CStrPP readHelp;
    readHelp.Deserialize(stream);
    std::unique_ptr<Members> readMembers = ddmember::Read<Members>(stream);
    std::unique_ptr<Codes> readCodes = ddmember::Read<Codes>(stream);

    label = readLabel;
    help = readHelp;
    members = std::move(readMembers);
    responseCodes = std::move(readCodes);
}

// <ELEMENT LABEL="…" HELP="…"> with the members' and the response codes' XML;
// HELP only when there is a help text.
template <class Members, class Codes>
void ToXML(std::ostream& stream, const char* element, const CStrPP& label, const CStrPP& help,
           const std::unique_ptr<Members>& members, const std::unique_ptr<Codes>& responseCodes)
{
    stream << '<' << element;
    ConvertAttribute(stream, "LABEL", label);
    if (help.Len() > 0)
        ConvertAttribute(stream, "HELP", help);
    stream << '>';
    if (members)
        members->ToXML(stream);
    if (responseCodes)
        responseCodes->ToXML(stream);
    stream << "</" << element << '>';
}

} // namespace ddlabelled
