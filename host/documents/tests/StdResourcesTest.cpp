/*
 * Checks the host's text resources. Multi-language texts of the form 'default|lang|text' are cut
 * to the current or a given language, and standard texts come by number from a message table. The
 * language and the schema path are held per thread. Menu texts split into a name before a bracket
 * and a ProgID inside it. The fixture sets the language back to 'en' and clears the schema path
 * after each test, so no test sees another's settings.
 */
#include "host/documents/StdResources.h"

#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <string>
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
    // The language is 'en' before any test changes it.
    EXPECT_EQ(modStdResources_LanguageID(), u"en") << "first";
    modStdResources_SetLanguageID(u"de");
    // The part after '|de|' is chosen for German. When no part matches the language, the text
    // before the first '|' is the default.
    EXPECT_EQ(modStdResources_TranslateText(u"Yes|de|Ja"), u"Ja");
    modStdResources_SetLanguageID(u"fr");
    EXPECT_EQ(modStdResources_TranslateText(u"Yes|de|Ja"), u"Yes") << "no French part: the default";
    // The default part may be in any language; only the language markers select a part.
    EXPECT_EQ(modStdResources_TranslateText(u"Grüße|fr|Salut"), u"Salut");
}

TEST_F(StdResourcesTest, StandardTextsComeFromTheCoresMessageTable)
{
    modStdResources_SetLanguageID(u"de");
    // GetStdString gives the table entry with all its language parts, and GetStdText gives only
    // the part for the current language.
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
    // The new thread reads its own language and schema path, and its change to 'fr' does not reach
    // this thread.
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
    // The name is the text before the first '[', with blanks trimmed at both ends. A bracket right
    // after a word also ends the name, and a text of blanks gives an empty name.
    struct Case {
        const char16_t* text;
        const char16_t* name;
    } cases[] = {
        {u"  Offline [Prog.Id] ", u"Offline"}, {u" Offline ", u"Offline"}, {u"[Prog.Id]", u""},
        {u"", u""}, {u"Online Parameters[A] [B]", u"Online Parameters"}, {u"   ", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modStdResources_TextBeforeBracket(c.text), c.name);
    // 40000 characters puts the bracket past the signed 16-bit range.
    const std::u16string longName(40000, u'm');
    EXPECT_EQ(modStdResources_TextBeforeBracket(longName + u" [X]"), longName) << "beyond 16-bit positions";
}

TEST_F(StdResourcesTest, TextInBracketsIsTheTrimmedProgIdOrTheTrimmedDefault)
{
    // The result is the trimmed text inside the first bracket pair. Without a '[', the trimmed
    // default is returned. Empty brackets give an empty text, not the default.
    struct Case {
        const char* label;
        const char16_t* text;
        const char16_t* defaultText;
        const char16_t* result;
    } cases[] = {
        {"a ProgID between blanks", u"Main [ My.Panel ]", u"Plotwidgets.ctrlStdParam", u"My.Panel"},
        {"no bracket: the trimmed default", u"Main", u"  Plotwidgets.ctrlStdParam ", u"Plotwidgets.ctrlStdParam"},
        {"empty brackets", u"Main []", u"default", u""},
        {"the first pair", u"Main [A] [B]", u"default", u"A"},
        {"a closing bracket alone is no bracket", u"Main ]", u"default", u"default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modStdResources_TextInBrackets(c.text, c.defaultText), c.result) << c.label;

    const std::u16string longName(40000, u'm');
    EXPECT_EQ(modStdResources_TextInBrackets(longName + u" [ Far.Away ]", u""), u"Far.Away")
        << "beyond 16-bit positions";
}

TEST_F(StdResourcesTest, TextInBracketsWithoutAClosingBracketRaisesAnInvalidProcedureCall)
{
    // An opening bracket without a closing one raises error number 5 with the host's source text
    // instead of returning the default.
    try {
        modStdResources_TextInBrackets(u"Main [My.Panel", u"default");
        ADD_FAILURE() << "no error raised";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Number(), 5) << "invalid procedure call or argument";
        EXPECT_EQ(error.Source(), u"Hostlink") << "source";
    }
}

TEST_F(StdResourcesTest, TextsInAGivenLanguageLeaveTheHostLanguageAlone)
{
    // Each call given a language picks that language's part. An empty or unknown language gets the
    // default part, and the thread's language stays 'fr' throughout.
    modStdResources_SetLanguageID(u"fr");
    const struct {
        const char16_t* language;
        const char16_t* step;
        const char16_t* time;
    } cases[] = {
        {u"de", u"Schritt", u"Zeit"},
        {u"fr", u"\u00C9tape", u"Temps"},
        {u"", u"Step", u"Time"},
        {u"it", u"Step", u"Time"},
    };
    for (const auto& c : cases) {
        const std::string label = "language \"" + plat::Utf16ToUtf8(c.language) + "\"";
        EXPECT_EQ(modStdResources_GetStdText(1802, c.language), c.step) << label;
        EXPECT_EQ(modStdResources_TranslateText(u"Time|de|Zeit|fr|Temps", c.language), c.time) << label;
    }
    EXPECT_EQ(modStdResources_GetStdText(1802), u"\u00C9tape") << "the one-argument form: the host language";
    EXPECT_EQ(modStdResources_LanguageID(), u"fr") << "unchanged";
}
