/*
 * Implements the item-array element: an index value, a definition, a description and a help text.
 * The default constructor starts with a default definition, and copying deep-copies it. The text,
 * XML and binary forms each skip the definition only when it is absent. Write and Read share the
 * order value, definition, description, help, and Read stages every field in locals before
 * replacing any.
 */
#include "core/model/DDElement.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

CDDElement::CDDElement() : m_definition(std::make_unique<CDDDefinition>()) {}

CDDElement::CDDElement(std::int32_t index, const CDDDefinition& definition)
    : m_value(index), m_definition(std::make_unique<CDDDefinition>(definition))
{
}

CDDElement::CDDElement(const CDDElement& other)
    : CDDPersistent(other),
      m_value(other.m_value),
      m_description(other.m_description),
      m_help(other.m_help),
      m_definition(ddmember::CopyOf(other.m_definition))
{
}

CDDElement& CDDElement::operator=(const CDDElement& other)
{
    if (this != &other) {
        ddmember::Assign(m_definition, other.m_definition);
        m_value = other.m_value;
        m_description = other.m_description;
        m_help = other.m_help;
    }
    return *this;
}

CDDElement::~CDDElement() = default;

bool CDDElement::operator==(const CDDElement& other) const
{
    return ddmember::Equal(m_definition, other.m_definition) && m_value == other.m_value
        && m_description == other.m_description && m_help == other.m_help;
}

void CDDElement::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
}

void CDDElement::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
}

CStrPP CDDElement::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("ELEMENT{");
    if (m_definition)
        text << "Definition:" << m_definition->ToString(level - 1);
    if (level > 1)
        text << ", Value:" << m_value << ", Description:" << m_description << ", Help:" << m_help;
    text << "}";
    return text;
}

void CDDElement::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDElement.FromString");
}

void CDDElement::ToXML(std::ostream& stream) const
{
    stream << "<ITEM_ARRAY_ELEMENT";
    if (m_definition)
        ConvertAttribute(stream, "id", m_definition->getName());
    // The index is always written, converted to text through CStrPP; an element with value 5 gets
    // index = "5".
    ConvertAttribute(stream, "index", CStrPP(m_value));
    if (m_description.Len() > 0)
        ConvertAttribute(stream, "DESCRIPTION", m_description);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    stream << "/>";
}

void CDDElement::Write(std::ostream& stream) const
{
    // The value goes first as a raw int32; Read expects exactly this order.
    binio::WriteInt32(stream, m_value);
    ddmember::Write(stream, m_definition);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
}

void CDDElement::Read(std::istream& stream)
{
    const std::int32_t value = binio::ReadInt32(stream);
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);

    m_value = value;
    m_definition = std::move(definition);
    m_description = description;
    m_help = help;
}
