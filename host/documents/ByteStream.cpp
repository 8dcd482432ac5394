/*
 * Keeps the stream's bytes in a CFrameBuffer and converts between them and byte-array text through
 * ParseFrameText and FormatFrameText, using Windows-1252 on the narrow side. Typed reads and
 * writes go to the buffer inside Guarded, which turns the core's ECommonException into an
 * EHostError with source ByteStream and the HRESULT the caller picks. Negative decimal text is
 * caught before parsing and stored as a four-byte number.
 */
#include "host/documents/ByteStream.h"

#include "core/processing/FrameText.h"
#include "core/values/CommonException.h"
#include "host/documents/HostError.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The size of a long, and also the widest unsigned number GetUnsigned accepts.
constexpr std::int32_t kLongSize = 4;

[[noreturn]] void Raise(HRESULT code, std::u16string description)
{
    throw EHostError(code, CByteStream::kErrorSource, std::move(description));
}

// Runs a call of the frame buffer or frame text, whose errors become the
// stream's: bad text E_INVALIDARG, anything else (a range) E_BOUNDS.
template <typename Call>
auto Guarded(HRESULT code, Call&& call)
{
    try {
        return call();
    } catch (const ECommonException& error) {
        // Only ECommonException becomes an EHostError; any other exception passes through
        // unchanged.
        Raise(code, plat::Cp1252ToUtf16(static_cast<const char*>(error.getErrorDescription())));
    }
}

// The value of "-" and decimal digits; nothing for any other text.
std::optional<std::int64_t> NegativeDecimal(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    // Needs a '-' first and at least one character after it, so a lone "-" is no number here and
    // goes on to the frame-text parser.
    if (first == std::string_view::npos || text[first] != '-' || last == first)
        return std::nullopt;
    // Runs from after the '-' to the last non-blank character, so a blank inside makes the digit
    // check fail.
    const std::string_view digits = text.substr(first + 1, last - first);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::numeric_limits<std::int64_t>::min();
    return -magnitude;
}

std::u16string UpperCaseAscii(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
    return upper;
}

CStrPP Ansi(std::u16string_view text)
{
    return CStrPP(plat::Utf16ToCp1252(text).c_str());
}

std::u16string Wide(const CStrPP& text)
{
    return plat::Cp1252ToUtf16(static_cast<const char*>(text));
}

} // namespace

void CByteStream::putByteArrayText(std::u16string_view text)
{
    const std::string ansi = plat::Utf16ToCp1252(text);
    if (const std::optional<std::int64_t> negative = NegativeDecimal(ansi)) {
        // For example, "-2147483648" fits, while "-2147483649" is below int32's range and raises
        // E_INVALIDARG.
        if (*negative < std::numeric_limits<std::int32_t>::min())
            Raise(E_INVALIDARG, u"Bad Byte-Array Text: the number " + std::u16string(text) + u" needs more than four bytes");
        m_bytes.Clear();
        PutLong(0, static_cast<std::int32_t>(*negative));
        return;
    }
    // Parsed before the clear, so bad text raises and leaves the old bytes in place.
    const std::vector<std::uint8_t> bytes = Guarded(E_INVALIDARG, [&] { return ParseFrameText(ansi.c_str()); });
    m_bytes.Clear();
    m_bytes.Append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

std::u16string CByteStream::getByteArrayText() const
{
    return Wide(FormatFrameText(m_bytes.Bytes()));
}

std::uint32_t CByteStream::GetUnsigned(std::int32_t pos, std::int32_t size) const
{
    // Checked here, before the buffer, so a size of 0 or 5 gives E_INVALIDARG rather than a range
    // error.
    if (size < 1 || size > kLongSize)
        Raise(E_INVALIDARG, u"An unsigned number has 1 to 4 bytes");
    return Guarded(E_BOUNDS, [&] { return m_bytes.GetUnsigned(pos, size); });
}

void CByteStream::PutLong(std::int32_t pos, std::int32_t value)
{
    Guarded(E_BOUNDS, [&] { m_bytes.PutInt(pos, kLongSize, static_cast<std::uint32_t>(value)); });
}

void CByteStream::PutDouble(std::int32_t pos, double value)
{
    // The double's eight bytes are taken in memory order, with nothing rearranged.
    const auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(double)>>(value);
    Guarded(E_BOUNDS, [&] { m_bytes.PutBytes(pos, bytes); });
}

void CByteStream::PutText(std::int32_t pos, std::int32_t count, std::u16string_view text)
{
    Guarded(E_BOUNDS, [&] { m_bytes.PutText(pos, count, Ansi(text)); });
}

std::u16string CByteStream::GetText(std::int32_t pos, std::int32_t count) const
{
    return Wide(Guarded(E_BOUNDS, [&] { return m_bytes.GetText(pos, count); }));
}

void CByteStream::PutPackedASCII(std::int32_t pos, std::int32_t count, std::u16string_view text)
{
    // Upper-cased before the code-page conversion, and only a to z are changed; other letters pass
    // as they are.
    Guarded(E_BOUNDS, [&] { m_bytes.PutPackedASCII(pos, count, Ansi(UpperCaseAscii(text))); });
}

std::u16string CByteStream::GetPackedASCII(std::int32_t pos, std::int32_t count) const
{
    return Wide(Guarded(E_BOUNDS, [&] { return m_bytes.GetPackedASCII(pos, count); }));
}
