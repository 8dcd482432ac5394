#pragma once
// The observers' end-to-end fixture: the real Context over the sample
// device, made by name, its processing model initialised, and the SDK
// manager (the test's in-process copy of the class) activated with its
// observer manager; attribute observers with a recording sink each, and
// offline writes as a client makes them.
#include "core/com/ProcessingModelInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "sdk/KVXObserverManager.h"
#include "sdk/SDKManager.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <vector>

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
        ReleaseObservers();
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

    // An observer of `kind` of the object with one enabled sink; the
    // fixture holds the observer until ReleaseObservers.
    plat::CComPtr<joinery::CRecordingObserverCallback> Watch(ISDKObjectObserver& object, LONG kind)
    {
        plat::CComPtr<ISDKObserver> observer;
        EXPECT_EQ(object.CreateObserver(kind, observer.Out()), S_OK) << "kind " << kind;
        auto sink = plat::CreateComObject<joinery::CRecordingObserverCallback>();
        LONG handle = 0;
        EXPECT_EQ(observer->Attach(kind, sink.Get(), &handle), S_OK) << "kind " << kind;
        EXPECT_EQ(observer->Enable(handle), S_OK) << "kind " << kind;
        m_observers.push_back(observer);
        return sink;
    }
    void ReleaseObservers() { m_observers.clear(); }

    // Writes the value offline as a client edits its data set.
    void WriteOffline(LONG id, const plat::CVariant& value)
    {
        plat::CComPtr<IDDStatus> store;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, store.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(store->get_DefinitionById(id, definition.Out()), S_OK);
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        plat::CComPtr<ICDDCommonVariant> read;
        ASSERT_EQ(model->ReadVariableValue(i_ddmaTOffline, definition.Get(), read.Out()), S_OK);
        ASSERT_EQ(read->put_ValueAsVariant(value), S_OK);
        i_enumDDBuiltinResponses response = i_BI_ERROR;
        ASSERT_EQ(model->WriteVariableValue(i_ddmaTOffline, definition.Get(), read.Get(), &response), S_OK);
        EXPECT_EQ(response, i_BI_SUCCESS) << "written";
    }

    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    DWORD m_classCookie = 0;
    plat::CComPtr<IDDContext> m_context;
    CSDKManager* m_manager = nullptr;
    std::vector<plat::CComPtr<ISDKObserver>> m_observers;
};

