// Sidecar as the core and the DTM meet it: the module's registration of its
// one class, the Context over the sample device creating the manager by
// name from the registered module, the DTM's wiring through ISDKManagerCfg,
// InitProcessingModel initialising the manager with the device's
// settings, and the activated manager answering the device's facts and
// object identities.
#include "core/automation/WrapperInterfaces.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/ServerRegistration.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/SDKManager.h"
#include "sdk/tests/SDKTestDoubles.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The class ID the registry values must name.
constexpr char16_t kSidecarClsidText[] = u"{B737A89D-A91D-4E57-A4EE-80CF2CB3A058}";

// The test's own copy of the class, registered in-process while it lives
// (found before the registry), so that a test can look at the manager.
class CInProcessSDKManager {
public:
    // Registers at construction and keeps the cookie for revoking at destruction. Copying is
    // deleted, so the registration is revoked exactly once.
    CInProcessSDKManager() : m_cookie(plat::CClassTable::RegisterInProcess(SDKManagerClassEntry())) {}
    ~CInProcessSDKManager() { plat::CClassTable::RevokeInProcess(m_cookie); }
    CInProcessSDKManager(const CInProcessSDKManager&) = delete;
    CInProcessSDKManager& operator=(const CInProcessSDKManager&) = delete;

private:
    DWORD m_cookie;
};

class SidecarWiringTest : public CRegisteredDevloreTest {
protected:
    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        std::string error;
        // The module registers itself before each test, and a failure prints the returned error
        // text.
        ASSERT_EQ(plat::RegisterServerModule(SIDECAR_FILE, error), S_OK) << error;
    }
    void TearDown() override
    {
        // Disconnects a context the test left connected, then releases it before the base fixture
        // tears down.
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        CRegisteredDevloreTest::TearDown();
    }

    // The Context made by name, with the sample device loaded.
    void CreateContext()
    {
        ASSERT_EQ(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, m_context.OutVoid()), S_OK);
        // Loads the sample device by the name "demo".
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
    }

    plat::CComPtr<ISDK2StdCode> Manager()
    {
        plat::CComPtr<ISDK2StdCode> manager;
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value. On failure it returns a null pointer, which callers check.
        EXPECT_EQ(m_context->get_SDKManager(manager.Out()), S_OK);
        return manager;
    }

    std::u16string ClassKeyText(const std::u16string& key, const std::u16string& name = u"") const
    {
        plat::CRegistryValue value;
        // Reads a value under SOFTWARE\Classes and gives an empty string when it is missing, so a
        // failed comparison still shows both texts.
        return m_registry.GetValue(u"SOFTWARE\\Classes\\" + key, name, value) == plat::ERegistryResult::Ok
                   ? value.Text()
                   : u"";
    }

    static bool SidecarLoaded()
    {
        const std::vector<std::string> loaded = plat::CClassTable::LoadedServers();
        // True while any loaded server's path ends in /Sidecar.so.
        return std::any_of(loaded.begin(), loaded.end(),
                           [](const std::string& path) { return path.ends_with("/Sidecar.so"); });
    }

    // Points the device library path variable at the sample device folder for the fixture's whole
    // life.
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<IDDContext> m_context;
};

