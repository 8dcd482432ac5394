/*
 * Implements domain objects, which hold a handling bit array of two flags (read and write, as
 * ToXML uses them) and a response-code specifier, each through a pointer that may be null. New
 * domains get both flags set and a default specifier. getHandling and putHandling read and set
 * single flags, and putHandling builds the array when it is absent. WriteObject and ReadObject
 * carry the two members in the same order.
 */
#include "core/model/DDDomain.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"

#include <ostream>
#include <utility>

namespace {

// The flag count of the handling array: NewHandling sizes the array to it before applying a mask
// string of that length, such as "11".
constexpr std::int32_t kHandlingFlags = 2;

std::unique_ptr<CDDBitArray> NewHandling(const char* mask)
{
    auto handling = std::make_unique<CDDBitArray>();
    handling->SetArraySize(kHandlingFlags);
    handling->SetStringMask(mask);
    return handling;
}

} // namespace

CDDDomain::CDDDomain()
    : CDDObject(ddoKDomainDef),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>()),
      m_handling(NewHandling("11"))
{
}

CDDDomain::CDDDomain(const CDDDefinition& definition)
    : CDDObject(definition),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>()),
      m_handling(NewHandling("11"))
{
}

CDDDomain::CDDDomain(const CDDDomain& other)
    : CDDObject(other),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes)),
      m_handling(ddmember::CopyOf(other.m_handling))
{
}

CDDDomain& CDDDomain::operator=(const CDDDomain& other)
{
    if (this != &other) {
        AssignDefinition(other);
        m_handling = ddmember::CopyOf(other.m_handling);
        m_responseCodes = ddmember::CopyOf(other.m_responseCodes);
    }
    return *this;
}

CDDDomain::~CDDDomain() = default;

bool CDDDomain::operator==(const CDDDomain& other) const
{
    // The definition takes part, so domains with equal handling and response codes still differ
    // when their definitions differ under the definition's loose equality.
    return ddmember::Equal(m_handling, other.m_handling) && ddmember::Equal(getcDefinition(), other.getcDefinition())
        && ddmember::Equal(m_responseCodes, other.m_responseCodes);
}

bool CDDDomain::getHandling(enumDDVariableHandlingType handling) const
{
    return m_handling && m_handling->GetAt(handling);
}

void CDDDomain::putHandling(enumDDVariableHandlingType handling, bool on)
{
    // A missing array starts with both flags clear, not the constructors' "11": turning ddvhTRead
    // on for such a domain leaves ddvhTWrite off.
    if (!m_handling)
        m_handling = NewHandling("00");
    m_handling->SetAt(handling, on);
}

void CDDDomain::putHandlingObj(const CDDBitArray& handling)
{
    ddmember::Put(m_handling, handling);
}

void CDDDomain::setHandlingObj(std::unique_ptr<CDDBitArray> handling)
{
    // Null leaves the domain without handling: getHandling then reports false for every flag,
    // ToXML writes neither attribute, and ToString leaves out Handling.
    m_handling = std::move(handling);
}

void CDDDomain::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
}

void CDDDomain::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
}

std::unique_ptr<CDDObject> CDDDomain::GetObjectCopy() const
{
    return std::make_unique<CDDDomain>(*this);
}

bool CDDDomain::CompareTo(const CDDObject& other) const
{
    const CDDDomain* theirs = OfClass<CDDDomain>(other, ddoKDomainDef);
    return theirs && *this == *theirs;
}

CStrPP CDDDomain::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("DOMAIN{");
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    if (level > 1) {
        if (m_handling)
            text << ", Handling:" << m_handling->GetStringMask();
        if (m_responseCodes)
            text << ", ResponseCodes:" << m_responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDDomain::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDDomain.FromString");
}

void CDDDomain::ToXML(std::ostream& stream) const
{
    stream << "<DOMAIN";
    if (getHandling(ddvhTRead))
        stream << " READ =\"1\"";
    if (getHandling(ddvhTWrite))
        stream << " WRITE =\"1\"";
    stream << '>';
    if (m_responseCodes)
        m_responseCodes->ToXML(stream);
    stream << "</DOMAIN>";
}

void CDDDomain::WriteObject(std::ostream& stream) const
{
    ddmember::Write(stream, m_handling);
    ddmember::Write(stream, m_responseCodes);
}

void CDDDomain::ReadObject(std::istream& stream)
{
    // Both members are read into locals before either replaces the held ones, so a throw while
    // reading the response codes leaves the domain as it was.
    std::unique_ptr<CDDBitArray> handling = ddmember::Read<CDDBitArray>(stream);
    std::unique_ptr<CDDResponseCodeSpecifier> responseCodes = ddmember::Read<CDDResponseCodeSpecifier>(stream);

    m_handling = std::move(handling);
    m_responseCodes = std::move(responseCodes);
}
