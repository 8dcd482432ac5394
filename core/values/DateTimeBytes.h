#pragma once
// CDateTimeBytes: a PROFIBUS date or time value in the three forms the
// system meets it in, and the conversions between them:
//   - the stored value: a Double whose 64 bits R carry the wire bytes
//     (typed values, variables, the offline data set);
//   - the wire bytes, in the order the device sends them;
//   - the fields the bytes encode.
// R is never a number: it is only ever copied bit for bit, so the subnormal
// doubles it makes survive unchanged.
//
// Wire layouts (multi-byte counts most significant byte first):
//   Date         3 bytes: day, month, year - 1900
//   Time         6 bytes: milliseconds since midnight (4), days since
//                1 January 1984 (2)
//   Duration     6 bytes: milliseconds (4), days (2)
//   DateAndTime  7 bytes: milliseconds within the minute (2), minute (bits
//                0-5, bit 7 invalid), hour (bits 0-4, bit 7 summer time), day
//                of the month (bits 0-4) with the weekday 1-7 (bits 5-7),
//                month (bits 0-5), year - 1900 (the whole byte)
//   TimeValue    8 bytes: a signed count of 1/32 milliseconds
// Stored value: DateAndTime wire byte k is (R >> 8 * (6 - k)) & 0xFF, so R
// reads as the bytes' big-endian number; for the other kinds wire byte k is
// (R >> 8 * k) & 0xFF. The bytes beyond the wire length are zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The kinds carry the numbers of the variable type kinds they stand for.
enum class EDateTimeKind : std::int32_t {
    Date = 14,
    Time = 15,
    DateAndTime = 16,
    Duration = 17,
    TimeValue = 18,
};

class CDateTimeBytes {
public:
    struct SDate {
        int day = 1;
        int month = 1;
        int year = 1900;
    };

    // Time of day (days since 1 January 1984) or time span (days).
    struct SSpan {
        std::uint32_t milliseconds = 0;
        std::uint16_t days = 0;
    };

    struct SDateAndTime {
        std::uint16_t milliseconds = 0;
        int minute = 0;
        int hour = 0;
        int day = 1;
        // 1 Monday .. 7 Sunday, 0 not given.
        int weekday = 0;
        int month = 1;
        int year = 1900;
        bool invalid = false;
        bool summerTime = false;

        // Milliseconds since midnight, the milliseconds field carried over
        // into the minute as a clock would.
        std::uint32_t MillisecondsOfDay() const;
    };

    // The value of a stored Double.
    CDateTimeBytes(EDateTimeKind kind, double stored);
    // The value of the wire bytes; nothing when their count is not the
    // kind's wire length.
    static std::optional<CDateTimeBytes> FromWire(EDateTimeKind kind, std::span<const std::uint8_t> wire);
    static CDateTimeBytes FromDate(const SDate& date);
    static CDateTimeBytes FromTime(const SSpan& time);
    static CDateTimeBytes FromDuration(const SSpan& duration);
    static CDateTimeBytes FromDateAndTime(const SDateAndTime& dateAndTime);
    static CDateTimeBytes FromTimeValue(std::int64_t ticks);

    // The kind whose number a variable type kind has, if it is one of the five.
    static std::optional<EDateTimeKind> KindOfType(std::int32_t variableType);
    static std::size_t WireLength(EDateTimeKind kind);
    // "mon", "thue", "wed", "thur", "fra", "sat", "sun" for 1 to 7; the empty
    // text for 0 and anything else.
    static const char* WeekdayName(int weekday);

    EDateTimeKind Kind() const { return m_kind; }
    std::span<const std::uint8_t> Wire() const { return {m_wire.data(), WireLength(m_kind)}; }
    std::uint64_t Bits() const;
    double Stored() const;

    // The fields, each reading the wire bytes in its own kind's layout:
    // ask the one of the value's kind.
    SDate Date() const;
    SSpan Span() const;
    SDateAndTime DateAndTime() const;
    std::int64_t TimeValueTicks() const;

private:
    static constexpr std::size_t kMaxWireLength = 8;

    explicit CDateTimeBytes(EDateTimeKind kind) : m_kind(kind) {}
    std::uint64_t BigEndian(std::size_t first, std::size_t count) const;
    void PutBigEndian(std::size_t first, std::size_t count, std::uint64_t value);

    EDateTimeKind m_kind;
    std::array<std::uint8_t, kMaxWireLength> m_wire = {};
};
