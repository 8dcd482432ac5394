/*
 * Implements the base of top objects: a definition held in a CDDSharedMember that copies may
 * share, two change levels, and an attributes flag. Binary I/O wraps the subclass's WriteObject
 * and ReadObject. Once getDefinition or setDefinition marks the definition as handed out, copies
 * and assignments clone it instead of sharing it, because the holder of the pointer may change it.
 * operator== compares these base fields and then defers to the virtual CompareTo.
 */
#include "core/model/DDObject.h"

#include "core/model/DDOwnedMember.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

CDDObject::CDDObject() = default;

CDDObject::CDDObject(enumDDObjectKind kind) : m_definition(std::make_unique<CDDDefinition>(-1, "unknown", kind)) {}

CDDObject::CDDObject(const CDDDefinition& definition) : m_definition(std::make_unique<CDDDefinition>(definition)) {}

CDDObject::CDDObject(std::int32_t id, const CStrPP& name, enumDDObjectKind kind)
    : m_definition(std::make_unique<CDDDefinition>(id, name, kind))
{
}

// The handed-out flag is not copied along with the rest.
CDDObject::CDDObject(const CDDObject& other)
    : CDDPersistent(other),
      // Most copies share the definition: no call for them.
      m_definition(other.m_definitionHandedOut ? other.DefinitionForCopy() : other.m_definition),
      m_changeLevel(other.m_changeLevel),
      m_lastChangeLevel(other.m_lastChangeLevel),
      m_attributesAvailable(other.m_attributesAvailable)
{
}

CDDObject::CDDObject(CDDObject&& other) noexcept = default;

CDDObject& CDDObject::operator=(CDDObject&& other) noexcept = default;

CDDObject::~CDDObject() = default;

CDDObject& CDDObject::operator=(const CDDObject& other)
{
    if (this != &other) {
        AssignDefinition(other);
        m_changeLevel = other.m_changeLevel;
        m_lastChangeLevel = other.m_lastChangeLevel;
        m_attributesAvailable = other.m_attributesAvailable;
    }
    return *this;
}

bool CDDObject::operator==(const CDDObject& other) const
{
    // CompareTo runs last, so the subclass comparison is reached only when the base fields already
    // match.
    return ddmember::Equal(m_definition, other.m_definition) && m_changeLevel == other.m_changeLevel
        && m_lastChangeLevel == other.m_lastChangeLevel && m_attributesAvailable == other.m_attributesAvailable
        && CompareTo(other);
}

void CDDObject::AssignDefinition(const CDDObject& other)
{
    if (this == &other)
        return;
    // One definition shared and handed out by neither stays as it is.
    if (getcDefinition() == other.getcDefinition() && !m_definitionHandedOut && !other.m_definitionHandedOut)
        return;
    // Writing into a definition this object owns keeps any pointer handed out for it valid and
    // current; otherwise the pointer itself is replaced.
    if (OwnsDefinition() && other.m_definition)
        *m_definition = *other.m_definition;
    else
        m_definition = other.DefinitionForCopy();
}

CDDSharedMember<CDDDefinition> CDDObject::DefinitionForCopy() const
{
    // A definition that was never handed out can be shared safely; a handed-out one is cloned, so
    // later changes through the handed-out pointer do not reach the copy.
    if (!m_definitionHandedOut || !m_definition)
        return m_definition;
    return std::make_unique<CDDDefinition>(*m_definition);
}

// Held alone or handed out: changed in place.
bool CDDObject::OwnsDefinition() const
{
    return m_definition && (m_definitionHandedOut || !m_definition.IsShared());
}

CDDDefinition* CDDObject::getDefinition()
{
    // The caller gets a pointer it can change through, so from now on copies must clone the
    // definition.
    m_definitionHandedOut = true;
    return m_definition.get();
}

bool CDDObject::HasKind(enumDDObjectKind kind) const
{
    return m_definition && m_definition->getKind() == kind;
}

void CDDObject::putDefinition(const CDDDefinition& definition)
{
    // A definition that is shared and not handed out is not written through, since the change
    // would reach every object that shares it.
    if (OwnsDefinition())
        *m_definition = definition;
    else
        m_definition.Put(definition);
}

void CDDObject::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
    // Marked as handed out so that later copies clone this definition rather than share it.
    m_definitionHandedOut = true;
}

void CDDObject::ObjectToXML(std::ostream& stream) const
{
    stream << "<KVXObject";
    // Without a definition the identifier is written empty.
    ConvertAttribute(stream, "IDENTIFIER", m_definition ? m_definition->getName() : CStrPP());
    stream << '>';
    ToXML(stream);
    stream << "</KVXObject>";
}

void CDDObject::Write(std::ostream& stream) const
{
    // The order is definition, attributes byte, then the subclass fields; Read mirrors it.
    ddmember::Write(stream, m_definition);
    binio::WriteUInt8(stream, m_attributesAvailable ? 1 : 0);
    WriteObject(stream);
}

void CDDObject::Read(std::istream& stream)
{
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    const bool available = binio::ReadUInt8(stream) != 0;
    // ReadObject runs before the base fields are assigned, so if the subclass read throws, the
    // definition and attributes flag stay as they were.
    ReadObject(stream);
    m_definition = std::move(definition);
    m_attributesAvailable = available;
}
