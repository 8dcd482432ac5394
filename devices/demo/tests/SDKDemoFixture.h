#pragma once
// What the SDK demo tests share: the business object over the files
// variant of the sample device, whose data folder holds the test's
// "SDKConf.xml"; the real Context registered in-process; a scriptable
// module under the test ProgID "Test.ModuleA"; the recording frame,
// modal message objects and message box; the thread's virtual time. Each
// test adds the SDK manager in the form it needs it.
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "host/dtm/tests/RecordingModalMessage.h"
#include "platform/com/ClassTable.h"
#include "platform/joinery/testing/ScriptableModuleClass.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/registry/RegistryValue.h"
#include "platform/ui/RecordingMessageBox.h"
#include "sdk/SDKManager.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>

class CSDKDemoFixture : public CComTest {
protected:
    static constexpr char16_t kDeviceKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA pressure";
    static constexpr char16_t kTag[] = u"PT-101";
    static constexpr char16_t kDeviceTypeDocument[] =
        u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>";
    static constexpr char16_t kMaintenance[] =
        u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"ada\"/></FDT>";

    // `dataFolder` names the test's temporary data folder.
    explicit CSDKDemoFixture(const char* dataFolder) : m_data(dataFolder) { }

    // The job engine's asynchronizer, the Context, the message box, the
    // files variant under the device type and the SDK configuration.
    void SetUpSampleDevice(const char* sdkConfiguration)
    {
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        m_contextCookie = plat::CClassTable::RegisterInProcess(ContextClassEntry());
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        m_registry.CreateKey(kDeviceKey);
        m_registry.SetValue(kDeviceKey, u"DLLPATH", plat::CRegistryValue::FromString(u"demo_files"));
        m_data.Write("SDKConf.xml", sdkConfiguration);
    }

    // After the DTM is let go of.
    void TearDownSampleDevice()
    {
        m_moduleA.ReleaseMade();
        plat::CMessageBoxService::Install(m_previousBoxes);
        plat::CClassTable::RevokeInProcess(m_contextCookie);
    }

    // Environment, InitNew and Config: the core made and wired, Configured.
    void UpToConfigured()
    {
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(m_dtm->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(m_dtm->InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(m_dtm->Config(plat::CBstr(kMaintenance).Get(), &done), S_OK);
        ASSERT_TRUE(done);
    }

    // The recording modal message objects hold their dialog providers,
    // which hold the DTM: that ring is broken before the DTM is let go of.
    void ReleaseMessages()
    {
        for (const auto& message : m_messages.Made())
            message->put_FdtDialogProvider(nullptr);
    }

    CSDKManager& Manager()
    {
        plat::CComPtr<ISDK2StdCode> manager;
        EXPECT_EQ(m_dtm->GetContext()->get_SDKManager(manager.Out()), S_OK);
        return *static_cast<CSDKManager*>(manager.Get());
    }

    CScopedEnvironmentVariable m_folders{kDeviceLibraryPathVariable,
                                         std::string(DEMO_DEVICE_FOLDER) + ":" + DEMO_VARIANT_FOLDER};
    CTempFolder m_data;
    CScopedEnvironmentVariable m_dataPath{"DEMO_DATA_PATH", m_data.Path().string()};
    CTestRegistry m_registry;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    CRecordingModalMessage::CRegistration m_messages;
    plat::CRecordingMessageBox m_boxes;
    joinery::CScriptableModuleClass m_moduleA{u"Test.ModuleA"};
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;

private:
    DWORD m_contextCookie = 0;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
};
