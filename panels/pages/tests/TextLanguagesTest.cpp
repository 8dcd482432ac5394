// The text languages of the panel deliverable, the page deliverable and the
// host: one each per thread, and each library's texts in its own.
#include "panels/pages/TextLanguage.h"

#include "host/documents/HostThreadValues.h"
#include "host/documents/StdResources.h"
#include "pages/TextLanguage.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The standard text of "Step" (en), "Schritt" (de), "Étape" (fr).
constexpr std::uint32_t kStepText = 1802;
// Each library's translation receives this whole text. The checks expect "Zeit" under "de",
// "Temps" under "fr", and "Time" under "en" or no language at all.
constexpr char16_t kTimeText[] = u"Time|de|Zeit|fr|Temps";

// One Step text and one Time text per library: pages from plotwidgets, panels from hostpanels,
// host from modStdResources.
struct STexts {
    std::u16string pages, pagesTime, panels, panelsTime, host, hostTime;
};

// Reads all six texts on the calling thread, so the result shows that thread's languages; the
// other-thread test calls it inside its thread.
STexts ThisThreadsTexts()
{
    return {plotwidgets::StdText(kStepText),       plotwidgets::TranslatedText(kTimeText),
            hostpanels::StdText(kStepText),        hostpanels::TranslatedText(kTimeText),
            modStdResources_GetStdText(kStepText), modStdResources_TranslateText(kTimeText)};
}

class TextLanguagesTest : public testing::Test {
protected:
    // Restores empty page and panel languages and the English host language, so a later test on
    // this thread does not inherit this test's languages.
    void TearDown() override
    {
        plotwidgets::SetTextLanguage(u"");
        hostpanels::SetTextLanguage(u"");
        modStdResources_SetLanguageID(u"en");
    }
};

} // namespace

TEST_F(TextLanguagesTest, EachLibraryOfAThreadSpeaksItsOwnLanguage)
{
    // Three different languages: a library that followed another one's setting would return the
    // wrong language and fail its own check.
    plotwidgets::SetTextLanguage(u"de");
    hostpanels::SetTextLanguage(u"en");
    modStdResources_SetLanguageID(u"fr");

    const STexts texts = ThisThreadsTexts();
    EXPECT_EQ(texts.pages, u"Schritt") << "Plotwidgets in German";
    EXPECT_EQ(texts.pagesTime, u"Zeit") << "Plotwidgets in German";
    EXPECT_EQ(texts.panels, u"Step") << "Hostpanels in English";
    EXPECT_EQ(texts.panelsTime, u"Time") << "Hostpanels in English";
    EXPECT_EQ(texts.host, u"\u00C9tape") << "the host in French";
    EXPECT_EQ(texts.hostTime, u"Temps") << "the host in French";
}

TEST_F(TextLanguagesTest, AnotherThreadKeepsItsOwnLanguages)
{
    plotwidgets::SetTextLanguage(u"de");
    hostpanels::SetTextLanguage(u"fr");

    // These start with values that no check expects, so the checks fail if the thread body never
    // ran.
    std::u16string pagesLanguage = u"unset";
    std::u16string panelsLanguage = u"unset";
    STexts otherTexts;
    // The lambda captures by reference, and join() returns before any check reads the captured
    // values.
    std::thread([&] {
        pagesLanguage = plotwidgets::TextLanguage();
        panelsLanguage = hostpanels::TextLanguage();
        otherTexts = ThisThreadsTexts();
        // Set after the reads only so the checks below can show that this thread's languages are
        // unchanged.
        plotwidgets::SetTextLanguage(u"fr");
        hostpanels::SetTextLanguage(u"de");
    }).join();

    EXPECT_EQ(pagesLanguage, u"") << "a new thread's pages start without a language";
    EXPECT_EQ(panelsLanguage, u"") << "a new thread's panels start without a language";
    EXPECT_EQ(otherTexts.pages, u"Step") << "no language: English";
    EXPECT_EQ(otherTexts.panelsTime, u"Time") << "no language: English";
    EXPECT_EQ(plotwidgets::TextLanguage(), u"de") << "the other thread's change stays there";
    EXPECT_EQ(hostpanels::TextLanguage(), u"fr") << "the other thread's change stays there";
    EXPECT_EQ(plotwidgets::StdText(kStepText), u"Schritt") << "this thread's pages";
}
