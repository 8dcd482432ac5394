// The hex-text parser, the field cutter, the list search and the bit
// strings, each as a table of the cases that decide them.
#include "widgets/edit/HexUtil.h"
#include "widgets/edit/KVXHelpers.h"

#include "platform/com/ComErrors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What a parse gives: a value, or the code of the error it fails with.
struct SParsed {
    // Set only when HexUtil_ParseHex returns and left empty when it throws, so a result holds a
    // number or an error code but never both.
    std::optional<std::int32_t> value;
    // S_OK means no error; with the defaulted operator== a table row can expect the number and the
    // code in one comparison.
    HRESULT error = S_OK;
    friend bool operator==(const SParsed&, const SParsed&) = default;
};

// Catches only plat::EAutomationError and turns it into a result, so EXPECT_EQ can compare a
// failure like a value; any other exception leaves the test.
SParsed Parse(std::u16string_view text)
{
    try {
        return SParsed{HexUtil_ParseHex(text)};
    } catch (const plat::EAutomationError& error) {
        return SParsed{std::nullopt, error.Code()};
    }
}

// gtest finds this PrintTo by argument-dependent lookup in the same namespace and uses it in
// failure messages, printing the number or else the HRESULT as an unsigned hex code.
void PrintTo(const SParsed& parsed, std::ostream* out)
{
    if (parsed.value)
        *out << *parsed.value;
    else
        *out << "error 0x" << std::hex << static_cast<std::uint32_t>(parsed.error);
}

// A list or combo box as the search reads it.
class CListStandIn {
public:
    // Each entry's index is its position in the vector, so a duplicate text has two indexes the
    // search can tell apart.
    explicit CListStandIn(std::vector<std::u16string> entries) : m_entries(std::move(entries)) {}
    LONG ListCount() const { return static_cast<LONG>(m_entries.size()); }
    HRESULT List(LONG index, std::u16string* text) const
    {
        *text = m_entries.at(static_cast<std::size_t>(index));
        return S_OK;
    }

private:
    std::vector<std::u16string> m_entries;
};

} // namespace

