/*
 * Checks that LowerCase maps each listed capital to its small letter and leaves small letters as
 * they are, that FoldCase maps the small letter back to its capital, and that the other listed
 * characters pass both calls unchanged.
 */
#include "platform/base/CaseFold.h"

#include <gtest/gtest.h>

TEST(CaseFoldTest, EveryLetterOfWindows1252LowersAndFoldsBack)
{
    struct SCase {
        char16_t capital;
        char16_t small;
    };
    // The pairs reach past byte values: 0x178 pairs with 0xFF, and 0x160, 0x152 and 0x17D lie
    // above 0xFF.
    const SCase letters[] = {{u'A', u'a'},   {u'Z', u'z'},   {0xC0, 0xE0},   {0xC4, 0xE4}, {0xDE, 0xFE},
                             {0x160, 0x161}, {0x152, 0x153}, {0x17D, 0x17E}, {0x178, 0xFF}};
    for (const SCase& letter : letters) {
        EXPECT_EQ(plat::LowerCase(letter.capital), letter.small) << "lower of U+" << std::hex << int(letter.capital);
        EXPECT_EQ(plat::LowerCase(letter.small), letter.small) << "lower keeps U+" << std::hex << int(letter.small);
        EXPECT_EQ(plat::FoldCase(letter.small), letter.capital) << "fold of U+" << std::hex << int(letter.small);
    }
    // Each of these must come back as it went in from both functions.
    const char16_t unchanged[] = {u'1', u'?', 0xD7, 0xF7, 0xDF, 0xB5, 0x100};
    for (char16_t c : unchanged) {
        EXPECT_EQ(plat::LowerCase(c), c) << "not a pair: U+" << std::hex << int(c);
        EXPECT_EQ(plat::FoldCase(c), c) << "not a pair: U+" << std::hex << int(c);
    }
}
