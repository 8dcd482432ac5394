/*
 * Checks two text helpers. ReplaceAll replaces a search text throughout a text. NextToken cuts the
 * first token off a text at a separator, shortens the text to the rest and writes back the
 * separator it found. The rows cover case, empty inputs, trimming, and texts of 40000 characters
 * that put positions past the signed 16-bit range.
 */
#include "host/documents/StringUtil.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

TEST(StringUtil, ReplaceAllReplacesEveryOccurrenceAndAlwaysEnds)
{
    // A removal that leaves a new occurrence is replaced again: 'aabb' loses 'ab' to become 'ab',
    // then loses that too. Text inserted by a replacement is not searched again, so 'abb' with
    // 'ab' replaced by 'aXa' gives 'aXab', and a replacement holding the search text cannot loop.
    // An empty search text leaves the text as it is.
    struct Case {
        const char* label;
        const char16_t* text;
        const char16_t* search;
        const char16_t* replacement;
        const char16_t* result;
    } cases[] = {
        {"every occurrence", u"$(A)-$(A)", u"$(A)", u"x", u"x-x"},
        {"case-sensitive", u"$(a)-$(A)", u"$(A)", u"x", u"$(a)-x"},
        {"none", u"abc", u"$(A)", u"x", u"abc"},
        {"removed", u"<$(A)>", u"$(A)", u"", u"<>"},
        {"a shorter replacement forms a new occurrence, which is replaced too", u"aabb", u"ab", u"", u""},
        {"one formed with the text before it", u"aabcc", u"abc", u"b", u"b"},
        {"a replacement holding the search text: one pass", u"$(NAME) $(NAME)", u"$(NAME)", u"Device $(NAME)",
         u"Device $(NAME) Device $(NAME)"},
        {"a longer replacement feeding the search: one pass", u"abb", u"ab", u"aXa", u"aXab"},
        {"an empty search text replaces nothing", u"abc", u"", u"x", u"abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(STRING_UTIL_ReplaceAll(c.text, c.search, c.replacement), c.result) << c.label;
}

TEST(StringUtil, ReplaceAllFindsOccurrencesBeyondSixteenBitPositions)
{
    const std::u16string padding(40000, u'.');
    EXPECT_EQ(STRING_UTIL_ReplaceAll(padding + u"$(TAG)", u"$(TAG)", u"PT-101"), padding + u"PT-101");
}

TEST(StringUtil, NextTokenCutsTheFirstTokenOffTheText)
{
    // The token is the text before the first separator, matched case-sensitively and cut off
    // whole. The text keeps what follows. Without a separator, the whole text is the token, the
    // rest is empty and found is empty. An empty separator gives an empty token and leaves the
    // text alone. Trimming applies to the token only, never to the rest.
    struct Case {
        const char* label;
        const char16_t* text;
        const char16_t* separator;
        bool trim;
        const char16_t* token;
        const char16_t* rest;
        const char16_t* found;
    } cases[] = {
        {"the default separator", u"a,b,c", u",", false, u"a", u"b,c", u","},
        {"no separator: the whole text", u"abc", u",", false, u"abc", u"", u""},
        {"a two-character separator is cut off whole", u"Main::Sub::Item", u"::", false, u"Main", u"Sub::Item", u"::"},
        {"case-sensitive", u"aXbxc", u"x", false, u"aXb", u"c", u"x"},
        {"the separator first", u",a", u",", false, u"", u"a", u","},
        {"the separator last", u"a,", u",", false, u"a", u"", u","},
        {"empty text", u"", u",", false, u"", u"", u""},
        {"an empty separator cuts nothing off", u"abc", u"", false, u"", u"abc", u""},
        {"trimmed token, untrimmed rest", u"  a b  , c ", u",", true, u"a b", u" c ", u","},
        {"untrimmed", u"  a , c", u",", false, u"  a ", u" c", u","},
        {"trimmed whole text", u"  abc  ", u",", true, u"abc", u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        // 'unset' shows that found is overwritten even when no separator is there.
        std::u16string found = u"unset";
        EXPECT_EQ(STRING_UTIL_NextToken(text, c.separator, &found, c.trim), c.token) << c.label;
        EXPECT_EQ(text, c.rest) << c.label;
        EXPECT_EQ(found, c.found) << c.label;
    }
}

TEST(StringUtil, NextTokenDefaultsToACommaAndFindsSeparatorsBeyondSixteenBitPositions)
{
    std::u16string text = u"x,y";
    // With only the text given, the separator is a comma and no found text is asked for.
    EXPECT_EQ(STRING_UTIL_NextToken(text), u"x") << "default separator, no found separator asked";
    EXPECT_EQ(text, u"y");

    const std::u16string head(40000, u'h');
    text = head + u";tail";
    std::u16string found;
    EXPECT_EQ(STRING_UTIL_NextToken(text, u";", &found), head) << "a separator at 40,001";
    EXPECT_EQ(text, u"tail");
    EXPECT_EQ(found, u";");
}
