/*
 * Keeps one frame's bytes in a heap block whose capacity is a multiple of 16, with the length
 * tracked apart from it. Each put resolves its position and grows the frame through MakeRoom,
 * which calls Resize. Each get checks its range before reading, so reads never grow the frame.
 * Numbers are built byte by byte, most significant first, and packed ASCII fits four 6-bit codes
 * into three bytes. Masked values follow the mask's byte order, and frame text goes through the
 * FrameText helpers.
 */
#include "core/processing/FrameBuffer.h"

#include "core/processing/FrameText.h"
#include "core/values/CommonException.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The largest length or capacity an int32 holds. Positions plus counts are summed in 64 bits and
// checked against it, so they cannot wrap.
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();

std::int64_t CapacityFor(std::int64_t length)
{
    // Always above length: 15 gives 16, 16 gives 32, 20 gives 32.
    return (length / 16 + 1) * 16;
}

std::int32_t ClampSize(std::int32_t size, std::int32_t low, std::int32_t high)
{
    return std::clamp(size, low, high);
}

// The size bytes (1 to 4) at pos (negative: the end) of a frame of that
// length, most significant first. File-local, unlike the members, so that
// the gets of numbers, which a reply makes per item, take no further call.
std::uint32_t BigEndianAt(const std::uint8_t* bytes, std::int32_t length, std::int32_t pos, std::int32_t size)
{
    if (pos < 0)
        pos = length;
    // pos + size is summed in 64 bits, so a position near the int32 limit cannot wrap past the
    // check.
    if (std::int64_t{pos} + size > length)
        throw ECommonException(kFrameErrorNumber, kFrameErrorSource, CFrameBuffer::kOutOfRangeText);
    const std::uint8_t* at = bytes + pos;
    // The usual sizes spelled out: the compiler makes one load of each.
    switch (size) {
    case 1:
        return at[0];
    case 2:
        return std::uint32_t{at[0]} << 8 | at[1];
    case 4:
        return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
    default:
        break;
    }
    // Size 3 goes through this loop: bytes 01 02 03 give 0x010203.
    std::uint32_t value = 0;
    for (std::int32_t i = 0; i < size; ++i)
        value = (value << 8) | at[i];
    return value;
}

// Packed ASCII: code c < 32 stands for 0x40 + c, any other code for itself.
char PackedCharacter(std::uint8_t code)
{
    // Inverse of PackedCode: code 1 gives 'A', code 32 gives a blank.
    return static_cast<char>(code < 32 ? 0x40 + code : code);
}

int PackedCode(char character)
{
    const auto c = static_cast<unsigned char>(character);
    // 0x40 to 0x5F map to 0 to 31, and 0x20 to 0x3F map to themselves. So 'A' gives 1 and a blank
    // gives 32, while anything else, lowercase included, gives -1.
    if (c >= 0x40 && c <= 0x5F)
        return c - 0x40;
    if (c >= 0x20 && c <= 0x3F)
        return c;
    return -1;
}

std::uint8_t MaskByte(std::uint32_t mask, int i)
{
    // Byte i of the mask, counted from its least significant byte; it matches frame byte pos + i.
    return static_cast<std::uint8_t>(mask >> (8 * i));
}

// Trailing zero bits of the mask, at most 8 * n.
int MaskShift(std::uint32_t mask, int n)
{
    // A zero mask has 32 trailing zeros. The cap keeps the shift within the n bytes: mask 0 with n
    // 2 shifts by 16.
    return std::min(std::countr_zero(mask), 8 * n);
}

} // namespace

CFrameBuffer::~CFrameBuffer() = default;

void CFrameBuffer::ThrowOutOfRange()
{
    throw ECommonException(kFrameErrorNumber, kFrameErrorSource, kOutOfRangeText);
}

void CFrameBuffer::Append(const std::uint8_t* bytes, std::int32_t n)
{
    // An n of 0 or less appends nothing, and -1 as the position means the current end.
    if (n > 0)
        PutBytes(-1, {bytes, static_cast<std::size_t>(n)});
}

void CFrameBuffer::Clear()
{
    m_bytes.reset();
    m_length = 0;
    m_capacity = 0;
}

