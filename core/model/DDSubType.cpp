/*
 * Describes a collection's element kind as a chain of sub types, each owning at most one nested
 * sub type. Copying, comparing, printing, XML and the binary form all recurse down that chain, so
 * their cost grows with its depth. ToXML maps the kind to a name through a fixed table.
 */
#include "core/model/DDSubType.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <iterator>
#include <ostream>
#include <utility>

namespace {

const char* XmlKindName(enumDDObjectKind kind)
{
    static constexpr const char* kNames[] = {"VARIABLE", "COMMAND", "MENU", "EDIT_DISPLAY", "METHOD", "REFRESH",
                                             "UNIT", "WRITE_AS_ONE", "ARRAY", "COLLECTION", "ITEM_ARRAY", "CONNECTION",
                                             "BLOCK", "RECORD", "DOMAIN", "VARIABLE_LIST", "PROGRAM",
                                             "TRANSACTION_DEF", "RESPONSE_CODES"};
    // Ties the table to the enum: a kind added without a name fails to compile.
    static_assert(std::size(kNames) == ddoKMax + 1);
    // An out-of-range kind, such as the default -1, gives the empty name rather than indexing
    // outside the table.
    return kind >= 0 && kind <= ddoKMax ? kNames[kind] : "";
}

} // namespace

CDDSubType::CDDSubType() = default;

CDDSubType::CDDSubType(enumDDObjectKind kind) : m_kind(kind) {}

CDDSubType::CDDSubType(const CDDSubType& other)
    : CDDPersistent(other), m_subType(ddmember::CopyOf(other.m_subType)), m_kind(other.m_kind)
{
}

// The source is copied first: it may hang below this sub type.
CDDSubType& CDDSubType::operator=(const CDDSubType& other)
{
    if (this != &other) {
        // For a = *a.getSubType(), source holds its own copy of the nested chain, so the kind and
        // the sub type are read from it and not from the part being replaced.
        const CDDSubType source(other);
        m_kind = source.m_kind;
        ddmember::Assign(m_subType, source.m_subType);
    }
    return *this;
}

CDDSubType::~CDDSubType() = default;

bool CDDSubType::operator==(const CDDSubType& other) const
{
    return m_kind == other.m_kind && ddmember::Equal(m_subType, other.m_subType);
}

void CDDSubType::putSubType(const CDDSubType& subType)
{
    ddmember::Put(m_subType, subType);
}

void CDDSubType::setSubType(std::unique_ptr<CDDSubType> subType)
{
    m_subType = std::move(subType);
}

CStrPP CDDSubType::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("SUBTYPE{Kind:");
    // The kind prints as its number, so a default sub type reads "SUBTYPE{Kind:-1}".
    text << static_cast<int>(m_kind);
    if (m_subType)
        text << ", SubType:" << m_subType->ToString(level - 1);
    text << "}";
    return text;
}

void CDDSubType::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDSubType.FromString");
}

void CDDSubType::ToXML(std::ostream& stream) const
{
    stream << "<SUB_TYPE OBJECT_TYPE = \"" << XmlKindName(m_kind) << '"';
    if (m_subType) {
        stream << '>';
        m_subType->ToXML(stream);
        stream << "</SUB_TYPE>";
    } else {
        stream << "/>";
    }
}

void CDDSubType::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_kind);
    ddmember::Write(stream, m_subType);
}

void CDDSubType::Read(std::istream& stream)
{
    // Both are read into locals; the nested read recurses through frames, and this object changes
    // only after it returns.
    const auto kind = static_cast<enumDDObjectKind>(binio::ReadInt32(stream));
    std::unique_ptr<CDDSubType> subType = ddmember::Read<CDDSubType>(stream);
    m_kind = kind;
    m_subType = std::move(subType);
}