TEST_F(SidecarWiringTest, RegistersTheSDKManagerAsItsOneClass)
{
    const std::u16string clsidKey = std::u16string(u"CLSID\\") + kSidecarClsidText;
    EXPECT_EQ(ClassKeyText(u"Sidecar.SDKManager\\CLSID"), kSidecarClsidText);
    EXPECT_EQ(ClassKeyText(u"Sidecar.SDKManager.1\\CLSID"), kSidecarClsidText);
    EXPECT_EQ(ClassKeyText(clsidKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(ClassKeyText(clsidKey + u"\\TypeLib"), u"{30BD0EB6-6C0C-4933-89A4-82A20EDD2E18}");
}

TEST_F(SidecarWiringTest, TheContextCreatesTheManagerAndTheDtmWiresIt)
{
    CreateContext();
    const plat::CComPtr<ISDK2StdCode> manager = Manager();
    ASSERT_TRUE(manager) << "the Context made Sidecar.SDKManager";
    EXPECT_TRUE(SidecarLoaded());
    // As returns null when an interface is missing, so having both interfaces shows this is the
    // manager itself and not a test double.
    const plat::CComPtr<ISDKManager> modulesFace = manager.As<ISDKManager>();
    const plat::CComPtr<ISDKManagerCfg> cfg = manager.As<ISDKManagerCfg>();
    ASSERT_TRUE(modulesFace && cfg) << "the real manager, not a double";

    plat::CComPtr<CSDKTestDtm> dtm = plat::CreateComObject<CSDKTestDtm>();
    // The DTM is set before InitProcessingModel, which is the order the processing model expects.
    ASSERT_EQ(cfg->SetDtm(dtm.Get()), S_OK);
    ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
    plat::CBstr path;
    ASSERT_EQ(modulesFace->GetInstanceRelatedPath(path.Out()), S_OK);
    EXPECT_EQ(plat::BstrView(path.Get()), CSDKTestDtm::kInstancePath) << "the manager reaches the DTM";

    // Released the way the business object does: the DTM cleared first.
    ASSERT_EQ(cfg->SetDtm(nullptr), S_OK);
}

TEST_F(SidecarWiringTest, TheModuleUnloadsOnceTheContextHasGone)
{
    CreateContext();
    ASSERT_TRUE(Manager());
    ASSERT_EQ(m_context->Disconnect(), S_OK);
    m_context.Reset();
    // Unloads the libraries that report no references left, which must include Sidecar once the
    // context released the manager.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(SidecarLoaded()) << "no reference to the manager is left";
}

TEST_F(SidecarWiringTest, InitProcessingModelInitialisesTheManagerWithTheDevicesSettings)
{
    // Registered before the Context is created, so creation by name finds this in-process class.
    // That is what makes the static_cast to CSDKManager below valid.
    const CInProcessSDKManager ownCopy;
    CreateContext();
    plat::CComPtr<IDDInformation> information;
    ASSERT_EQ(m_context->get_Information(information.Out()), S_OK);
    plat::CBstr deviceName;
    ASSERT_EQ(information->get_DeviceName(deviceName.Out()), S_OK);
    const std::u16string deviceKey =
        std::u16string(CSDKManager::kDtmSettingsKey) + u"\\" + std::u16string(plat::BstrView(deviceName.Get()));
    m_registry.CreateKey(deviceKey);
    // The device's settings key receives a wait cycle of 3, so the value read back must come from
    // this key.
    m_registry.SetValue(deviceKey, u"SDKExclusiveCommWaitCycle", plat::CRegistryValue::FromDWord(3));

    const plat::CComPtr<ISDK2StdCode> stdCode = Manager();
    ASSERT_TRUE(stdCode);
    const CSDKManager& manager = *static_cast<CSDKManager*>(stdCode.Get());
    // Still the value of 1 from before initialisation, showing the key is read only by
    // InitProcessingModel.
    EXPECT_EQ(manager.GetExclusiveWaitCycle(), 1) << "not before InitProcessingModel";

    ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
    EXPECT_EQ(manager.GetExclusiveWaitCycle(), 3);
    EXPECT_EQ(manager.BusName(), u"PROFIBUS");
    EXPECT_EQ(manager.ConnectionState(), CSDKManager::kOffline);
}

TEST_F(SidecarWiringTest, TheActivatedManagerAnswersTheDevicesFactsAndIdentities)
{
    // The module lock count before anything is created. The block below must leave it unchanged.
    const LONG locksBefore = plat::ThisModuleLock().Count();
    {
        const CInProcessSDKManager ownCopy;
        CreateContext();
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        const plat::CComPtr<ISDK2StdCode> stdCode = Manager();
        ASSERT_TRUE(stdCode);
        CSDKManager& manager = *static_cast<CSDKManager*>(stdCode.Get());
        ASSERT_TRUE(manager.DynActivate()) << "activated by the test";

        plat::CComPtr<ISDKDDInformation2> information;
        ASSERT_EQ(manager.get_DDInformation(information.Out()), S_OK);
        ASSERT_TRUE(information) << "made by the activation";
        LONG deviceId = 0;
        EXPECT_EQ(information->get_DeviceID(&deviceId), S_OK) << "DeviceID";
        EXPECT_EQ(deviceId, 3553) << "DeviceID";
        plat::CBstr dataPath;
        EXPECT_EQ(information->get_DataPath(dataPath.Out()), S_OK) << "DataPath";
        EXPECT_TRUE(plat::BstrView(dataPath.Get()).ends_with(u"/DemoData")) << plat::BstrToAnsi(dataPath.Get());

        plat::CComPtr<IDDStatus> online;
        plat::CComPtr<ICDDDefinition> definition;
        LONG expectedId = 0;
        const plat::CBstr name(u"AI_PV_FTIME");
        // The online store's definition of the same variable gives the ID that the manager's
        // object identity must carry.
        ASSERT_EQ(m_context->get_Status(i_ddmaTOnline, online.Out()), S_OK);
        ASSERT_EQ(online->get_Definition(name.Get(), definition.Out()), S_OK);
        ASSERT_TRUE(definition) << "the online store knows the variable";
        ASSERT_EQ(definition->get_ID(&expectedId), S_OK);

        plat::CComPtr<ISDKDDObjectID> identity;
        ASSERT_EQ(manager.GetObjectID(0, name.Get(), identity.Out()), S_OK);
        ASSERT_TRUE(identity) << "AI_PV_FTIME";
        LONG id = 0;
        LONG accessType = -1;
        identity->get_ID(&id);
        identity->get_AccessType(&accessType);
        EXPECT_EQ(id, expectedId) << "the online store's definition";
        // Access type 0 is expected for an identity resolved from the online store.
        EXPECT_EQ(accessType, 0) << "online";

        ASSERT_EQ(m_context->Disconnect(), S_OK);
        m_context.Reset();
    }
    // Compared after the block closes, once the context, the manager and the in-process
    // registration are gone.
    EXPECT_EQ(plat::ThisModuleLock().Count(), locksBefore)
        << "the manager and its description information went with the context";
}

} // namespace