void CFrameBuffer::Resize(std::int32_t n)
{
    if (n < 0)
        ThrowOutOfRange();
    if (n == 0) {
        Clear();
        return;
    }
    // Past the ceiling the frame stays as it is, and MakeRoom then finds the length short of what
    // it asked for and raises.
    if (m_length > kGrowthCeiling)
        return;
    const std::int64_t capacity = CapacityFor(n);
    if (capacity > kMaxLength)
        ThrowOutOfRange();
    // A different capacity, larger or smaller, takes a fresh block. make_unique value-initializes
    // it to zeros, so bytes past the old length come out 0, and min(n, length) copies only the
    // bytes that still fit.
    if (capacity != m_capacity) {
        auto bytes = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(capacity));
        if (m_bytes)
            std::memcpy(bytes.get(), m_bytes.get(), static_cast<std::size_t>(std::min(n, m_length)));
        m_bytes = std::move(bytes);
        m_capacity = static_cast<std::int32_t>(capacity);
    } else if (n > m_length) {
        std::memset(m_bytes.get() + m_length, 0, static_cast<std::size_t>(n - m_length));
    }
    m_length = n;
}

std::int32_t CFrameBuffer::MakeRoom(std::int32_t pos, std::int64_t count)
{
    if (pos < 0)
        pos = m_length;
    // A negative count counts as 0, so the call then only resolves the position.
    const std::int64_t end = std::int64_t{pos} + std::max<std::int64_t>(count, 0);
    if (end > kMaxLength)
        ThrowOutOfRange();
    if (end > m_length)
        Resize(static_cast<std::int32_t>(end));
    // Resize did not grow the frame because its length is past kGrowthCeiling, so nothing is
    // written.
    if (end > m_length)
        ThrowOutOfRange();
    return pos;
}

std::int32_t CFrameBuffer::CheckRange(std::int32_t pos, std::int64_t count) const
{
    if (pos < 0)
        pos = m_length;
    // Example: length 10, pos 8, count 4 gives 12 > 10 and raises. pos -1 resolves to 10, so only
    // a count of 0 passes.
    if (std::int64_t{pos} + std::max<std::int64_t>(count, 0) > m_length)
        ThrowOutOfRange();
    return pos;
}

