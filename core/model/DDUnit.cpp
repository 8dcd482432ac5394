/*
 * Implements the unit relation: the constructors start it with the shared default sets and an
 * "unknown" variable definition, and copying, assignment, equality, writing and reading go through
 * the ddmember helpers for each of its three parts. Text and XML output show the parts for people,
 * and the binary form carries them in a fixed order. Relations sort by their definition's ID.
 * FromString is not supported and always throws through ddcollection::ThrowNotImplemented.
 */
#include "core/model/DDUnit.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

namespace {

// Each call builds a new placeholder, so no two relations share their unit definition.
std::unique_ptr<CDDDefinition> UnknownVariable()
{
    return std::make_unique<CDDDefinition>(-1, "unknown", ddoKVariableDef);
}

} // namespace

CDDUnit::CDDUnit()
    : CDDObject(ddoKUnitDef),
      m_reread(CDDSharedMember<CDDVariableDefinitionSet>::SharedDefault()),
      m_modified(CDDSharedMember<CDDVariableDefinitionSet>::SharedDefault()),
      m_unit(UnknownVariable())
{
}

CDDUnit::CDDUnit(const CDDDefinition& definition)
    : CDDObject(definition),
      m_reread(CDDSharedMember<CDDVariableDefinitionSet>::SharedDefault()),
      m_modified(CDDSharedMember<CDDVariableDefinitionSet>::SharedDefault()),
      m_unit(UnknownVariable())
{
}

CDDUnit::CDDUnit(const CDDUnit& other)
    : CDDObject(other),
      m_reread(ddmember::CopyOf(other.m_reread)),
      m_modified(ddmember::CopyOf(other.m_modified)),
      m_unit(ddmember::CopyOf(other.m_unit))
{
}

CDDUnit& CDDUnit::operator=(const CDDUnit& other)
{
    // Self-assignment is skipped, so a relation is never assigned from parts it is replacing at
    // the same time.
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_reread, other.m_reread);
        ddmember::Assign(m_modified, other.m_modified);
        ddmember::Assign(m_unit, other.m_unit);
    }
    return *this;
}

CDDUnit::~CDDUnit() = default;

bool CDDUnit::operator==(const CDDUnit& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition()) && ddmember::Equal(m_reread, other.m_reread)
        && ddmember::Equal(m_modified, other.m_modified) && ddmember::Equal(m_unit, other.m_unit);
}

bool CDDUnit::operator<(const CDDUnit& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    // When either definition is absent, neither relation sorts before the other. A sorted
    // container then treats such relations as equivalent to every other relation.
    return mine && theirs && mine->getID() < theirs->getID();
}

void CDDUnit::setReread(std::unique_ptr<CDDVariableDefinitionSet> reread)
{
    m_reread = std::move(reread);
}

void CDDUnit::putReread(const CDDVariableDefinitionSet& reread)
{
    ddmember::Put(m_reread, reread);
}

void CDDUnit::setModified(std::unique_ptr<CDDVariableDefinitionSet> modified)
{
    m_modified = std::move(modified);
}

void CDDUnit::putModified(const CDDVariableDefinitionSet& modified)
{
    ddmember::Put(m_modified, modified);
}

void CDDUnit::setUnit(std::unique_ptr<CDDDefinition> unit)
{
    m_unit = std::move(unit);
}

void CDDUnit::putUnit(const CDDDefinition& unit)
{
    ddmember::Put(m_unit, unit);
}

std::unique_ptr<CDDObject> CDDUnit::GetObjectCopy() const
{
    return std::make_unique<CDDUnit>(*this);
}

bool CDDUnit::CompareTo(const CDDObject& other) const
{
    const CDDUnit* theirs = OfClass<CDDUnit>(other, ddoKUnitDef);
    return theirs && *this == *theirs;
}

CStrPP CDDUnit::ToString(int level) const
{
    if (level < 0)
        return CStrPP();
    CStrPP text("UNIT{Definition");
    // The definition's text follows "Definition" with no separator, and it uses the same level as
    // the relation.
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 1) {
        if (m_reread)
            text << ", Reread:" << m_reread->ToString(level - 1);
        if (m_modified)
            text << ", Modified:" << m_modified->ToString(level - 1);
        if (m_unit)
            text << ", Unit:" << m_unit->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDUnit::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDUnit.FromString");
}

void CDDUnit::ToXML(std::ostream& stream) const
{
    stream << "<UNIT><REFRESH_LEFT>";
    // Both element pairs are always written, so an absent or empty set still gives an empty
    // REFRESH_LEFT or REFRESH_RIGHT.
    if (m_reread)
        m_reread->ToXML(stream);
    stream << "</REFRESH_LEFT><REFRESH_RIGHT>";
    if (m_modified && m_modified->getCount() > 0)
        m_modified->ToXML(stream);
    stream << "</REFRESH_RIGHT></UNIT>";
}

void CDDUnit::WriteObject(std::ostream& stream) const
{
    // The unit definition goes between the two sets, not in member order. ReadObject has to read
    // the parts in this same order.
    ddmember::Write(stream, m_reread);
    ddmember::Write(stream, m_unit);
    ddmember::Write(stream, m_modified);
}

void CDDUnit::ReadObject(std::istream& stream)
{
    // All three parts are read into locals first. If a later read throws, none of the members has
    // changed yet.
    std::unique_ptr<CDDVariableDefinitionSet> reread = ddmember::Read<CDDVariableDefinitionSet>(stream);
    std::unique_ptr<CDDDefinition> unit = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDVariableDefinitionSet> modified = ddmember::Read<CDDVariableDefinitionSet>(stream);
    m_reread = std::move(reread);
    m_unit = std::move(unit);
    m_modified = std::move(modified);
}
