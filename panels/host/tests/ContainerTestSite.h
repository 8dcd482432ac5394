/*
 * Test fixture that installs a recording message box service, creates a ctrlGUIContainer in a
 * top-level site and runs the loop until it settles; TearDown undoes these steps in reverse order.
 * Child looks up a named child control of the container.
 */
#pragma once
// CContainerTestSite: a ctrlGUIContainer of 600 × 400 pixels in a top-level
// site, what it needs registered (CContainerClasses), the settings in a
// test registry and message boxes recorded.
#include "panels/host/GUIContainer.h"
#include "panels/host/tests/ContainerClasses.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

class CContainerTestSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        // Sizes are passed at 15 units per pixel, giving 600 × 400 pixels.
        ASSERT_EQ(m_site.Create(ctrlGUIContainer::kProgId, 600 * 15, 400 * 15), S_OK) << "the container";
        m_container = dynamic_cast<ctrlGUIContainer*>(m_site.Control());
        ASSERT_NE(m_container, nullptr) << "a ctrlGUIContainer";
        RunLoop();
    }
    void TearDown() override
    {
        // The site is destroyed and the loop run before the previous service is reinstalled, so
        // boxes shown while closing are still recorded.
        m_site.Destroy();
        RunLoop();
        plat::CMessageBoxService::Install(m_previousBoxes);
    }
    plat::CExtender& Child(std::u16string_view name)
    {
        plat::CExtender* child = m_container->Controls().Item(name);
        EXPECT_NE(child, nullptr) << "child control";
        return *child;
    }

    CTestRegistry m_store;
    CContainerClasses m_classes;
    plat::CRecordingMessageBox m_boxes;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
    plat::CTopLevelSite m_site;
    ctrlGUIContainer* m_container = nullptr;
};
