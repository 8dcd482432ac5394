#pragma once
// CTrendPageTest: the base fixture of the trend page's tests: the virtual
// clock, the recording chart under the chart's class, the page library and
// the panel host's stand-in registered, a scripted context for the test to
// fill, and the page made in the stand-in (or alone) on a top-level window.
#include "pages/PlotwidgetsRegistration.h"
#include "pages/TextLanguage.h"
#include "pages/trend/StdTrend.h"
#include "pages/trend/demo/PanelHostStandIn.h"
#include "pages/trend/tests/TrendTestContext.h"
#include "platform/com/Bstr.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RecordingTrendChart.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <string>

class CTrendPageTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        plotwidgets::SetTextLanguage(u"");
    }
    void TearDown() override
    {
        m_site.Destroy();
        plotwidgets::SetTextLanguage(u"");
        CComTest::TearDown();
    }

    // The page in the panel host's stand-in, or (`inHost` false) alone on a
    // top-level window; the chart's calls so far forgotten.
    ctrlStdTrend& CreatePage(bool inHost = true)
    {
        if (!inHost) {
            EXPECT_EQ(m_site.Create(ctrlStdTrend::kProgId, 9000, 6000), S_OK);
            m_site.Show();
            m_page = dynamic_cast<ctrlStdTrend*>(m_site.Control());
        } else {
            EXPECT_EQ(m_site.Create(CPanelHostStandIn::kProgId, 9000, 6000), S_OK);
            m_site.Show();
            auto* host = dynamic_cast<CPanelHostStandIn*>(m_site.Control());
            EXPECT_EQ(host->AddPage(ctrlStdTrend::kProgId), S_OK);
            m_page = host->Page<ctrlStdTrend>();
        }
        Chart().ClearCalls();
        return *m_page;
    }

    // Created in the stand-in, given the context and the start menu.
    ctrlStdTrend& FilledPage(const char16_t* menu)
    {
        ctrlStdTrend& page = CreatePage();
        EXPECT_EQ(page.Initialize(m_context.Get()), S_OK);
        EXPECT_EQ(page.SetStartMenu(i_ddmaTOnline, plat::CBstr(menu).Get()), S_OK);
        Chart().ClearCalls();
        return page;
    }

    CRecordingTrendChart& Chart() { return *CRecordingTrendChart::Latest(); }

    // The definition name of the page's slot n; "" for an empty slot.
    std::string SlotName(int n) const
    {
        ICDDVariable* slot = m_page->Slot(n);
        if (!slot)
            return "";
        plat::CComPtr<ICDDDefinition> definition;
        slot->get_Definition(definition.Out());
        plat::CBstr name;
        definition->get_Name(name.Out());
        return plat::BstrToAnsi(name.Get());
    }

    CTestClock<> m_clock;
    CRecordingTrendChart::CRegistration m_chart;
    CPlotwidgetsRegistration m_pages;
    CPanelHostStandIn::CRegistration m_host;
    plat::CComPtr<CTrendTestContext> m_context = plat::CreateComObject<CTrendTestContext>();
    plat::CTopLevelSite m_site;
    ctrlStdTrend* m_page = nullptr;
};
