/*
 * Implements a refresh relation on top of CDDObject, which holds the definition, while this class
 * owns the reread and changed variable-definition sets. The two sets are handled in the same
 * order, reread then changed, in copying, assignment, equality, text, XML and binary form.
 * ReadObject relies on WriteObject keeping that order.
 */
#include "core/model/DDRefresh.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

CDDRefresh::CDDRefresh()
    : CDDObject(ddoKRefreshDef),
      m_reread(std::make_unique<CDDVariableDefinitionSet>()),
      m_changed(std::make_unique<CDDVariableDefinitionSet>())
{
}

CDDRefresh::CDDRefresh(const CDDDefinition& definition)
    : CDDObject(definition),
      m_reread(std::make_unique<CDDVariableDefinitionSet>()),
      m_changed(std::make_unique<CDDVariableDefinitionSet>())
{
}

CDDRefresh::CDDRefresh(const CDDRefresh& other)
    : CDDObject(other), m_reread(ddmember::CopyOf(other.m_reread)), m_changed(ddmember::CopyOf(other.m_changed))
{
}

CDDRefresh& CDDRefresh::operator=(const CDDRefresh& other)
{
    if (this != &other) {
        // AssignDefinition takes over the base part, then each set is assigned in the same order
        // as in the copy constructor.
        AssignDefinition(other);
        ddmember::Assign(m_reread, other.m_reread);
        ddmember::Assign(m_changed, other.m_changed);
    }
    return *this;
}

CDDRefresh::~CDDRefresh() = default;

bool CDDRefresh::operator==(const CDDRefresh& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition()) && ddmember::Equal(m_reread, other.m_reread)
        && ddmember::Equal(m_changed, other.m_changed);
}

bool CDDRefresh::operator<(const CDDRefresh& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    // Example: IDs 2 and 5 give true one way and false the other. When either definition is
    // absent, both directions are false, unlike CDDReference, where they are true.
    return mine && theirs && mine->getID() < theirs->getID();
}

void CDDRefresh::setReread(std::unique_ptr<CDDVariableDefinitionSet> reread)
{
    m_reread = std::move(reread);
}

void CDDRefresh::putReread(const CDDVariableDefinitionSet& reread)
{
    ddmember::Put(m_reread, reread);
}

void CDDRefresh::setChanged(std::unique_ptr<CDDVariableDefinitionSet> changed)
{
    m_changed = std::move(changed);
}

void CDDRefresh::putChanged(const CDDVariableDefinitionSet& changed)
{
    ddmember::Put(m_changed, changed);
}

std::unique_ptr<CDDObject> CDDRefresh::GetObjectCopy() const
{
    return std::make_unique<CDDRefresh>(*this);
}

bool CDDRefresh::CompareTo(const CDDObject& other) const
{
    // When OfClass yields no refresh for `other`, the result is false without any comparison.
    const CDDRefresh* theirs = OfClass<CDDRefresh>(other, ddoKRefreshDef);
    return theirs && *this == *theirs;
}

CStrPP CDDRefresh::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("REFRESH{Definition:");
    // The definition is printed at the caller's level, while the sets below get level - 1.
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 1) {
        if (m_reread)
            text << ", Reread:" << m_reread->ToString(level - 1);
        if (m_changed)
            text << ", Changed:" << m_changed->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDRefresh::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDRefresh.FromString");
}

void CDDRefresh::ToXML(std::ostream& stream) const
{
    // The outer tags and the LEFT and RIGHT tags are written even when a set is absent, so the
    // element shape stays fixed.
    stream << "<REFRESH><REFRESH_LEFT>";
    if (m_reread)
        m_reread->ToXML(stream);
    stream << "</REFRESH_LEFT><REFRESH_RIGHT>";
    if (m_changed)
        m_changed->ToXML(stream);
    stream << "</REFRESH_RIGHT></REFRESH>";
}

void CDDRefresh::WriteObject(std::ostream& stream) const
{
    ddmember::Write(stream, m_reread);
    ddmember::Write(stream, m_changed);
}

void CDDRefresh::ReadObject(std::istream& stream)
{
    // Both sets are read before either is taken over, so a throw while reading the changed set
    // keeps the old reread set.
    std::unique_ptr<CDDVariableDefinitionSet> reread = ddmember::Read<CDDVariableDefinitionSet>(stream);
    std::unique_ptr<CDDVariableDefinitionSet> changed = ddmember::Read<CDDVariableDefinitionSet>(stream);
    m_reread = std::move(reread);
    m_changed = std::move(changed);
}