void CFrameBuffer::PutInt(std::int32_t pos, std::int32_t size, std::uint32_t value)
{
    size = ClampSize(size, 1, 4);
    pos = MakeRoom(pos, size);
    // Size 3 with value 0x12345678 writes 34 56 78: the low-order bytes, most significant first.
    for (int i = 0; i < size; ++i)
        m_bytes[pos + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

std::uint32_t CFrameBuffer::GetUnsigned(std::int32_t pos, std::int32_t size) const
{
    return BigEndianAt(m_bytes.get(), m_length, pos, ClampSize(size, 1, 4));
}

std::int32_t CFrameBuffer::GetInt(std::int32_t pos, std::int32_t size) const
{
    size = ClampSize(size, 1, 4);
    const int unused = 32 - 8 * size;
    // Shifting the bytes to the top and back with an arithmetic right shift copies the first
    // byte's top bit down. Size 2 with bytes FF FE gives -2.
    return static_cast<std::int32_t>(BigEndianAt(m_bytes.get(), m_length, pos, size) << unused) >> unused;
}

void CFrameBuffer::PutFloat(std::int32_t pos, float value)
{
    // The float's bit pattern goes through PutInt, so it is stored like any 4-byte number, most
    // significant byte first.
    PutInt(pos, 4, std::bit_cast<std::uint32_t>(value));
}

float CFrameBuffer::GetFloat(std::int32_t pos) const
{
    if (pos < 0)
        ThrowOutOfRange();
    return std::bit_cast<float>(BigEndianAt(m_bytes.get(), m_length, pos, 4));
}

void CFrameBuffer::PutDouble(std::int32_t pos, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    pos = MakeRoom(pos, 8);
    for (int i = 0; i < 8; ++i)
        m_bytes[pos + i] = static_cast<std::uint8_t>(bits >> (8 * (7 - i)));
}

double CFrameBuffer::GetDouble(std::int32_t pos) const
{
    if (pos < 0)
        ThrowOutOfRange();
    pos = CheckRange(pos, 8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | m_bytes[pos + i];
    return std::bit_cast<double>(bits);
}

void CFrameBuffer::PutBytes(std::int32_t pos, std::span<const std::uint8_t> bytes)
{
    // A span longer than kMaxLength can never fit, and is refused before its size is narrowed.
    if (bytes.size() > static_cast<std::size_t>(kMaxLength))
        ThrowOutOfRange();
    pos = MakeRoom(pos, static_cast<std::int64_t>(bytes.size()));
    // memcpy is skipped for an empty span, whose data pointer may be null.
    if (!bytes.empty())
        std::memcpy(m_bytes.get() + pos, bytes.data(), bytes.size());
}

std::span<const std::uint8_t> CFrameBuffer::GetBytes(std::int32_t pos, std::int32_t count) const
{
    // A negative count reads nothing: an empty span at a position the frame holds.
    count = std::max(count, 0);
    pos = CheckRange(pos, count);
    return Bytes().subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
}

void CFrameBuffer::PutText(std::int32_t pos, std::int32_t count, const CStrPP& text)
{
    count = std::max(count, 0);
    pos = MakeRoom(pos, count);
    if (count == 0)
        return;
    // Example: text AB with count 5 writes A, B and three blanks, and text ABCDEFG with count 5
    // writes ABCDE.
    const std::int32_t given = std::min(text.Len(), count);
    std::memcpy(m_bytes.get() + pos, text.ptr(), static_cast<std::size_t>(given));
    std::memset(m_bytes.get() + pos + given, ' ', static_cast<std::size_t>(count - given));
}

CStrPP CFrameBuffer::GetText(std::int32_t pos, std::int32_t count) const
{
    if (pos < 0)
        pos = m_length;
    // Example: length 10, pos 7, count 5 reads bytes 7 to 9. pos -1 or 10 makes end equal pos and
    // raises.
    const std::int64_t end = count < 0 ? m_length : std::min<std::int64_t>(std::int64_t{pos} + count, m_length);
    if (pos >= end)
        ThrowOutOfRange();
    // Copied with an explicit length, then handed over as a C string; that hand-over is where a
    // zero byte ends the text.
    const std::string text(reinterpret_cast<const char*>(m_bytes.get()) + pos, static_cast<std::size_t>(end - pos));
    return CStrPP(text.c_str());
}

std::int32_t CFrameBuffer::PackedASCIIBytes(std::int32_t n)
{
    n = std::max(n, 0);
    // Each full group of four characters takes three bytes, and each leftover character one byte:
    // 5 gives 4, 8 gives 6.
    return (n / 4) * 3 + n % 4;
}

void CFrameBuffer::PutPackedASCII(std::int32_t pos, std::int32_t n, const CStrPP& text)
{
    n = std::max(n, 0);
    pos = MakeRoom(pos, PackedASCIIBytes(n));
    for (std::int32_t i = 0; i < n; ++i) {
        // Characters past the end of the text are written as blanks, code 32.
        const int code = PackedCode(i < text.Len() ? text[i] : ' ');
        if (code < 0)
            continue;
        const auto c = static_cast<std::uint8_t>(code);
        // Character i lives in the three-byte group i / 4, with its six bits at offset 6 * (i % 4)
        // from the group's top bit. Each case keeps its neighbours' bits with a mask before or-ing
        // its own in.
        std::uint8_t* group = m_bytes.get() + pos + 3 * (i / 4);
        switch (i % 4) {
        case 0:
            group[0] = static_cast<std::uint8_t>((group[0] & 0x03) | c << 2);
            break;
        case 1:
            group[0] = static_cast<std::uint8_t>((group[0] & 0xFC) | c >> 4);
            group[1] = static_cast<std::uint8_t>((group[1] & 0x0F) | (c & 0x0F) << 4);
            break;
        case 2:
            group[1] = static_cast<std::uint8_t>((group[1] & 0xF0) | c >> 2);
            group[2] = static_cast<std::uint8_t>((group[2] & 0x3F) | (c & 0x03) << 6);
            break;
        default:
            group[2] = static_cast<std::uint8_t>((group[2] & 0xC0) | c);
            break;
        }
    }
}

CStrPP CFrameBuffer::GetPackedASCII(std::int32_t pos, std::int32_t n) const
{
    n = std::max(n, 0);
    pos = CheckRange(pos, PackedASCIIBytes(n));
    std::string text;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint8_t* group = m_bytes.get() + pos + 3 * (i / 4);
        std::uint8_t code = 0;
        switch (i % 4) {
        case 0:
            code = group[0] >> 2;
            break;
        case 1:
            code = static_cast<std::uint8_t>((group[0] & 0x03) << 4 | group[1] >> 4);
            break;
        case 2:
            code = static_cast<std::uint8_t>((group[1] & 0x0F) << 2 | group[2] >> 6);
            break;
        default:
            code = group[2] & 0x3F;
            break;
        }
        // Every 6-bit code maps back to a character, so reading never skips a position.
        text += PackedCharacter(code);
    }
    return CStrPP(text.c_str());
}

void CFrameBuffer::PutMasked(std::int32_t pos, std::int32_t n, std::uint32_t mask, std::uint32_t value)
{
    n = ClampSize(n, 0, 4);
    pos = MakeRoom(pos, n);
    const int shift = MaskShift(mask, n);
    // Example: n 2, mask 0x0F00, value 5 gives shift 8 and placed 0x0500. Byte pos keeps all its
    // bits (mask byte 0x00), and byte pos + 1 gets 5 in its low nibble. A shift of 32 (zero mask
    // over four bytes) would be undefined on a 32-bit value, so then nothing is placed.
    const std::uint64_t placed = shift < 32 ? std::uint64_t{value & (mask >> shift)} << shift : 0;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t maskByte = MaskByte(mask, i);
        // Bits outside the mask byte keep their value, and placed holds bits only under the mask.
        m_bytes[pos + i] = static_cast<std::uint8_t>((m_bytes[pos + i] & ~maskByte) | (placed >> (8 * i) & 0xFF));
    }
}

std::uint32_t CFrameBuffer::GetMasked(std::int32_t pos, std::int32_t n, std::uint32_t mask) const
{
    n = ClampSize(n, 0, 4);
    pos = CheckRange(pos, n);
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= std::uint64_t{static_cast<std::uint8_t>(m_bytes[pos + i] & MaskByte(mask, i))} << (8 * i);
    return static_cast<std::uint32_t>(value >> MaskShift(mask, n));
}

CStrPP CFrameBuffer::MaskBits(std::uint32_t mask, int count)
{
    count = std::clamp(count, 0, 32);
    std::string bits;
    for (int k = 0; k < count; ++k)
        bits += (mask >> k & 1u) != 0 ? '1' : '0';
    return CStrPP(bits.c_str());
}

CStrPP CFrameBuffer::ToHex(std::int32_t pos, std::int32_t count) const
{
    // An empty frame answers before the position check, so any position passes then.
    if (m_length == 0)
        return CStrPP();
    if (pos < 0)
        pos = m_length;
    if (pos >= m_length)
        ThrowOutOfRange();
    const std::int64_t end = count < 0 ? m_length : std::min<std::int64_t>(std::int64_t{pos} + count, m_length);
    return FormatFrameText(Bytes().subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(end - pos)));
}

