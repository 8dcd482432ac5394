#pragma once
// The fixture of the host library's forms: an in-memory registry, virtual
// time on the thread's loop, the COM leak checks, and the host language
// put back to English after each test.
#include "host/documents/HostThreadValues.h"
#include "platform/loop/LoopVirtualClock.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

class CFormTest : public CComTest {
protected:
    void TearDown() override
    {
        modStdResources_SetLanguageID(u"en");
        CComTest::TearDown();
    }

    CTestRegistry m_registry;
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
};
