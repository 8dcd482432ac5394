#include "core/processing/FrameText.h"

#include "core/values/CommonException.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// The two upper-case digits of every byte: a frame is written a pair at a time.
constexpr std::array<std::array<char, 2>, 256> kDigitPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte)
        pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
    return pairs;
}();

// A byte's two digits and the blank after them as the first three bytes of
// a little-endian word, the fourth byte clear.
constexpr std::array<std::uint32_t, 256> kDigitTriples = [] {
    std::array<std::uint32_t, 256> triples{};
    for (std::size_t byte = 0; byte < triples.size(); ++byte) {
        triples[byte] = static_cast<std::uint8_t>(kDigitPairs[byte][0])
            | static_cast<std::uint32_t>(static_cast<std::uint8_t>(kDigitPairs[byte][1])) << 8
            | std::uint32_t {' '} << 16;
    }
    return triples;
}();

constexpr int DigitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr bool IsSeparator(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void RefuseText(const char* what, char c, std::size_t position)
{
    char description[96];
    std::snprintf(description, sizeof description, "Bad Frame Text: %s 0x%02X at position %zu", what,
                  static_cast<unsigned>(static_cast<unsigned char>(c)), position);
    throw ECommonException(kFrameErrorNumber, kFrameErrorSource, description);
}

// Appends the bytes of the digit run text[first, last).
void AppendRun(const char* text, std::size_t first, std::size_t last, std::vector<std::uint8_t>& bytes)
{
    const std::size_t digits = last - first;
    if (digits == 1) {
        bytes.push_back(static_cast<std::uint8_t>(DigitValue(text[first])));
        return;
    }
    if (digits % 2 != 0)
        RefuseText("odd number of digits ending with", text[last - 1], last - 1);
    for (std::size_t i = first; i < last; i += 2)
        bytes.push_back(static_cast<std::uint8_t>(DigitValue(text[i]) * 16 + DigitValue(text[i + 1])));
}

// What a character of a UTF-16 frame text is: a digit's value, a separator
// or anything else, by one look into a table.
constexpr std::uint8_t kSeparatorClass = 16;
constexpr std::uint8_t kOtherClass = 17;
constexpr std::array<std::uint8_t, 128> kCharClasses = [] {
    std::array<std::uint8_t, 128> classes{};
    for (std::size_t c = 0; c < classes.size(); ++c) {
        const int digit = DigitValue(static_cast<char16_t>(c));
        classes[c] = digit >= 0 ? static_cast<std::uint8_t>(digit)
            : IsSeparator(static_cast<char16_t>(c))
            ? kSeparatorClass
            : kOtherClass;
    }
    return classes;
}();

std::uint8_t CharClass(char16_t c)
{
    return c < kCharClasses.size() ? kCharClasses[c] : kOtherClass;
}

// Sixteen digits decoded at once, as two blocks of eight characters that
// the compiler compares lane by lane in vector instructions: a reply carries
// a whole record in one run of digits.
using CharBlock = std::uint16_t __attribute__((vector_size(16)));
constexpr std::size_t kCharsPerBlock = sizeof(CharBlock) / sizeof(char16_t);
constexpr std::size_t kCharsPerStep = 2 * kCharsPerBlock;

// The digit values of a block, false when it holds anything but digits.
bool BlockDigits(const char16_t* at, CharBlock& values)
{
    constexpr std::uint16_t kZero = u'0';
    constexpr std::uint16_t kLowerCase = 0x20;
    constexpr std::uint16_t kLowerA = u'a';
    constexpr std::uint16_t kNine = 9;
    constexpr std::uint16_t kLetterF = 5;
    constexpr std::uint16_t kTen = 10;
    CharBlock block;
    std::memcpy(&block, at, sizeof block);
    const CharBlock decimal = block - kZero;
    const CharBlock letter = (block | kLowerCase) - kLowerA;
    const auto isDecimal = decimal <= kNine;
    const auto isLetter = letter <= kLetterF;
    const auto isDigit = isDecimal | isLetter;
    std::uint64_t halves[2];
    std::memcpy(halves, &isDigit, sizeof halves);
    if ((halves[0] & halves[1]) != ~std::uint64_t {0})
        return false;
    values = (decimal & __builtin_convertvector(isDecimal, CharBlock)) | ((letter + kTen) & __builtin_convertvector(isLetter, CharBlock));
    return true;
}

void PutBlockBytes(const CharBlock& values, std::uint8_t* bytes)
{
    for (std::size_t pair = 0; pair < kCharsPerBlock / 2; ++pair)
        bytes[pair] = static_cast<std::uint8_t>(values[2 * pair] << 4 | values[2 * pair + 1]);
}

// Decodes the leading steps of sixteen digits from `at`; the rest of the run
// is left to the pair-wise decode.
const char16_t* DecodeDigitSteps(const char16_t* at, const char16_t* end, std::uint8_t*& bytes)
{
    CharBlock first;
    CharBlock second;
    while (static_cast<std::size_t>(end - at) >= kCharsPerStep && BlockDigits(at, first) &&
           BlockDigits(at + kCharsPerBlock, second)) {
        PutBlockBytes(first, bytes);
        PutBlockBytes(second, bytes + kCharsPerBlock / 2);
        bytes += kCharsPerBlock;
        at += kCharsPerStep;
    }
    return at;
}

} // namespace