bool CFrameBuffer::PutPlainHexText(std::u16string_view text)
{
    // Cleared first so that Resize below starts from length 0, clear of its ceiling guard, and so
    // that a text that is refused leaves the frame empty.
    Clear();
    const std::size_t room = MaxFrameTextBytes(text);
    if (room == 0)
        return DecodePlainFrameText(text, nullptr).has_value();
    // A frame that large is left to the checked road, which refuses it.
    if (room > static_cast<std::size_t>(kGrowthCeiling))
        return false;
    // The frame is sized to room before decoding, so the decoder writes straight into m_bytes.
    Resize(static_cast<std::int32_t>(room));
    const std::optional<std::size_t> decoded = DecodePlainFrameText(text, m_bytes.get());
    // A text that decodes to no bytes succeeds with an empty frame. One that does not decode
    // fails, and also leaves the frame empty.
    if (!decoded || *decoded == 0) {
        Clear();
        return decoded.has_value();
    }
    // Fewer bytes than room for them: the frame ends after the last one,
    // in the block it has.
    m_length = static_cast<std::int32_t>(*decoded);
    return true;
}

std::int32_t CFrameBuffer::PutHexText(std::int32_t pos, std::int32_t count, const char* text)
{
    std::vector<std::uint8_t> bytes = ParseFrameText(text);
    // A count below the number of parsed bytes keeps only the first count of them.
    if (count >= 0 && bytes.size() > static_cast<std::size_t>(count))
        bytes.resize(static_cast<std::size_t>(count));
    // Nothing parsed, or count 0, answers 0 without touching the frame, not even to resolve the
    // position.
    if (bytes.empty())
        return 0;
    PutBytes(pos, bytes);
    return static_cast<std::int32_t>(bytes.size());
}
