/*
 * Parses upper-case hex text into a 32-bit value digit by digit. It raises the library's overflow
 * error as soon as a digit's place or the running sum passes the largest positive value.
 */
#include "widgets/edit/HexUtil.h"

#include "platform/com/ComErrors.h"
#include "widgets/edit/KVXErrors.h"

#include <limits>
#include <optional>

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
// A non-zero digit this many places from the end is worth more than the largest value.
constexpr std::size_t kPlacesThatOverflow = 8;

std::optional<std::int64_t> DigitValue(char16_t digit)
{
    if (digit >= u'0' && digit <= u'9')
        return digit - u'0';
    if (digit >= u'A' && digit <= u'F')
        return digit - u'A' + 10;
    return std::nullopt;
}

} // namespace

std::int32_t HexUtil_ParseHex(std::u16string_view text)
{
    std::int64_t result = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::optional<std::int64_t> value = DigitValue(text[i]);
        if (!value)
            return -1;
        // Zero digits add nothing and skip the place check, so any number of leading zeros pass:
        // "000000001F" gives 16 + 15 = 31.
        if (*value == 0)
            continue;
        const std::size_t place = text.size() - 1 - i;
        if (place >= kPlacesThatOverflow)
            KVXErrors_RaiseError(kVbOverflow);
        result += *value << (4 * place);
        // "80000000" passes the place check (place 7), but 8 << 28 is 0x80000000, one above the
        // largest, and fails here.
        if (result > kLargest)
            KVXErrors_RaiseError(kVbOverflow);
    }
    return static_cast<std::int32_t>(result);
}
