#pragma once
// Little-endian reading and writing of the binary form's fields. Every reader
// checks that the stream really delivered the bytes: a truncated or garbage
// stream raises ESerializeException instead of leaving fields undefined, and
// a length read from the stream never allocates more than the stream holds.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace binio {

void WriteInt32(std::ostream& stream, std::int32_t value);
void WriteUInt32(std::ostream& stream, std::uint32_t value);
void WriteInt16(std::ostream& stream, std::int16_t value);
void WriteUInt8(std::ostream& stream, std::uint8_t value);
void WriteDouble(std::ostream& stream, double value);
void WriteBytes(std::ostream& stream, const void* bytes, std::size_t count);

std::int32_t ReadInt32(std::istream& stream);
std::uint32_t ReadUInt32(std::istream& stream);
std::int16_t ReadInt16(std::istream& stream);
std::uint8_t ReadUInt8(std::istream& stream);
double ReadDouble(std::istream& stream);
void ReadBytes(std::istream& stream, void* bytes, std::size_t count);
// Reads `count` bytes in bounded steps, so that a huge length from a damaged
// stream fails at the stream's end instead of allocating it all up front.
std::string ReadBytes(std::istream& stream, std::size_t count);

// Throws the error a reader raises when the stream ends early.
[[noreturn]] void ThrowTruncated();

} // namespace binio
