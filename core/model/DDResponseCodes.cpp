/*
 * Holds the RESPONSE_CODES set in a shared member, so copies of the object share one set until a
 * non-const access unshares it. getResponseCodeSet marks the set as handed out. After that, copies
 * take their own set and assignments write into the held one, so a pointer already given out keeps
 * seeing the current codes.
 */
#include "core/model/DDResponseCodes.h"

#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

CDDResponseCodes::CDDResponseCodes() : m_responseCodes(std::make_unique<CDDResponseCodeSet>()) {}

CDDResponseCodes::CDDResponseCodes(const CDDDefinition& definition)
    : CDDObject(definition), m_responseCodes(std::make_unique<CDDResponseCodeSet>())
{
}

// A new copy starts with the flag false, and it shares the set unless this object had handed it
// out.
CDDResponseCodes::CDDResponseCodes(const CDDResponseCodes& other)
    : CDDObject(other), m_responseCodes(other.SetForCopy())
{
}

CDDResponseCodes& CDDResponseCodes::operator=(const CDDResponseCodes& other)
{
    if (this != &other) {
        AssignDefinition(other);
        // When the set was handed out, the contents are copied into the existing set so the
        // pointer given out stays valid; otherwise the shared reference is simply taken over.
        if (m_setHandedOut && m_responseCodes && other.m_responseCodes)
            *m_responseCodes = *other.m_responseCodes;
        else
            m_responseCodes = other.SetForCopy();
    }
    return *this;
}

CDDResponseCodes::~CDDResponseCodes() = default;

bool CDDResponseCodes::operator==(const CDDResponseCodes& other) const
{
    return ddmember::Equal(m_responseCodes, other.m_responseCodes);
}

CDDResponseCodeSet* CDDResponseCodes::getResponseCodeSet()
{
    // The flag is set before the non-const get, which gives this owner its own set when others
    // share it.
    m_setHandedOut = true;
    return m_responseCodes.get();
}

void CDDResponseCodes::putResponseCodeSet(const CDDResponseCodeSet& responseCodes)
{
    // When no set was handed out, Put shares a fresh copy and leaves other sharers on the old one.
    if (m_setHandedOut && m_responseCodes)
        *m_responseCodes = responseCodes;
    else
        m_responseCodes.Put(responseCodes);
}

void CDDResponseCodes::setResponseCodeSet(std::unique_ptr<CDDResponseCodeSet> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
    m_setHandedOut = true;
}

CDDSharedMember<CDDResponseCodeSet> CDDResponseCodes::SetForCopy() const
{
    // While the set was never handed out, the copy shares it. Afterwards a pointer holder could
    // change it, so the copy gets its own.
    if (!m_setHandedOut || !m_responseCodes)
        return m_responseCodes;
    return std::make_unique<CDDResponseCodeSet>(*m_responseCodes);
}

CDDResponseCode* CDDResponseCodes::getResponseCode(std::int32_t value)
{
    // This goes through getResponseCodeSet, so a lookup alone marks the set as handed out and
    // unshares it.
    CDDResponseCodeSet* codes = getResponseCodeSet();
    return codes ? codes->getItem(value) : nullptr;
}

const CDDResponseCode* CDDResponseCodes::getcResponseCode(std::int32_t value) const
{
    return m_responseCodes ? m_responseCodes->getcItem(value) : nullptr;
}

void CDDResponseCodes::AddResponseCode(const CDDResponseCode& code)
{
    if (!m_responseCodes)
        m_responseCodes = std::make_unique<CDDResponseCodeSet>();
    m_responseCodes->Add(code);
}

std::int32_t CDDResponseCodes::getCount() const
{
    return m_responseCodes ? m_responseCodes->getCount() : 0;
}

std::unique_ptr<CDDObject> CDDResponseCodes::GetObjectCopy() const
{
    return std::make_unique<CDDResponseCodes>(*this);
}

bool CDDResponseCodes::CompareTo(const CDDObject& other) const
{
    const CDDResponseCodes* theirs = OfClass<CDDResponseCodes>(other, ddoKResponseCodesDef);
    return theirs && *this == *theirs;
}

CStrPP CDDResponseCodes::ToString(int level) const
{
    return m_responseCodes ? m_responseCodes->ToString(level) : CStrPP();
}

void CDDResponseCodes::FromString(const CStrPP&) {}

void CDDResponseCodes::ToXML(std::ostream& stream) const
{
    if (m_responseCodes)
        m_responseCodes->ToXML(stream);
}

void CDDResponseCodes::WriteObject(std::ostream& stream) const
{
    ddmember::Write(stream, m_responseCodes);
}

void CDDResponseCodes::ReadObject(std::istream& stream)
{
    m_responseCodes = ddmember::Read<CDDResponseCodeSet>(stream);
}
