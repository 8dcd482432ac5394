/*
 * Implements the VARIABLE_LIST top object: an owned member set and response-code specifier, plus
 * label and help texts. The owned parts go through the ddmember helpers (CopyOf, Assign, Equal,
 * Put), which handle either side being absent. ddlabelled handles XML and the binary form for
 * label, help, members and response codes together, so WriteObject, ReadObject and ToXML each hand
 * over the same four fields.
 */
#include "core/model/DDVariableList.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDLabelledMembers.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

// Both owned parts start present and empty, so getMembers and getResponseCodes are non-null until
// a setter is given null.
CDDVariableList::CDDVariableList()
    : CDDObject(ddoKVariableListDef),
      m_members(std::make_unique<CDDMemberSet>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

CDDVariableList::CDDVariableList(const CDDDefinition& definition)
    : CDDObject(definition),
      m_members(std::make_unique<CDDMemberSet>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

// Each owned part is duplicated, not shared, so changing a copy's member set leaves the original's
// alone.
CDDVariableList::CDDVariableList(const CDDVariableList& other)
    : CDDObject(other),
      m_members(ddmember::CopyOf(other.m_members)),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes)),
      m_label(other.m_label),
      m_help(other.m_help)
{
}

CDDVariableList& CDDVariableList::operator=(const CDDVariableList& other)
{
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_responseCodes, other.m_responseCodes);
        ddmember::Assign(m_members, other.m_members);
        m_label = other.m_label;
        m_help = other.m_help;
    }
    return *this;
}

CDDVariableList::~CDDVariableList() = default;

bool CDDVariableList::operator==(const CDDVariableList& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition())
        && ddmember::Equal(m_responseCodes, other.m_responseCodes) && ddmember::Equal(m_members, other.m_members)
        && m_label == other.m_label && m_help == other.m_help;
}

void CDDVariableList::setMembers(std::unique_ptr<CDDMemberSet> members)
{
    m_members = std::move(members);
}

void CDDVariableList::putMembers(const CDDMemberSet& members)
{
    ddmember::Put(m_members, members);
}

void CDDVariableList::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
}

void CDDVariableList::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
}

std::unique_ptr<CDDObject> CDDVariableList::GetObjectCopy() const
{
    return std::make_unique<CDDVariableList>(*this);
}

bool CDDVariableList::CompareTo(const CDDObject& other) const
{
    // OfClass yields null unless `other` is a variable list of the ddoKVariableListDef kind. Any
    // other top object then compares false instead of throwing.
    const CDDVariableList* theirs = OfClass<CDDVariableList>(other, ddoKVariableListDef);
    return theirs && *this == *theirs;
}

CStrPP CDDVariableList::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("VARIABLE_LIST_ITEM{Label:");
    // Label and help are always shown, even when empty.
    text << m_label << ", Help:" << m_help;
    if (level > 1) {
        // Sub-parts drop one level. At level 2 the set and the specifier print at level 1; at
        // level 1 neither appears.
        if (m_members)
            text << ", Members:" << m_members->ToString(level - 1);
        if (m_responseCodes)
            text << ", ResponseCode:" << m_responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDVariableList::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDVariableList.FromString");
}

void CDDVariableList::ToXML(std::ostream& stream) const
{
    ddlabelled::ToXML(stream, "VARIABLE_LIST", m_label, m_help, m_members, m_responseCodes);
}

void CDDVariableList::WriteObject(std::ostream& stream) const
{
    ddlabelled::Write(stream, m_label, m_help, m_members, m_responseCodes);
}

void CDDVariableList::ReadObject(std::istream& stream)
{
    // Uses the same field order as WriteObject; a change to one must be matched in the other.
    ddlabelled::Read(stream, m_label, m_help, m_members, m_responseCodes);
}
