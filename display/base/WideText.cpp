/*
 * Small text helpers on UTF-16 views: white-space tests and trimming, decimal parsing into a
 * 32-bit integer, and paragraph joining.
 */
#include "display/base/WideText.h"

#include <limits>

namespace display {

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsWhiteSpace(char16_t c)
{
    // Accepts space and the control characters tab through carriage return.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    return TrimmedRight(text);
}

std::u16string_view TrimmedRight(std::u16string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int32_t> ReadDecimalInteger(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    const std::size_t start = at;
    // One more than the largest magnitude: the limit of a negative number.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - u'0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    // Rejects text with no digits, such as "" or "-". Characters after the digits are ignored.
    if (at == start || (!negative && magnitude == kLimit))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void StartParagraph(std::u16string& text)
{
    // Empty text gets no separator, so the first paragraph starts without a blank line.
    if (!text.empty())
        text += u"\r\n\r\n";
}

} // namespace display
