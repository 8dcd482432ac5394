/*
 * Keeps the response codes of an object as one of two exclusive members chosen by the kind. The
 * setters and Read keep only the member their kind names, and ToString, ToXML and Write decide
 * what to emit from the kind. Write and Read must agree on the order: the kind first, then that
 * member's frame.
 */
#include "core/model/DDResponseCodeSpecifier.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

CDDResponseCodeSpecifier::CDDResponseCodeSpecifier() = default;

CDDResponseCodeSpecifier::CDDResponseCodeSpecifier(const CDDResponseCodeSpecifier& other)
    : CDDPersistent(other),
      m_kind(other.m_kind),
      m_definition(ddmember::CopyOf(other.m_definition)),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes))
{
}

// Self-assignment is skipped. Otherwise the kind and both members come from `other`, so the target
// holds the same single member that the source holds.
CDDResponseCodeSpecifier& CDDResponseCodeSpecifier::operator=(const CDDResponseCodeSpecifier& other)
{
    if (this != &other) {
        m_kind = other.m_kind;
        ddmember::Assign(m_definition, other.m_definition);
        ddmember::Assign(m_responseCodes, other.m_responseCodes);
    }
    return *this;
}

CDDResponseCodeSpecifier::~CDDResponseCodeSpecifier() = default;

bool CDDResponseCodeSpecifier::operator==(const CDDResponseCodeSpecifier& other) const
{
    return m_kind == other.m_kind && ddmember::Equal(m_definition, other.m_definition)
        && ddmember::Equal(m_responseCodes, other.m_responseCodes);
}

// Both members are released first, so after any call at most the new kind's member is held. For
// example, putKind(5) leaves kind 5 with no member, and Write then emits the int32 5 alone.
void CDDResponseCodeSpecifier::putKind(enumDDResponseCodeSpecifierType kind)
{
    m_definition.reset();
    m_responseCodes.reset();
    m_kind = kind;
    if (kind == ddrcsTEmbedded)
        m_responseCodes = std::make_unique<CDDResponseCodeSet>();
    else if (kind == ddrcsTReference)
        m_definition = std::make_unique<CDDDefinition>(-1, "unknown", ddoKUndefined);
}

void CDDResponseCodeSpecifier::putDefinition(const CDDDefinition& definition)
{
    ddmember::Put(m_definition, definition);
    m_responseCodes.reset();
    m_kind = ddrcsTReference;
}

void CDDResponseCodeSpecifier::setDefinition(std::unique_ptr<CDDDefinition> definition)
{
    m_definition = std::move(definition);
    m_responseCodes.reset();
    m_kind = ddrcsTReference;
}

void CDDResponseCodeSpecifier::putResponseCodeSet(const CDDResponseCodeSet& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
    m_definition.reset();
    m_kind = ddrcsTEmbedded;
}

void CDDResponseCodeSpecifier::setResponseCodeSet(std::unique_ptr<CDDResponseCodeSet> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
    m_definition.reset();
    m_kind = ddrcsTEmbedded;
}

CStrPP CDDResponseCodeSpecifier::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("RESPONSE_CODE_SPECIFIER{Kind:");
    text << static_cast<int>(m_kind);
    if (level > 1) {
        if (m_definition)
            text << ", Definition:" << m_definition->ToString(level - 1);
        if (m_responseCodes)
            text << ", ResponseCodes:" << m_responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDResponseCodeSpecifier::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDResponseCodeSpecifier.FromString");
}

void CDDResponseCodeSpecifier::ToXML(std::ostream& stream) const
{
    stream << "<RESPONSE_CODE_SPECIFIER Kind = \"" << static_cast<int>(m_kind) << "\"><RESPONSE_CODE_TYPE>";
    // The member is chosen by the kind, not by which pointer is set, so a kind -1 specifier writes
    // only the empty RESPONSE_CODE_TYPE element.
    if (m_kind == ddrcsTEmbedded && m_responseCodes)
        m_responseCodes->ToXML(stream);
    else if (m_kind == ddrcsTReference && m_definition)
        m_definition->ToXML(stream);
    stream << "</RESPONSE_CODE_TYPE></RESPONSE_CODE_SPECIFIER>";
}

void CDDResponseCodeSpecifier::Write(std::ostream& stream) const
{
    // The kind comes first because Read decides from it whether a member frame follows and which
    // class to read.
    binio::WriteInt32(stream, m_kind);
    if (m_kind == ddrcsTEmbedded)
        ddmember::Write(stream, m_responseCodes);
    else if (m_kind == ddrcsTReference)
        ddmember::Write(stream, m_definition);
}

void CDDResponseCodeSpecifier::Read(std::istream& stream)
{
    // The member is read into locals and taken over only after every read has returned, so a read
    // that throws leaves the kind and members as they were.
    const auto kind = static_cast<enumDDResponseCodeSpecifierType>(binio::ReadInt32(stream));
    std::unique_ptr<CDDResponseCodeSet> responseCodes;
    std::unique_ptr<CDDDefinition> definition;
    if (kind == ddrcsTEmbedded)
        responseCodes = ddmember::Read<CDDResponseCodeSet>(stream);
    else if (kind == ddrcsTReference)
        definition = ddmember::Read<CDDDefinition>(stream);

    // Assigning both members, one of them null, drops whatever the old kind held. For example,
    // reading kind 1 over a kind 0 specifier releases its set.
    m_kind = kind;
    m_responseCodes = std::move(responseCodes);
    m_definition = std::move(definition);
}
