/*
 * Converts a list of named byte entries to and from a little-endian blob held in a one-dimensional
 * VT_UI1 SAFEARRAY. The blob starts with a 32-bit version and a 32-bit entry count. Each entry
 * then holds a 32-bit name length, a 32-bit total size that counts its 8-byte header, the name
 * with a terminating zero, and the data. Read checks the array's shape, ReadBytes checks the
 * version, and ReadEntries keeps the entries read before the first one that does not fit. Write
 * sizes the blob up front and refuses anything whose size or count would not fit a signed 32-bit
 * field.
 */
#include "sdk/SDKPersistenceBlob.h"

#include "platform/com/SafeArray.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kEntryHeaderSize = 8;

std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Byte 0 is least significant whatever the host's byte order; for example, bytes 01 02 00 00
    // read as 513.
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                                static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int byte = 0; byte < 4; ++byte)
        bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * byte)));
}

// The array's bytes while it is accessed; none when it cannot be.
class CByteArrayAccess {
public:
    explicit CByteArrayAccess(SAFEARRAY* array) : m_array(array)
    {
        if (FAILED(SafeArrayAccessData(m_array, &m_data)))
            m_data = nullptr;
    }
    ~CByteArrayAccess()
    {
        if (m_data)
            SafeArrayUnaccessData(m_array);
    }
    CByteArrayAccess(const CByteArrayAccess&) = delete;
    CByteArrayAccess& operator=(const CByteArrayAccess&) = delete;

    std::span<std::uint8_t> Bytes() const
    {
        // cElements counts elements; the arrays used here have one-byte elements, so it is also
        // the byte count. An array that could not be accessed gives no bytes.
        return {static_cast<std::uint8_t*>(m_data), m_data ? m_array->rgsabound[0].cElements : 0};
    }

private:
    SAFEARRAY* m_array;
    void* m_data = nullptr;
};

bool IsOneDimensionalByteArray(const VARIANT& blob)
{
    // One dimension and one-byte elements make the first bound's element count equal to the data's
    // length in bytes.
    return blob.vt == (VT_ARRAY | VT_UI1) && blob.parray && SafeArrayGetDim(blob.parray) == 1 &&
           SafeArrayGetElemsize(blob.parray) == 1;
}

// The entries that fit the bytes, as many as `count` promises.
std::vector<SSDKPersistentEntry> ReadEntries(std::span<const std::uint8_t> bytes, std::int32_t count)
{
    std::vector<SSDKPersistentEntry> entries;
    std::size_t offset = CSDKPersistenceBlob::kHeaderSize;
    for (std::int32_t index = 0; index < count; ++index) {
        // The offset never passes the end, since each entry is checked to fit before it is
        // consumed, so this subtraction cannot wrap.
        if (bytes.size() - offset < kEntryHeaderSize)
            break;
        // Widened to 64 bits so that the header plus the name length cannot overflow in the check
        // below.
        const std::int64_t nameLength = ReadInt32(bytes, offset);
        const std::int64_t entrySize = ReadInt32(bytes, offset + 4);
        const auto available = static_cast<std::int64_t>(bytes.size() - offset);
        // A negative name length, a size too small for its header and name, or a size past the end
        // stops the read, and the entries read so far are kept. A size of at least 8 also
        // guarantees that the offset advances.
        if (nameLength < 0 || entrySize < static_cast<std::int64_t>(kEntryHeaderSize) + nameLength ||
            entrySize > available)
            break;
        const auto entry = bytes.subspan(offset, static_cast<std::size_t>(entrySize));
        const auto name = entry.subspan(kEntryHeaderSize, static_cast<std::size_t>(nameLength));
        const auto data = entry.subspan(kEntryHeaderSize + name.size());
        // The id ends at the first zero byte in the name, or at the name's end if it has none; the
        // data is everything after the name.
        entries.push_back({.id = std::string(name.begin(), std::find(name.begin(), name.end(), 0)),
                           .data = std::vector<std::uint8_t>(data.begin(), data.end())});
        offset += entry.size();
    }
    return entries;
}

std::string_view IdOf(const SSDKPersistentEntry& entry)
{
    const std::string_view id = entry.id;
    // Only the part before an embedded zero is written, since the reader would stop there anyway.
    return id.substr(0, id.find('\0'));
}

} // namespace

std::optional<std::vector<SSDKPersistentEntry>> CSDKPersistenceBlob::Read(const VARIANT& blob)
{
    if (!IsOneDimensionalByteArray(blob))
        return std::nullopt;
    const CByteArrayAccess access(blob.parray);
    return ReadBytes(access.Bytes());
}

std::optional<std::vector<SSDKPersistentEntry>> CSDKPersistenceBlob::ReadBytes(std::span<const std::uint8_t> bytes)
{
    // A wrong version or a blob too short for its header gives no result at all, unlike malformed
    // entries, which only shorten the list.
    if (bytes.size() < kHeaderSize || ReadInt32(bytes, 0) != kVersion)
        return std::nullopt;
    // A count of zero or below gives an empty list.
    return ReadEntries(bytes, ReadInt32(bytes, 4));
}

HRESULT CSDKPersistenceBlob::Write(const std::vector<SSDKPersistentEntry>& entries, VARIANT* blob)
{
    if (!blob)
        return E_POINTER;
    const std::optional<std::vector<std::uint8_t>> bytes = WriteBytes(entries);
    if (!bytes)
        return E_INVALIDARG;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes->size()));
    if (!array)
        return E_OUTOFMEMORY;
    plat::CVariant value = plat::CVariant::Array(VT_UI1, array);
    {
        const CByteArrayAccess access(array);
        // An array whose data cannot be accessed yields no bytes, and this check catches it.
        if (access.Bytes().size() != bytes->size())
            return E_FAIL;
        std::memcpy(access.Bytes().data(), bytes->data(), bytes->size());
    }
    // The access scope has already ended, so the array is no longer locked when the variant goes
    // to the caller.
    value.Detach(blob);
    return S_OK;
}

std::optional<std::vector<std::uint8_t>> CSDKPersistenceBlob::WriteBytes(
    const std::vector<SSDKPersistentEntry>& entries)
{
    constexpr auto kLimit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    std::size_t size = kHeaderSize;
    for (const SSDKPersistentEntry& entry : entries)
        size += kEntryHeaderSize + IdOf(entry).size() + 1 + entry.data.size();
    // Every size written later is at most this total, so this one check keeps each int32 cast
    // below in range.
    if (size > kLimit || entries.size() > kLimit)
        return std::nullopt;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    AppendInt32(bytes, kVersion);
    AppendInt32(bytes, static_cast<std::int32_t>(entries.size()));
    for (const SSDKPersistentEntry& entry : entries) {
        const std::string_view id = IdOf(entry);
        const auto nameLength = static_cast<std::int32_t>(id.size() + 1);
        AppendInt32(bytes, nameLength);
        // For the example above, the name length is 3 and the entry size is 8 + 3 + 3 = 14,
        // matching the bytes appended.
        AppendInt32(bytes, static_cast<std::int32_t>(kEntryHeaderSize) + nameLength +
                               static_cast<std::int32_t>(entry.data.size()));
        bytes.insert(bytes.end(), id.begin(), id.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), entry.data.begin(), entry.data.end());
    }
    return bytes;
}
