/*
 * Cuts separated fields out of a text and reads or writes single bits of a text of "0" and "1"
 * characters, where the last character is bit 0. Only the space character counts as a blank here;
 * tabs and other whitespace stay.
 */
#include "widgets/edit/KVXHelpers.h"

namespace {

constexpr char16_t kBlank = u' ';

std::u16string_view WithoutLeadingBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlank);
    return first == std::u16string_view::npos ? std::u16string_view() : text.substr(first);
}

std::u16string_view WithoutBlanks(std::u16string_view text)
{
    text = WithoutLeadingBlanks(text);
    const std::size_t last = text.find_last_not_of(kBlank);
    return last == std::u16string_view::npos ? std::u16string_view() : text.substr(0, last + 1);
}

} // namespace

// Example: text " a , b " with ',' gives the field "a" and leaves text as "b ". The rest keeps its
// trailing blanks until it is split in turn.
std::u16string KVXHelpers_SplitFirst(std::u16string& text, char16_t separator)
{
    const std::size_t at = text.find(separator);
    std::u16string field;
    if (at == std::u16string::npos) {
        field = std::u16string(WithoutBlanks(text));
        text.clear();
    } else {
        field = std::u16string(WithoutBlanks(std::u16string_view(text).substr(0, at)));
        text = std::u16string(WithoutLeadingBlanks(std::u16string_view(text).substr(at + 1)));
    }
    return field;
}

bool KVXHelpers_IsBitSet(std::u16string_view bits, std::int32_t n)
{
    const auto length = static_cast<std::int64_t>(bits.size());
    // For bits "100" and n 2 the index is 3 - 1 - 2 = 0, the '1'. The n < length test keeps the
    // index inside the text.
    return n >= 0 && n < length && bits[static_cast<std::size_t>(length - 1 - n)] == u'1';
}

void KVXHelpers_SetBit(std::u16string& bits, std::int32_t n, bool value)
{
    if (n < 0)
        KVXErrors_RaiseError(kVbInvalidProcedureCall);
    const auto place = static_cast<std::size_t>(n);
    // Example: bits "1" with n 3 first gets two zeros prepended, giving "001". The place then
    // equals the length, so the digit goes in front: "1001".
    if (place > bits.size())
        bits.insert(0, place - bits.size(), u'0');
    const char16_t digit = value ? u'1' : u'0';
    if (place == bits.size())
        bits.insert(bits.begin(), digit);
    else
        bits[bits.size() - 1 - place] = digit;
}
