/*
 * Holds a transaction's number with its request list, reply list and response code specifier, each
 * owned and possibly null. Construction makes all three empty; copy, assignment and comparison go
 * member by member in that order, number first. The binary form writes the number as int32, then
 * each member in its own frame or as its null marker, and Read takes them in the same order.
 * ToString and ToXML print the members in that order too.
 */
#include "core/model/DDTransaction.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

namespace {

// <element>, the list's XML when it holds items, </element>.
void WriteItems(std::ostream& stream, const char* element, const CDDDataItemList* items)
{
    stream << '<' << element << '>';
    // A null or empty list still writes its open and close tags, e.g. "<REQUEST></REQUEST>".
    if (items && items->getCount() > 0)
        items->ToXML(stream);
    stream << "</" << element << '>';
}

} // namespace

// Delegating gives number -1 with the same three empty members as a numbered transaction.
CDDTransaction::CDDTransaction() : CDDTransaction(-1) {}

CDDTransaction::CDDTransaction(std::int32_t number)
    : m_number(number),
      m_request(std::make_unique<CDDDataItemList>()),
      m_reply(std::make_unique<CDDDataItemList>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

CDDTransaction::CDDTransaction(const CDDTransaction& other)
    : CDDPersistent(other),
      m_number(other.m_number),
      m_request(ddmember::CopyOf(other.m_request)),
      m_reply(ddmember::CopyOf(other.m_reply)),
      m_responseCodes(ddmember::CopyOf(other.m_responseCodes))
{
}

CDDTransaction& CDDTransaction::operator=(const CDDTransaction& other)
{
    if (this != &other) {
        m_number = other.m_number;
        ddmember::Assign(m_request, other.m_request);
        ddmember::Assign(m_reply, other.m_reply);
        ddmember::Assign(m_responseCodes, other.m_responseCodes);
    }
    return *this;
}

CDDTransaction::~CDDTransaction() = default;

bool CDDTransaction::operator==(const CDDTransaction& other) const
{
    return m_number == other.m_number && ddmember::Equal(m_request, other.m_request)
        && ddmember::Equal(m_reply, other.m_reply) && ddmember::Equal(m_responseCodes, other.m_responseCodes);
}

void CDDTransaction::putRequest(const CDDDataItemList& request)
{
    ddmember::Put(m_request, request);
}

void CDDTransaction::setRequest(std::unique_ptr<CDDDataItemList> request)
{
    m_request = std::move(request);
}

void CDDTransaction::putReply(const CDDDataItemList& reply)
{
    ddmember::Put(m_reply, reply);
}

void CDDTransaction::setReply(std::unique_ptr<CDDDataItemList> reply)
{
    m_reply = std::move(reply);
}

void CDDTransaction::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    ddmember::Put(m_responseCodes, responseCodes);
}

void CDDTransaction::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
}

CStrPP CDDTransaction::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("TRANSACTION{TNo:");
    text << m_number;
    // Level 1 prints only "TRANSACTION{TNo:<n>}"; the members appear from level 2 on, each at one
    // level less.
    if (level > 1) {
        if (m_request)
            text << ", Request:" << m_request->ToString(level - 1);
        if (m_reply)
            text << ", Reply:" << m_reply->ToString(level - 1);
        if (m_responseCodes)
            text << ", ResponseCodes:" << m_responseCodes->ToString(level - 1);
    }
    text << "}";
    return text;
}

void CDDTransaction::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDTransaction.FromString");
}

void CDDTransaction::ToXML(std::ostream& stream) const
{
    // The number goes in the INTNUMBER attribute; the request and reply elements are written even
    // when missing, while the response codes are written only when present.
    stream << "<TRANSACTION INTNUMBER = \"" << m_number << "\">";
    WriteItems(stream, "REQUEST", m_request.get());
    WriteItems(stream, "REPLY", m_reply.get());
    if (m_responseCodes)
        m_responseCodes->ToXML(stream);
    stream << "</TRANSACTION>";
}

void CDDTransaction::Write(std::ostream& stream) const
{
    // This field order must match Read: number, request, reply, response codes.
    binio::WriteInt32(stream, m_number);
    ddmember::Write(stream, m_request);
    ddmember::Write(stream, m_reply);
    ddmember::Write(stream, m_responseCodes);
}

void CDDTransaction::Read(std::istream& stream)
{
    // Each read goes to a local; the members are replaced only after all four succeed, so a failed
    // read leaves the transaction unchanged.
    const std::int32_t number = binio::ReadInt32(stream);
    std::unique_ptr<CDDDataItemList> request = ddmember::Read<CDDDataItemList>(stream);
    std::unique_ptr<CDDDataItemList> reply = ddmember::Read<CDDDataItemList>(stream);
    std::unique_ptr<CDDResponseCodeSpecifier> responseCodes = ddmember::Read<CDDResponseCodeSpecifier>(stream);

    m_number = number;
    m_request = std::move(request);
    m_reply = std::move(reply);
    m_responseCodes = std::move(responseCodes);
}
