#pragma once
// The fixture of the SDK manager's own tests: a manager over the test
// context (SDKTestDoubles.h) in a registry of its own, with the leak checks
// of CComTest.
#include "sdk/SDKManager.h"
#include "sdk/tests/SDKTestDoubles.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

class CSDKManagerFixture : public CComTest {
protected:
    // The manager initialised with the test context.
    void InitializeManager()
    {
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(m_manager->Initialize(m_context.Get(), &done), S_OK);
        ASSERT_EQ(done, VARIANT_TRUE);
    }

    CTestRegistry m_registry;
    plat::CComPtr<CSDKTestContext> m_context = plat::CreateComObject<CSDKTestContext>();
    plat::CComPtr<CSDKManager> m_manager = plat::CreateComObject<CSDKManager>();
};
