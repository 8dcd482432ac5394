#pragma once
// CFrameBuffer: the growable bytes of one request or reply frame, with the
// typed puts and gets the frame codec builds and reads frames with.
//
// Positions are 0-based byte offsets; a negative position given to a put
// (and to the gets that allow it) means the current end. Numbers are stored
// most significant byte first, except under a mask (PutMasked), where byte i
// of the frame belongs to byte i of the mask counted from its least
// significant byte.
//
// Growth allocates capacities in multiples of 16: making room for n bytes in
// all gives the capacity (n / 16 + 1) * 16. A frame never grows any further
// once its length has passed kGrowthCeiling bytes: Resize then changes
// nothing, and a put or Append that does not fit writes nothing and raises
// Out Of Range, so a frame is never silently cut short.
//
// Errors are ECommonException (kFrameErrorNumber, kFrameErrorSource, "Out Of
// Range"); bad frame text raises the errors of ParseFrameText.
#include "core/values/StrPP.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class CFrameBuffer {
public:
    static constexpr std::int32_t kGrowthCeiling = 0x100000;
    static constexpr const char* kOutOfRangeText = "Out Of Range";

    CFrameBuffer() = default;
    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;
    virtual ~CFrameBuffer();

    std::int32_t getLength() const { return m_length; }
    std::int32_t getCapacity() const { return m_capacity; }
    std::span<const std::uint8_t> Bytes() const { return {m_bytes.get(), static_cast<std::size_t>(m_length)}; }

    // Copies n bytes to the end.
    void Append(const std::uint8_t* bytes, std::int32_t n);
    // Frees the bytes: length and capacity 0.
    void Clear();
    // 0 clears. Otherwise the frame keeps min(n, length) bytes and new bytes
    // are 0; a negative n raises Out Of Range.
    void Resize(std::int32_t n);

    // The size low-order bytes of value, size clamped to 1..4.
    void PutInt(std::int32_t pos, std::int32_t size, std::uint32_t value);
    // Size clamped to 1..4; sign-extended from the top bit of the first byte.
    std::int32_t GetInt(std::int32_t pos, std::int32_t size) const;
    std::uint32_t GetUnsigned(std::int32_t pos, std::int32_t size) const;
    // IEEE-754, 4 and 8 bytes; the gets refuse a negative position.
    void PutFloat(std::int32_t pos, float value);
    float GetFloat(std::int32_t pos) const;
    void PutDouble(std::int32_t pos, double value);
    double GetDouble(std::int32_t pos) const;
    void PutBytes(std::int32_t pos, std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> GetBytes(std::int32_t pos, std::int32_t count) const;

    // count characters: the text padded with blanks, characters beyond count
    // left out.
    void PutText(std::int32_t pos, std::int32_t count, const CStrPP& text);
    // The bytes from pos up to pos + count (count < 0: to the end), cut short
    // at the end of the frame; Out Of Range when not even one byte is there.
    // A zero byte ends the text.
    CStrPP GetText(std::int32_t pos, std::int32_t count) const;
    // n characters of the packed-ASCII alphabet in PackedASCIIBytes(n) bytes,
    // four characters in three bytes. A character outside the alphabet
    // leaves its six bits as they were.
    void PutPackedASCII(std::int32_t pos, std::int32_t n, const CStrPP& text);
    CStrPP GetPackedASCII(std::int32_t pos, std::int32_t n) const;
    static std::int32_t PackedASCIIBytes(std::int32_t n);

    // The value placed under the mask in n bytes (clamped to 0..4), shifted
    // up by the mask's trailing zero bits; bits outside the mask keep their
    // value.
    void PutMasked(std::int32_t pos, std::int32_t n, std::uint32_t mask, std::uint32_t value);
    std::uint32_t GetMasked(std::int32_t pos, std::int32_t n, std::uint32_t mask) const;
    // count characters, character k "1" when bit k of mask is set, else "0".
    static CStrPP MaskBits(std::uint32_t mask, int count);

    // The frame text of the bytes from pos, at most count of them (count < 0:
    // to the end); the empty text for an empty frame.
    CStrPP ToHex(std::int32_t pos, std::int32_t count) const;
    // The bytes of a frame text (at most count of them, count < 0: all) at
    // pos, overwriting inside the frame and appending at its end. The whole
    // text is checked before anything is written. Answers the bytes written.
    std::int32_t PutHexText(std::int32_t pos, std::int32_t count, const char* text);
    // The bytes of a frame text of UTF-16 characters, decoded straight into
    // the frame, which they make up whole: false, with the frame left empty,
    // for a text DecodePlainFrameText does not read.
    bool PutPlainHexText(std::u16string_view text);

private:
    [[noreturn]] static void ThrowOutOfRange();
    // The resolved position of count bytes at pos, the frame grown to hold them.
    std::int32_t MakeRoom(std::int32_t pos, std::int64_t count);
    // The resolved position of count bytes at pos that the frame holds.
    std::int32_t CheckRange(std::int32_t pos, std::int64_t count) const;

    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::int32_t m_length = 0;
    std::int32_t m_capacity = 0;
};
