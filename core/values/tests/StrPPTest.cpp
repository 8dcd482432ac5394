/*
 * Tests CStrPP, a string with a length-prefixed serial form, process-wide settings and a buffer
 * that can be inline for short texts, on the heap for longer ones, or borrowed. The settings are
 * case sensitivity, float format, first capacity step and increment. The fixture's TearDown puts
 * every setting back, so a test that changes one does not carry it into the next. The capacity
 * cases trace the step rule. The other tests pin editing, searching, splitting, justifying,
 * hashing and serialisation, including null, empty, out-of-range and aliased arguments.
 */
#include "core/values/StrPP.h"

#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Captures Serialize's output as a std::string so it can be compared byte for byte, zero bytes
// included.
std::string Bytes(const CStrPP& s)
{
    std::ostringstream out;
    s.Serialize(out);
    return out.str();
}

// Restores the process-wide settings a test changes.
class StrPPTest : public ::testing::Test {
protected:
    // These are the values the other tests expect at their start: case-sensitive comparison,
    // "%0.4lg", a first step of 16 and an increment of 8.
    void TearDown() override
    {
        CStrPP::SetCaseSensitivity(1);
        CStrPP::SetFloatFormat("%0.4lg");
        CStrPP::SetMinLength(16);
        CStrPP::SetIncLength(8);
    }
};

} // namespace

TEST_F(StrPPTest, CapacityFollowsTheStepRule)
{
    // Capacity is the first step plus one for the terminator while the text fits that step; beyond
    // it, the capacity grows by whole increments. Length 17 needs 16 + 8 = 24 characters, so
    // capacity 25; length 33 needs 16 + 3 × 8 = 40, so capacity 41.
    const struct {
        int length;
        int capacity;
    } cases[] = {{0, 17}, {16, 17}, {17, 25}, {24, 25}, {25, 33}, {32, 33}, {33, 41}};
    for (const auto& c : cases) {
        const CStrPP s('x', c.length);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
        EXPECT_EQ(s.Len(), c.length);
    }
    // One appended character past the first step moves the string up to the next step.
    CStrPP grown("0123456789abcdef"); // 16 characters fit the first buffer
    EXPECT_EQ(grown.Capacity(), 17);
    grown << 'g';
    EXPECT_EQ(grown.Capacity(), 25);
    EXPECT_STREQ(grown, "0123456789abcdefg");
}

// A copy has a buffer of its own sized by the step rule, whatever the
// capacity of the original, and an inline one while that is large enough.
TEST_F(StrPPTest, CopiesAreSizedByTheStepRule)
{
    const struct {
        int length;
        int capacity;
    } cases[] = {{0, 17}, {5, 17}, {16, 17}, {17, 25}, {40, 41}};
    for (const auto& c : cases) {
        // The original keeps its large buffer after the shorter assignment, so each copy shows
        // that it is sized by its own length, not by the original's capacity.
        CStrPP original('y', 100);
        original = static_cast<const char*>(CStrPP('x', c.length));
        const CStrPP copy(original);
        EXPECT_EQ(copy.Len(), c.length) << c.length;
        EXPECT_EQ(copy.Capacity(), c.capacity) << c.length;
        // Capacities up to 20 stay inline, while 25 and 41 move to the heap.
        EXPECT_EQ(copy.IsInline(), c.capacity <= 20) << c.length;
        EXPECT_NE(copy.ptr(), original.ptr()) << c.length;
        EXPECT_STREQ(copy, original) << c.length;
    }
    // With a first step of 32, any text up to 32 characters gets capacity 33, which is past the
    // inline limit. So even "short" lives on the heap, and so does its copy.
    CStrPP::SetMinLength(32);
    const CStrPP longFirstStep("short");
    EXPECT_EQ(longFirstStep.Capacity(), 33) << "a first step beyond the inline buffer";
    EXPECT_FALSE(longFirstStep.IsInline());
    const CStrPP copy(longFirstStep);
    EXPECT_EQ(copy.Capacity(), 33) << "its copy";
    EXPECT_STREQ(copy, "short");
    EXPECT_STREQ(CStrPP(static_cast<const char*>(nullptr)), "") << "a null text";
}

