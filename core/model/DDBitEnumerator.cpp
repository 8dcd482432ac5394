/*
 * Implements one entry of a bit-enumerated type: an int32 value, a description, a help text and
 * three owned members (a method definition, a status class and a variable class). Copying,
 * assignment and equality go through the ddmember helpers one member at a time. The text, XML and
 * binary forms each visit the members in their own order, and Write and Read must keep the same
 * order as each other.
 */
#include "core/model/DDBitEnumerator.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

// Delegates to the value constructor, so a default entry also starts with all three members
// present.
CDDBitEnumerator::CDDBitEnumerator() : CDDBitEnumerator(0) {}

// All three members are created here, so the getters give non-null pointers until a setter is
// passed null or Read stores a null result.
CDDBitEnumerator::CDDBitEnumerator(std::int32_t value)
    : m_value(value),
      m_method(std::make_unique<CDDDefinition>(-1, "unknown", ddoKUndefined)),
      m_statusClass(std::make_unique<CDDStatusClass>()),
      m_variableClass(std::make_unique<CDDVariableClass>())
{
}

// Each owned member goes through ddmember::CopyOf, because a unique_ptr cannot be shared; the copy
// never aliases the other's members.
CDDBitEnumerator::CDDBitEnumerator(const CDDBitEnumerator& other)
    : CDDPersistent(other),
      m_value(other.m_value),
      m_description(other.m_description),
      m_help(other.m_help),
      m_method(ddmember::CopyOf(other.m_method)),
      m_statusClass(ddmember::CopyOf(other.m_statusClass)),
      m_variableClass(ddmember::CopyOf(other.m_variableClass))
{
}

CDDBitEnumerator& CDDBitEnumerator::operator=(const CDDBitEnumerator& other)
{
    // Skips self-assignment, where Assign would read from the member it is replacing.
    if (this != &other) {
        ddmember::Assign(m_method, other.m_method);
        ddmember::Assign(m_statusClass, other.m_statusClass);
        ddmember::Assign(m_variableClass, other.m_variableClass);
        m_help = other.m_help;
        m_description = other.m_description;
        m_value = other.m_value;
    }
    return *this;
}

CDDBitEnumerator::~CDDBitEnumerator() = default;

// Stricter than the set key: two entries with value 4 but different help texts compare unequal
// here, although operator< ranks neither before the other.
bool CDDBitEnumerator::operator==(const CDDBitEnumerator& other) const
{
    return ddmember::Equal(m_method, other.m_method) && ddmember::Equal(m_statusClass, other.m_statusClass)
        && ddmember::Equal(m_variableClass, other.m_variableClass) && m_help == other.m_help
        && m_description == other.m_description && m_value == other.m_value;
}

// Takes ownership of the pointer; passing null leaves the method absent, and every form then skips
// it.
void CDDBitEnumerator::setMethod(std::unique_ptr<CDDDefinition> method)
{
    m_method = std::move(method);
}

// Takes a reference and hands it to ddmember::Put, so the caller keeps its own object, unlike
// setMethod.
void CDDBitEnumerator::putMethod(const CDDDefinition& method)
{
    ddmember::Put(m_method, method);
}

void CDDBitEnumerator::setStatusClass(std::unique_ptr<CDDStatusClass> statusClass)
{
    m_statusClass = std::move(statusClass);
}

void CDDBitEnumerator::putStatusClass(const CDDStatusClass& statusClass)
{
    ddmember::Put(m_statusClass, statusClass);
}

void CDDBitEnumerator::setVariableClass(std::unique_ptr<CDDVariableClass> variableClass)
{
    m_variableClass = std::move(variableClass);
}

void CDDBitEnumerator::putVariableClass(const CDDVariableClass& variableClass)
{
    ddmember::Put(m_variableClass, variableClass);
}

// Example: at level 2 the nested members are rendered at level 1, so each of them shows only its
// first level.
CStrPP CDDBitEnumerator::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("BITENUMERATOR{Description:");
    text << m_description;
    if (level > 1) {
        text << ", Value:" << m_value << ", Help:" << m_help;
        if (m_variableClass)
            text << ", Class:" << m_variableClass->ToString(level - 1);
        if (m_statusClass)
            text << ", Status:" << m_statusClass->ToString(level - 1);
        if (m_method)
            text << ", Method:" << m_method->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDBitEnumerator::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDBitEnumerator.FromString");
}

// LABEL is written even for an empty description. The variable class and the status class are
// written after the closing '>', so they become child elements.
void CDDBitEnumerator::ToXML(std::ostream& stream) const
{
    stream << "<BIT_ENUMERATED_ELEMENT INTNUMBER = \"" << m_value << '"';
    ConvertAttribute(stream, "LABEL", m_description);
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    if (m_method)
        stream << " METHOD_REF = \"" << m_method->getName() << '"';
    stream << '>';
    if (m_variableClass)
        m_variableClass->ToXML(stream);
    if (m_statusClass)
        m_statusClass->ToXML(stream);
    stream << "</BIT_ENUMERATED_ELEMENT>";
}

// The field order here must match Read exactly: the value, the description, the help, the method,
// the variable class and then the status class.
void CDDBitEnumerator::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_value);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
    ddmember::Write(stream, m_method);
    ddmember::Write(stream, m_variableClass);
    ddmember::Write(stream, m_statusClass);
}

void CDDBitEnumerator::Read(std::istream& stream)
{
    const std::int32_t value = binio::ReadInt32(stream);
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);
    std::unique_ptr<CDDDefinition> method = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDVariableClass> variableClass = ddmember::Read<CDDVariableClass>(stream);
    std::unique_ptr<CDDStatusClass> statusClass = ddmember::Read<CDDStatusClass>(stream);

    // The fields are stored only after every read has finished, so a stream that fails partway
    // leaves the current fields unchanged.
    m_value = value;
    m_description = description;
    m_help = help;
    m_method = std::move(method);
    m_variableClass = std::move(variableClass);
    m_statusClass = std::move(statusClass);
}
