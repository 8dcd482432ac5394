#pragma once
// The observers' end-to-end fixture: the real Context over the sample
// device, made by name, its processing model initialised, and the SDK
// manager (the test's in-process copy of the class) activated with its
// observer manager.
#include "core/processing/DeviceLibraryFolders.h"
#include "sdk/KVXObserverManager.h"
#include "sdk/SDKManager.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

// Access types of the object identities.
constexpr LONG kOffline = 1;

class CObserverDemoFixture : public CRegisteredDevloreTest {
protected:
    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        m_classCookie = plat::CClassTable::RegisterInProcess(SDKManagerClassEntry());
        ASSERT_EQ(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid()), S_OK);
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        plat::CComPtr<ISDK2StdCode> stdCode;
        ASSERT_EQ(m_context->get_SDKManager(stdCode.Out()), S_OK);
        ASSERT_TRUE(stdCode) << "the Context made the manager";
        m_manager = static_cast<CSDKManager*>(stdCode.Get());
        ASSERT_TRUE(m_manager->DynActivate()) << "activated";
        ASSERT_NE(m_manager->ObserverManager(), nullptr) << "with its observer manager";
    }
    void TearDown() override
    {
        m_manager = nullptr;
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        plat::CClassTable::RevokeInProcess(m_classCookie);
        CRegisteredDevloreTest::TearDown();
    }

    // The identity of a variable of the offline store by its name.
    plat::CComPtr<ISDKDDObjectID> OfflineIdentity(std::u16string_view name)
    {
        plat::CComPtr<ISDKDDObjectID> identity;
        EXPECT_EQ(m_manager->GetObjectID(kOffline, plat::CBstr(name).Get(), identity.Out()), S_OK);
        return identity;
    }
    CKVXObserverManager& Observers() { return *m_manager->ObserverManager(); }

    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    DWORD m_classCookie = 0;
    plat::CComPtr<IDDContext> m_context;
    CSDKManager* m_manager = nullptr;
};