// Copying and assigning short inline texts follow the step rule in force at
// the copy, not the one the original was made under.
TEST_F(StrPPTest, InlineCopiesFollowTheStepRuleInForce)
{
    const CStrPP ten("0123456789");
    const struct {
        int minLength;
        int capacity;
    } cases[] = {{16, 17}, {18, 19}, {4, 13}, {10, 11}, {9, 18}};
    for (const auto& c : cases) {
        CStrPP::SetMinLength(c.minLength);
        const CStrPP copy(ten);
        EXPECT_STREQ(copy, "0123456789") << c.minLength;
        EXPECT_EQ(copy.Len(), 10) << c.minLength;
        EXPECT_EQ(copy.Capacity(), c.capacity) << c.minLength;
        EXPECT_TRUE(copy.IsInline()) << c.minLength;
    }
    CStrPP::SetMinLength(16);

    // A shorter inline text is copied into the target's existing buffer; self-assignment and
    // assigning the empty string are checked after it.
    CStrPP target("a longer inline");
    const char* buffer = target.ptr();
    target = CStrPP("ab");
    EXPECT_STREQ(target, "ab") << "a shorter inline text";
    EXPECT_EQ(target.Len(), 2);
    EXPECT_EQ(target.ptr(), buffer) << "stays in the target's buffer";
    target = CStrPP("0123456789abcdef");
    EXPECT_STREQ(target, "0123456789abcdef") << "the longest text the first step holds";
    EXPECT_EQ(target.Capacity(), 17);
    const CStrPP& same = target;
    target = same;
    EXPECT_STREQ(target, "0123456789abcdef") << "itself";
    CStrPP empty;
    target = empty;
    EXPECT_STREQ(target, "") << "the empty text";
    EXPECT_EQ(target.Len(), 0);
}

TEST_F(StrPPTest, DefaultStringIsEmptyWithTerminator)
{
    const CStrPP s;
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 17);
    ASSERT_NE(s.ptr(), nullptr);
    EXPECT_EQ(*s.ptr(), '\0');
    EXPECT_EQ(*s, '\0');
    // The empty string serialises as a four-byte zero length with nothing after it.
    EXPECT_EQ(Bytes(s), std::string(4, '\0'));
}

TEST_F(StrPPTest, ConstructorsAndNumbers)
{
    EXPECT_STREQ(CStrPP('a', 3), "aaa");
    EXPECT_STREQ(CStrPP(static_cast<const char*>(nullptr)), "");
    EXPECT_STREQ(CStrPP("abcdef", 2, 3), "cde");
    EXPECT_STREQ(CStrPP("abc", 5, 1), "") << "a start beyond the text leaves the string empty";
    EXPECT_STREQ(CStrPP(-42), "-42");
    EXPECT_STREQ(CStrPP(-1L), "-1");
    EXPECT_STREQ(CStrPP(4294967295UL), "4294967295");
    EXPECT_STREQ(CStrPP(7u), "7");
    CStrPP s;
    s = -5L;
    EXPECT_STREQ(s, "-5");
    s << 12 << ' ' << 3000000000UL;
    EXPECT_STREQ(s, "-512 3000000000");
    int i = 0;
    long l = 0;
    double d = 0;
    EXPECT_EQ(CStrPP("  42abc").Value(i), 42);
    EXPECT_EQ(CStrPP("-7").Value(l), -7);
    EXPECT_DOUBLE_EQ(CStrPP("2.5e1").Value(d), 25.0);
    EXPECT_EQ(CStrPP("x").Value(i), 0);
}

TEST_F(StrPPTest, FloatFormatIsAProcessWideSetting)
{
    // The default format "%0.4lg" gives four significant digits.
    EXPECT_STREQ(CStrPP(1.0 / 3, nullptr), "0.3333");
    CStrPP::SetFloatFormat("%0.2lf");
    EXPECT_STREQ(CStrPP(1.0 / 3, nullptr), "0.33");
    CStrPP::SetFloatFormat("");
    EXPECT_STREQ(CStrPP(1.0 / 3, nullptr), "0.33") << "an empty format is ignored";
    // A format passed to the constructor also becomes the process-wide setting, so the later call
    // and the assignment of 0.26 both use "%0.1lf".
    EXPECT_STREQ(CStrPP(2.5, "%0.1lf"), "2.5");
    EXPECT_STREQ(CStrPP(1.0 / 3, nullptr), "0.3") << "a given format replaces the setting";
    CStrPP assigned;
    assigned = 0.26;
    EXPECT_STREQ(assigned, "0.3");
}

