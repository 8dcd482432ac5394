#pragma once
// printf-style formatting of one value with a format that may come from a
// device description or a client. A format is used only when it holds exactly
// one conversion that matches the value (flags, width and precision allowed
// where the C library defines them for that conversion; no `*`, no `%n`, no
// positional arguments) plus literal text and "%%"; otherwise the caller's
// trusted fallback format is used. Length modifiers of the Windows run time
// (l, ll, I64, h, hh, L) are accepted and mapped onto the 32-bit values the
// core holds, and the output size is bounded.
#include <cstdint>
#include <optional>
#include <string>

class CPrintfFormat {
public:
    enum class EArgument { Integer, Real, Text };

    // True when `format` may be used for a value of the given family: d i u o
    // x X c for integers, e E f F g G a A for reals, s for text.
    static bool IsSafe(const char* format, EArgument argument);

    // The value formatted with `format`, or with `fallback` when `format` is
    // not safe for it (an unsafe fallback gives the empty text).
    static std::string Integer(const char* format, std::int32_t value, const char* fallback);
    static std::string Unsigned(const char* format, std::uint32_t value, const char* fallback);
    static std::string Real(const char* format, double value, const char* fallback);
    static std::string Text(const char* format, const char* value, const char* fallback);

    // The value formatted with `format`, or nothing when `format` is not
    // safe for it: for callers whose fallback is not a format of their own.
    static std::optional<std::string> TryInteger(const char* format, std::int32_t value);
    static std::optional<std::string> TryUnsigned(const char* format, std::uint32_t value);
    static std::optional<std::string> TryReal(const char* format, double value);
    static std::optional<std::string> TryText(const char* format, const char* value);
};
