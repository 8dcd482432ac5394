#pragma once
// The input of fuzz_row_value. Its first byte picks the mode:
//
// - even, a value: then the value type (any byte: 0 to 11 are the types, the
//   others none), the largest length as a signed byte, a byte of flags
//   (kCommaLocale, kSetValue) and Windows-1252 text cut at line feeds into
//   the rule, the character set, the format, the text and the list entries;
// - odd, a property bag: then records of an entry (its number among the
//   row's 43, modulo 43), a kind (EEntryKind, modulo its count), a length
//   byte and that many payload bytes (fewer at the end of the input).
//
// The seed writer builds its inputs with ValueInput and BagRecord.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rowvalue {

constexpr std::uint8_t kCommaLocale = 1;
constexpr std::uint8_t kSetValue = 2;

// The entries, in the row's loading order.
constexpr std::u16string_view kEntries[] = {
    u"ScaleMode", u"ValueType", u"BackColor", u"ForeColor", u"Enabled", u"Font", u"HorizontalSpacing",
    u"Alignment", u"LabelWidth", u"LabelAlignment", u"LabelToolTip", u"LabelText", u"LabelVisible",
    u"Icon1Column", u"Icon1ToolTip", u"Icon1Picture", u"Icon1Visible", u"Icon1Hidden", u"Icon1ButtonMode",
    u"Icon2Column", u"Icon2ToolTip", u"Icon2Picture", u"Icon2Visible", u"Icon2Hidden", u"Icon2ButtonMode",
    u"ValueWidth", u"ValueText", u"ValueToolTip", u"ValueAlignment", u"Locked", u"ValueVisible",
    u"ValueForeColor", u"ValueUpperCase", u"ValueMaxLength", u"Password", u"ValueRule", u"ValueCharSet",
    u"ValueFormat", u"UnitWidth", u"UnitText", u"UnitToolTip", u"UnitAlignment", u"UnitVisible"};
constexpr std::size_t kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);

// How a record's payload becomes the entry's value.
enum EEntryKind : std::uint8_t {
    kLong,    // 4 bytes, little-endian
    kShort,   // 2 bytes
    kSingle,  // 4 bytes of a float
    kDouble,  // 8 bytes of a double
    kBool,    // 1 byte, 0 false
    kText,    // Windows-1252
    kBytes,   // a byte array (a picture's file)
    kNull,
    kKindCount
};

inline std::vector<std::uint8_t> ValueInput(std::uint8_t type, std::int8_t maxLength, std::uint8_t flags,
                                            std::string_view fields)
{
    std::vector<std::uint8_t> input{0, type, static_cast<std::uint8_t>(maxLength), flags};
    input.insert(input.end(), fields.begin(), fields.end());
    return input;
}

inline void BagRecord(std::vector<std::uint8_t>& input, std::uint8_t entry, EEntryKind kind,
                      const std::vector<std::uint8_t>& payload)
{
    if (input.empty())
        input.push_back(1);
    input.push_back(entry);
    input.push_back(kind);
    input.push_back(static_cast<std::uint8_t>(payload.size()));
    input.insert(input.end(), payload.begin(), payload.end());
}

} // namespace rowvalue