TEST_F(StrPPTest, HostileFloatFormatFallsBackToTheDefault)
{
    // Each of these formats yields the same text as "%0.4lg": a non-double conversion, two
    // conversions, a width star, or no conversion at all.
    for (const char* format : {"%s", "%n", "%d", "%f%f", "%*f", "no conversion"}) {
        EXPECT_STREQ(CStrPP(1.0 / 3, format), "0.3333") << format;
    }
}

TEST_F(StrPPTest, SerialisedFormAndRoundTrip)
{
    const CStrPP abc("abc");
    // The form is a four-byte length, least significant byte first, then the text and its
    // terminator, so "abc" takes 8 bytes.
    EXPECT_EQ(Bytes(abc), std::string("\x03\0\0\0abc\0", 8));
    std::istringstream in(Bytes(abc));
    CStrPP back("previous text");
    back.Deserialize(in);
    EXPECT_STREQ(back, "abc");

    // Reading a negative length replaces the previous text with the empty one.
    std::istringstream negative(std::string("\xFF\xFF\xFF\xFF", 4));
    back.Deserialize(negative);
    EXPECT_STREQ(back, "") << "a negative length reads as the empty text";
}

TEST_F(StrPPTest, EveryTruncationThrowsAndLeavesTheStringEmpty)
{
    for (const char* text : {"abc", "a longer text with \xE4 and \xFC", "x"}) {
        const std::string full = Bytes(CStrPP(text));
        // Each prefix of the full form, from empty to one byte short, must throw
        // ESerializeException and leave the string empty rather than holding "before".
        for (std::size_t cut = 0; cut < full.size(); ++cut) {
            std::istringstream in(full.substr(0, cut));
            CStrPP s("before");
            EXPECT_THROW(s.Deserialize(in), ESerializeException) << text << " cut at " << cut;
            EXPECT_STREQ(s, "");
        }
    }
}

TEST_F(StrPPTest, HugeLengthFromADamagedStreamFailsWithoutAllocatingIt)
{
    // The length prefix claims far more text than the three bytes behind it.
    std::istringstream in(std::string("\xFE\xFF\xFF\x7F" "abc", 7));
    CStrPP s;
    EXPECT_THROW(s.Deserialize(in), ESerializeException);
}

TEST_F(StrPPTest, XmlFormIsQuotedUnescaped)
{
    std::ostringstream out;
    CStrPP("a<b\"").ToXML(out);
    // ToXML wraps the text in quotes and escapes neither the "<" nor the inner quote.
    EXPECT_EQ(out.str(), "\"a<b\"\"");
}

TEST_F(StrPPTest, Searching)
{
    EXPECT_EQ(CStrPP("abcx").FindLast("abc"), 0);
    EXPECT_EQ(CStrPP("abc").FindLast("abc"), 0);
    EXPECT_EQ(CStrPP("ab").FindLast("abc"), -1);

    const CStrPP text("aXbXcX");
    const CStrPP other("XXXX");
    EXPECT_EQ(text.FindFirst("X"), 1);
    // Each string keeps its own search state, so FindNext on another string finds nothing. A
    // failed FindNext clears the state, so later calls also give -1.
    EXPECT_EQ(other.FindNext(), -1) << "another string does not continue the search";
    EXPECT_EQ(text.FindNext(), 3) << "the recorded search is intact";
    EXPECT_EQ(text.FindNext(), 5);
    EXPECT_EQ(text.FindNext(), -1);
    EXPECT_EQ(text.FindNext(), -1) << "the failed search was forgotten";

    const CStrPP overlapping("aaaa");
    EXPECT_EQ(overlapping.FindFirst("aa"), 0);
    // The search resumes one character after the last match, so "aa" is found at 0 and at 1 in
    // "aaaa".
    EXPECT_EQ(overlapping.FindNext(), 1) << "overlapping matches are found";

    const CStrPP back("abXabXab");
    // FindLast and FindPrev walk backwards, giving 6, 3, 0 and then -1.
    EXPECT_EQ(back.FindLast("ab"), 6);
    EXPECT_EQ(back.FindPrev(), 3);
    EXPECT_EQ(back.FindPrev(), 0);
    EXPECT_EQ(back.FindPrev(), -1);
    EXPECT_EQ(CStrPP("hello").Index("ll"), 2);
    EXPECT_EQ(CStrPP("hello").Index("z"), -1);
}

