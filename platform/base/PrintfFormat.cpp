/*
 * Checks a printf format against one value family and rebuilds it so the C library receives a
 * predictable format. Parse walks the format once, keeping literal text and "%%", refusing a
 * second conversion, and replacing any length modifier with the one the value is actually passed
 * with. The Try methods parse, then print through Print, which measures with snprintf before
 * writing. The non-Try methods send the caller's format and then its fallback through FirstOf, so
 * the fallback is checked by the same rules.
 */
#include "platform/base/PrintfFormat.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

using EArgument = CPrintfFormat::EArgument;

// Widths and precisions beyond three digits are refused: nothing legitimate
// needs them and they would let a format decide how much memory is used.
constexpr std::size_t kMaxNumberDigits = 3;

// `rebuilt` holds the literal text, each "%%" and the checked conversion with its length modifier
// replaced; `shortness` tells PrintInteger how many bits of the value count.
struct Conversion {
    std::string rebuilt;   // the whole format with the one conversion normalised
    char type = 0;         // the conversion character
    int shortness = 0;     // 1 for h, 2 for hh
};

bool IsFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

// The digits are appended before the count is checked, so "%999d" passes and the fourth digit of
// "%1000d" fails the whole format.
bool ReadDigits(const char*& p, std::string& out)
{
    std::size_t digits = 0;
    while (*p >= '0' && *p <= '9') {
        out += *p++;
        if (++digits > kMaxNumberDigits)
            return false;
    }
    return true;
}

// Skips a length modifier; reports h (1) and hh (2).
void SkipLength(const char*& p, int& shortness)
{
    // No modifier is copied into the spec: LengthFor supplies its own, and only h and hh change
    // how the value is read. I64 and I32 are consumed as three characters.
    if (p[0] == 'h' && p[1] == 'h') {
        shortness = 2;
        p += 2;
    } else if (p[0] == 'h') {
        shortness = 1;
        ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
        p += 2;
    } else if (p[0] == 'l' || p[0] == 'L') {
        ++p;
    } else if (p[0] == 'I' && ((p[1] == '6' && p[2] == '4') || (p[1] == '3' && p[2] == '2'))) {
        p += 3;
    }
}

// "*", "n", "p" and a "$" after digits never reach a listed type, so formats using them are
// refused here.
bool Accepts(EArgument argument, char type)
{
    switch (argument) {
    case EArgument::Integer:
        return std::strchr("diuoxXc", type) != nullptr;
    case EArgument::Real:
        return std::strchr("eEfFgGaA", type) != nullptr;
    case EArgument::Text:
        return type == 's';
    }
    return false;
}

// The C library leaves "#" undefined for d i u c s, "0" for c and s, and a
// precision for c; such a combination is no safe format.
bool Defined(char type, const std::string& flags, bool hasPrecision)
{
    if (flags.find('#') != std::string::npos && std::strchr("diucs", type))
        return false;
    if (flags.find('0') != std::string::npos && std::strchr("cs", type))
        return false;
    return !(hasPrecision && type == 'c');
}

// "ll" matches the long long and unsigned long long that PrintInteger passes for every integer
// type except c, which receives an int; reals and text need no modifier.
const char* LengthFor(EArgument argument, char type)
{
    if (argument == EArgument::Integer && type != 'c')
        return "ll";
    return "";
}

// A null format, a format without a conversion and one with two conversions all give nothing.
// Example: "%08lX" for an integer becomes "%08llX": flags "0", width "8", the "l" is dropped and
// "ll" added.
std::optional<Conversion> Parse(const char* format, EArgument argument)
{
    if (!format)
        return std::nullopt;
    Conversion result;
    bool found = false;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            result.rebuilt += *p++;
            continue;
        }
        if (p[1] == '%') {
            result.rebuilt += "%%";
            p += 2;
            continue;
        }
        // The first conversion is rebuilt before the second is seen, so the second one is refused
        // here.
        if (found)
            return std::nullopt;
        found = true;
        ++p;
        std::string spec = "%";
        std::string flags;
        while (IsFlag(*p))
            flags += *p++;
        spec += flags;
        if (!ReadDigits(p, spec))
            return std::nullopt;
        const bool hasPrecision = *p == '.';
        if (hasPrecision) {
            spec += *p++;
            if (!ReadDigits(p, spec))
                return std::nullopt;
        }
        SkipLength(p, result.shortness);
        if (!*p || !Accepts(argument, *p) || !Defined(*p, flags, hasPrecision))
            return std::nullopt;
        result.type = *p++;
        spec += LengthFor(argument, result.type);
        spec += result.type;
        result.rebuilt += spec;
    }
    if (!found)
        return std::nullopt;
    return result;
}

