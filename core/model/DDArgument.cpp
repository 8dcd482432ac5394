/*
 * Implements the argument whose type field picks the part that copying, comparison, text, XML and
 * binary I/O use: the value for ddaTValue, the owned variable definition for ddaTVariable. The
 * definition is deep-copied, compared and framed through the ddmember helpers, and the value
 * through its own operators. Assignment and Read build a new definition before they change any
 * field. Write and Read keep the same order: the type first, then only the part that type names.
 */
#include "core/model/DDArgument.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDVariantOperators.h"

#include <ostream>
#include <utility>

CDDArgument::CDDArgument() = default;

CDDArgument::CDDArgument(const CDDArgument& other)
    : CDDPersistent(other),
      m_value(other.m_type == ddaTValue ? other.m_value : CDDCommonVariant()),
      m_variableDef(other.m_type == ddaTVariable ? ddmember::CopyOf(other.m_variableDef) : nullptr),
      m_type(other.m_type)
{
}

CDDArgument& CDDArgument::operator=(const CDDArgument& other)
{
    if (this != &other) {
        // Copied first, so a copy that throws leaves this argument untouched; for a source of
        // another type the null here drops any definition held.
        std::unique_ptr<CDDDefinition> variableDef =
            other.m_type == ddaTVariable ? ddmember::CopyOf(other.m_variableDef) : nullptr;
        if (other.m_type == ddaTValue)
            m_value = other.m_value;
        m_variableDef = std::move(variableDef);
        m_type = other.m_type;
    }
    return *this;
}

CDDArgument::~CDDArgument() = default;

bool CDDArgument::operator==(const CDDArgument& other) const
{
    if (m_type != other.m_type)
        return false;
    if (m_type == ddaTValue)
        return !(m_value != other.m_value);
    if (m_type == ddaTVariable)
        return ddmember::Equal(m_variableDef, other.m_variableDef);
    return true;
}

// Only this argument's type picks the rule: a ddaTValue argument compares values even when the
// other argument holds a variable.
bool CDDArgument::operator<(const CDDArgument& other) const
{
    if (m_type == ddaTValue)
        return m_value < other.m_value;
    if (m_type == ddaTVariable)
        return m_variableDef && other.m_variableDef && m_variableDef->getID() < other.m_variableDef->getID();
    return false;
}

void CDDArgument::putValue(const CDDCommonVariant& value)
{
    m_value = value;
    // Keeps the rule that a definition is held only while the type is ddaTVariable.
    m_variableDef.reset();
    m_type = ddaTValue;
}

void CDDArgument::putVariableDef(const CDDDefinition& variableDef)
{
    ddmember::Put(m_variableDef, variableDef);
    m_type = ddaTVariable;
}

void CDDArgument::setVariableDef(std::unique_ptr<CDDDefinition> variableDef)
{
    m_variableDef = std::move(variableDef);
    m_type = ddaTVariable;
}

CStrPP CDDArgument::ToString(int level) const
{
    CStrPP text("ARGUMENT{");
    if (m_type == ddaTValue)
        text << "Value:" << m_value.ToString(level - 1);
    else if (m_type == ddaTVariable)
        text << "Variable:" << (m_variableDef ? m_variableDef->getName() : CStrPP());
    else
        text << "unknown";
    text << "}";
    return text;
}

void CDDArgument::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("void CDDArgument::FromString(const String& Text)");
}

void CDDArgument::ToXML(std::ostream& stream) const
{
    stream << "<ARGUMENT><VALUE>";
    if (m_type == ddaTValue)
        m_value.ValueToXML(stream);
    else if (m_type == ddaTVariable)
        stream << "<STRING>" << (m_variableDef ? m_variableDef->getName() : CStrPP()) << "</STRING>";
    stream << "</VALUE></ARGUMENT>";
}

void CDDArgument::Write(std::ostream& stream) const
{
    // An argument of neither type writes the int32 alone, and Read then reads nothing more.
    binio::WriteInt32(stream, m_type);
    if (m_type == ddaTValue)
        m_value.Serialize(stream);
    else if (m_type == ddaTVariable)
        ddmember::Write(stream, m_variableDef);
}

void CDDArgument::Read(std::istream& stream)
{
    // Any int32 is taken as the type without a range check.
    const auto type = static_cast<enumDDArgumentType>(binio::ReadInt32(stream));
    CDDCommonVariant value;
    std::unique_ptr<CDDDefinition> variableDef;
    if (type == ddaTValue)
        CDDPersistent::ReadExpected(stream, value, "CDDVariable::Deserialize", "CDDCommonVariant");
    else if (type == ddaTVariable)
        variableDef = ddmember::Read<CDDDefinition>(stream);

    // Fields change only after the whole part was read, so a read that throws leaves the argument
    // as it was.
    if (type == ddaTValue)
        m_value = std::move(value);
    m_variableDef = std::move(variableDef);
    m_type = type;
}
