#pragma once
// A bottom bar on its own in a top-level site, the Hostpanels classes
// registered in-process: the fixture of the container's rules that act on
// its bar.
#include "panels/HostpanelsRegistration.h"
#include "panels/host/BottomBarControl.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"

#include <gtest/gtest.h>

class CHostedBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_site.Create(BottomBarControl::kProgId, 600 * 15, 25 * 15), S_OK) << "the bottom bar";
        m_bar = dynamic_cast<BottomBarControl*>(m_site.Control());
        ASSERT_NE(m_bar, nullptr) << "a BottomBarControl";
        m_site.Show();
        RunLoop();
    }
    void TearDown() override
    {
        m_site.Destroy();
        RunLoop();
    }

    plat::CExtender& BarChild(std::u16string_view name) { return *m_bar->Controls().Item(name); }

    CHostpanelsRegistration m_registration;
    plat::CTopLevelSite m_site;
    BottomBarControl* m_bar = nullptr;
};
