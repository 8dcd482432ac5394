/*
 * Implements a block parameter: three texts and an optional owned item definition, which are
 * copied, assigned, compared and serialized through the ddmember helpers. Write and Read keep one
 * field order (name, description, help, item), and Read reads all four into locals before storing
 * any. ToString and ToXML are the only text forms, and FromString always throws.
 */
#include "core/model/DDParameter.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

// Only the name gets a value. The description and help stay empty, so ToXML leaves out their
// attributes.
CDDParameter::CDDParameter() : m_name("unknown") {}

// The item is copied deeply, so the copy never shares the source's definition.
CDDParameter::CDDParameter(const CDDParameter& other)
    : CDDPersistent(other),
      m_name(other.m_name),
      m_description(other.m_description),
      m_help(other.m_help),
      m_item(ddmember::CopyOf(other.m_item))
{
}

CDDParameter& CDDParameter::operator=(const CDDParameter& other)
{
    if (this != &other) {
        m_help = other.m_help;
        m_name = other.m_name;
        m_description = other.m_description;
        ddmember::Assign(m_item, other.m_item);
    }
    return *this;
}

CDDParameter::~CDDParameter() = default;

bool CDDParameter::operator==(const CDDParameter& other) const
{
    return ddmember::Equal(m_item, other.m_item) && m_help == other.m_help && m_name == other.m_name
        && m_description == other.m_description;
}

void CDDParameter::putItem(const CDDDefinition& item)
{
    ddmember::Put(m_item, item);
}

void CDDParameter::setItem(std::unique_ptr<CDDDefinition> item)
{
    m_item = std::move(item);
}

CStrPP CDDParameter::ToString(int level) const
{
    CStrPP text("PARAMETER{Name:");
    text << m_name;
    if (level > 1) {
        text << ", Description:" << m_description << ", Help:" << m_help;
        if (m_item)
            text << ", Item:" << m_item->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDParameter::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDParameter.FromString");
}

void CDDParameter::ToXML(std::ostream& stream) const
{
    stream << "<PARAMETER";
    ConvertAttribute(stream, "NAME", m_name);
    ConvertAttribute(stream, "idref", m_item ? m_item->getName() : CStrPP());
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    if (m_description.Len() > 0)
        ConvertAttribute(stream, "DESCRIPTION", m_description);
    stream << "/>";
}

void CDDParameter::Write(std::ostream& stream) const
{
    // This must stay in step with Read. The item comes last, so its frame or null marker follows
    // the three strings.
    m_name.Serialize(stream);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
    ddmember::Write(stream, m_item);
}

void CDDParameter::Read(std::istream& stream)
{
    CStrPP name;
    name.Deserialize(stream);
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);
    // If this throws (a wrong marker or the depth limit), none of the four fields has changed yet.
    std::unique_ptr<CDDDefinition> item = ddmember::Read<CDDDefinition>(stream);

    m_name = name;
    m_description = description;
    m_help = help;
    m_item = std::move(item);
}
