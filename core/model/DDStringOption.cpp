/*
 * Holds an option's ident, description and help; comparison, text, XML and the binary form each
 * take all three fields, the binary order being ident, description, help.
 */
#include "core/model/DDStringOption.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/XmlHelpers.h"
#include "core/values/DDVariantOperators.h"

#include <ostream>
#include <utility>

CDDStringOption::CDDStringOption() : m_ident(0) {}

CDDStringOption::CDDStringOption(CDDCommonVariant ident) : m_ident(std::move(ident)) {}

bool CDDStringOption::operator==(const CDDStringOption& other) const
{
    return m_ident == other.m_ident && m_description == other.m_description && m_help == other.m_help;
}

CStrPP CDDStringOption::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("StringOption{Ident:");
    text << m_ident.ToString(level - 1);
    if (level > 1)
        text << ", Description:" << m_description << ", Help:" << m_help;
    text << "}";
    return text;
}

void CDDStringOption::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDStringOption.FromString");
}

void CDDStringOption::ToXML(std::ostream& stream) const
{
    stream << "<StringOptionS_ELEMENT";
    // Empty texts are left out, so an option with no help writes no HELP attribute.
    if (m_description.Len() > 0)
        ConvertAttribute(stream, "DESCRIPTION", m_description);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    stream << '>';
    // The ident is written as the element's content, not as an attribute.
    m_ident.ValueToXML(stream);
    stream << "</StringOptionS_ELEMENT>";
}

void CDDStringOption::Write(std::ostream& stream) const
{
    m_ident.Serialize(stream);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
}

void CDDStringOption::Read(std::istream& stream)
{
    CDDCommonVariant ident;
    // ReadExpected throws with these two names when the ident's frame is not the expected one; no
    // field has changed by then.
    CDDPersistent::ReadExpected(stream, ident, "CDDStringOption::Deserialize", "CDDStringOption::mIdent");
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);

    // Taken over only after all three reads succeed, so a failed help read leaves the old option
    // as it was.
    m_ident = std::move(ident);
    m_description = description;
    m_help = help;
}
