// The writers' texts: the escaping of attribute values and the date and
// time values decoded from their wire bytes.
#include "hostkit/XMLProcessorWriter.h"

#include "core/values/DateTimeBytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <string>

namespace {

// Collects what WriteEscaped writes to a stream into a string, so it can be compared.
std::string Escaped(std::string_view text)
{
    std::ostringstream out;
    WriteEscaped(out, text);
    return out.str();
}

TEST(XMLProcessorWriterTest, AttributeTextsAreEscapedByteByByte)
{
    struct SCase {
        const char* label;
        std::string_view text;
        const char* written;
    };
    // Markup characters become entities and control characters become blanks. Bytes from 0x80 up
    // are read as Windows-1252 and written as the number of their Unicode character. A byte with
    // no character there keeps its own number, and 0x7F is written as it is.
    const SCase cases[] = {
        {"plain text", "Pressure 1", "Pressure 1"},
        {"the markup characters", "\"&'/<=>", "&quot;&amp;&apos;&#47;&lt;&#61;&gt;"},
        {"control characters become blanks", std::string_view("a\tb\r\nc\0d", 8), "a b  c d"},
        {"0xE4 is 228", "\xE4", "&#228;"},
        {"0x80 is the euro sign", "\x80", "&#8364;"},
        {"0x84 and 0x93 are quotation marks", "\x84\x93", "&#8222;&#8220;"},
        {"0x9F is Y with diaeresis", "\x9F", "&#376;"},
        {"0x81 has no character and keeps its number", "\x81", "&#129;"},
        {"0xA0 to 0xFF keep their number", "\xA0\xB0\xFF", "&#160;&#176;&#255;"},
        {"0x7F stands", "\x7F", "\x7F"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Escaped(c.text), c.written) << c.label;
}

TEST(XMLProcessorWriterTest, DateAndTimeValuesFromTheirWireBytes)
{
    struct SCase {
        const char* label;
        enumDDVariableType kind;
        double stored;
        const char* text;
    };
    // The wire bytes travel as the bit pattern of the double. bit_cast sets them exactly, without
    // any numeric conversion.
    const SCase cases[] = {
        {"DateAndTime R 0x00EA601E0C2F0667", ddvTDateAndTime, std::bit_cast<double>(0x00EA601E0C2F0667ull),
         "15-06-2003 mon 12:30,60000"},
        {"DateAndTime R 0x210100", ddvTDateAndTime, std::bit_cast<double>(0x210100ull), "01-01-1900 mon 00:00,0"},
        {"Date R 0x630C1F", ddvTDate, std::bit_cast<double>(0x630C1Full), "1999-12-31"},
        {"Time", ddvTTime, CDateTimeBytes::FromTime({.milliseconds = 45296789, .days = 7000}).Stored(),
         "7000,45296789"},
        {"Duration", ddvTDuration, CDateTimeBytes::FromDuration({.milliseconds = 12, .days = 3}).Stored(), "03:0012"},
        {"not a date kind", ddvTFloat, 1.0, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TimeDataText(c.kind, c.stored), c.text) << c.label;
}

} // namespace
