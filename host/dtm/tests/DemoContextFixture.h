#pragma once
// The core's Context of the sample device ("demo", from the build's
// device-library folder) over an in-memory registry, with its processing
// model, beside a recording frame; disconnected at the end. For the tests
// of what works on a Context without a business object: the channel, the
// dialog provider and the channel documents.
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/com/Bstr.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

class CDemoContextTest : public CComTest {
protected:
    // Makes the Context; a fixture calls it in its SetUp after what must
    // come first.
    void OpenContext()
    {
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
    }

    void TearDown() override
    {
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        CComTest::TearDown();
    }

    // The variable of that name from the offline data set.
    plat::CComPtr<ICDDVariable> Variable(const char16_t* name)
    {
        return ContextVariable(m_context.Get(), name);
    }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<CContext> m_context;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
};
