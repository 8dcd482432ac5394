/*
 * Implements a reference path whose kind selects which one of three payload fields carries
 * meaning: the member name, the item definition or the index. It also holds a definition slot and
 * an optional nested path that forms a chain. Every copy, comparison and serialisation step first
 * handles the definition and the nested path, then switches on the kind to touch only that kind's
 * field. Assignment goes through a temporary copy and AssignFrom, and Read stages everything in
 * locals before it commits; Write and Read must keep the same field order.
 */
#include "core/model/DDReferencePath.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

// Unlike CDDReference, a new path starts with a default definition rather than none.
CDDReferencePath::CDDReferencePath() : m_definition(std::make_unique<CDDDefinition>()) {}

CDDReferencePath::CDDReferencePath(const CDDReferencePath& other)
    : CDDPersistent(other),
      m_kind(other.m_kind),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_referencePath(ddmember::CopyOf(other.m_referencePath))
{
    // Only the field of the copied kind is taken over. Example: a kind-1 path that still stores an
    // item definition from an earlier putArrayItemDefinition copies into a path with no item
    // definition.
    switch (m_kind) {
    case ddrpKCollectionMember:
        m_collectionMember = other.m_collectionMember;
        break;
    case ddrpKArrayRefByDefinition:
        m_arrayItemDefinition = ddmember::CopyOf(other.m_arrayItemDefinition);
        break;
    case ddrpKArrayRefByIndex:
        m_arrayItemIndex = other.m_arrayItemIndex;
        break;
    default:
        break;
    }
}

// The source is copied first: it may hang below this path, and assigning
// into the nested paths would otherwise change it while it is being read.
CDDReferencePath& CDDReferencePath::operator=(const CDDReferencePath& other)
{
    if (this != &other) {
        const CDDReferencePath source(other);
        AssignFrom(source);
    }
    return *this;
}

CDDReferencePath::~CDDReferencePath() = default;

void CDDReferencePath::AssignFrom(const CDDReferencePath& other)
{
    ddmember::Assign(m_definition, other.m_definition);
    ddmember::Assign(m_referencePath, other.m_referencePath);
    m_kind = other.m_kind;
    // Kind 2 assigns the item definition, and kinds 1 and 3 reset it. Kind 0 or an unknown kind
    // leaves every payload field as it was.
    switch (m_kind) {
    case ddrpKCollectionMember:
        m_collectionMember = other.m_collectionMember;
        m_arrayItemDefinition.reset();
        break;
    case ddrpKArrayRefByDefinition:
        ddmember::Assign(m_arrayItemDefinition, other.m_arrayItemDefinition);
        break;
    case ddrpKArrayRefByIndex:
        m_arrayItemIndex = other.m_arrayItemIndex;
        m_arrayItemDefinition.reset();
        break;
    default:
        break;
    }
}

CStrPP DefinitionAndPathText(const char* head, const CDDDefinition* definition, const CDDReferencePath* path, int level)
{
    if (level < 1)
        return CStrPP();
    CStrPP text(head);
    text << "{";
    if (definition)
        text << "Definition:" << definition->ToString(level - 1);
    // Nesting depth is bounded by level. At level 3 the nested path is printed at level 2, and its
    // own nested path at level 1, where the path part is dropped. The kind and its payload field
    // never appear in this text.
    if (level > 1 && path)
        text << ", ReferencePath:" << path->ToString(level - 1);
    text << "}";
    return text;
}

bool CDDReferencePath::operator==(const CDDReferencePath& other) const
{
    if (!ddmember::Equal(m_definition, other.m_definition) || !ddmember::Equal(m_referencePath, other.m_referencePath)
        || m_kind != other.m_kind)
        return false;
    // Payload fields of other kinds are ignored: two kind-3 paths with index 4 are equal even if
    // their stored member names differ. Kind 0 and any unknown kind are equal once the common
    // parts match.
    switch (m_kind) {
    case ddrpKCollectionMember:
        return m_collectionMember == other.m_collectionMember;
    case ddrpKArrayRefByDefinition:
        return ddmember::Equal(m_arrayItemDefinition, other.m_arrayItemDefinition);
    case ddrpKArrayRefByIndex:
        return m_arrayItemIndex == other.m_arrayItemIndex;
    default:
        return true;
    }
}

void CDDReferencePath::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
}

void CDDReferencePath::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
}

