/*
 * Implements one output status class: its kind, range and reliability, plus an optional two-flag
 * mode array owned through the ddmember helpers, which give that array its copy, assignment,
 * equality and binary form. ToString and ToXML give text forms, and FromString always throws.
 * Write and Read must keep one field order: kind, range, then the mode frame.
 */
#include "core/model/DDOutputStatusClass.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <utility>

namespace {

// Sizing the array to kModeCount makes both ddosGood (0) and ddosBad (1) valid indexes for GetAt
// and SetAt.
std::unique_ptr<CDDBitArray> NewModeFlags()
{
    auto mode = std::make_unique<CDDBitArray>();
    mode->SetArraySize(CDDOutputStatusClass::kModeCount);
    return mode;
}

} // namespace

CDDOutputStatusClass::CDDOutputStatusClass() : m_mode(NewModeFlags()) {}

// CopyOf gives the copy its own flag array, or none when the source has none, so the two objects
// never share one.
CDDOutputStatusClass::CDDOutputStatusClass(const CDDOutputStatusClass& other)
    : CDDPersistent(other),
      m_range(other.m_range),
      m_kind(other.m_kind),
      m_reliability(other.m_reliability),
      m_mode(ddmember::CopyOf(other.m_mode))
{
}

CDDOutputStatusClass& CDDOutputStatusClass::operator=(const CDDOutputStatusClass& other)
{
    if (this != &other) {
        // Unlike ==, assignment also takes over the reliability.
        ddmember::Assign(m_mode, other.m_mode);
        m_kind = other.m_kind;
        m_range = other.m_range;
        m_reliability = other.m_reliability;
    }
    return *this;
}

CDDOutputStatusClass::~CDDOutputStatusClass() = default;

bool CDDOutputStatusClass::operator==(const CDDOutputStatusClass& other) const
{
    return ddmember::Equal(m_mode, other.m_mode) && m_kind == other.m_kind && m_range == other.m_range;
}

void CDDOutputStatusClass::putKind(enumDDOutputStatusClass kind)
{
    if (kind < ddosCDV || kind > ddosCALL)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "COutputStatusClass.Kind",
                               "Index is out of range!");
    m_kind = kind;
}

bool CDDOutputStatusClass::getMode(enumDDOutputStatusClassMode mode) const
{
    return m_mode && m_mode->GetAt(mode);
}

void CDDOutputStatusClass::putMode(enumDDOutputStatusClassMode mode, bool on)
{
    // Making the pair again here keeps putMode usable after setModeObject(nullptr), or after a
    // Read of the null marker has left the object without flags.
    if (!m_mode)
        m_mode = NewModeFlags();
    m_mode->SetAt(mode, on);
}

void CDDOutputStatusClass::setModeObject(std::unique_ptr<CDDBitArray> mode)
{
    // Takes ownership. A null pointer leaves the object without mode flags, which getMode reads as
    // false and ToXML writes as GOOD.
    m_mode = std::move(mode);
}

void CDDOutputStatusClass::putModeObject(const CDDBitArray& mode)
{
    // Put copies the given array into the present one or into a new one, so the caller keeps its
    // own.
    ddmember::Put(m_mode, mode);
}

CStrPP CDDOutputStatusClass::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("OutputStatusClass{");
    if (m_mode)
        text << "Mode:" << m_mode->GetStringMask();
    if (level > 1)
        text << ", Kind:" << static_cast<int>(m_kind) << ", Range:" << m_range;
    text << "}";
    return text;
}

void CDDOutputStatusClass::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDOutputStatusClass.FromString");
}

void CDDOutputStatusClass::ToXML(std::ostream& stream) const
{
    // STATUS_MODE looks only at the bad flag, so an output with both flags set is written BAD.
    stream << "<OUPUT_CODE INITNUMBER = \"" << m_range << "\" STATUS_MODE = \""
           << (getMode(ddosBad) ? "BAD" : "GOOD") << "\" RELIABILITY = \""
           << (m_reliability == ddosrManual ? "MANUAL" : "AUTO") << "\"/>";
}

void CDDOutputStatusClass::Write(std::ostream& stream) const
{
    // The order must match Read.
    binio::WriteInt32(stream, m_kind);
    binio::WriteInt32(stream, m_range);
    ddmember::Write(stream, m_mode);
}

void CDDOutputStatusClass::Read(std::istream& stream)
{
    // If any read throws, the kind, range and flags stay as they were, because nothing is stored
    // until all three have been read.
    const auto kind = static_cast<enumDDOutputStatusClass>(binio::ReadInt32(stream));
    const std::int32_t range = binio::ReadInt32(stream);
    std::unique_ptr<CDDBitArray> mode = ddmember::Read<CDDBitArray>(stream);

    m_kind = kind;
    m_range = range;
    m_mode = std::move(mode);
}

CStrPP CDDOutputStatusClass_makeKey::make_key(const CDDOutputStatusClass& output)
{
    // Kind 1 and range 23 give "I", "1", "23", which is "I123".
    CStrPP key("I");
    key << static_cast<int>(output.getKind()) << output.getRange();
    return key;
}
