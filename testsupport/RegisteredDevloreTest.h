#pragma once
// CRegisteredDevloreTest: the base fixture of tests that create the core's
// classes by name from Devlore registered in a test registry. The test
// target names the built module in DEVLORE_FILE.
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include "platform/com/ClassTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CRegisteredDevloreTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        m_devlore = CRegisteredDevlore::Register(DEVLORE_FILE, error);
        ASSERT_TRUE(m_devlore) << error;
    }
    void TearDown() override
    {
        CoFreeUnusedLibraries();
        CComTest::TearDown();
    }

    CTestRegistry m_registry;
    std::unique_ptr<CRegisteredDevlore> m_devlore;
};
