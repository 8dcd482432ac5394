#include "hostkit/VBIStream.h"

#include "platform/com/ByteArrayAccess.h"
#include "platform/com/SafeArray.h"

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace hostkit {

namespace {

constexpr char16_t kHeaderText[] = u"Hostkit.Stream V0.0";
// The text with its terminating zero, in bytes.
constexpr ULONG kHeaderLength = static_cast<ULONG>(std::size(kHeaderText) * 2);

using CUInt32Bytes = std::array<BYTE, 4>;

CUInt32Bytes LittleEndian(ULONG value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

ULONG FromLittleEndian(const CUInt32Bytes& bytes)
{
    return static_cast<ULONG>(bytes[0]) | (static_cast<ULONG>(bytes[1]) << 8) | (static_cast<ULONG>(bytes[2]) << 16)
           | (static_cast<ULONG>(bytes[3]) << 24);
}

std::vector<BYTE> HeaderTextBytes()
{
    std::vector<BYTE> bytes;
    bytes.reserve(kHeaderLength);
    for (char16_t c : kHeaderText) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    return bytes;
}

bool WriteAll(IStream& stream, const void* bytes, ULONG count)
{
    ULONG written = 0;
    return SUCCEEDED(stream.Write(bytes, count, &written)) && written == count;
}

// Reads up to `count` bytes; how many the stream delivered.
ULONG ReadUpTo(IStream& stream, void* bytes, ULONG count)
{
    ULONG total = 0;
    while (total < count) {
        ULONG read = 0;
        if (FAILED(stream.Read(static_cast<BYTE*>(bytes) + total, count - total, &read)) || read == 0)
            break;
        total += read;
    }
    return total;
}

bool ReadExactly(IStream& stream, void* bytes, ULONG count)
{
    return ReadUpTo(stream, bytes, count) == count;
}

// The array of a buffer that Write accepts; null for anything else.
SAFEARRAY* ByteArrayOf(const VARIANT& buffer)
{
    if (!(buffer.vt & VT_ARRAY) || (buffer.vt & VT_BYREF) || !buffer.parray)
        return nullptr;
    SAFEARRAY* array = buffer.parray;
    return SafeArrayGetDim(array) == 1 && SafeArrayGetElemsize(array) == 1 ? array : nullptr;
}

HRESULT WriteData(IStream& stream, SAFEARRAY* array)
{
    const ULONG count = array->rgsabound[0].cElements;
    const CUInt32Bytes length = LittleEndian(count);
    if (!WriteAll(stream, length.data(), length.size()))
        return E_FAIL;
    if (count == 0)
        return S_OK;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return E_FAIL;
    const bool written = WriteAll(stream, data, count);
    SafeArrayUnaccessData(array);
    return written ? S_OK : E_FAIL;
}

// Reads the header from the stream's position. A length other than the
// header's own cannot match, so its text is neither read nor allocated.
bool ReadHeader(IStream& stream)
{
    CUInt32Bytes length{};
    if (!ReadExactly(stream, length.data(), length.size()) || FromLittleEndian(length) != kHeaderLength)
        return false;
    std::array<BYTE, kHeaderLength> text{};
    return ReadExactly(stream, text.data(), kHeaderLength)
           && std::memcmp(text.data(), HeaderTextBytes().data(), kHeaderLength) == 0;
}

bool SeekTo(IStream& stream, LONGLONG offset, DWORD origin, ULONGLONG& position)
{
    ULARGE_INTEGER reached;
    if (FAILED(stream.Seek(LARGE_INTEGER{offset}, origin, &reached)))
        return false;
    position = reached.QuadPart;
    return true;
}

// The bytes from the stream's position to its end, leaving the position.
bool BytesLeft(IStream& stream, ULONGLONG& left)
{
    ULONGLONG here = 0;
    ULONGLONG end = 0;
    ULONGLONG back = 0;
    if (!SeekTo(stream, 0, STREAM_SEEK_CUR, here) || !SeekTo(stream, 0, STREAM_SEEK_END, end)
        || !SeekTo(stream, static_cast<LONGLONG>(here), STREAM_SEEK_SET, back))
        return false;
    left = end > here ? end - here : 0;
    return true;
}

// How many data bytes follow: the stored length after a header; without
// one, the whole stream from its start (the low 32 bits of its size).
bool DataLength(IStream& stream, bool headed, ULONG& length)
{
    if (headed) {
        CUInt32Bytes stored{};
        length = ReadExactly(stream, stored.data(), stored.size()) ? FromLittleEndian(stored) : 0;
        return true;
    }
    ULONGLONG position = 0;
    ULONGLONG size = 0;
    if (!SeekTo(stream, 0, STREAM_SEEK_SET, position) || !SeekTo(stream, 0, STREAM_SEEK_END, size)
        || !SeekTo(stream, 0, STREAM_SEEK_SET, position))
        return false;
    length = static_cast<ULONG>(size);
    return true;
}

} // namespace

const plat::CDispatchTable& CVBIStream::DispatchTable()
{
    return joinery::DispatchTableOf<CVBIStream, IVBIStream>();
}

HRESULT CVBIStream::Write(IStream* ip, VARIANT buffer)
{
    SAFEARRAY* array = ByteArrayOf(buffer);
    if (!ip)
        return array ? S_OK : E_FAIL;
    const CUInt32Bytes length = LittleEndian(kHeaderLength);
    if (!WriteAll(*ip, length.data(), length.size()) || !WriteAll(*ip, HeaderTextBytes().data(), kHeaderLength))
        return E_FAIL;
    if (!array)
        return E_FAIL;
    return WriteData(*ip, array);
}

HRESULT CVBIStream::Read(IStream* ip, VARIANT* buffer)
{
    if (!buffer)
        return E_POINTER;
    if (!ip)
        return E_FAIL;
    const bool headed = ReadHeader(*ip);
    ULONG length = 0;
    ULONGLONG left = 0;
    if (!DataLength(*ip, headed, length) || !BytesLeft(*ip, left))
        return E_FAIL;
    // A stored length never allocates more than the stream still holds.
    std::vector<BYTE> data(static_cast<std::size_t>(length < left ? length : left));
    data.resize(ReadUpTo(*ip, data.data(), static_cast<ULONG>(data.size())));
    plat::CVariant value;
    try {
        value = plat::ByteArrayVariant(data);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    VariantClear(buffer);
    value.Detach(buffer);
    return S_OK;
}

} // namespace hostkit
