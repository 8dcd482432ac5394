#pragma once
// CDeviceImage: the data records of a simulated PROFIBUS DP-V1 device, the
// bytes of each record under its slot and index. A read gives a record's
// bytes, a write replaces them when it is as long as the record; a record
// that is not there cannot be read or written.
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

class CDeviceImage {
public:
    using CBytes = std::vector<std::uint8_t>;

    // What a write did.
    enum class EWrite { Written, NoRecord, WrongLength };

    void Put(std::int32_t slot, std::int32_t index, CBytes bytes);
    void Remove(std::int32_t slot, std::int32_t index);
    bool Has(std::int32_t slot, std::int32_t index) const;
    // Null when there is no such record.
    const CBytes* Read(std::int32_t slot, std::int32_t index) const;
    EWrite Write(std::int32_t slot, std::int32_t index, std::span<const std::uint8_t> bytes);

private:
    std::map<std::pair<std::int32_t, std::int32_t>, CBytes> m_records;
};
