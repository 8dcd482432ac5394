/*
 * Holds one date or time value as its kind plus up to eight wire bytes, and converts between three
 * forms: the 64 bits of a stored Double, the wire bytes, and the decoded fields. Each constructor
 * or From function fills m_wire, and each accessor reads m_wire back. Multi-byte fields go through
 * the shared BigEndian and PutBigEndian helpers. Bits and the double constructor differ by kind:
 * DateAndTime bytes form a big-endian number, and every other kind is little-endian.
 */
#include "core/values/DateTimeBytes.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kBaseYear = 1900;
constexpr std::size_t kDateAndTimeLength = 7;

// Keeps only the low byte, so years outside 1900-2155 wrap: 2156 - 1900 = 256 gives 0, and 1899
// gives 0xFF.
std::uint8_t Low8(std::int64_t value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

std::uint32_t CDateTimeBytes::SDateAndTime::MillisecondsOfDay() const
{
    // A milliseconds field of 60000 or more spills into the next minute, e.g. 1:02 with 3500 ms
    // gives 3600000 + 120000 + 3500 = 3723500.
    return static_cast<std::uint32_t>(hour) * 3600000u + static_cast<std::uint32_t>(minute) * 60000u + milliseconds;
}

CDateTimeBytes::CDateTimeBytes(EDateTimeKind kind, double stored) : m_kind(kind)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(stored);
    const std::size_t length = WireLength(kind);
    for (std::size_t k = 0; k < length; ++k) {
        // For DateAndTime, byte 0 takes bits 48-55 and byte 6 bits 0-7; other kinds put byte k at
        // bits 8k. Bits above the wire length are dropped.
        const std::size_t shift = kind == EDateTimeKind::DateAndTime ? 8 * (kDateAndTimeLength - 1 - k) : 8 * k;
        m_wire[k] = static_cast<std::uint8_t>((bits >> shift) & 0xFF);
    }
}

std::optional<CDateTimeBytes> CDateTimeBytes::FromWire(EDateTimeKind kind, std::span<const std::uint8_t> wire)
{
    // A span of the wrong size leaves nothing, so m_wire is never read past the kind's length.
    if (wire.size() != WireLength(kind))
        return std::nullopt;
    CDateTimeBytes value(kind);
    std::copy(wire.begin(), wire.end(), value.m_wire.begin());
    return value;
}

CDateTimeBytes CDateTimeBytes::FromDate(const SDate& date)
{
    CDateTimeBytes value(EDateTimeKind::Date);
    value.m_wire[0] = Low8(date.day);
    value.m_wire[1] = Low8(date.month);
    value.m_wire[2] = Low8(date.year - kBaseYear);
    return value;
}

CDateTimeBytes CDateTimeBytes::FromTime(const SSpan& time)
{
    CDateTimeBytes value(EDateTimeKind::Time);
    value.PutBigEndian(0, 4, time.milliseconds);
    value.PutBigEndian(4, 2, time.days);
    return value;
}

CDateTimeBytes CDateTimeBytes::FromDuration(const SSpan& duration)
{
    CDateTimeBytes value = FromTime(duration);
    // Duration shares the Time layout, so only the kind differs.
    value.m_kind = EDateTimeKind::Duration;
    return value;
}

CDateTimeBytes CDateTimeBytes::FromDateAndTime(const SDateAndTime& fields)
{
    CDateTimeBytes value(EDateTimeKind::DateAndTime);
    value.PutBigEndian(0, 2, fields.milliseconds);
    // Masks drop the high bits of an out-of-range field, e.g. minute 70 is stored as 6; the flag
    // bits sit above the masked field.
    value.m_wire[2] = static_cast<std::uint8_t>((fields.minute & 0x3F) | (fields.invalid ? 0x80 : 0));
    value.m_wire[3] = static_cast<std::uint8_t>((fields.hour & 0x1F) | (fields.summerTime ? 0x80 : 0));
    // Weekday 7 and day 31 fill the byte as 0xE0 | 0x1F = 0xFF.
    value.m_wire[4] = static_cast<std::uint8_t>((fields.day & 0x1F) | ((fields.weekday & 0x07) << 5));
    value.m_wire[5] = static_cast<std::uint8_t>(fields.month & 0x3F);
    value.m_wire[6] = Low8(fields.year - kBaseYear);
    return value;
}

