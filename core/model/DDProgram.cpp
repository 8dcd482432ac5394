/*
 * Implements the PROGRAM top object on top of CDDObject, which holds the definition. This class
 * adds an optional argument list and response codes, both owned through ddmember. CompareTo and
 * GetObjectCopy give == and copying to code that holds only a CDDObject. WriteObject and
 * ReadObject handle only the two members, in one fixed order.
 */
#include "core/model/DDProgram.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

// The response codes start present but empty, so ToXML has a specifier to write inside
// RESPONSE_CODES. The argument list starts absent.
CDDProgram::CDDProgram() : CDDObject(ddoKProgramDef), m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>()) {}

CDDProgram::CDDProgram(const CDDDefinition& definition)
    : CDDObject(definition), m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

CDDProgram::CDDProgram(const CDDProgram& other)
    : CDDObject(other),
      m_arguments(ddmember::CopyOf(other.m_arguments)),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes))
{
}

CDDProgram& CDDProgram::operator=(const CDDProgram& other)
{
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_responseCodes, other.m_responseCodes);
        ddmember::Assign(m_arguments, other.m_arguments);
    }
    return *this;
}

CDDProgram::~CDDProgram() = default;

bool CDDProgram::operator==(const CDDProgram& other) const
{
    return ddmember::Equal(m_arguments, other.m_arguments) && ddmember::Equal(m_responseCodes, other.m_responseCodes)
        && ddmember::Equal(getcDefinition(), other.getcDefinition());
}

bool CDDProgram::operator<(const CDDProgram& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    // With ID 5 here and ID 3 there, 3 < 5, so this program counts as less than the other.
    return mine && theirs && theirs->getID() < mine->getID();
}

void CDDProgram::putArguments(const CDDArgumentList& arguments)
{
    ddmember::Put(m_arguments, arguments);
}

void CDDProgram::setArguments(std::unique_ptr<CDDArgumentList> arguments)
{
    m_arguments = std::move(arguments);
}

void CDDProgram::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
}

void CDDProgram::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
}

std::unique_ptr<CDDObject> CDDProgram::GetObjectCopy() const
{
    return std::make_unique<CDDProgram>(*this);
}

bool CDDProgram::CompareTo(const CDDObject& other) const
{
    // A null from OfClass makes the result false before any member is compared.
    const CDDProgram* theirs = OfClass<CDDProgram>(other, ddoKProgramDef);
    return theirs && *this == *theirs;
}

CStrPP CDDProgram::ToString(int level) const
{
    CStrPP text("PROGRAM{Definition:");
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 0) {
        if (m_arguments)
            text << ", Arguments:" << m_arguments->ToString(level - 1);
        if (m_responseCodes)
            text << ", ResponseCodes:" << m_responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDProgram::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDProgram.FromString");
}

void CDDProgram::ToXML(std::ostream& stream) const
{
    stream << "<PROGRAM>";
    // An absent or empty argument list writes nothing, not even an empty list element.
    if (m_arguments && m_arguments->getCount() > 0)
        m_arguments->ToXML(stream);
    // The element pair is written even when the specifier is absent, and it is then empty.
    stream << "<RESPONSE_CODES>";
    if (m_responseCodes)
        m_responseCodes->ToXML(stream);
    stream << "</RESPONSE_CODES></PROGRAM>";
}

void CDDProgram::WriteObject(std::ostream& stream) const
{
    // The order must match ReadObject: arguments, then response codes.
    ddmember::Write(stream, m_arguments);
    ddmember::Write(stream, m_responseCodes);
}

void CDDProgram::ReadObject(std::istream& stream)
{
    // Both members are read into locals first. If the second read throws, both members stay as
    // they were, and the first result is freed with its local.
    std::unique_ptr<CDDArgumentList> arguments = ddmember::Read<CDDArgumentList>(stream);
    std::unique_ptr<CDDResponseCodeSpecifier> responseCodes = ddmember::Read<CDDResponseCodeSpecifier>(stream);

    m_arguments = std::move(arguments);
    m_responseCodes = std::move(responseCodes);
}
