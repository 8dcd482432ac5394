/*
 * Implements the COMMAND object: its construction, copying, comparison and its text, XML and
 * binary forms. Members are CDDSharedMember parts that copies share until this command hands one
 * out. A non-const getter or a setter that takes an object sets m_partsHandedOut, or
 * m_transactionsHandedOut for the transaction set. From then on PartForCopy and
 * TransactionsForCopy give copies their own parts, and AssignPart and PutPart write into the held
 * objects. The address kind decides which of slot, block or number is compared, written and read,
 * and AddressBy drops the address parts of any other kind.
 */
#include "core/model/DDCommand.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <ostream>
#include <utility>

namespace {

// The operation's word in the XML form, or null for a value outside 0 to 3.
const char* OperationWord(enumDDCommandOperationType operation)
{
    // The same switch serves putOperation's range check and ToXML. A null return rejects the value
    // in the first and leaves out the OPERATION attribute in the second.
    switch (operation) {
    case ddcoTCommand:
        return "COMMAND";
    case ddcoTDataExchange:
        return "DATA_EXCHANGE";
    case ddcoTRead:
        return "READ";
    case ddcoTWrite:
        return "WRITE";
    default:
        return nullptr;
    }
}

} // namespace

// m_number keeps its member default of -1 here, while the definition constructor sets 0. Both
// constructors leave the command unaddressed, so neither ToXML nor WriteObject writes an address
// for it.
CDDCommand::CDDCommand()
    : CDDObject(ddoKCommandDef),
      m_index(std::make_unique<CDDIndex>()),
      m_transactions(std::make_unique<CDDTransactionSet>()),
      m_connection(std::make_unique<CDDDefinition>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

CDDCommand::CDDCommand(const CDDDefinition& definition)
    : CDDObject(definition),
      m_number(0),
      m_index(std::make_unique<CDDIndex>()),
      m_transactions(std::make_unique<CDDTransactionSet>()),
      m_connection(std::make_unique<CDDDefinition>()),
      m_responseCodes(std::make_unique<CDDResponseCodeSpecifier>())
{
}

// Every part goes through `other`'s PartForCopy, so it is shared while `other` has handed nothing
// out. The two handed-out flags are not copied and start false, so this new command's own copies
// share with it again.
CDDCommand::CDDCommand(const CDDCommand& other)
    : CDDObject(other),
      m_addressKind(other.m_addressKind),
      m_block(other.PartForCopy(other.m_block)),
      m_slot(other.PartForCopy(other.m_slot)),
      m_number(other.m_number),
      m_index(other.PartForCopy(other.m_index)),
      m_transactions(other.TransactionsForCopy()),
      m_operation(other.m_operation),
      m_connection(other.PartForCopy(other.m_connection)),
      m_module(other.m_module),
      m_responseCodes(other.PartForCopy(other.m_responseCodes))
{
}

CDDCommand& CDDCommand::operator=(const CDDCommand& other)
{
    // Returning early keeps the steps below from copying or reassigning a part onto itself.
    if (this == &other)
        return *this;
    // The address parts are taken whole, their copies made before anything
    // changes: a copy that throws leaves this command as it was.
    CDDSharedMember<CDDBlock> block = other.PartForCopy(other.m_block);
    CDDSharedMember<CDDSlot> slot = other.PartForCopy(other.m_slot);
    AssignDefinition(other);
    AssignPart(m_connection, other, other.m_connection);
    m_addressKind = other.m_addressKind;
    // The ready copies are moved in whole, so a held slot or block of another kind is replaced by
    // `other`'s, which may be absent.
    m_block = std::move(block);
    m_slot = std::move(slot);
    m_number = other.m_number;
    AssignPart(m_index, other, other.m_index);
    // The transaction set follows its own flag. After a hand-out its content is assigned into the
    // held set, so the caller's pointer sees the new content. Otherwise `other`'s set is taken,
    // shared or copied.
    if (m_transactionsHandedOut && m_transactions && other.m_transactions)
        *m_transactions = *other.m_transactions;
    else
        m_transactions = other.TransactionsForCopy();
    AssignPart(m_responseCodes, other, other.m_responseCodes);
    m_operation = other.m_operation;
    m_module = other.m_module;
    return *this;
}

CDDCommand::CDDCommand(CDDCommand&& other) noexcept = default;

CDDCommand& CDDCommand::operator=(CDDCommand&& other) noexcept = default;

CDDCommand::~CDDCommand() = default;

// Only the address of the common kind is compared. For example, two commands addressed by slot
// with numbers 5 and 7 are equal when their slots and other members match.
bool CDDCommand::operator==(const CDDCommand& other) const
{
    if (m_addressKind != other.m_addressKind)
        return false;
    if (m_addressKind == ddcTSlot && !ddmember::Equal(m_slot, other.m_slot))
        return false;
    if (m_addressKind == ddcTBlock && !ddmember::Equal(m_block, other.m_block))
        return false;
    if (m_addressKind == ddcTNumber && m_number != other.m_number)
        return false;
    return m_operation == other.m_operation && ddmember::Equal(getcDefinition(), other.getcDefinition())
        && ddmember::Equal(m_transactions, other.m_transactions) && ddmember::Equal(m_connection, other.m_connection)
        && ddmember::Equal(m_index, other.m_index) && ddmember::Equal(m_responseCodes, other.m_responseCodes);
}

void CDDCommand::putOperation(enumDDCommandOperationType operation)
{
    if (!OperationWord(operation))
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CCommand.Operation", " is out of range!");
    m_operation = operation;
}

void CDDCommand::putNumber(std::int32_t number)
{
    // The number is stored before AddressBy changes the kind. For example, putNumber(4) after
    // putSlot leaves kind ddcTNumber, number 4 and no slot.
    m_number = number;
    AddressBy(ddcTNumber);
}

CDDSlot* CDDCommand::getSlot()
{
    // The kind is checked before HandOut, so a call that throws does not mark the parts as handed
    // out.
    CheckAddressKind(ddcTSlot);
    return HandOut(m_slot);
}

const CDDSlot* CDDCommand::getcSlot() const
{
    // The const getter marks nothing as handed out, so copies keep sharing the slot.
    CheckAddressKind(ddcTSlot);
    return m_slot.get();
}

void CDDCommand::setSlot(std::unique_ptr<CDDSlot> slot)
{
    m_slot = std::move(slot);
    // The caller may still reach the slot it passed in, so it counts as handed out: later copies
    // clone it and puts write into it.
    m_partsHandedOut = true;
    AddressBy(ddcTSlot);
}

void CDDCommand::putSlot(const CDDSlot& slot)
{
    // PutPart fills or writes into the slot first. AddressBy then drops only the block, because
    // the kind it is given is ddcTSlot.
    PutPart(m_slot, slot);
    AddressBy(ddcTSlot);
}

CDDBlock* CDDCommand::getBlock()
{
    CheckAddressKind(ddcTBlock);
    return HandOut(m_block);
}

const CDDBlock* CDDCommand::getcBlock() const
{
    CheckAddressKind(ddcTBlock);
    return m_block.get();
}

void CDDCommand::setBlock(std::unique_ptr<CDDBlock> block)
{
    m_block = std::move(block);
    m_partsHandedOut = true;
    AddressBy(ddcTBlock);
}

void CDDCommand::putBlock(const CDDBlock& block)
{
    // As for the slot: the block is stored first, and then AddressBy drops only the slot.
    PutPart(m_block, block);
    AddressBy(ddcTBlock);
}

void CDDCommand::setIndex(std::unique_ptr<CDDIndex> index)
{
    m_index = std::move(index);
    m_partsHandedOut = true;
}

void CDDCommand::putIndex(const CDDIndex& index)
{
    PutPart(m_index, index);
}

CDDTransactionSet* CDDCommand::getTransactionSet()
{
    // Only the transaction flag is set, not m_partsHandedOut, so the other parts stay shared
    // between copies.
    m_transactionsHandedOut = true;
    return m_transactions.get();
}

void CDDCommand::setTransactionSet(std::unique_ptr<CDDTransactionSet> transactions)
{
    m_transactions = std::move(transactions);
    m_transactionsHandedOut = true;
}

void CDDCommand::putTransactionSet(const CDDTransactionSet& transactions)
{
    // After a hand-out the value is assigned into the existing set, keeping the caller's pointer
    // current. With no set held, or none handed out, the member's Put takes the value.
    if (m_transactionsHandedOut && m_transactions)
        *m_transactions = transactions;
    else
        m_transactions.Put(transactions);
}

CDDSharedMember<CDDTransactionSet> CDDCommand::TransactionsForCopy() const
{
    // An absent set, or one never handed out, is returned as it is and shared. A handed-out set is
    // copied, so that changes made through the caller's pointer do not reach the copy.
    if (!m_transactionsHandedOut || !m_transactions)
        return m_transactions;
    return std::make_unique<CDDTransactionSet>(*m_transactions);
}

void CDDCommand::setConnection(std::unique_ptr<CDDDefinition> connection)
{
    m_connection = std::move(connection);
    m_partsHandedOut = true;
}

void CDDCommand::putConnection(const CDDDefinition& connection)
{
    PutPart(m_connection, connection);
}

void CDDCommand::setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes)
{
    m_responseCodes = std::move(responseCodes);
    m_partsHandedOut = true;
}