// The first call only measures; the buffer gets one more byte for the terminator snprintf writes,
// which is then cut off. A zero or negative size gives the empty text.
template <typename T>
std::string Print(const std::string& format, T value)
{
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0)
        return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), value);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// The 32 bits are narrowed as the modifier says before widening to 64 bits. Example: with "hhd",
// 0xFF prints "-1"; with "hu", 0x12345 prints "9029", its low 16 bits.
std::string PrintInteger(const Conversion& c, std::uint32_t bits)
{
    if (c.type == 'c')
        return Print(c.rebuilt, static_cast<int>(static_cast<unsigned char>(bits)));
    // Signed types cast back through int32_t, so TryInteger's -5 prints "-5", while with "u" it
    // prints "4294967291".
    const bool isSigned = c.type == 'd' || c.type == 'i';
    if (c.shortness == 2)
        return isSigned ? Print(c.rebuilt, static_cast<long long>(static_cast<signed char>(bits)))
                        : Print(c.rebuilt, static_cast<unsigned long long>(static_cast<unsigned char>(bits)));
    if (c.shortness == 1)
        return isSigned ? Print(c.rebuilt, static_cast<long long>(static_cast<std::int16_t>(bits)))
                        : Print(c.rebuilt, static_cast<unsigned long long>(static_cast<std::uint16_t>(bits)));
    return isSigned ? Print(c.rebuilt, static_cast<long long>(static_cast<std::int32_t>(bits)))
                    : Print(c.rebuilt, static_cast<unsigned long long>(bits));
}

// The first of the two results that exists, else the empty text; the
// fallback is formatted only when it is needed.
template <typename TryFn>
std::string FirstOf(TryFn tryFormat, const char* format, const char* fallback)
{
    // The fallback goes through the same check, so an unsafe fallback yields the empty text rather
    // than a call with an unchecked format.
    if (auto text = tryFormat(format))
        return std::move(*text);
    return tryFormat(fallback).value_or(std::string());
}

} // namespace

bool CPrintfFormat::IsSafe(const char* format, EArgument argument)
{
    return Parse(format, argument).has_value();
}

// The cast to uint32_t keeps the bit pattern, which PrintInteger reinterprets according to the
// conversion type.
std::optional<std::string> CPrintfFormat::TryInteger(const char* format, std::int32_t value)
{
    return TryUnsigned(format, static_cast<std::uint32_t>(value));
}

std::optional<std::string> CPrintfFormat::TryUnsigned(const char* format, std::uint32_t value)
{
    const auto conversion = Parse(format, EArgument::Integer);
    if (!conversion)
        return std::nullopt;
    return PrintInteger(*conversion, value);
}

std::optional<std::string> CPrintfFormat::TryReal(const char* format, double value)
{
    const auto conversion = Parse(format, EArgument::Real);
    if (!conversion)
        return std::nullopt;
    return Print(conversion->rebuilt, value);
}

std::optional<std::string> CPrintfFormat::TryText(const char* format, const char* value)
{
    const auto conversion = Parse(format, EArgument::Text);
    if (!conversion)
        return std::nullopt;
    // A null value is printed as the empty text.
    return Print(conversion->rebuilt, value ? value : "");
}

std::string CPrintfFormat::Integer(const char* format, std::int32_t value, const char* fallback)
{
    return Unsigned(format, static_cast<std::uint32_t>(value), fallback);
}

std::string CPrintfFormat::Unsigned(const char* format, std::uint32_t value, const char* fallback)
{
    return FirstOf([value](const char* f) { return TryUnsigned(f, value); }, format, fallback);
}

std::string CPrintfFormat::Real(const char* format, double value, const char* fallback)
{
    return FirstOf([value](const char* f) { return TryReal(f, value); }, format, fallback);
}

std::string CPrintfFormat::Text(const char* format, const char* value, const char* fallback)
{
    return FirstOf([value](const char* f) { return TryText(f, value); }, format, fallback);
}
