/*
 * Implements the RECORD top object: the base's definition plus a label, a help text, a member list
 * and response codes. XML, binary write and binary read are handed to the ddlabelled helpers with
 * the same four fields in the same order. CompareTo and GetObjectCopy give comparison and copying
 * to code that holds only a CDDObject.
 */
#include "core/model/DDRecord.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDLabelledMembers.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

// Both owned members start present and empty, while the label and help are default strings.
CDDRecord::CDDRecord()
    : CDDObject(ddoKRecordDef),
      m_members(std::make_unique<CDDMemberList>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

CDDRecord::CDDRecord(const CDDDefinition& definition)
    : CDDObject(definition),
      m_members(std::make_unique<CDDMemberList>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

// Both members are copied deeply, and a member the other lacks stays absent in the copy.
CDDRecord::CDDRecord(const CDDRecord& other)
    : CDDObject(other),
      m_help(other.m_help),
      m_label(other.m_label),
      m_members(ddmember::CopyOf(other.m_members)),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes))
{
}

CDDRecord& CDDRecord::operator=(const CDDRecord& other)
{
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_members, other.m_members);
        ddmember::Assign(m_responseCodes, other.m_responseCodes);
        m_label = other.m_label;
        m_help = other.m_help;
    }
    return *this;
}

CDDRecord::~CDDRecord() = default;

bool CDDRecord::operator==(const CDDRecord& other) const
{
    // All five parts must match: members, definition, label, help and response codes. An absent
    // member equals only an absent one.
    return ddmember::Equal(m_members, other.m_members) && ddmember::Equal(getcDefinition(), other.getcDefinition())
        && m_label == other.m_label && m_help == other.m_help
        && ddmember::Equal(m_responseCodes, other.m_responseCodes);
}

void CDDRecord::setMembers(std::unique_ptr<CDDMemberList> members)
{
    m_members = std::move(members);
}

void CDDRecord::putMembers(const CDDMemberList& members)
{
    ddmember::Put(m_members, members);
}

void CDDRecord::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
}

void CDDRecord::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
}

std::unique_ptr<CDDObject> CDDRecord::GetObjectCopy() const
{
    return std::make_unique<CDDRecord>(*this);
}

bool CDDRecord::CompareTo(const CDDObject& other) const
{
    // A null from OfClass makes the result false.
    const CDDRecord* theirs = OfClass<CDDRecord>(other, ddoKRecordDef);
    return theirs && *this == *theirs;
}

CStrPP CDDRecord::ToString(int level) const
{
    // Below level 1 the result is empty, without even the RECORD prefix.
    if (level < 1)
        return CStrPP();
    CStrPP text("RECORD{Definition:");
    if (const CDDDefinition* definition = getcDefinition())
        text << definition->ToString(level);
    // Level 1 shows only the definition. Members and response codes are shown one level lower, so
    // level 3 gives them level 2.
    if (level > 1) {
        text << ", Label:" << m_label << ", Help:" << m_help;
        if (m_members)
            text << ", Members:" << m_members->ToString(level - 1);
        if (m_responseCodes)
            text << ", ResponseCodes:" << m_responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDRecord::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDRecord.FromString");
}

void CDDRecord::ToXML(std::ostream& stream) const
{
    ddlabelled::ToXML(stream, "RECORD", m_label, m_help, m_members, m_responseCodes);
}

void CDDRecord::WriteObject(std::ostream& stream) const
{
    ddlabelled::Write(stream, m_label, m_help, m_members, m_responseCodes);
}

void CDDRecord::ReadObject(std::istream& stream)
{
    // All four fields are passed by reference, so ddlabelled::Read stores straight into this
    // record's members.
    ddlabelled::Read(stream, m_label, m_help, m_members, m_responseCodes);
}