void CDDReferencePath::putReferencePath(const CDDReferencePath& path)
{
    ddmember::Put(m_referencePath, path);
}

void CDDReferencePath::setReferencePath(std::unique_ptr<CDDReferencePath> path)
{
    m_referencePath = std::move(path);
}

void CDDReferencePath::putCollectionMember(const CStrPP& member)
{
    m_collectionMember = member;
    // The kind changes even if the previous kind's field still holds data; that data stays stored
    // but is no longer written, copied or compared.
    m_kind = ddrpKCollectionMember;
}

void CDDReferencePath::putArrayItemDefinition(const CDDDefinition& definition)
{
    m_kind = ddrpKArrayRefByDefinition;
    ddmember::Put(m_arrayItemDefinition, definition);
}

void CDDReferencePath::setArrayItemDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_kind = ddrpKArrayRefByDefinition;
    m_arrayItemDefinition = std::move(definition);
}

void CDDReferencePath::putArrayItemIndex(std::int32_t index)
{
    m_kind = ddrpKArrayRefByIndex;
    m_arrayItemIndex = index;
}

CStrPP CDDReferencePath::ToString(int level) const
{
    return DefinitionAndPathText("REFERENCEPATH", m_definition.get(), m_referencePath.get(), level);
}

void CDDReferencePath::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDReferencePath.FromString");
}

void CDDReferencePath::ToXML(std::ostream& stream) const
{
    stream << "<REFERENCE_PATH>";
    // Example: definition name A, kind 3, index 2 and no nested path write
    // <REFERENCE_PATH>A::2</REFERENCE_PATH>. Kind 0 writes the name alone, and a nested path's XML
    // sits inside, before the closing tag.
    if (m_definition)
        stream << m_definition->getName();
    switch (m_kind) {
    case ddrpKCollectionMember:
        stream << "::" << m_collectionMember;
        break;
    case ddrpKArrayRefByDefinition:
        stream << "::";
        if (m_arrayItemDefinition)
            stream << m_arrayItemDefinition->getName();
        break;
    case ddrpKArrayRefByIndex:
        stream << "::" << CStrPP(static_cast<long>(m_arrayItemIndex));
        break;
    default:
        break;
    }
    if (m_referencePath)
        m_referencePath->ToXML(stream);
    stream << "</REFERENCE_PATH>";
}

void CDDReferencePath::Write(std::ostream& stream) const
{
    ddmember::Write(stream, m_definition);
    ddmember::Write(stream, m_referencePath);
    // The kind follows the two common parts and precedes its payload, the order Read expects. Kind
    // 0 and unknown kinds write no payload.
    binio::WriteInt32(stream, m_kind);
    switch (m_kind) {
    case ddrpKCollectionMember:
        m_collectionMember.Serialize(stream);
        break;
    case ddrpKArrayRefByDefinition:
        ddmember::Write(stream, m_arrayItemDefinition);
        break;
    case ddrpKArrayRefByIndex:
        binio::WriteInt32(stream, m_arrayItemIndex);
        break;
    default:
        break;
    }
}

void CDDReferencePath::Read(std::istream& stream)
{
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDReferencePath> path = ddmember::Read<CDDReferencePath>(stream);
    // The kind is taken as read; values outside 1 to 3 fall to the default branch and read no
    // payload.
    const auto kind = static_cast<enumDDReferencePathKind>(binio::ReadInt32(stream));
    CStrPP member;
    std::unique_ptr<CDDDefinition> itemDefinition;
    std::int32_t index = 0;
    switch (kind) {
    case ddrpKCollectionMember:
        member.Deserialize(stream);
        break;
    case ddrpKArrayRefByDefinition:
        itemDefinition = ddmember::Read<CDDDefinition>(stream);
        break;
    case ddrpKArrayRefByIndex:
        index = binio::ReadInt32(stream);
        break;
    default:
        break;
    }

    // All reads have succeeded by this point, so the staged values are taken over; a throw earlier
    // would have left the path unchanged.
    m_definition = std::move(definition);
    m_referencePath = std::move(path);
    m_kind = kind;
    switch (kind) {
    case ddrpKCollectionMember:
        m_collectionMember = member;
        break;
    case ddrpKArrayRefByDefinition:
        m_arrayItemDefinition = std::move(itemDefinition);
        break;
    case ddrpKArrayRefByIndex:
        m_arrayItemIndex = index;
        break;
    default:
        break;
    }
}
