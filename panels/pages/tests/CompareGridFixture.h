#pragma once
// The fixture of the compare grid's and rows' tests: the panels' and the
// widgets' classes registered in-process, a grid placed in a visible
// picture box, hand-made variables, the grid's events as they come and the
// tip form released at the end.
#include "core/automation/ObjectRegistry.h"
#include "panels/HostpanelsRegistration.h"
#include "panels/pages/CompareGrid.h"
#include "panels/pages/CompareRow.h"
#include "panels/pages/TipForm.h"
#include "panels/pages/demo/SceneVariables.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/InProcessRegistration.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/ComTest.h"
#include "widgets/FieldwidgetsClasses.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using hostpanels::demo::SSceneVariable;

class CCompareGridTest : public CComTest {
protected:
    // `withImageList` False leaves the state image list unregistered, so a row cannot add one.
    void SetUp() override { StartWith(true); }

    void StartWith(bool withImageList)
    {
        CComTest::SetUp();
        std::vector<plat::SClassEntry> widgets = FieldwidgetsClassEntries();
        if (!withImageList)
            std::erase_if(widgets,
                          [](const plat::SClassEntry& entry) { return entry.progId == ctrlRow::kImageListProgId; });
        m_widgets = std::make_unique<plat::CInProcessRegistration>(std::move(widgets));
        plat::CPictureBox::RegisterKind();
        ASSERT_EQ(m_site.Create(plat::CPictureBox::kKind, 15000, 15000), S_OK);
        m_site.Show();
    }

    void TearDown() override
    {
        frmTip::ReleaseForThisThread();
        m_site.Destroy();
        m_widgets.reset();
        // A failed look-up or creation inside the panels leaves its error information behind.
        SetErrorInfo(0, nullptr);
        CComTest::TearDown();
    }

    // A grid of `width` × `height` twips, at 0, 0 of the site, its events recorded.
    ctrlGrid& AddGrid(double width = ctrlGrid::kDesignWidth, double height = ctrlGrid::kDesignHeight)
    {
        auto* container = dynamic_cast<plat::CPictureBox*>(m_site.Control());
        EXPECT_EQ(container->Controls().Add(ctrlGrid::kProgId, u"grid", nullptr, &m_gridSite), S_OK);
        m_gridSite->Move(0, 0, width, height);
        m_gridSite->SetVisible(true);
        m_gridSite->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Count() > 0 && event.ParameterName(0) == u"row")
                m_events.emplace_back(event.Name(), event.Parameter(0).iVal);
        });
        return *plat::ControlOf<ctrlGrid>(m_gridSite);
    }

    plat::CComPtr<ICDDVariable> Variable(const SSceneVariable& spec)
    {
        return hostpanels::demo::MakeSceneVariable(m_registry, spec);
    }

    // A Float variable "p" labelled `label` holding `value`.
    plat::CComPtr<ICDDVariable> FloatVariable(float value, const char* label = "Pressure")
    {
        return Variable({"p", label, "The pressure", ddvTFloat, CDDCommonVariant(value)});
    }

    static plat::CExtender& Child(plat::CUserControlCore& control, std::u16string_view name)
    {
        plat::CExtender* child = control.Controls().Item(name);
        EXPECT_NE(child, nullptr) << std::string(name.begin(), name.end());
        return *child;
    }

    CObjectRegistry m_registry;
    CHostpanelsRegistration m_panels;
    std::unique_ptr<plat::CInProcessRegistration> m_widgets;
    plat::CTopLevelSite m_site;
    plat::CExtender* m_gridSite = nullptr;
    std::vector<std::pair<std::u16string, SHORT>> m_events;
};
