/*
 * Holds a transaction number with an owned command definition, and gives the pair equality, text,
 * XML and binary forms. Read parses both fields into locals before assigning them.
 */
#include "core/model/DDTransactionRef.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

// The default form owns a default-built definition, so getCommandDef is non-null until a read
// yields none.
CDDTransactionRef::CDDTransactionRef() : m_commandDef(std::make_unique<CDDDefinition>()) {}

CDDTransactionRef::CDDTransactionRef(std::int32_t number, const CDDDefinition& commandDef)
    : m_number(number), m_commandDef(std::make_unique<CDDDefinition>(commandDef))
{
}

CDDTransactionRef::CDDTransactionRef(const CDDTransactionRef& other)
    : CDDPersistent(other), m_number(other.m_number), m_commandDef(ddmember::CopyOf(other.m_commandDef))
{
}

CDDTransactionRef& CDDTransactionRef::operator=(const CDDTransactionRef& other)
{
    if (this != &other) {
        m_number = other.m_number;
        ddmember::Assign(m_commandDef, other.m_commandDef);
    }
    return *this;
}

CDDTransactionRef::~CDDTransactionRef() = default;

bool CDDTransactionRef::operator==(const CDDTransactionRef& other) const
{
    return m_number == other.m_number && ddmember::Equal(m_commandDef, other.m_commandDef);
}

CStrPP CDDTransactionRef::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("TRANSACTIONDEF{Number:");
    text << m_number;
    if (level > 1 && m_commandDef)
        text << ", Command:" << m_commandDef->ToString(level - 1);
    text << "}";
    return text;
}

void CDDTransactionRef::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDTransactionRef.FromString");
}

// The name is empty when no definition is held.
void CDDTransactionRef::ToXML(std::ostream& stream) const
{
    stream << "<TRANSACTION_DEF INTNUMBER=\"" << m_number << "\"><COMMAND_DEF>"
           << (m_commandDef ? m_commandDef->getName() : CStrPP()) << "</COMMAND_DEF></TRANSACTION_DEF>";
}

void CDDTransactionRef::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_number);
    ddmember::Write(stream, m_commandDef);
}

// The definition read may be absent. ToString then leaves it out, and ToXML writes an empty name.
void CDDTransactionRef::Read(std::istream& stream)
{
    const std::int32_t number = binio::ReadInt32(stream);
    std::unique_ptr<CDDDefinition> commandDef = ddmember::Read<CDDDefinition>(stream);

    m_number = number;
    m_commandDef = std::move(commandDef);
}
