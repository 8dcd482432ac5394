/*
 * Implements the COLLECTION top object: a label, a help text, an optional subtype and a member
 * set, on top of the definition held by CDDObject. Construction creates an empty member set but no
 * subtype. Copying, assignment and equality go through the ddmember helpers one member at a time.
 * ToString, ToXML and the binary pair visit the subtype before the members, and ReadObject
 * collects every field before storing any.
 */
#include "core/model/DDCollection.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"

#include <ostream>
#include <utility>

// A new collection has an empty member set but no subtype, so ToXML writes no subtype element
// until one is set.
CDDCollection::CDDCollection() : CDDObject(ddoKCollectionDef), m_members(std::make_unique<CDDMemberSet>()) {}

CDDCollection::CDDCollection(const CDDDefinition& definition)
    : CDDObject(definition), m_members(std::make_unique<CDDMemberSet>())
{
}

// The owned members go through ddmember::CopyOf, so the copy owns its own subtype and member set.
CDDCollection::CDDCollection(const CDDCollection& other)
    : CDDObject(other),
      m_members(ddmember::CopyOf(other.m_members)),
      m_label(other.m_label),
      m_help(other.m_help),
      m_subType(ddmember::CopyOf(other.m_subType))
{
}

CDDCollection& CDDCollection::operator=(const CDDCollection& other)
{
    // Unlike CDDBlock, there is no kind check here; any collection can be assigned.
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_subType, other.m_subType);
        ddmember::Assign(m_members, other.m_members);
        m_help = other.m_help;
        m_label = other.m_label;
    }
    return *this;
}

CDDCollection::~CDDCollection() = default;

bool CDDCollection::operator==(const CDDCollection& other) const
{
    // The definitions are part of equality, so two collections with the same members but different
    // definitions compare unequal.
    return ddmember::Equal(m_subType, other.m_subType) && ddmember::Equal(m_members, other.m_members)
        && ddmember::Equal(getcDefinition(), other.getcDefinition()) && m_help == other.m_help
        && m_label == other.m_label;
}

void CDDCollection::setMemberSet(std::unique_ptr<CDDMemberSet> members)
{
    m_members = std::move(members);
}

void CDDCollection::putMemberSet(const CDDMemberSet& members)
{
    ddmember::Put(m_members, members);
}

void CDDCollection::setSubType(std::unique_ptr<CDDSubType> subType)
{
    m_subType = std::move(subType);
}

void CDDCollection::putSubType(const CDDSubType& subType)
{
    ddmember::Put(m_subType, subType);
}

std::unique_ptr<CDDObject> CDDCollection::GetObjectCopy() const
{
    return std::make_unique<CDDCollection>(*this);
}

bool CDDCollection::CompareTo(const CDDObject& other) const
{
    const CDDCollection* theirs = OfClass<CDDCollection>(other, ddoKCollectionDef);
    return theirs && *this == *theirs;
}

CStrPP CDDCollection::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("COLLECTION{Definition:");
    if (const CDDDefinition* definition = getcDefinition())
        text << definition->ToString(level);
    if (level > 1) {
        if (m_subType)
            text << ", SubType:" << m_subType->ToString(level - 1);
        text << ", Label:" << m_label << ", Help:" << m_help;
        if (m_members)
            text << ", Members:" << m_members->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDCollection::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDCollection.FromString");
}

void CDDCollection::ToXML(std::ostream& stream) const
{
    stream << "<COLLECTION";
    // LABEL and HELP are written even when they are empty, unlike the help of a bit enumerator.
    ConvertAttribute(stream, "LABEL", m_label);
    ConvertAttribute(stream, "HELP", m_help);
    stream << '>';
    if (m_subType)
        m_subType->ToXML(stream);
    if (m_members)
        m_members->ToXML(stream);
    stream << "</COLLECTION>";
}

void CDDCollection::WriteObject(std::ostream& stream) const
{
    // The order must match ReadObject: label, help, subtype, then members.
    m_label.Serialize(stream);
    m_help.Serialize(stream);
    ddmember::Write(stream, m_subType);
    ddmember::Write(stream, m_members);
}

void CDDCollection::ReadObject(std::istream& stream)
{
    CStrPP label;
    label.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);
    std::unique_ptr<CDDSubType> subType = ddmember::Read<CDDSubType>(stream);
    std::unique_ptr<CDDMemberSet> members = ddmember::Read<CDDMemberSet>(stream);

    // Stored only after every read has finished, so a failed read leaves the collection unchanged.
    m_label = label;
    m_help = help;
    m_subType = std::move(subType);
    m_members = std::move(members);
}
