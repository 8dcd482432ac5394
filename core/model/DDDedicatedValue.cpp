/*
 * A named value's printing, XML and binary round trip: Write puts value, description and help in
 * that order, and Read takes them back in the same order into locals and assigns the members only
 * after all three were read, so a throw part-way through leaves the object as it was.
 */
#include "core/model/DDDedicatedValue.h"

#include "core/model/XmlHelpers.h"
#include "core/values/CommonException.h"
#include "core/values/DDVariantOperators.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <utility>

CDDDedicatedValue::CDDDedicatedValue() = default;

CDDDedicatedValue::CDDDedicatedValue(const CDDCommonVariant& value) : m_value(value) {}

bool CDDDedicatedValue::operator==(const CDDDedicatedValue& other) const
{
    return m_value == other.m_value && m_description == other.m_description && m_help == other.m_help;
}

CStrPP CDDDedicatedValue::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    if (level == 1)
        return "VARIANTEX{Variant:" + m_value.ToString(1) + "}";
    // From level 2 on, a space follows "Variant:" and the texts are quoted as they stand: value
    // text V, description "a" and an empty help give VARIANTEX{Variant: V, Description: "a", Help:
    // ""}.
    CStrPP text("VARIANTEX{Variant: ");
    text << m_value.ToString(1) << ", Description: \"" << m_description << "\", Help: \"" << m_help << "\"}";
    return text;
}

void CDDDedicatedValue::FromString(const CStrPP&)
{
    throw ECommonException(static_cast<std::uint32_t>(E_NOTIMPL), "CDDDedicatedValue::FromString",
                           "Not yet implemented.");
}

void CDDDedicatedValue::ToXML(std::ostream& stream) const
{
    stream << "<VARIANT_EX>";
    // An empty description or help writes no attribute, so an empty text and an unset one give the
    // same XML.
    if (m_description.Len() > 0)
        ConvertAttribute(stream, "Description", m_description);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "Help", m_help);
    m_value.ToXML(stream);
    stream << "</VARIANT_EX>";
}

void CDDDedicatedValue::Write(std::ostream& stream) const
{
    m_value.Serialize(stream);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
}

void CDDDedicatedValue::Read(std::istream& stream)
{
    CDDCommonVariant value;
    CDDPersistent::ReadExpected(stream, value, "CDDDedicatedValue::Deserialize", "CDDDedicatedValue");
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);

    m_value = std::move(value);
    m_description = description;
    m_help = help;
}