TEST_F(StrPPTest, Split)
{
    CStrPP* parts = nullptr;
    // Split allocates the part array with new[], and the caller deletes it. Empty parts between
    // adjacent separators or at either end still count. Without a separator, or on empty text, it
    // returns 0 and leaves the pointer as it was, null here.
    ASSERT_EQ(CStrPP("a,b,,c").Split(parts, ","), 4);
    EXPECT_STREQ(parts[0], "a");
    EXPECT_STREQ(parts[1], "b");
    EXPECT_STREQ(parts[2], "");
    EXPECT_STREQ(parts[3], "c");
    delete[] parts;

    parts = nullptr;
    EXPECT_EQ(CStrPP("abc").Split(parts, ","), 0);
    EXPECT_EQ(CStrPP("").Split(parts, ","), 0);
    EXPECT_EQ(parts, nullptr);

    ASSERT_EQ(CStrPP(",x,").Split(parts, ","), 3);
    EXPECT_STREQ(parts[0], "");
    EXPECT_STREQ(parts[2], "");
    delete[] parts;

    ASSERT_EQ(CStrPP("aaa").Split(parts, "aa"), 2) << "overlapping separators: the scan finds fewer";
    EXPECT_STREQ(parts[0], "");
    EXPECT_STREQ(parts[1], "a");
    EXPECT_STREQ(parts[2], "");
    delete[] parts;
}

TEST_F(StrPPTest, CuttingAndEditing)
{
    // A count of -1 or 0 reaches to the end: Mid(2, -1), Delete(2, 0) and Replace(1, 0, ...) act
    // on everything from their start. A start past the text leaves the text unchanged or the
    // result empty, while Insert exactly at the length appends.
    EXPECT_STREQ(CStrPP("abcdef").Mid(1, 32767), "bcdef");
    EXPECT_STREQ(CStrPP("abcdef").Mid(2, -1), "cdef");
    EXPECT_STREQ(CStrPP("abcdef").Mid(2, 2), "cd");
    EXPECT_STREQ(CStrPP("abc").Left(5), "abc");
    EXPECT_STREQ(CStrPP("abc").Right(2), "bc");
    EXPECT_STREQ(CStrPP("abc").SubStr(4, 2), "");
    EXPECT_STREQ(CStrPP("abcdef").Delete(2, 0), "ab");
    EXPECT_STREQ(CStrPP("abcdef").Delete(10, 1), "abcdef");
    EXPECT_STREQ(CStrPP("abcdef").Delete(1, 2), "adef");
    EXPECT_STREQ(CStrPP("abc").Insert(1, "XY"), "aXYbc");
    EXPECT_STREQ(CStrPP("abc").Insert(3, "!"), "abc!");
    EXPECT_STREQ(CStrPP("abc").Insert(4, "!"), "abc");
    EXPECT_STREQ(CStrPP("abcdef").Replace(1, 2, CStrPP("Z")), "aZdef");
    EXPECT_STREQ(CStrPP("abcdef").Replace(1, 0, CStrPP("Z")), "aZ");

    // The text inserted is the string as it was before the insertion, so "ab" inserted into itself
    // at 1 gives "aabb".
    CStrPP self("ab");
    self.Insert(1, self);
    EXPECT_STREQ(self, "aabb");
}

TEST_F(StrPPTest, ReplacePattern)
{
    CStrPP s("aaaa");
    // "aaaa" gives two non-overlapping matches, and the "a" put in is not searched again, which
    // leaves "aa". A limit of 0 replaces every match, while 2 stops after two.
    EXPECT_EQ(s.Replace(CStrPP("aa"), CStrPP("a"), 0), 2);
    EXPECT_STREQ(s, "aa") << "inserted text is not searched again";

    CStrPP limited("x-x-x");
    EXPECT_EQ(limited.Sub(CStrPP("x"), CStrPP("yy"), 2), 2);
    EXPECT_STREQ(limited, "yy-yy-x");

    CStrPP empty("abc");
    EXPECT_EQ(empty.Replace(CStrPP(""), CStrPP(""), 0), 0) << "an empty pattern replaces nothing";
    EXPECT_STREQ(empty, "abc");
}

