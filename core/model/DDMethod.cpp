/*
 * Implements the method object: copying and assignment of its owned method class and attribute
 * fields, a kind-checked comparison through CompareTo, text and XML output, and the
 * object-specific part of the binary form. CDDObject's Write and Read handle the definition and
 * the attributes flag, then call WriteObject and ReadObject here. Those two must keep the same
 * field order.
 */
#include "core/model/DDMethod.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

CDDMethod::CDDMethod() : CDDObject(ddoKMethodDef), m_class(std::make_unique<CDDMethodClass>()) {}

// The given definition is copied as it is, with no check that its kind is the method kind.
CDDMethod::CDDMethod(const CDDDefinition& definition)
    : CDDObject(definition), m_class(std::make_unique<CDDMethodClass>())
{
}

CDDMethod::CDDMethod(const CDDMethod& other)
    : CDDObject(other),
      m_class(ddmember::CopyOf(other.m_class)),
      m_label(other.m_label),
      m_help(other.m_help),
      m_validity(other.m_validity),
      m_uid(other.m_uid),
      m_access(other.m_access)
{
}

CDDMethod& CDDMethod::operator=(const CDDMethod& other)
{
    if (this != &other) {
        ddmember::Assign(m_class, other.m_class);
        // AssignDefinition keeps CDDObject's rules for shared and handed-out definitions instead
        // of copying the pointer.
        AssignDefinition(other);
        m_validity = other.m_validity;
        m_label = other.m_label;
        m_help = other.m_help;
        m_uid = other.m_uid;
        m_access = other.m_access;
    }
    return *this;
}

CDDMethod::~CDDMethod() = default;

bool CDDMethod::operator==(const CDDMethod& other) const
{
    return ddmember::Equal(m_class, other.m_class) && ddmember::Equal(getcDefinition(), other.getcDefinition())
        && m_validity == other.m_validity && m_label == other.m_label && m_help == other.m_help
        && m_uid == other.m_uid;
}

void CDDMethod::setClass(std::unique_ptr<CDDMethodClass> methodClass)
{
    m_class = std::move(methodClass);
}

void CDDMethod::putClass(const CDDMethodClass& methodClass)
{
    ddmember::Put(m_class, methodClass);
}

std::unique_ptr<CDDObject> CDDMethod::GetObjectCopy() const
{
    return std::make_unique<CDDMethod>(*this);
}

bool CDDMethod::CompareTo(const CDDObject& other) const
{
    // OfClass gives null unless other is a CDDMethod of method kind, so a different object
    // compares false instead of failing.
    const CDDMethod* theirs = OfClass<CDDMethod>(other, ddoKMethodDef);
    return theirs && *this == *theirs;
}

CStrPP CDDMethod::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("METHOD{Definition:");
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 1) {
        // For example, at level 2 with label Zero, empty help, validity true and UID 5 this
        // appends ", Label:Zero, Help:, Validity:1, UID:5".
        text << ", Label:" << m_label << ", Help:" << m_help << ", Validity:" << (m_validity ? "1" : "0")
             << ", UID:" << m_uid;
        if (m_class)
            text << ", Class:" << m_class->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDMethod::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDMethod.FromString");
}

void CDDMethod::ToXML(std::ostream& stream) const
{
    stream << "<METHOD ";
    ConvertAttribute(stream, "LABEL", m_label);
    stream << " VALIDITY = \"" << (m_validity ? '1' : '0') << '"';
    // A null word from AccessWord leaves the ACCESS attribute out entirely.
    if (const char* access = AccessWord(m_access))
        stream << " ACCESS = \"" << access << '"';
    if (m_help.Len() > 0)
        ConvertAttribute(stream, "HELP", m_help);
    stream << '>';
    if (m_class)
        m_class->ToXML(stream);
    stream << "</METHOD>";
}

void CDDMethod::WriteObject(std::ostream& stream) const
{
    m_label.Serialize(stream);
    m_help.Serialize(stream);
    // Validity takes one byte; ReadObject reads any non-zero byte back as true.
    binio::WriteUInt8(stream, m_validity ? 1 : 0);
    binio::WriteInt32(stream, m_uid);
    binio::WriteInt32(stream, m_access);
    ddmember::Write(stream, m_class);
}

void CDDMethod::ReadObject(std::istream& stream)
{
    // Every field is read into a local first and assigned only after all reads return, so an
    // exception partway leaves the method's fields as they were.
    CStrPP label;
    label.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);
    const bool validity = binio::ReadUInt8(stream) != 0;
    const std::int32_t uid = binio::ReadInt32(stream);
    // The access is cast without a range check and stored as read.
    const auto access = static_cast<enumDDAccessType>(binio::ReadInt32(stream));
    std::unique_ptr<CDDMethodClass> methodClass = ddmember::Read<CDDMethodClass>(stream);

    m_label = label;
    m_help = help;
    m_validity = validity;
    m_uid = uid;
    m_access = access;
    m_class = std::move(methodClass);
}
