// The tab captions in a new text language: stored titles translated, an
// extension panel's tab without one keeps its ProgID and the tabs after it
// are still renamed.
#include "panels/host/TabCaptions.h"

#include "panels/pages/TextLanguage.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TabCaptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::CTabStripFace::RegisterKind();
        // The site is created with the tab strip's kind, and the control is reached through a cast
        // to the face type.
        ASSERT_EQ(m_site.Create(plat::CTabStripFace::kKind, 300 * 15, 200 * 15), S_OK) << "the tab strip";
        m_tabs = dynamic_cast<plat::CTabStripFace*>(m_site.Control());
        ASSERT_NE(m_tabs, nullptr);
        RunLoop();
    }
    void TearDown() override
    {
        // The text language is shared, so it is reset for the later tests before the strip is
        // destroyed.
        hostpanels::SetTextLanguage(u"");
        m_site.Destroy();
        RunLoop();
    }
    // The tab's name is also its tag, and the tag is what RetitleTabs passes to the title lookup.
    void AddTab(const std::u16string& name, std::u16string_view caption)
    {
        const int at = m_tabs->Count();
        ASSERT_EQ(m_tabs->Insert(at, name, caption), S_OK);
        m_tabs->SetTag(at, name);
    }

    plat::CTopLevelSite m_site;
    plat::CTabStripFace* m_tabs = nullptr;
};

TEST_F(TabCaptionsTest, StoredTitlesAreTranslatedAndAPanelTabKeepsItsProgId)
{
    AddTab(u"Main_Plotwidgets_ctrlStdParam", u"Parameter");
    AddTab(u"Comm_Vendor_Panel", u"Vendor.Panel");
    AddTab(u"Diag_Plotwidgets_ctrlStdParam", u"Diagnosis");
    const std::map<std::u16string, std::u16string, std::less<>> titles{
        {u"Main_Plotwidgets_ctrlStdParam", u"Parameter|de|Parameter einstellen"},
        {u"Diag_Plotwidgets_ctrlStdParam", u"Diagnosis|de|Diagnose"}};
    hostpanels::SetTextLanguage(u"de");
    // The lookup returns null for a tag without a stored title, here the middle tab, which must
    // then keep its caption.
    hostpanels::RetitleTabs(*m_tabs, [&](std::u16string_view tag) -> const std::u16string* {
        const auto found = titles.find(tag);
        return found == titles.end() ? nullptr : &found->second;
    });
    // With "de" set, the German part of each stored title is used.
    EXPECT_EQ(m_tabs->Caption(0), u"Parameter einstellen") << "a page's title";
    EXPECT_EQ(m_tabs->Caption(1), u"Vendor.Panel") << "the extension panel keeps its ProgID";
    EXPECT_EQ(m_tabs->Caption(2), u"Diagnose") << "the tab after the panel is renamed too";
}

} // namespace