TEST_F(StrPPTest, TrimAndJustify)
{
    // Trim's first argument picks the ends: 0 for leading, 1 for both, 2 for trailing and 3 for
    // neither; a character of 0 trims spaces.
    EXPECT_STREQ(CStrPP("  ab  ").Trim(0, 0), "ab  ");
    EXPECT_STREQ(CStrPP("  ab  ").Trim(1, 0), "ab");
    EXPECT_STREQ(CStrPP("  ab  ").Trim(2, 0), "  ab");
    EXPECT_STREQ(CStrPP("xxabx").Trim(1, 'x'), "ab");
    EXPECT_STREQ(CStrPP(" ab ").Trim(3, 0), " ab ");

    // Alignment 0 is left, 1 centre and 2 right. Flag 1 cuts text longer than the width to the
    // part its alignment shows, and flag 2 trims the text before padding. Without flag 1, long
    // text stays whole, and an unknown alignment such as 7 leaves the text alone. Centring "abc"
    // in 10 puts 3 spaces before it and 4 after.
    const struct {
        const char* text;
        char align;
        int width;
        char flags;
        const char* expected;
    } cases[] = {
        {"abc", 1, 10, 0, "   abc    "}, {"abcd", 2, 2, 1, "cd"}, {"abcd", 0, 2, 1, "ab"},
        {"abcdef", 1, 2, 1, "cd"},      {"abcd", 2, 2, 0, "abcd"}, {"ab", 0, 4, 0, "ab  "},
        {"ab", 2, 4, 0, "  ab"},        {" ab ", 0, 3, 2, "ab "},  {"ab", 7, 5, 0, "ab"},
    };
    for (const auto& c : cases) {
        CStrPP s(c.text);
        EXPECT_STREQ(s.Justify(c.align, c.width, c.flags), c.expected)
            << c.text << " align " << int(c.align) << " width " << c.width;
    }
}

TEST_F(StrPPTest, RepeatIndexAndAppend)
{
    CStrPP s("ab");
    // Multiplying repeats the text; a factor of 0 leaves it empty, with length 0.
    s *= 3;
    EXPECT_STREQ(s, "ababab");
    EXPECT_EQ(s.Length(), 6);
    s *= 0;
    EXPECT_STREQ(s, "");
    EXPECT_EQ(s.Length(), 0);

    const CStrPP abc("abc");
    // An index past the end reads as '\0' rather than as a character of the text.
    EXPECT_EQ(abc[99], '\0');
    EXPECT_EQ(abc[1], 'b');

    CStrPP emptied("text");
    // Appending a null pointer empties the string.
    emptied << static_cast<const char*>(nullptr);
    EXPECT_STREQ(emptied, "");

    EXPECT_STREQ(CStrPP("a") + "b" + CStrPP("c"), "abc");
    EXPECT_STREQ("x" + CStrPP("y"), "xy");

    CStrPP aliased("abc");
    // The source lies in the string's own buffer, so it must be read before the buffer changes;
    // the self-append below needs the same.
    aliased = aliased.ptr(1);
    EXPECT_STREQ(aliased, "bc");
    aliased << aliased;
    EXPECT_STREQ(aliased, "bcbc");
}

TEST_F(StrPPTest, SizeCaseAndCopy)
{
    CStrPP s("abcdef");
    // SetSize cuts the text to the given length and shrinks the capacity to length + 1. A large
    // size makes room for a C function to write into the buffer, and SetSize(7) then cuts what was
    // written to seven characters.
    EXPECT_EQ(s.SetSize(3), 3);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Capacity(), 4);
    s.SetSize(32767);
    std::strcpy(s.ptr(), "written by a system call");
    s.SetSize(7);
    EXPECT_STREQ(s, "written");

    CStrPP big('y', 40);
    big = "z";
    // Minimize shrinks the capacity to length + 1, which is 2 for "z".
    big.Minimize();
    EXPECT_EQ(big.Capacity(), 2);

    CStrPP mixed("MiXed 1");
    mixed.toUpper();
    EXPECT_STREQ(mixed, "MIXED 1");
    mixed.toLower();
    EXPECT_STREQ(mixed, "mixed 1");

    char* copy = nullptr;
    // Copy hands back a buffer allocated with new[], which the caller deletes.
    CStrPP("dup").Copy(copy);
    EXPECT_STREQ(copy, "dup");
    delete[] copy;
}