// Only 0-9 and A-F are digits: lower case, blanks and a sign give -1, and the empty text gives 0.
// Leading zeros don't count against the limit, so 0000000000FF gives 255, but a value above
// 7FFFFFFF throws. The last two rows show the scan order: in 800000000x the overflow comes before
// x and throws, while in x800000000 the x comes first and gives -1.
TEST(HexUtilTest, UpperCaseDigitsParseAndAnyOtherCharacterGivesMinusOne)
{
    const struct {
        const char* label;
        std::u16string_view text;
        SParsed parsed;
    } cases[] = {
        {"empty", u"", {0}},
        {"1A", u"1A", {26}},
        {"lower case", u"1a", {-1}},
        {"leading blank", u" 1A", {-1}},
        {"sign", u"-1", {-1}},
        {"the largest value", u"7FFFFFFF", {2147483647}},
        {"leading zeros", u"0000000000FF", {255}},
        {"one above the largest", u"80000000", {std::nullopt, VbError(6)}},
        {"nine digits", u"100000000", {std::nullopt, VbError(6)}},
        {"overflow before the bad character", u"800000000x", {std::nullopt, VbError(6)}},
        {"a bad character before the overflow", u"x800000000", {-1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.parsed) << c.label;
}

// Only the given separator cuts, so a comma stays text. Blanks are trimmed from both ends of the
// field and from the front of the rest. Without a separator the whole text is the field and
// nothing is left, and a separator first gives an empty field.
TEST(KVXHelpersTest, SplitFirstCutsTheFirstFieldAndKeepsTheRest)
{
    const struct {
        const char* label;
        std::u16string text;
        std::u16string field;
        std::u16string rest;
    } cases[] = {
        {"two ranges", u"10..20; 30..40", u"10..20", u"30..40"},
        {"no separator", u"10..20", u"10..20", u""},
        {"empty", u"", u"", u""},
        {"blanks around the field", u"  a b  ;  c ; d", u"a b", u"c ; d"},
        {"the separator first", u";x", u"", u"x"},
        {"the separator last", u"x;", u"x", u""},
        {"another separator is text", u"a,b;c", u"a,b", u"c"},
    };
    for (const auto& c : cases) {
        // SplitFirst leaves the rest in its argument, so each case works on a copy of the table
        // text.
        std::u16string text = c.text;
        EXPECT_EQ(KVXHelpers_SplitFirst(text, u';'), c.field) << c.label << ": the field";
        EXPECT_EQ(text, c.rest) << c.label << ": what is left";
    }
}

// The list holds On at 1 and 3 and on at 2. The search gives the first index whose whole text
// equals the given text with case, and -1 when none does, which covers a prefix and an empty list.
TEST(KVXHelpersTest, FindListIndexComparesWholeTextsCaseSensitively)
{
    const CListStandIn list({u"Off", u"On", u"on", u"On"});
    const struct {
        const char* label;
        std::u16string_view text;
        SHORT index;
    } cases[] = {
        {"the first of two equal entries", u"On", 1},
        {"case counts", u"on", 2},
        {"no entry", u"ON", -1},
        {"a part of an entry", u"O", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KVXHelpers_FindListIndex(list, c.text), c.index) << c.label;
    EXPECT_EQ(KVXHelpers_FindListIndex(CListStandIn({}), u""), -1) << "an empty list";
}

// Bit n is the character n places from the right end, so in 0101 bit 0 is the last 1 and bit 2 is
// the first 1. An n below 0, or at or past the length, reads as not set.
TEST(KVXHelpersTest, BitZeroIsTheLastCharacterOfABitString)
{
    const struct {
        const char* label;
        std::u16string_view bits;
        std::int32_t n;
        bool set;
    } cases[] = {
        {"bit 0 of 0101", u"0101", 0, true},
        {"bit 1 of 0101", u"0101", 1, false},
        {"bit 2 of 0101", u"0101", 2, true},
        {"bit 4 beyond the text", u"0101", 4, false},
        {"a negative bit", u"0101", -1, false},
        {"an empty text", u"", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KVXHelpers_IsBitSet(c.bits, c.n), c.set) << c.label;
}

// To reach bit n the string is padded on the left with 0 to n + 1 characters: 1 with bit 3 set
// pads to 0001 and becomes 1001. Padding happens even for false, so the empty string with bit 0
// cleared becomes 0. Inside the text only index length - 1 - n changes: in 0000, bit 2 is index 1,
// giving 0100.
TEST(KVXHelpersTest, SetBitGrowsTheStringOnTheLeftWithZeros)
{
    const struct {
        const char* label;
        std::u16string bits;
        std::int32_t n;
        bool value;
        std::u16string result;
    } cases[] = {
        {"bit 3 of 1", u"1", 3, true, u"1001"},
        {"bit 0 of empty to false", u"", 0, false, u"0"},
        {"bit 0 of 1001 to false", u"1001", 0, false, u"1000"},
        {"the bit right above the text", u"10", 2, true, u"110"},
        {"a bit inside the text", u"0000", 2, true, u"0100"},
    };
    for (const auto& c : cases) {
        std::u16string bits = c.bits;
        KVXHelpers_SetBit(bits, c.n, c.value);
        EXPECT_EQ(bits, c.result) << c.label;
    }
    // A negative bit throws with the code for an invalid procedure call. ADD_FAILURE runs only if
    // nothing was thrown, and the check after the catch shows the string is left as it was.
    std::u16string bits = u"01";
    try {
        KVXHelpers_SetBit(bits, -1, true);
        ADD_FAILURE() << "a negative bit is set";
    } catch (const plat::EAutomationError& error) {
        EXPECT_EQ(error.Code(), VbError(5)) << "invalid procedure call";
    }
    EXPECT_EQ(bits, u"01") << "a refused bit leaves the string";
}
