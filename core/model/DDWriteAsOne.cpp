/*
 * Implements the WRITE_AS_ONE top object: an owned list of variable items, the in-progress and
 * complete flags, and help and description texts. Copies and assignments duplicate the item list
 * through the ddmember helpers. Equality covers every field including the flags, while ordering
 * uses only the definition ID. WriteObject and ReadObject keep one field order: flags, item list,
 * help, description.
 */
#include "core/model/DDWriteAsOne.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

namespace {

const char* TrueOrFalse(bool flag)
{
    return flag ? "true" : "false";
}

} // namespace

// Both non-copy constructors start with a present, empty item list, so getModified is non-null
// until setModified receives null.
CDDWriteAsOne::CDDWriteAsOne() : CDDObject(ddoKWriteAsOneDef), m_modified(std::make_unique<CDDVariableItemList>()) {}

CDDWriteAsOne::CDDWriteAsOne(const CDDDefinition& definition)
    : CDDObject(definition), m_modified(std::make_unique<CDDVariableItemList>())
{
}

CDDWriteAsOne::CDDWriteAsOne(const CDDWriteAsOne& other)
    : CDDObject(other),
      m_modified(ddmember::CopyOf(other.m_modified)),
      m_help(other.m_help),
      m_description(other.m_description),
      m_inProgress(other.m_inProgress),
      m_isComplete(other.m_isComplete)
{
}

CDDWriteAsOne& CDDWriteAsOne::operator=(const CDDWriteAsOne& other)
{
    if (this != &other) {
        AssignDefinition(other);
        ddmember::Assign(m_modified, other.m_modified);
        m_inProgress = other.m_inProgress;
        m_isComplete = other.m_isComplete;
        m_help = other.m_help;
        m_description = other.m_description;
    }
    return *this;
}

CDDWriteAsOne::~CDDWriteAsOne() = default;

bool CDDWriteAsOne::operator==(const CDDWriteAsOne& other) const
{
    return ddmember::Equal(getcDefinition(), other.getcDefinition()) && ddmember::Equal(m_modified, other.m_modified)
        && m_inProgress == other.m_inProgress && m_isComplete == other.m_isComplete && m_help == other.m_help
        && m_description == other.m_description;
}

bool CDDWriteAsOne::operator<(const CDDWriteAsOne& other) const
{
    const CDDDefinition* mine = getcDefinition();
    const CDDDefinition* theirs = other.getcDefinition();
    // With IDs 5 and -3 the group with -3 sorts first. A missing definition on either side gives
    // false both ways.
    return mine && theirs && mine->getID() < theirs->getID();
}

void CDDWriteAsOne::setModified(std::unique_ptr<CDDVariableItemList> modified)
{
    m_modified = std::move(modified);
}

void CDDWriteAsOne::putModified(const CDDVariableItemList& modified)
{
    ddmember::Put(m_modified, modified);
}

std::unique_ptr<CDDObject> CDDWriteAsOne::GetObjectCopy() const
{
    return std::make_unique<CDDWriteAsOne>(*this);
}

bool CDDWriteAsOne::CompareTo(const CDDObject& other) const
{
    const CDDWriteAsOne* theirs = OfClass<CDDWriteAsOne>(other, ddoKWriteAsOneDef);
    return theirs && *this == *theirs;
}

CStrPP CDDWriteAsOne::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("WRITE_AS_ONE{InProgress:");
    text << TrueOrFalse(m_inProgress) << ", IsComplete:" << TrueOrFalse(m_isComplete);
    // The item list prints at level - 1 and only from level 2. At level 1 the result shows just
    // the two flags.
    if (level > 1 && m_modified)
        text << ", Modified:" << m_modified->ToString(level - 1);
    text << "}";
    return text;
}

void CDDWriteAsOne::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDWriteAsOne.FromString");
}

void CDDWriteAsOne::ToXML(std::ostream& stream) const
{
    stream << "<WRITE_AS_ONE>";
    // A null list gives an empty <WRITE_AS_ONE></WRITE_AS_ONE>. Help, description and flags are
    // never written to XML.
    if (m_modified)
        m_modified->ToXML(stream);
    stream << "</WRITE_AS_ONE>";
}

void CDDWriteAsOne::WriteObject(std::ostream& stream) const
{
    // Each flag takes one byte, 1 for set and 0 for clear.
    binio::WriteUInt8(stream, m_inProgress ? 1 : 0);
    binio::WriteUInt8(stream, m_isComplete ? 1 : 0);
    ddmember::Write(stream, m_modified);
    m_help.Serialize(stream);
    m_description.Serialize(stream);
}

void CDDWriteAsOne::ReadObject(std::istream& stream)
{
    // Any nonzero byte reads as true, so 1 and 255 both set the flag.
    const bool inProgress = binio::ReadUInt8(stream) != 0;
    const bool isComplete = binio::ReadUInt8(stream) != 0;
    std::unique_ptr<CDDVariableItemList> modified = ddmember::Read<CDDVariableItemList>(stream);
    CStrPP help;
    help.Deserialize(stream);
    CStrPP description;
    description.Deserialize(stream);

    // Members change only after every field has been read, so a throw part-way through leaves the
    // whole group as it was.
    m_inProgress = inProgress;
    m_isComplete = isComplete;
    m_modified = std::move(modified);
    m_help = help;
    m_description = description;
}
