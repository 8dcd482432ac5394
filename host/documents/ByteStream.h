#pragma once
// The host's byte stream: a byte array converted to and from byte-array text
// and typed values. It stands in for the outside byte-stream component,
// which the host created for one operation at a time and called late-bound;
// here the host calls it typed, over the core's frame buffer and frame text.
//
// Byte-array text is two upper-case hexadecimal digits per byte, bytes
// separated by one blank ("0A FF 00"). Read, it may also hold runs of digit
// pairs and several blanks ("0A0B 0C"), as directory objects are joined; a
// negative decimal number ("-1", an error code that a document left out)
// loads as its four bytes, most significant first.
//
// Numbers are read and written most significant byte first, except the
// double, whose eight bytes go in in memory order. Bad text, a position or a
// count outside the bytes raise EHostError.
#include "core/processing/FrameBuffer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CByteStream {
public:
    static constexpr char16_t kErrorSource[] = u"ByteStream";

    // Replaces the whole stream.
    void putByteArrayText(std::u16string_view text);
    std::u16string getByteArrayText() const;
    std::int32_t getLength() const { return m_bytes.getLength(); }
    std::span<const std::uint8_t> getBytes() const { return m_bytes.Bytes(); }

    // An unsigned number of 1 to 4 bytes at a 0-based position.
    std::uint32_t GetUnsigned(std::int32_t pos, std::int32_t size) const;
    // Four bytes, so that -1 reads back as "FF FF FF FF".
    void PutLong(std::int32_t pos, std::int32_t value);
    void PutDouble(std::int32_t pos, double value);

    // count Windows-1252 characters, padded with blanks or cut; read back,
    // a zero byte ends the text.
    void PutText(std::int32_t pos, std::int32_t count, std::u16string_view text);
    std::u16string GetText(std::int32_t pos, std::int32_t count) const;
    // count characters of the packed-ASCII alphabet, four in three bytes.
    // The alphabet has no lower case: the text is put in upper case ("ab"
    // reads back as "AB").
    void PutPackedASCII(std::int32_t pos, std::int32_t count, std::u16string_view text);
    std::u16string GetPackedASCII(std::int32_t pos, std::int32_t count) const;

private:
    CFrameBuffer m_bytes;
};
