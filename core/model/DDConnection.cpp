/*
 * Implements the CONNECTION object. Every constructor but the copy starts with an empty argument
 * list, while copying and assignment carry over the definition and a copy of the list. Equality,
 * ordering, text and XML all go by those two parts. The binary body is the list alone, written and
 * read through the ddmember helpers after the CDDObject head.
 */
#include "core/model/DDConnection.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

CDDConnection::CDDConnection() : CDDObject(ddoKConnectionDef), m_appInstances(std::make_unique<CDDArgumentList>()) {}

CDDConnection::CDDConnection(const CDDDefinition& definition)
    : CDDObject(definition), m_appInstances(std::make_unique<CDDArgumentList>())
{
}

CDDConnection::CDDConnection(const CDDConnection& other)
    : CDDObject(other), m_appInstances(ddmember::CopyOf(other.m_appInstances))
{
}

CDDConnection& CDDConnection::operator=(const CDDConnection& other)
{
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_appInstances, other.m_appInstances);
    }
    return *this;
}

CDDConnection::~CDDConnection() = default;

bool CDDConnection::operator==(const CDDConnection& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition())
        && ddmember::Equal(m_appInstances, other.m_appInstances);
}

bool CDDConnection::operator<(const CDDConnection& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    // Both definitions must be present, so a connection without one sorts neither before nor after
    // any other, and all such connections are equivalent under this order.
    return mine && theirs && mine->getID() < theirs->getID();
}

void CDDConnection::putAppInstances(const CDDArgumentList& appInstances)
{
    ddmember::Put(m_appInstances, appInstances);
}

void CDDConnection::setAppInstances(std::unique_ptr<CDDArgumentList> appInstances)
{
    m_appInstances = std::move(appInstances);
}

std::unique_ptr<CDDObject> CDDConnection::GetObjectCopy() const
{
    return std::make_unique<CDDConnection>(*this);
}

bool CDDConnection::CompareTo(const CDDObject& other) const
{
    const CDDConnection* theirs = OfClass<CDDConnection>(other, ddoKConnectionDef);
    // A null from OfClass, meaning the object is not of the connection kind, gives false without
    // comparing any members.
    return theirs && *this == *theirs;
}

CStrPP CDDConnection::ToString(int level) const
{
    if (level < 0)
        return CStrPP();
    CStrPP text("CONNECTION{Definition:");
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 1 && m_appInstances)
        text << ", AppInstance:" << m_appInstances->ToString(level - 1);
    text << "}";
    return text;
}

void CDDConnection::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDConnection.FromString");
}

void CDDConnection::ToXML(std::ostream& stream) const
{
    stream << "<CONNECTION>";
    // An empty list writes no list element, so an empty list and an absent one give the same XML,
    // <CONNECTION></CONNECTION>.
    if (m_appInstances && m_appInstances->getCount() > 0)
        m_appInstances->ToXML(stream);
    stream << "</CONNECTION>";
}

void CDDConnection::WriteObject(std::ostream& stream) const
{
    ddmember::Write(stream, m_appInstances);
}

void CDDConnection::ReadObject(std::istream& stream)
{
    // The list that is read replaces the current one outright; nothing is merged.
    m_appInstances = ddmember::Read<CDDArgumentList>(stream);
}
