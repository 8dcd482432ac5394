#pragma once
// Base fixture of the Hostkit tests: the module registered in a registry
// store of the test's own, objects made by class id through the class
// table, and the leak check of COM values.
#include "hostkit/HostkitLib.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <string>

class CHostkitTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTKIT_MODULE, error), S_OK) << error;
    }
    void TearDown() override
    {
        CoFreeUnusedLibraries();
        CComTest::TearDown();
    }

    template <typename I>
    plat::CComPtr<I> Create(const CLSID& clsid)
    {
        plat::CComPtr<I> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIid, object.OutVoid()), S_OK);
        return object;
    }

    CTestRegistry m_store;
};
