/*
 * Reads and writes fixed-width integers and doubles in little-endian byte order whatever the
 * host's, plus raw byte runs. Writes go through Put, which sets the stream's fail or bad bit
 * instead of throwing. Reads throw ESerializeException through ThrowTruncated when the stream
 * holds fewer bytes than asked.
 */
#include "core/values/BinaryIO.h"

#include "core/values/SerializeException.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>

namespace binio {

namespace {

// ReadBytes grows its result by at most 64 KiB at a time. A count read from damaged data therefore
// allocates at most one step beyond the bytes actually present before the read throws.
constexpr std::size_t kReadStep = 64 * 1024;

// Fields go straight to the stream's buffer: the sentry of ostream::write
// (a tie to flush, the state to check) costs more than the few bytes of a
// field. The stream's state follows write's rules: a stream not good takes
// nothing and fails, a short write makes it bad.
void Put(std::ostream& stream, const char* bytes, std::streamsize count)
{
    std::streambuf* buffer = stream.rdbuf();
    if (!stream.good() || !buffer)
        stream.setstate(std::ios_base::failbit);
    else if (buffer->sputn(bytes, count) != count)
        stream.setstate(std::ios_base::badbit);
}

template <typename T>
void WriteLittleEndian(std::ostream& stream, T value)
{
    using U = std::make_unsigned_t<T>;
    // The unsigned copy makes >> shift in zeros. For example, 0x01020304 is written as 04 03 02
    // 01, and an int16_t of -1 as FF FF.
    auto bits = static_cast<U>(value);
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<unsigned char>(bits & 0xFF);
        bits = static_cast<U>(bits >> 8);
    }
    Put(stream, reinterpret_cast<const char*>(bytes), sizeof(T));
}

template <typename T>
T ReadLittleEndian(std::istream& stream)
{
    using U = std::make_unsigned_t<T>;
    unsigned char bytes[sizeof(T)];
    ReadBytes(stream, bytes, sizeof(T));
    U bits = 0;
    // The last byte is shifted in first, so the bytes 04 03 02 01 read back as 0x01020304.
    for (std::size_t i = sizeof(T); i-- > 0;)
        bits = static_cast<U>((bits << 8) | bytes[i]);
    return static_cast<T>(bits);
}

} // namespace

void ThrowTruncated()
{
    throw ESerializeException(kSerializeWrongSignature, "Deserialize", "Unexpected end of stream");
}

void WriteInt32(std::ostream& stream, std::int32_t value) { WriteLittleEndian(stream, value); }
void WriteUInt32(std::ostream& stream, std::uint32_t value) { WriteLittleEndian(stream, value); }
void WriteInt16(std::ostream& stream, std::int16_t value) { WriteLittleEndian(stream, value); }
void WriteUInt8(std::ostream& stream, std::uint8_t value) { WriteLittleEndian(stream, value); }

void WriteDouble(std::ostream& stream, double value)
{
    // The double travels as its 64-bit pattern, so NaN payloads and signed zeros round-trip
    // unchanged.
    WriteLittleEndian(stream, std::bit_cast<std::uint64_t>(value));
}

void WriteBytes(std::ostream& stream, const void* bytes, std::size_t count)
{
    Put(stream, static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

std::int32_t ReadInt32(std::istream& stream) { return ReadLittleEndian<std::int32_t>(stream); }
std::uint32_t ReadUInt32(std::istream& stream) { return ReadLittleEndian<std::uint32_t>(stream); }
std::int16_t ReadInt16(std::istream& stream) { return ReadLittleEndian<std::int16_t>(stream); }
std::uint8_t ReadUInt8(std::istream& stream) { return ReadLittleEndian<std::uint8_t>(stream); }

double ReadDouble(std::istream& stream)
{
    return std::bit_cast<double>(ReadLittleEndian<std::uint64_t>(stream));
}

void ReadBytes(std::istream& stream, void* bytes, std::size_t count)
{
    // A zero count returns before read, so an empty field never touches the stream's state, even
    // at its end.
    if (count == 0)
        return;
    stream.read(static_cast<char*>(bytes), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(stream.gcount()) != count)
        ThrowTruncated();
}

std::string ReadBytes(std::istream& stream, std::size_t count)
{
    std::string bytes;
    while (bytes.size() < count) {
        const std::size_t step = std::min(kReadStep, count - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + step);
        ReadBytes(stream, bytes.data() + at, step);
    }
    return bytes;
}

} // namespace binio
