// Lines as text is drawn in them: broken at CR LF and spaces, or cut with an
// ellipsis where the room ends; the room is counted in characters here.
#include "platform/ui/TextLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

auto AtMost(std::size_t characters)
{
    return [characters](std::u16string_view line) { return line.size() <= characters; };
}

TEST(TextLines, ALineThatDoesNotFitEndsInAnEllipsisWithinTheRoom)
{
    const struct {
        const char* label;
        std::u16string line;
        std::size_t room;
        std::u16string shown;
    } cases[] = {
        {"fits exactly", u"Software revision", 17, u"Software revision"},
        {"one character too many", u"Software revision", 16, u"Software revisi\u2026"},
        {"the blank before the cut goes", u"Software revision", 10, u"Software\u2026"},
        {"room for the ellipsis only", u"Tag", 1, u"\u2026"},
        {"no room at all", u"Tag", 0, u"\u2026"},
        {"the empty line", u"", 0, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::EndEllipsis(c.line, AtMost(c.room)), c.shown) << c.label;
}

TEST(TextLines, WrappingKeepsWordsTogetherAndSplittingKeepsEmptyParts)
{
    EXPECT_EQ(plat::WrapAtSpaces(u"Installation date of the device", AtMost(17)),
              (std::vector<std::u16string>{u"Installation date", u"of the device"}));
    EXPECT_EQ(plat::SplitAtLineBreaks(u"a\r\n\r\nb"), (std::vector<std::u16string>{u"a", u"", u"b"}));
}

} // namespace