TEST_F(StrPPTest, ComparisonFollowsTheCaseSetting)
{
    EXPECT_TRUE(CStrPP("Name") != CStrPP("name"));
    EXPECT_TRUE(CStrPP("a") < CStrPP("b"));
    EXPECT_TRUE(CStrPP("abc") == "abc");
    // Turning case sensitivity off changes == for CStrPP and for char* operands, while cmp_ltstr
    // keeps comparing case-sensitively.
    CStrPP::SetCaseSensitivity(0);
    EXPECT_TRUE(CStrPP("Name") == CStrPP("name"));
    EXPECT_TRUE(CStrPP("name") == "NAME");
    EXPECT_FALSE(cmp_ltstr()("Name", "name")) << "set keys stay case-sensitive";
    EXPECT_TRUE(cmp_ltstr()("Name", "Name"));
}

TEST_F(StrPPTest, HashOfKeys)
{
    // The hash values are fixed, and a CStrPP hashes the same as its char* text.
    EXPECT_EQ(make_hash_id()("ab"), 583u);
    EXPECT_EQ(make_hash_id()("\xFF"), 4294967295u);
    EXPECT_EQ(make_hash_id()(""), 0u);
    EXPECT_EQ(make_hash_id()(CStrPP("ab")), 583u);
}

TEST_F(StrPPTest, BorrowedBufferIsNeverFreedOrOverwritten)
{
    CStrPP owner("shared text");
    // In borrowed mode a copy shares the owner's pointer. Any change to the copy, appending or
    // trimming, first makes it take a buffer of its own, so the owner's text stays as it was. The
    // owner is set back to its own buffer before it is assigned.
    owner.putMode(ddsmBorrowedBuffer);
    {
        CStrPP borrower(owner);
        EXPECT_EQ(borrower.getMode(), ddsmBorrowedBuffer);
        EXPECT_EQ(borrower.ptr(), owner.ptr()) << "a borrowed buffer is shared, not copied";
        borrower << " and more";
        EXPECT_EQ(borrower.getMode(), ddsmOwnBuffer);
        EXPECT_STREQ(borrower, "shared text and more");
        EXPECT_STREQ(owner, "shared text");
        CStrPP trimmed(owner);
        trimmed.Trim(1, 't');
        EXPECT_STREQ(trimmed, "shared tex");
        EXPECT_STREQ(owner, "shared text");
    }
    owner.putMode(ddsmOwnBuffer);
    owner = "reassigned";
    EXPECT_STREQ(owner, "reassigned");
}

TEST_F(StrPPTest, MovesHandOverTheBufferAndShortTextsStayInline)
{
    CStrPP longText('x', 40);
    const char* heapBuffer = longText.ptr();
    // Moving a heap string hands over its pointer and leaves the source empty. Moving an inline
    // string copies the characters into the target's inline buffer and also leaves the source
    // empty.
    CStrPP moved(std::move(longText));
    EXPECT_EQ(moved.ptr(), heapBuffer) << "a heap buffer changes hands";
    EXPECT_EQ(moved.Len(), 40);
    EXPECT_EQ(longText.Len(), 0) << "the moved-from string is empty";
    EXPECT_STREQ(longText, "");

    CStrPP shortText("short");
    EXPECT_TRUE(shortText.IsInline()) << "a short text";
    CStrPP assigned("to be replaced by a text longer than inline");
    assigned = std::move(shortText);
    EXPECT_STREQ(assigned, "short");
    EXPECT_TRUE(assigned.IsInline()) << "an inline text is copied into the target";
    EXPECT_STREQ(shortText, "");

    EXPECT_TRUE(CStrPP().IsInline()) << "the empty string";
    CStrPP grown("0123456789");
    grown << "0123456789";
    EXPECT_FALSE(grown.IsInline()) << "beyond the first step";
    EXPECT_STREQ(grown, "01234567890123456789");
    // The copy of a heap string has its own buffer, so assigning to the copy leaves grown
    // unchanged.
    CStrPP copy(grown);
    copy = "back to short";
    EXPECT_STREQ(copy, "back to short");
    EXPECT_STREQ(grown, "01234567890123456789") << "the copy has a buffer of its own";
}
