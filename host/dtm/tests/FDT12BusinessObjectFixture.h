#pragma once
// The business object over doubles: an in-memory registry store, the core's
// Context registered in-process as "Devlore.Context" (the sample device's
// library is found in the build's device-library folder), the recording SDK
// manager and modal message object, the job engine's asynchronizer module,
// and a recording message box. The SDK manager and the modal message object
// record into one journal, so that a test sees their calls in order.
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "host/dtm/tests/RecordingModalMessage.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/com/ClassTable.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/registry/RegistryValue.h"
#include "platform/ui/RecordingMessageBox.h"
#include "testsupport/CallRecorder.h"
#include "testsupport/RecordingSDKManager.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FDT12BusinessObjectFixture : public CComTest {
protected:
    static constexpr char16_t kDeviceKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA pressure";
    static constexpr char16_t kDtmKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        m_contextCookie = plat::CClassTable::RegisterInProcess(ContextClassEntry());
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        m_sdk.SetJournal(&m_journal);
    }

    void TearDown() override
    {
        plat::CMessageBoxService::Install(m_previousBoxes);
        plat::CClassTable::RevokeInProcess(m_contextCookie);
        CComTest::TearDown();
    }

public:
    // The tag, the device type "PA pressure" and a maintenance user, as the
    // frame hands them over (public for the set-up steps of case tables).
    static constexpr char16_t kTag[] = u"PT-101";
    static constexpr char16_t kDeviceTypeDocument[] =
        u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>";
    static constexpr char16_t kUserInformation[] =
        u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"ada\" "
        u"administrator=\"true\" sessionDescription=\"night shift\"/></FDT>";

    // Registry values (public for the set-up steps of case tables).
    void PutText(std::u16string_view key, std::u16string_view name, std::u16string_view text)
    {
        m_registry.CreateKey(key);
        m_registry.SetValue(key, name, plat::CRegistryValue::FromString(text));
    }
    void PutNumber(std::u16string_view key, std::u16string_view name, std::uint32_t number)
    {
        m_registry.CreateKey(key);
        m_registry.SetValue(key, name, plat::CRegistryValue::FromDWord(number));
    }
    // The sample device under the device type "PA pressure".
    void InstallSampleDevice() { PutText(kDeviceKey, u"DLLPATH", u"demo"); }

protected:
    // A new business object, let go of by ReleaseMadeDtms.
    plat::CComPtr<clsFDT12BusinessObject> MakeDtm()
    {
        m_made.push_back(clsFDT12BusinessObject::Create());
        return m_made.back();
    }
    // The recording modal message objects hold their dialog providers, which
    // hold the DTM, and a bound job engine holds its DTM until the release
    // job's end: both rings are broken for every instance the test made.
    void ReleaseMadeDtms()
    {
        for (const auto& message : m_messages.Made())
            message->put_FdtDialogProvider(nullptr);
        for (const auto& dtm : m_made)
            dtm->GetAsyncDataHandler()->Disconnect();
        m_made.clear();
    }

    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTestRegistry m_registry;
    CCallRecorder m_journal;
    CRecordingSDKManager::CRegistration m_sdk;
    CRecordingModalMessage::CRegistration m_messages{&m_journal};
    plat::CRecordingMessageBox m_boxes;

private:
    std::vector<plat::CComPtr<clsFDT12BusinessObject>> m_made;
    DWORD m_contextCookie = 0;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
};
