#pragma once
// CSDKPersistenceBlob: the SDK manager's persistence blob, the bytes of the
// extension modules that keep data of their own in the DTM's persisted
// state, packed into one one-dimensional byte array (VT_ARRAY|VT_UI1, lower
// bound 0) that the host stores with the device instance. All numbers are
// 32-bit little-endian:
//
//   version (1), entry count, then the entries back to back, each:
//   name length N (the id's characters plus its terminating zero),
//   entry size S (8 + N + the data's length), the module id (N bytes,
//   Windows-1252, zero-terminated), the module's data.
//
// Reading refuses a whole blob of another type, shape, element size or
// version, and one too short for its version and count. It checks every
// entry's lengths against the bytes there are: an entry that reaches past
// the end ends the walk (the entries before it stay). An entry without a
// name (N = 0) has an empty id, which names no module.
#include "platform/com/Variant.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SSDKPersistentEntry {
    std::string id;
    std::vector<std::uint8_t> data;

    bool operator==(const SSDKPersistentEntry&) const = default;
};

class CSDKPersistenceBlob {
public:
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 8;

    // The entries in blob order; none (nullopt) for a refused blob.
    static std::optional<std::vector<SSDKPersistentEntry>> Read(const VARIANT& blob);
    // The same for the array's bytes.
    static std::optional<std::vector<SSDKPersistentEntry>> ReadBytes(std::span<const std::uint8_t> bytes);

    // A new blob of `entries` into `blob` (cleared first). An id is written
    // up to its first zero. E_OUTOFMEMORY when the array cannot be made,
    // E_INVALIDARG when the blob would not fit 32-bit sizes.
    static HRESULT Write(const std::vector<SSDKPersistentEntry>& entries, VARIANT* blob);
    // The blob's bytes; none when they would not fit 32-bit sizes.
    static std::optional<std::vector<std::uint8_t>> WriteBytes(const std::vector<SSDKPersistentEntry>& entries);
};
