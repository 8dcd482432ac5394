/*
 * Keeps each record in a map under its (slot, index) pair. Put creates or replaces a record at any
 * length, while Write only overwrites an existing record of the same length, so Put fixes the
 * length that later writes must match.
 */
#include "devices/simulator/DeviceImage.h"

void CDeviceImage::Put(std::int32_t slot, std::int32_t index, CBytes bytes)
{
    m_records[{slot, index}] = std::move(bytes);
}

void CDeviceImage::Remove(std::int32_t slot, std::int32_t index)
{
    m_records.erase({slot, index});
}

bool CDeviceImage::Has(std::int32_t slot, std::int32_t index) const
{
    return m_records.contains({slot, index});
}

const CDeviceImage::CBytes* CDeviceImage::Read(std::int32_t slot, std::int32_t index) const
{
    const auto found = m_records.find({slot, index});
    return found == m_records.end() ? nullptr : &found->second;
}

// A failed write leaves the record unchanged.
CDeviceImage::EWrite CDeviceImage::Write(std::int32_t slot, std::int32_t index, std::span<const std::uint8_t> bytes)
{
    const auto found = m_records.find({slot, index});
    if (found == m_records.end())
        return EWrite::NoRecord;
    if (found->second.size() != bytes.size())
        return EWrite::WrongLength;
    found->second.assign(bytes.begin(), bytes.end());
    return EWrite::Written;
}
