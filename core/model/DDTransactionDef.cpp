/*
 * Implements a command copy tied to one transaction number and the outcome of executing it. The
 * constructors build the command part from a fresh, copied or moved command, and each one except
 * copy and move creates an empty response-code object set. Copies deep-copy that set and share the
 * store-bound items. The transaction itself is not held: it is looked up by number in the command
 * part's transaction set. The binary form writes the four numbers ahead of the command part and
 * reads them back in the same order.
 */
#include "core/model/DDTransactionDef.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <ostream>
#include <utility>

// Delegates so that the default-built form also starts with an empty response-code object set
// rather than none.
CDDTransactionDef::CDDTransactionDef() : CDDTransactionDef(-1) {}

CDDTransactionDef::CDDTransactionDef(std::int32_t transNumber)
    : m_transNumber(transNumber), m_responseCodesObjects(std::make_unique<CDDObjectSet>())
{
}

CDDTransactionDef::CDDTransactionDef(const CDDCommand& command, std::int32_t transNumber)
    : CDDCommand(command), m_transNumber(transNumber), m_responseCodesObjects(std::make_unique<CDDObjectSet>())
{
}

CDDTransactionDef::CDDTransactionDef(CDDCommand&& command, std::int32_t transNumber)
    : CDDCommand(std::move(command)), m_transNumber(transNumber),
      m_responseCodesObjects(std::make_unique<CDDObjectSet>())
{
}

// The response-code objects are deep-copied through ddmember::CopyOf, while m_storeBound is shared
// with `other`.
CDDTransactionDef::CDDTransactionDef(const CDDTransactionDef& other)
    : CDDCommand(other),
      m_transNumber(other.m_transNumber),
      m_communicationResult(other.m_communicationResult),
      m_commandResponseCode(other.m_commandResponseCode),
      m_deviceStatus(other.m_deviceStatus),
      m_communicationStatus(other.m_communicationStatus),
      m_responseCodesObjects(ddmember::CopyOf(other.m_responseCodesObjects)),
      m_storeBound(other.m_storeBound)
{
}

// Self-assignment is skipped. The code assigns the command part first, then the outcome numbers
// and the response-code objects, and finally takes over `other`'s shared store-bound pointer.
CDDTransactionDef& CDDTransactionDef::operator=(const CDDTransactionDef& other)
{
    if (this != &other) {
        CDDCommand::operator=(other);
        m_transNumber = other.m_transNumber;
        m_communicationResult = other.m_communicationResult;
        m_commandResponseCode = other.m_commandResponseCode;
        m_deviceStatus = other.m_deviceStatus;
        m_communicationStatus = other.m_communicationStatus;
        ddmember::Assign(m_responseCodesObjects, other.m_responseCodesObjects);
        m_storeBound = other.m_storeBound;
    }
    return *this;
}

CDDTransactionDef::CDDTransactionDef(CDDTransactionDef&& other) noexcept = default;

CDDTransactionDef& CDDTransactionDef::operator=(CDDTransactionDef&& other) noexcept = default;

CDDTransactionDef::~CDDTransactionDef() = default;

// Looks up m_transNumber in the command part's transaction set. The result is null when that set
// is absent; otherwise it is whatever getItem gives for the number.
CDDTransaction* CDDTransactionDef::getTransaction()
{
    CDDTransactionSet* transactions = getTransactionSet();
    return transactions ? transactions->getItem(m_transNumber) : nullptr;
}

const CDDTransaction* CDDTransactionDef::getcTransaction() const
{
    const CDDTransactionSet* transactions = getcTransactionSet();
    return transactions ? transactions->getcItem(m_transNumber) : nullptr;
}

// m_storeBound takes no part, and the command part is compared last.
bool CDDTransactionDef::operator==(const CDDTransactionDef& other) const
{
    return ddmember::Equal(m_responseCodesObjects, other.m_responseCodesObjects)
        && m_commandResponseCode == other.m_commandResponseCode && m_deviceStatus == other.m_deviceStatus
        && m_communicationStatus == other.m_communicationStatus
        && m_communicationResult == other.m_communicationResult && m_transNumber == other.m_transNumber
        && CDDCommand::operator==(other);
}

// Stores a copy of `objects`. setVariableResponseCodes below takes ownership instead, and a null
// pointer there leaves the definition with no response-code objects.
void CDDTransactionDef::putResponseCodesObjects(const CDDObjectSet& objects)
{
    ddmember::Put(m_responseCodesObjects, objects);
}

void CDDTransactionDef::setVariableResponseCodes(std::unique_ptr<CDDObjectSet> objects)
{
    m_responseCodesObjects = std::move(objects);
}

std::unique_ptr<CDDObject> CDDTransactionDef::GetObjectCopy() const
{
    return std::make_unique<CDDTransactionDef>(*this);
}

bool CDDTransactionDef::CompareTo(const CDDObject& other) const
{
    // OfClass yields null unless `other` is of the transaction-definition kind, and the result is
    // then false.
    const CDDTransactionDef* theirs = OfClass<CDDTransactionDef>(other, ddoKTransactionDefDef);
    return theirs && *this == *theirs;
}

CStrPP CDDTransactionDef::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("TRANSACTIONDEF{Number:");
    text << m_transNumber;
    if (level > 1)
        text << ", Command:" << CDDCommand::ToString(level - 1);
    text << "RESPONSECODE{Number:" << m_commandResponseCode << "DEVICESTATUS{Number:" << m_deviceStatus
         << "COMMUNICATIONSTATUS{Number:" << m_communicationStatus << "}";
    return text;
}

void CDDTransactionDef::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDTransactionDef.FromString");
}

void CDDTransactionDef::ToXML(std::ostream& stream) const
{
    // The name is empty when the command part has no definition.
    stream << "<TRANSACTION_DEF INTNUMBER=\"" << m_transNumber << "\"><COMMAND_REF>"
           << (getcDefinition() ? getcDefinition()->getName() : CStrPP()) << "</COMMAND_REF></TRANSACTION_DEF>";
}

// ReadObject reads the four numbers in this same order, so the two methods must change together.
void CDDTransactionDef::WriteObject(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_transNumber);
    binio::WriteInt32(stream, m_commandResponseCode);
    binio::WriteInt32(stream, m_deviceStatus);
    binio::WriteInt32(stream, m_communicationStatus);
    CDDCommand::WriteObject(stream);
}

// The numbers go into locals first. A throw from any of these reads, or from the command part,
// therefore leaves the four numbers as they were.
void CDDTransactionDef::ReadObject(std::istream& stream)
{
    const std::int32_t transNumber = binio::ReadInt32(stream);
    const std::int32_t commandResponseCode = binio::ReadInt32(stream);
    const std::int32_t deviceStatus = binio::ReadInt32(stream);
    const std::int32_t communicationStatus = binio::ReadInt32(stream);
    CDDCommand::ReadObject(stream);

    m_transNumber = transNumber;
    m_commandResponseCode = commandResponseCode;
    m_deviceStatus = deviceStatus;
    m_communicationStatus = communicationStatus;
}

CStrPP CDDTransactionDef_makeKey::make_key(const CDDTransactionDef& transaction)
{
    const CDDDefinition* definition = transaction.getcDefinition();
    CStrPP key;
    // Uses the command part's getNumber, not m_transNumber.
    key << (definition ? definition->getID() : 0) << "_" << transaction.getNumber();
    return key;
}