CStrPP FormatFrameText(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return CStrPP();
    // A blank between bytes, each byte's two digits written over it in the
    // text's own buffer, four bytes' twelve characters in two stores.
    CStrPP text(' ', static_cast<int>(bytes.size() * 3 - 1));
    char* digits = text.ptr();
    const std::uint8_t* byte = bytes.data();
    // The last byte is never in a group: its blank would be the text's end.
    const std::size_t groups = std::endian::native == std::endian::little ? (bytes.size() - 1) / 4 : 0;
    for (std::size_t group = 0; group < groups; ++group, byte += 4, digits += 12) {
        const std::uint64_t first = kDigitTriples[byte[0]] | std::uint64_t {kDigitTriples[byte[1]]} << 24
            | std::uint64_t {kDigitTriples[byte[2]]} << 48;
        const std::uint32_t last = kDigitTriples[byte[2]] >> 16 | kDigitTriples[byte[3]] << 8;
        std::memcpy(digits, &first, sizeof first);
        std::memcpy(digits + sizeof first, &last, sizeof last);
    }
    for (const std::uint8_t* const end = bytes.data() + bytes.size(); byte != end; ++byte, digits += 3)
        std::memcpy(digits, kDigitPairs[*byte].data(), 2);
    return text;
}

// One pass, a pair of digits at a time: a reply of a whole record is
// decoded here on every read.
std::optional<std::size_t> DecodePlainFrameText(std::u16string_view text, std::uint8_t* bytes)
{
    std::uint8_t* const first = bytes;
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    while (at != end) {
        const std::uint8_t lead = CharClass(*at);
        if (lead == kSeparatorClass) {
            ++at;
            continue;
        }
        if (lead == kOtherClass)
            return std::nullopt;
        const char16_t* const runStart = at;
        at = DecodeDigitSteps(at, end, bytes);
        if (at == end)
            break;
        const std::uint8_t next = at == runStart ? lead : CharClass(*at);
        if (next > 15)
            continue;
        for (std::uint8_t high = next;;) {
            const std::uint8_t low = at + 1 == end ? kSeparatorClass : CharClass(at[1]);
            if (low > 15) {
                // A lone digit is a byte of its own; an odd run of more is
                // refused, as is a run that ends in anything but a separator.
                if (at != runStart || low == kOtherClass)
                    return std::nullopt;
                *bytes++ = high;
                ++at;
                break;
            }
            *bytes++ = static_cast<std::uint8_t>(high << 4 | low);
            at += 2;
            if (at == end || (high = CharClass(*at)) > 15)
                break;
        }
    }
    return static_cast<std::size_t>(bytes - first);
}

std::vector<std::uint8_t> ParseFrameText(const char* text)
{
    std::vector<std::uint8_t> bytes;
    if (!text)
        return bytes;
    std::size_t runStart = 0;
    bool inRun = false;
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (DigitValue(c) >= 0) {
            if (!inRun)
                runStart = i;
            inRun = true;
        } else if (IsSeparator(c)) {
            if (inRun)
                AppendRun(text, runStart, i, bytes);
            inRun = false;
        } else {
            RefuseText("unexpected character", c, i);
        }
    }
    if (inRun)
        AppendRun(text, runStart, i, bytes);
    return bytes;
}