void CDDCommand::putResponseCodes(const CDDResponseCodeSpecifier& responseCodes)
{
    PutPart(m_responseCodes, responseCodes);
}

template <class T>
CDDSharedMember<T> CDDCommand::PartForCopy(const CDDSharedMember<T>& part) const
{
    // One flag covers every part. Once any part was handed out, copying clones each present part,
    // the address parts included.
    if (!m_partsHandedOut || !part)
        return part;
    return std::make_unique<T>(*part);
}

template <class T>
void CDDCommand::AssignPart(CDDSharedMember<T>& mine, const CDDCommand& other, const CDDSharedMember<T>& theirs)
{
    // Writing into the held part needs both sides present. If either side is absent, the part is
    // replaced by `other`'s part, shared or copied as PartForCopy decides.
    if (m_partsHandedOut && mine && theirs)
        *mine = *theirs;
    else
        mine = other.PartForCopy(theirs);
}

template <class T>
void CDDCommand::PutPart(CDDSharedMember<T>& mine, const T& value)
{
    // An absent part is created through Put even after a hand-out.
    if (m_partsHandedOut && mine)
        *mine = value;
    else
        mine.Put(value);
}

std::unique_ptr<CDDObject> CDDCommand::GetObjectCopy() const
{
    return std::make_unique<CDDCommand>(*this);
}

