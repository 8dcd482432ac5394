/*
 * Implements CDDMember's copying, comparison, variable handling, text and XML forms, and binary
 * form. Copy and assignment go through the ddmember helpers and carry the attached variable along,
 * but equality, Write and Read ignore it. setVariable and putVariable both use
 * AcceptsInPlaceOfHeld to decide whether a new variable may replace the held one. Read stages each
 * field in a local before it touches the member.
 */
#include "core/model/DDMember.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

CDDMember::CDDMember() : m_definition(std::make_unique<CDDDefinition>()) {}

CDDMember::CDDMember(CStrPP ident) : m_definition(std::make_unique<CDDDefinition>()), m_ident(std::move(ident)) {}

// Unlike ==, Write and Read, copying also duplicates the attached variable.
CDDMember::CDDMember(const CDDMember& other)
    : CDDPersistent(other),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_help(other.m_help),
      m_description(other.m_description),
      m_ident(other.m_ident),
      m_variable(ddmember::CopyOf(other.m_variable))
{
}

CDDMember& CDDMember::operator=(const CDDMember& other)
{
    if (this != &other) {
        ddmember::Assign(m_definition, other.m_definition);
        ddmember::Assign(m_variable, other.m_variable);
        m_ident = other.m_ident;
        m_description = other.m_description;
        m_help = other.m_help;
    }
    return *this;
}

CDDMember::~CDDMember() = default;

bool CDDMember::operator==(const CDDMember& other) const
{
    // The variable is left out, so members with different attached variables still compare equal.
    return ddmember::Equal(m_definition, other.m_definition) && m_ident == other.m_ident
        && m_description == other.m_description && m_help == other.m_help;
}

void CDDMember::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
}

void CDDMember::putDefinition(const CDDDefinition& definition)
{
    // The old definition is deleted, so a pointer taken earlier from getDefinition no longer
    // reaches this member's definition.
    m_definition = std::make_unique<CDDDefinition>(definition);
}

bool CDDMember::AcceptsInPlaceOfHeld(const CDDVariable& variable) const
{
    // Requires a held variable; both callers check m_variable before calling this.
    return ddmember::Equal(variable.getcDefinition(), m_variable->getcDefinition());
}

std::unique_ptr<CDDVariable> CDDMember::setVariable(std::unique_ptr<CDDVariable> variable)
{
    // The caller's unique_ptr and m_variable now own the same object. Releasing the caller's
    // pointer keeps it from being deleted twice.
    if (variable && variable.get() == m_variable.get()) {
        // Already ours: the second owner must not delete it.
        static_cast<void>(variable.release());
        return nullptr;
    }
    // A refused variable goes back to its caller unchanged. For example, with a held variable of
    // definition A, a variable of definition B is returned and A is kept.
    if (variable && m_variable && !AcceptsInPlaceOfHeld(*variable))
        return variable;
    // Taking null here drops the held variable.
    m_variable = std::move(variable);
    return nullptr;
}

void CDDMember::putVariable(const CDDVariable& variable)
{
    // A variable of a different definition is ignored silently; nothing reports the refusal.
    if (!m_variable)
        m_variable = std::make_unique<CDDVariable>(variable);
    else if (AcceptsInPlaceOfHeld(variable))
        *m_variable = variable;
}

CStrPP CDDMember::ToString(int level) const
{
    // Each nesting step lowers the level by one. At level 2 the definition is written at level 1
    // and the ident, description and help follow; at level 1 only the definition part is written.
    if (level < 1)
        return CStrPP();
    CStrPP text("MEMBER{Definition:");
    if (m_definition)
        text << m_definition->ToString(level - 1);
    if (level > 1)
        text << ", Ident:" << m_ident << ", Description:" << m_description << ", Help:" << m_help;
    text << "}";
    return text;
}

void CDDMember::FromString(const CStrPP&)
{
    // FromString always throws; members cannot be parsed from text.
    ddcollection::ThrowNotImplemented("CDDMember.FromString");
}

void CDDMember::ToXML(std::ostream& stream) const
{
    stream << "<MEMBERS_ELEMENT ";
    // Empty description and help leave their attributes out entirely.
    if (m_definition)
        stream << "NAME = \"" << m_definition->getName() << "\" ";
    stream << "id = \"" << m_ident << '"';
    if (m_description.Len() > 0)
        ConvertAttribute(stream, "DESCRIPTION", m_description);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    stream << "/>";
}

void CDDMember::Write(std::ostream& stream) const
{
    // Read expects exactly this order: ident, definition, description, help.
    m_ident.Serialize(stream);
    ddmember::Write(stream, m_definition);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
}

void CDDMember::Read(std::istream& stream)
{
    // If any read throws, the member keeps all its old fields. Read never touches the variable.
    CStrPP ident;
    ident.Deserialize(stream);
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);

    m_ident = ident;
    m_definition = std::move(definition);
    m_description = description;
    m_help = help;
}
