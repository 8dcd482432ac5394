/*
 * Implements definitions whose copies share the named-parameter list. The copy constructor shares
 * the list; assignment either assigns into a list held alone or shares the other's.
 * putNamedParameters writes into a list held alone, so pointers from getNamedParameters stay good.
 * Equality decides on the kind first, then on a nonzero ID, then on the name.
 */
#include "core/model/DDDefinition.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

CDDDefinition::CDDDefinition() : m_name("unknown"), m_namedParameters(std::make_unique<CDDNamedVariantList>()) {}

CDDDefinition::CDDDefinition(std::int32_t id, const CStrPP& name, enumDDObjectKind kind)
    : m_kind(kind), m_name(name), m_id(id), m_namedParameters(std::make_unique<CDDNamedVariantList>())
{
}

CDDDefinition::CDDDefinition(const CDDDefinition& other)
    : CDDPersistent(other),
      m_kind(other.m_kind),
      m_name(other.m_name),
      m_id(other.m_id),
      m_namedParameters(other.m_namedParameters)
{
}

CDDDefinition& CDDDefinition::operator=(const CDDDefinition& other)
{
    if (this != &other) {
        AssignNamedParameters(other.m_namedParameters);
        m_name = other.m_name;
        m_kind = other.m_kind;
        m_id = other.m_id;
    }
    return *this;
}

CDDDefinition::~CDDDefinition() = default;

bool CDDDefinition::operator==(const CDDDefinition& other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind == ddoKUndefined)
        return true;
    // IDs decide only when both are equal and nonzero: IDs 7 and 7 are equal whatever the names,
    // while 0 and 0, or 3 and 4, fall through to the names, so 3 and 4 named alike are equal.
    if (m_id == other.m_id && m_id != 0)
        return true;
    return m_name == other.m_name;
}

void CDDDefinition::putNamedParameters(const CDDNamedVariantList& parameters)
{
    if (OwnsNamedParameters())
        *m_namedParameters = parameters;
    else
        m_namedParameters.Put(parameters);
}

// A list this definition holds alone is assigned into, as an owner of a
// plain member would; a shared one is shared with `theirs` instead.
void CDDDefinition::AssignNamedParameters(const CDDSharedMember<CDDNamedVariantList>& theirs)
{
    // A null list in `theirs` is shared as it is, so assigning from a definition without a list
    // leaves this one without a list too, even when it held one alone.
    if (theirs && OwnsNamedParameters())
        *m_namedParameters = *theirs;
    else
        m_namedParameters = theirs;
}

bool CDDDefinition::OwnsNamedParameters() const
{
    // An absent list counts as not held alone, so a put on it goes through the shared member's Put
    // instead of assigning through a null pointer.
    return m_namedParameters && !m_namedParameters.IsShared();
}

void CDDDefinition::setNamedParameters(std::unique_ptr<CDDNamedVariantList> parameters)
{
    m_namedParameters = std::move(parameters);
}

CStrPP CDDDefinition::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("DEFINITION{Name:");
    text << m_name;
    if (level > 1)
        text << ", Kind:" << static_cast<int>(m_kind);
    text << "}";
    return text;
}

void CDDDefinition::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDDefinition.FromString");
}

void CDDDefinition::ToXML(std::ostream& stream) const
{
    stream << "<OBJECT_REF idref = \"" << m_name << "\"/>";
}

void CDDDefinition::Write(std::ostream& stream) const
{
    // The field order kind, ID, name, list must match Read.
    binio::WriteInt32(stream, m_kind);
    binio::WriteInt32(stream, m_id);
    m_name.Serialize(stream);
    ddmember::Write(stream, m_namedParameters);
}

void CDDDefinition::Read(std::istream& stream)
{
    const auto kind = static_cast<enumDDObjectKind>(binio::ReadInt32(stream));
    const std::int32_t id = binio::ReadInt32(stream);
    CStrPP name;
    name.Deserialize(stream);
    std::unique_ptr<CDDNamedVariantList> parameters = ddmember::Read<CDDNamedVariantList>(stream);

    m_kind = kind;
    m_id = id;
    m_name = name;
    m_namedParameters = std::move(parameters);
}
