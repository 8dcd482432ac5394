/*
 * Keeps a slot position as either a number or a variable definition, with m_type telling which
 * field is in use. Copying, comparing and the binary form read only that field.
 */
#include "core/model/DDSlotIndex.h"

#include "core/model/DDOwnedMember.h"
#include "core/values/BinaryIO.h"

#include <utility>

CDDSlotIndex::CDDSlotIndex() = default;

CDDSlotIndex::CDDSlotIndex(std::int32_t number) : m_number(number), m_type(ddiTIndex) {}

CDDSlotIndex::CDDSlotIndex(const CDDDefinition& variable)
    : m_variable(std::make_unique<CDDDefinition>(variable)), m_type(ddiTName)
{
}

// A variable held under another type is not copied, so copies carry only the member of their type.
CDDSlotIndex::CDDSlotIndex(const CDDSlotIndex& other)
    : CDDPersistent(other),
      m_number(other.m_number),
      m_variable(other.m_type == ddiTName ? ddmember::CopyOf(other.m_variable) : nullptr),
      m_type(other.m_type)
{
}

CDDSlotIndex& CDDSlotIndex::operator=(const CDDSlotIndex& other)
{
    if (this != &other) {
        // The copy is made before any field changes, so a copy that throws leaves this object as
        // it was.
        std::unique_ptr<CDDDefinition> variable =
            other.m_type == ddiTName ? ddmember::CopyOf(other.m_variable) : nullptr;
        m_number = other.m_number;
        m_variable = std::move(variable);
        m_type = other.m_type;
    }
    return *this;
}

CDDSlotIndex::~CDDSlotIndex() = default;

bool CDDSlotIndex::SamePosition(const CDDSlotIndex& other) const
{
    if (m_type != other.m_type)
        return false;
    if (m_type == ddiTIndex)
        return m_number == other.m_number;
    if (m_type == ddiTName)
        return ddmember::Equal(m_variable, other.m_variable);
    // Two ddiTUnknown positions are equal whatever their numbers.
    return true;
}

void CDDSlotIndex::putNumber(std::int32_t number)
{
    m_variable.reset();
    m_number = number;
    m_type = ddiTIndex;
}

void CDDSlotIndex::setVariable(std::unique_ptr<CDDDefinition> variable)
{
    // The number stays as it was, and a null pointer is stored as given.
    m_variable = std::move(variable);
    m_type = ddiTName;
}

void CDDSlotIndex::StoreVariable(const CDDDefinition& variable)
{
    ddmember::Put(m_variable, variable);
    m_type = ddiTName;
}

CStrPP CDDSlotIndex::VariableName() const
{
    return m_variable ? m_variable->getName() : CStrPP();
}

void CDDSlotIndex::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_type);
    if (m_type == ddiTIndex)
        binio::WriteInt32(stream, m_number);
    else if (m_type == ddiTName)
        ddmember::Write(stream, m_variable);
}

void CDDSlotIndex::Read(std::istream& stream)
{
    const auto type = static_cast<enumDDSlotIndexType>(binio::ReadInt32(stream));
    // The read starts from the current number, so a type other than ddiTIndex keeps it. For
    // example, reading ddiTName over number 4 leaves the number at 4.
    std::int32_t number = m_number;
    std::unique_ptr<CDDDefinition> variable;
    if (type == ddiTIndex)
        number = binio::ReadInt32(stream);
    else if (type == ddiTName)
        variable = ddmember::Read<CDDDefinition>(stream);

    m_type = type;
    m_number = number;
    m_variable = std::move(variable);
}