CDateTimeBytes CDateTimeBytes::FromTimeValue(std::int64_t ticks)
{
    CDateTimeBytes value(EDateTimeKind::TimeValue);
    value.PutBigEndian(0, 8, static_cast<std::uint64_t>(ticks));
    return value;
}

std::optional<EDateTimeKind> CDateTimeBytes::KindOfType(std::int32_t variableType)
{
    // The five kind numbers run from 14 to 18 without gaps, so a range check picks them.
    if (variableType < static_cast<std::int32_t>(EDateTimeKind::Date)
        || variableType > static_cast<std::int32_t>(EDateTimeKind::TimeValue))
        return std::nullopt;
    return static_cast<EDateTimeKind>(variableType);
}

std::size_t CDateTimeBytes::WireLength(EDateTimeKind kind)
{
    switch (kind) {
    case EDateTimeKind::Date:
        return 3;
    case EDateTimeKind::Time:
    case EDateTimeKind::Duration:
        return 6;
    case EDateTimeKind::DateAndTime:
        return kDateAndTimeLength;
    case EDateTimeKind::TimeValue:
        return kMaxWireLength;
    }
    // Only reached for a value outside the five enumerators, which then has no wire bytes.
    return 0;
}

const char* CDateTimeBytes::WeekdayName(int weekday)
{
    static constexpr const char* kNames[] = {"", "mon", "thue", "wed", "thur", "fra", "sat", "sun"};
    // Index 0 serves both weekday 0 and any out-of-range number.
    return weekday >= 1 && weekday <= 7 ? kNames[weekday] : kNames[0];
}

std::uint64_t CDateTimeBytes::Bits() const
{
    const std::size_t length = WireLength(m_kind);
    if (m_kind == EDateTimeKind::DateAndTime)
        return BigEndian(0, length);
    std::uint64_t bits = 0;
    // Walks the bytes from last to first, so wire byte 0 ends in the lowest 8 bits, undoing the
    // constructor.
    for (std::size_t k = length; k-- > 0;)
        bits = (bits << 8) | m_wire[k];
    return bits;
}

double CDateTimeBytes::Stored() const
{
    return std::bit_cast<double>(Bits());
}

CDateTimeBytes::SDate CDateTimeBytes::Date() const
{
    return {m_wire[0], m_wire[1], kBaseYear + m_wire[2]};
}

CDateTimeBytes::SSpan CDateTimeBytes::Span() const
{
    return {static_cast<std::uint32_t>(BigEndian(0, 4)), static_cast<std::uint16_t>(BigEndian(4, 2))};
}

CDateTimeBytes::SDateAndTime CDateTimeBytes::DateAndTime() const
{
    SDateAndTime fields;
    fields.milliseconds = static_cast<std::uint16_t>(BigEndian(0, 2));
    fields.minute = m_wire[2] & 0x3F;
    fields.invalid = (m_wire[2] & 0x80) != 0;
    fields.hour = m_wire[3] & 0x1F;
    fields.summerTime = (m_wire[3] & 0x80) != 0;
    fields.day = m_wire[4] & 0x1F;
    fields.weekday = (m_wire[4] >> 5) & 0x07;
    fields.month = m_wire[5] & 0x3F;
    fields.year = kBaseYear + m_wire[6];
    return fields;
}

std::int64_t CDateTimeBytes::TimeValueTicks() const
{
    // Reading all eight bytes and casting back restores the sign: -1 is stored as eight 0xFF
    // bytes.
    return static_cast<std::int64_t>(BigEndian(0, 8));
}

std::uint64_t CDateTimeBytes::BigEndian(std::size_t first, std::size_t count) const
{
    std::uint64_t value = 0;
    for (std::size_t k = first; k < first + count; ++k)
        value = (value << 8) | m_wire[k];
    return value;
}

void CDateTimeBytes::PutBigEndian(std::size_t first, std::size_t count, std::uint64_t value)
{
    // Fills from the last byte backwards and drops any bits beyond count bytes, e.g. days above
    // 65535 lose their high part.
    for (std::size_t k = first + count; k-- > first;) {
        m_wire[k] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
}
