#include "host/documents/StringUtil.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

TEST(StringUtil, ReplaceAllReplacesEveryOccurrenceAndAlwaysEnds)
{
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
