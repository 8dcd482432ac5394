#include "host/documents/StdResources.h"

#include "host/documents/HostThreadValues.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Puts the thread's language back after a test.
class StdResourcesTest : public testing::Test {
protected:
    void TearDown() override
    {
        modStdResources_SetLanguageID(u"en");
        SetHostSchemaPath(u"");
    }
};

} // namespace

TEST_F(StdResourcesTest, MultiLanguageTextsAreReducedToTheHostLanguage)
{
    EXPECT_EQ(modStdResources_LanguageID(), u"en") << "first";
    modStdResources_SetLanguageID(u"de");
    EXPECT_EQ(modStdResources_TranslateText(u"Yes|de|Ja"), u"Ja");
    modStdResources_SetLanguageID(u"fr");
    EXPECT_EQ(modStdResources_TranslateText(u"Yes|de|Ja"), u"Yes") << "no French part: the default";
    EXPECT_EQ(modStdResources_TranslateText(u"Grüße|fr|Salut"), u"Salut");
}

TEST_F(StdResourcesTest, StandardTextsComeFromTheCoresMessageTable)
{
    modStdResources_SetLanguageID(u"de");
    EXPECT_EQ(modStdResources_GetStdString(1051), u"Cannot establish a connection|de|Cannot establish a connection")
        << "all languages";
    EXPECT_EQ(modStdResources_GetStdText(1051), u"Cannot establish a connection") << "one language";
    EXPECT_EQ(modStdResources_GetStdText(29001), u"Cannot unlock dataset!");
    EXPECT_EQ(modStdResources_GetStdString(999999), u"") << "unknown id";
}

TEST_F(StdResourcesTest, LanguageAndSchemaPathBelongToTheirThread)
{
    modStdResources_SetLanguageID(u"de");
    SetHostSchemaPath(u"/frame/schemas");
    std::u16string otherLanguage;
    std::u16string otherSchemaPath = u"unset";
    std::thread([&] {
        otherLanguage = modStdResources_LanguageID();
        otherSchemaPath = HostSchemaPath();
        modStdResources_SetLanguageID(u"fr");
    }).join();
    EXPECT_EQ(otherLanguage, u"en") << "a new thread starts in English";
    EXPECT_EQ(otherSchemaPath, u"") << "and without a schema path";
    EXPECT_EQ(modStdResources_LanguageID(), u"de") << "the other thread's change stays there";
    EXPECT_EQ(HostSchemaPath(), u"/frame/schemas");
}

TEST_F(StdResourcesTest, TextBeforeBracketIsTheTrimmedMenuName)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
    } cases[] = {
        {u"  Offline [Prog.Id] ", u"Offline"}, {u" Offline ", u"Offline"}, {u"[Prog.Id]", u""},
        {u"", u""}, {u"Online Parameters[A] [B]", u"Online Parameters"}, {u"   ", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modStdResources_TextBeforeBracket(c.text), c.name);
    const std::u16string longName(40000, u'm');
    EXPECT_EQ(modStdResources_TextBeforeBracket(longName + u" [X]"), longName) << "beyond 16-bit positions";
}
