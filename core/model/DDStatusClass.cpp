/*
 * Keeps a status bit's condition flags in a bit array and its affected outputs in an output set,
 * both held through unique pointers that may be null. Construction makes both; copy, assignment,
 * comparison and the binary form handle each member alike through the ddmember helpers, flags
 * first, then outputs. putOther makes a missing flag array anew, while getOther reads a missing
 * one as all clear. ToXML walks the type numbers twice: once for outputs keyed by the number's
 * text, once for set flags.
 */
#include "core/model/DDStatusClass.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <iterator>
#include <ostream>
#include <utility>

namespace {

// The status types by number, as the XML names them.
constexpr const char* kStatusTypeNames[] = {
    "HARDWARE",    "SOFTWARE",      "PROCESS", "MODE",   "DATA", "MISC",       "EVENT",
    "STATE",       "SELF_CORRECTING", "CORRECTABLE", "UNCORRECTABLE", "SUMMARY", "DETAIL", "MORE",
    "COMM_ERROR",  "IGNORE_IN_HANDHELD", "IGNORE_TEMPORARY_MASTER", "BAD"};
// The table must cover type numbers 0 to 17, since ToXML indexes it both by output keys and by
// flag numbers.
static_assert(std::size(kStatusTypeNames) == 18);

// The other flags the XML lists: the fifteen types and the spare bit, which
// holds ignore-in-handheld.
constexpr std::int32_t kListedOtherFlags = ddsoTIgnoreInHandheld + 1;

std::unique_ptr<CDDBitArray> NewOtherFlags()
{
    auto other = std::make_unique<CDDBitArray>();
    // Sizing to kOtherCount (15) gives room for types 0 to 14; type 15 lands on the spare bit of
    // the second byte.
    other->SetArraySize(CDDStatusClass::kOtherCount);
    return other;
}

} // namespace

CDDStatusClass::CDDStatusClass() : m_output(std::make_unique<CDDOutputStatusClassSet>()), m_other(NewOtherFlags()) {}

CDDStatusClass::CDDStatusClass(const CDDStatusClass& other)
    : CDDPersistent(other), m_output(ddmember::CopyOf(other.m_output)), m_other(ddmember::CopyOf(other.m_other))
{
}

CDDStatusClass& CDDStatusClass::operator=(const CDDStatusClass& other)
{
    if (this != &other) {
        ddmember::Assign(m_other, other.m_other);
        ddmember::Assign(m_output, other.m_output);
    }
    return *this;
}

CDDStatusClass::~CDDStatusClass() = default;

bool CDDStatusClass::operator==(const CDDStatusClass& other) const
{
    return ddmember::Equal(m_other, other.m_other) && ddmember::Equal(m_output, other.m_output);
}

void CDDStatusClass::setOutput(std::unique_ptr<CDDOutputStatusClassSet> output)
{
    m_output = std::move(output);
}

void CDDStatusClass::putOutput(const CDDOutputStatusClassSet& output)
{
    ddmember::Put(m_output, output);
}

void CDDStatusClass::setOtherObject(std::unique_ptr<CDDBitArray> other)
{
    m_other = std::move(other);
}

void CDDStatusClass::putOtherObject(const CDDBitArray& other)
{
    ddmember::Put(m_other, other);
}

bool CDDStatusClass::getOther(enumDDStatusOtherType type) const
{
    return m_other && m_other->GetAt(type);
}

void CDDStatusClass::putOther(enumDDStatusOtherType type, bool on)
{
    // A null array, as after setOtherObject(nullptr), is replaced by fifteen clear flags so the
    // set has somewhere to land.
    if (!m_other)
        m_other = NewOtherFlags();
    m_other->SetAt(type, on);
}

CStrPP CDDStatusClass::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("STATUSCLASS{");
    if (level > 1) {
        if (m_other)
            text << "Other:" << m_other->GetStringMask();
        if (m_output)
            text << ", Output:" << m_output->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDStatusClass::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDStatusClass.FromString");
}

void CDDStatusClass::ToXML(std::ostream& stream) const
{
    stream << "<BIT_STATUSES>";
    if (m_output) {
        for (std::int32_t type = 0; type < static_cast<std::int32_t>(std::size(kStatusTypeNames)); ++type) {
            // Outputs are keyed by the type number's text, so type 3 looks up CStrPP(3); a missing
            // key gives null and writes nothing.
            if (const CDDOutputStatusClass* output = m_output->getcItem(CStrPP(type))) {
                stream << "<BIT_STATUS STATUS_CLASS = \"" << kStatusTypeNames[type] << "\">";
                output->ToXML(stream);
                stream << "</BIT_STATUS>";
            }
        }
    }
    // At type 15, getOther reads the spare bit and the element names "IGNORE_IN_HANDHELD".
    for (std::int32_t type = 0; type < kListedOtherFlags; ++type) {
        if (getOther(static_cast<enumDDStatusOtherType>(type)))
            stream << "<BIT_STATUS STATUS_CLASS = \"" << kStatusTypeNames[type] << "\"/>";
    }
    stream << "</BIT_STATUSES>";
}

void CDDStatusClass::Write(std::ostream& stream) const
{
    ddmember::Write(stream, m_other);
    ddmember::Write(stream, m_output);
}

void CDDStatusClass::Read(std::istream& stream)
{
    // Both are read into locals, so a throw midway leaves this object unchanged.
    std::unique_ptr<CDDBitArray> other = ddmember::Read<CDDBitArray>(stream);
    std::unique_ptr<CDDOutputStatusClassSet> output = ddmember::Read<CDDOutputStatusClassSet>(stream);
    m_other = std::move(other);
    m_output = std::move(output);
}