bool CDDCommand::CompareTo(const CDDObject& other) const
{
    const CDDCommand* theirs = OfClass<CDDCommand>(other, ddoKCommandDef);
    return theirs && *this == *theirs;
}

CStrPP CDDCommand::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("COMMAND{Definition:");
    if (getcDefinition())
        text << getcDefinition()->ToString(level);
    // Members are printed in a fixed order that differs from the binary order. The operation and
    // the address kind are not shown.
    if (level > 2) {
        text << ", Number:" << m_number;
        if (m_transactions)
            text << ", Transactions:" << m_transactions->ToString(level - 1);
        if (m_responseCodes)
            text << ", ResponseCodes:" << m_responseCodes->ToString(level - 1);
        if (m_connection)
            text << ", Connection:" << m_connection->ToString(level - 1);
        if (m_index)
            text << ", Index:" << m_index->ToString(level - 1);
        if (m_block)
            text << ", Block:" << m_block->ToString(level - 1);
        if (m_slot)
            text << ", Slot:" << m_slot->ToString(level - 1);
        text << ", Module:" << m_module;
    }
    text << "}";
    return text;
}

void CDDCommand::FromString(const CStrPP&)
{
    // This always throws, so no command can be rebuilt from its text form.
    ddcollection::ThrowNotImplemented("CDDCommand.FromString");
}

