/*
 * Implements a reference that owns an optional definition and an optional reference path. Copying,
 * assignment and equality handle the two parts separately through the ddmember helpers. The text,
 * XML and binary forms all handle the definition before the path, and Read must consume the parts
 * in the same order that Write produced them.
 */
#include "core/model/DDReference.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

CDDReference::CDDReference() = default;

CDDReference::CDDReference(const CDDDefinition& definition)
    : m_definition(std::make_unique<CDDDefinition>(definition))
{
}

CDDReference::CDDReference(const CDDReferencePath& path) : m_referencePath(std::make_unique<CDDReferencePath>(path)) {}

// Each present part is copied into a new owned object, so the copy shares no definition or path
// with `other`.
CDDReference::CDDReference(const CDDReference& other)
    : CDDPersistent(other),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_referencePath(ddmember::CopyOf(other.m_referencePath))
{
}

CDDReference& CDDReference::operator=(const CDDReference& other)
{
    if (this != &other) {
        ddmember::Assign(m_definition, other.m_definition);
        ddmember::Assign(m_referencePath, other.m_referencePath);
    }
    return *this;
}

CDDReference::~CDDReference() = default;

bool CDDReference::operator==(const CDDReference& other) const
{
    return ddmember::Equal(m_definition, other.m_definition) && ddmember::Equal(m_referencePath, other.m_referencePath);
}

bool CDDReference::operator<(const CDDReference& other) const
{
    // Example: IDs 3 and 7 give 3 < 7 true and 7 < 3 false; when either definition is absent, both
    // directions are true.
    if (!m_definition || !other.m_definition)
        return true;
    return m_definition->getID() < other.m_definition->getID();
}

void CDDReference::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
}

void CDDReference::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
}

void CDDReference::putReferencePath(const CDDReferencePath& path)
{
    ddmember::Put(m_referencePath, path);
}

void CDDReference::setReferencePath(std::unique_ptr<CDDReferencePath> path)
{
    m_referencePath = std::move(path);
}

CStrPP CDDReference::ToString(int level) const
{
    return DefinitionAndPathText("REFERENCE", m_definition.get(), m_referencePath.get(), level);
}

void CDDReference::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDReference.FromString");
}

void CDDReference::ToXML(std::ostream& stream) const
{
    stream << "<REFERENCE>";
    // An absent part writes nothing, so a reference with neither part is just
    // <REFERENCE></REFERENCE>.
    if (m_definition)
        m_definition->ToXML(stream);
    if (m_referencePath)
        m_referencePath->ToXML(stream);
    stream << "</REFERENCE>";
}

void CDDReference::Write(std::ostream& stream) const
{
    ddmember::Write(stream, m_definition);
    ddmember::Write(stream, m_referencePath);
}

void CDDReference::Read(std::istream& stream)
{
    // Both parts are read into locals first, so if reading the path throws, the held definition
    // and path stay as they were.
    std::unique_ptr<CDDDefinition> definition = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDReferencePath> path = ddmember::Read<CDDReferencePath>(stream);
    m_definition = std::move(definition);
    m_referencePath = std::move(path);
}
