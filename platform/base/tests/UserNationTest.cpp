/*
 * Tests that the nation comes from the territory of a locale name, the part after '_' and before
 * any '.' or '@', and that GetUserGeoID reads LC_ALL, then LC_ADDRESS, then LANG, using the first
 * that is set and not empty, and answers only GEOCLASS_NATION.
 */
#include "platform/base/UserNation.h"

#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <string>

TEST(UserNationTest, TheTerritoryOfTheLocaleNameNamesTheNation)
{
    const struct {
        const char* locale;
        plat::GEOID nation;
    } cases[] = {
        {"de_DE.UTF-8", 94},  {"en_US", 244},        {"fr_FR@euro", 84}, {"de_CH.ISO-8859-1@x", 223},
        {"en_GB.UTF-8", 242}, {"C", 0},              {"POSIX", 0},       {"", 0},
        {"de", 0},            {"xx_QQ.UTF-8", 0},    {"de_de", 0},       {"_DE", 94},
    };
    // The territory must be upper case and listed: "de_de" and "xx_QQ" give 0, as do names without
    // one, while "_DE" alone gives the same as "de_DE".
    for (const auto& c : cases)
        EXPECT_EQ(plat::NationOfLocaleName(c.locale), c.nation) << "locale \"" << c.locale << "\"";
}

TEST(UserNationTest, TheNationComesFromTheFirstLocaleVariableThatIsSet)
{
    {
        CScopedEnvironmentVariable all("LC_ALL", "fr_FR.UTF-8");
        CScopedEnvironmentVariable address("LC_ADDRESS", "de_DE.UTF-8");
        CScopedEnvironmentVariable lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(plat::GetUserGeoID(plat::GEOCLASS_NATION), 84) << "LC_ALL first";
    }
    {
        CScopedEnvironmentVariable all("LC_ALL", "");
        CScopedEnvironmentVariable address("LC_ADDRESS", "de_DE.UTF-8");
        CScopedEnvironmentVariable lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(plat::GetUserGeoID(plat::GEOCLASS_NATION), 94) << "an empty LC_ALL is passed over";
    }
    {
        // A variable given no value is unset for the scope, unlike the empty LC_ALL of the block
        // above.
        CScopedEnvironmentVariable all("LC_ALL");
        CScopedEnvironmentVariable address("LC_ADDRESS");
        CScopedEnvironmentVariable lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(plat::GetUserGeoID(plat::GEOCLASS_NATION), 244) << "LANG last";
        EXPECT_EQ(plat::GetUserGeoID(plat::GEOCLASS_REGION), 0) << "only the nation class is answered";
    }
    {
        CScopedEnvironmentVariable all("LC_ALL");
        CScopedEnvironmentVariable address("LC_ADDRESS");
        CScopedEnvironmentVariable lang("LANG");
        EXPECT_EQ(plat::GetUserGeoID(plat::GEOCLASS_NATION), 0) << "no locale at all";
    }
}
