/*
 * Gives an enumerator its equality, its text and XML forms and its binary form. Write and Read use
 * the same field order (value, then description, then help), so Read takes back exactly what Write
 * put out.
 */
#include "core/model/DDEnumerator.h"

#include "core/model/DDCollectionSupport.h"
#include "core/values/BinaryIO.h"

#include <ostream>

CDDEnumerator::CDDEnumerator() = default;

CDDEnumerator::CDDEnumerator(std::int32_t value) : m_value(value) {}

bool CDDEnumerator::operator==(const CDDEnumerator& other) const
{
    return m_description == other.m_description && m_help == other.m_help && m_value == other.m_value;
}

CStrPP CDDEnumerator::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("ENUMERATOR{Description:");
    text << m_description;
    if (level > 1)
        text << ", Value:" << m_value << ", Help:" << m_help;
    text << "}";
    return text;
}

void CDDEnumerator::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDEnumerator.FromString");
}

void CDDEnumerator::ToXML(std::ostream& stream) const
{
    // The texts go out unescaped; value 3 with label A and no help gives <ENUMERATED_ELEMENT
    // INTNUMBER = "3" LABEL = "A"/>.
    stream << "<ENUMERATED_ELEMENT INTNUMBER = \"" << m_value << "\" LABEL = \"" << m_description << '"';
    if (m_help.Len() > 0)
        stream << " HELP = \"" << m_help << '"';
    stream << "/>";
}

void CDDEnumerator::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_value);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
}

void CDDEnumerator::Read(std::istream& stream)
{
    const std::int32_t value = binio::ReadInt32(stream);
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);

    // The fields change only after all three reads, so a read that throws midway leaves this
    // enumerator as it was.
    m_value = value;
    m_description = description;
    m_help = help;
}
