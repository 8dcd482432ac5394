/*
 * Checks the GUID helpers: the length and form of new GUID strings with and without braces, the
 * text of a fixed GUID, and that a created GUID differs from GUID_NULL.
 */
#include "host/documents/API32Helper.h"

#include <gtest/gtest.h>

TEST(API32Helper, NewGuidStringsAreThirtySixUpperCaseCharactersWithoutBraces)
{
    const std::u16string first = API32Helper_NewGuidString(false);
    ASSERT_EQ(first.size(), 36u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const char16_t c = first[i];
        // Positions 8, 13, 18 and 23 separate the 8-4-4-4-12 digit groups.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(c, u'-') << "hyphen at " << i;
        else
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << "upper-case digit at " << i;
    }
    // The call with the default argument must give a different string from the first call.
    EXPECT_NE(API32Helper_NewGuidString(), first) << "a new one each time";

    const std::u16string braced = API32Helper_NewGuidString(true);
    ASSERT_EQ(braced.size(), 38u);
    EXPECT_EQ(braced.front(), u'{');
    EXPECT_EQ(braced.back(), u'}');
}

TEST(API32Helper, GuidTextIsTheRegistryForm)
{
    // The lower-case input must come back as upper-case text in braces.
    constexpr GUID id = plat::MakeGuid("52c762b9-3de2-4dc4-bc86-1e3afb9d88f9");
    EXPECT_EQ(API32Helper_GuidToString(id), u"{52C762B9-3DE2-4DC4-BC86-1E3AFB9D88F9}");
    GUID made;
    ASSERT_TRUE(API32Helper_CreateGuid(made));
    EXPECT_NE(made, GUID_NULL);
}
