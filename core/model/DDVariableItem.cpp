#include "core/model/DDVariableItem.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

CDDVariableItem::CDDVariableItem() = default;

CDDVariableItem::CDDVariableItem(const CDDVariableItem& other)
    : CDDPersistent(other),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_variable(ddmember::CopyOf(other.m_variable))
{
}

CDDVariableItem& CDDVariableItem::operator=(const CDDVariableItem& other)
{
    if (this != &other) {
        ddmember::Assign(m_definition, other.m_definition);
        ddmember::Assign(m_variable, other.m_variable);
    }
    return *this;
}

CDDVariableItem::~CDDVariableItem() = default;

bool CDDVariableItem::operator==(const CDDVariableItem& other) const
{
    return ddmember::Equal(m_definition, other.m_definition) && ddmember::Equal(m_variable, other.m_variable);
}

bool CDDVariableItem::operator<(const CDDVariableItem& other) const
{
    return m_definition && other.m_definition && m_definition->getID() < other.m_definition->getID();
}

void CDDVariableItem::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
}

void CDDVariableItem::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
}

void CDDVariableItem::setVariable(std::unique_ptr<CDDVariable> variable)
{
    m_variable = std::move(variable);
}

void CDDVariableItem::putVariable(const CDDVariable& variable)
{
    ddmember::Put(m_variable, variable);
}

CStrPP CDDVariableItem::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("VARIABLEITEM{Definition:");
    text << (m_definition ? m_definition->ToString(level) : CStrPP("unknown"));
    if (level > 1 && m_variable)
        text << ", Variable:" << m_variable->ToString(level);
    text << "}";
    return text;
}

void CDDVariableItem::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDVariableItem.FromString");
}

void CDDVariableItem::ToXML(std::ostream& stream) const
{
    stream << "<VARIABLE_MENU_ITEM";
    if (m_definition)
        ConvertAttribute(stream, "idref", m_definition->getName());
    if (m_variable) {
        ConvertAttribute(stream, "DISPLAY_VALUE", m_variable->getLabel());
        if (m_variable->getHandling(ddvhTRead))
            ConvertAttribute(stream, "READ_ONLY", "1");
    }
    stream << "/>";
}

void CDDVariableItem::Write(std::ostream& stream) const
{
    ddmember::Write(stream, m_definition);
    ddmember::Write(stream, m_variable);
}

void CDDVariableItem::Read(std::istream& stream)
{
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDVariable> variable = ddmember::Read<CDDVariable>(stream);
    m_definition = std::move(definition);
    m_variable = std::move(variable);
}