void CDDCommand::ToXML(std::ostream& stream) const
{
    stream << "<COMMAND";
    if (const char* word = OperationWord(m_operation))
        stream << " OPERATION =\"" << word << '"';
    if (m_connection)
        stream << " CONNECTION_REF = \"" << m_connection->getName() << '"';
    stream << '>';
    // The kind chooses the address form. A slot or block kind whose part is absent writes nothing,
    // and the number form needs no part.
    if (m_addressKind == ddcTSlot && m_slot)
        m_slot->ToXML(stream);
    else if (m_addressKind == ddcTBlock && m_block)
        stream << "<BLOCKINDEX BLOCK_NUMBER_INDEX = \"" << m_block->getNumber() << "\"/>";
    else if (m_addressKind == ddcTNumber)
        stream << "<INTNUMBER>" << m_number << "</INTNUMBER>";
    if (m_transactions)
        m_transactions->ToXML(stream);
    if (m_responseCodes)
        m_responseCodes->ToXML(stream);
    stream << "</COMMAND>";
}

void CDDCommand::WriteObject(std::ostream& stream) const
{
    // The order here must match ReadObject field by field. The number is written only for
    // ddcTNumber, so a reader of any other kind keeps its own number.
    binio::WriteInt32(stream, m_operation);
    ddmember::Write(stream, m_transactions);
    ddmember::Write(stream, m_responseCodes);
    ddmember::Write(stream, m_connection);
    ddmember::Write(stream, m_index);
    binio::WriteInt32(stream, m_addressKind);
    if (m_addressKind == ddcTSlot)
        ddmember::Write(stream, m_slot);
    else if (m_addressKind == ddcTBlock)
        ddmember::Write(stream, m_block);
    else if (m_addressKind == ddcTNumber)
        binio::WriteInt32(stream, m_number);
    m_module.Serialize(stream);
}

void CDDCommand::ReadObject(std::istream& stream)
{
    // The operation and the address kind are cast without a range check. An unknown address kind
    // reads no address at all.
    const auto operation = static_cast<enumDDCommandOperationType>(binio::ReadInt32(stream));
    std::unique_ptr<CDDTransactionSet> transactions = ddmember::Read<CDDTransactionSet>(stream);
    std::unique_ptr<CDDResponseCodeSpecifier> responseCodes = ddmember::Read<CDDResponseCodeSpecifier>(stream);
    std::unique_ptr<CDDDefinition> connection = ddmember::Read<CDDDefinition>(stream);
    std::unique_ptr<CDDIndex> index = ddmember::Read<CDDIndex>(stream);
    const auto addressKind = static_cast<enumDDCommandClassType>(binio::ReadInt32(stream));
    std::unique_ptr<CDDSlot> slot;
    std::unique_ptr<CDDBlock> block;
    // Starting from the current number keeps it whenever the stream holds none, which is every
    // kind but ddcTNumber.
    std::int32_t number = m_number;
    if (addressKind == ddcTSlot)
        slot = ddmember::Read<CDDSlot>(stream);
    else if (addressKind == ddcTBlock)
        block = ddmember::Read<CDDBlock>(stream);
    else if (addressKind == ddcTNumber)
        number = binio::ReadInt32(stream);
    CStrPP module;
    module.Deserialize(stream);

    // All reads are done by this point, so an exception from any of them has left every member as
    // it was.
    m_operation = operation;
    m_transactions = std::move(transactions);
    m_responseCodes = std::move(responseCodes);
    m_connection = std::move(connection);
    m_index = std::move(index);
    m_addressKind = addressKind;
    // Both slot and block are replaced, so afterwards at most the one that matches the read kind
    // is present.
    m_slot = std::move(slot);
    m_block = std::move(block);
    m_number = number;
    m_module = module;
}

void CDDCommand::CheckAddressKind(enumDDCommandClassType kind) const
{
    // The source text "DDCommand.getBlock()" is used for the slot getters too.
    if (m_addressKind != kind)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "DDCommand.getBlock()",
                               "The Object has the wrong kind for that action!");
}

void CDDCommand::AddressBy(enumDDCommandClassType kind)
{
    // Only the part of the new kind survives. For ddcTNumber both slot and block are reset, so
    // putNumber(3) leaves neither.
    if (kind != ddcTSlot)
        m_slot.reset();
    if (kind != ddcTBlock)
        m_block.reset();
    m_addressKind = kind;
}
