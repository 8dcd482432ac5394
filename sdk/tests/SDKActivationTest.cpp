// The manager's activation and what it brings: the description
// information made once and handed out, Initialize refused afterwards,
// object identities from the store of the caller's access type, the DTM's
// description and system tag passed through, and the end of the manager.
#include "sdk/SDKManager.h"

#include "platform/com/ModuleLock.h"
#include "sdk/SDKDDObjectID.h"
#include "sdk/tests/SDKManagerFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Information asks the manager for its description information and returns null when the manager
// hands out none.
class SDKActivationTest : public CSDKManagerFixture {
protected:
    plat::CComPtr<ISDKDDInformation2> Information()
    {
        plat::CComPtr<ISDKDDInformation2> information;
        EXPECT_EQ(m_manager->get_DDInformation(information.Out()), S_OK) << "DDInformation";
        return information;
    }
};

TEST_F(SDKActivationTest, ActivationMakesTheDescriptionInformationOnce)
{
    InitializeManager();
    EXPECT_FALSE(m_manager->IsActivated()) << "Initialize alone does not activate";
    // Before activation the call still has to answer S_OK, because Information expects S_OK while
    // the result is null.
    EXPECT_FALSE(Information()) << "null before activation";
    // A null output pointer gives E_POINTER instead of a write through it.
    EXPECT_EQ(m_manager->get_DDInformation(nullptr), E_POINTER) << "null output";

    ASSERT_TRUE(m_manager->DynActivate()) << "first activation";
    EXPECT_TRUE(m_manager->IsActivated()) << "activated";
    const plat::CComPtr<ISDKDDInformation2> first = Information();
    ASSERT_TRUE(first) << "made by the activation";
    ASSERT_TRUE(m_manager->DynActivate()) << "second activation";
    // A second DynActivate also succeeds, and it hands out the very object the first one made, not
    // a new one.
    EXPECT_EQ(Information().Get(), first.Get()) << "the same object";

    LONG deviceId = 0;
    EXPECT_EQ(first->get_DeviceID(&deviceId), S_OK) << "bound to the context";
    // The information's device id is the one in the context's information object.
    EXPECT_EQ(deviceId, m_context->information->deviceId) << "bound to the context";
}

TEST_F(SDKActivationTest, InitializeAfterActivationAnswersFalseAndReadsNothing)
{
    InitializeManager();
    ASSERT_TRUE(m_manager->DynActivate());
    // These settings differ from what the fixture gives: online, another bus, and a registry wait
    // cycle of 9. If Initialize read them, the checks below would see them.
    m_context->communication->online = true;
    m_context->information->busType = i_kvxbTHART;
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PT-Test");
    m_registry.SetValue(u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PT-Test", u"SDKExclusiveCommWaitCycle",
                        plat::CRegistryValue::FromDWord(9));

    VARIANT_BOOL done = VARIANT_TRUE;
    EXPECT_EQ(m_manager->Initialize(m_context.Get(), &done), S_OK) << "Initialize";
    EXPECT_EQ(done, VARIANT_FALSE) << "refused once activated";
    // The connection, the bus name and the wait cycle of 1 are the values from the first
    // Initialize, so the refused call changed none of them.
    EXPECT_EQ(m_manager->ConnectionState(), CSDKManager::kOffline) << "connection not read";
    EXPECT_EQ(m_manager->BusName(), u"PROFIBUS") << "bus name not read";
    EXPECT_EQ(m_manager->GetExclusiveWaitCycle(), 1) << "settings not read";
}

TEST_F(SDKActivationTest, ObjectIdentitiesComeFromTheStoreOfTheAccessType)
{
    InitializeManager();
    m_context->onlineStore->ids = {{u"PV", 17}, {u"OnlineOnly", 30}};
    m_context->offlineStore->ids = {{u"PV", 18}};
    // A zero flag picks the online store and any non-zero flag picks the offline store. The
    // identity keeps the flag exactly as passed, and a name unknown to the chosen store gives a
    // null identity with S_OK.
    const struct {
        const char* label;
        LONG offline;
        const char16_t* name;
        std::optional<LONG> id;
    } cases[] = {
        {"online", 0, u"PV", 17},
        {"offline", 1, u"PV", 18},
        {"offline flag 5 names the offline store and stays 5", 5, u"PV", 18},
        {"a negative flag is non-zero", -1, u"PV", 18},
        {"unknown name", 0, u"Unknown", std::nullopt},
        {"known only to the other store", 1, u"OnlineOnly", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        plat::CComPtr<ISDKDDObjectID> identity = CreateSDKDDObjectID(0, 0);
        EXPECT_EQ(m_manager->GetObjectID(c.offline, plat::CBstr(c.name).Get(), identity.Out()), S_OK);
        if (!c.id) {
            EXPECT_FALSE(identity) << "null";
            continue;
        }
        ASSERT_TRUE(identity);
        // The caller gets the only reference, so releasing the identity ends it.
        EXPECT_EQ(static_cast<SDKDDObjectID*>(identity.Get())->RefCount(), 1) << "one reference";
        LONG accessType = 0;
        LONG id = 0;
        identity->get_AccessType(&accessType);
        identity->get_ID(&id);
        EXPECT_EQ(accessType, c.offline) << "the flag exactly as passed";
        EXPECT_EQ(id, *c.id) << "the definition's id";
    }

    // stale is kept as a raw pointer apart from output. The call sets output to null without
    // releasing it, so the test still releases stale itself.
    ISDKDDObjectID* stale = CreateSDKDDObjectID(0, 0).Detach();
    ISDKDDObjectID* output = stale;
    EXPECT_EQ(m_manager->GetObjectID(0, plat::CBstr(u"Unknown").Get(), &output), S_OK) << "unknown name";
    EXPECT_EQ(output, nullptr) << "the output is set to null first";
    stale->Release();
}

TEST_F(SDKActivationTest, WithoutAContextThereIsNoIdentity)
{
    // No InitializeManager here, so the manager has no context. The call still answers S_OK and
    // gives back null.
    ISDKDDObjectID* identity = nullptr;
    EXPECT_EQ(m_manager->GetObjectID(0, plat::CBstr(u"PV").Get(), &identity), S_OK) << "no context";
    EXPECT_EQ(identity, nullptr) << "no context";
}

TEST_F(SDKActivationTest, TheDtmsDescriptionAndSystemTagPassThroughTheManager)
{
    const plat::CBstr unchanged(u"unchanged");
    // Both outputs point at unchanged's string, so pointer equality shows that without a DTM
    // neither output is written.
    BSTR description = unchanged.Get();
    BSTR tag = unchanged.Get();
    m_manager->DtmDescription(&description);
    m_manager->GetSystemTag(&tag);
    EXPECT_EQ(description, unchanged.Get()) << "no DTM: description untouched";
    EXPECT_EQ(tag, unchanged.Get()) << "no DTM: tag untouched";

    plat::CComPtr<CSDKTestDtm> dtm = plat::CreateComObject<CSDKTestDtm>();
    ASSERT_EQ(m_manager->SetDtm(dtm.Get()), S_OK);
    plat::CBstr answer;
    m_manager->DtmDescription(answer.Out());
    EXPECT_EQ(plat::BstrView(answer.Get()), CSDKTestDtm::kDescription) << "description";
    m_manager->GetSystemTag(answer.Out());
    EXPECT_EQ(plat::BstrView(answer.Get()), CSDKTestDtm::kSystemTag) << "system tag";
    // The DTM is detached again before the test ends.
    ASSERT_EQ(m_manager->SetDtm(nullptr), S_OK);
}

TEST_F(SDKActivationTest, TheManagersEndReleasesItsCompanions)
{
    // The module lock count rises while COM objects of this module are alive. This baseline lets
    // the test show that they all end.
    const LONG locksBefore = plat::ThisModuleLock().Count();
    plat::CComPtr<ISDKDDInformation2> kept;
    {
        plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
        plat::CComPtr<CSDKTestDtm> dtm = plat::CreateComObject<CSDKTestDtm>();
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(manager->Initialize(m_context.Get(), &done), S_OK);
        ASSERT_EQ(manager->SetDtm(dtm.Get()), S_OK);
        ASSERT_TRUE(manager->DynActivate());
        ASSERT_EQ(manager->get_DDInformation(kept.Out()), S_OK);
        // Here the manager, the DTM and the information object are all alive inside the block.
        EXPECT_GT(plat::ThisModuleLock().Count(), locksBefore) << "objects alive";
    }
    // A module may still hold the information after the manager went: it
    // then reaches neither the manager nor the context.
    const plat::CBstr unchanged(u"unchanged");
    // kept has outlived the manager. With the manager gone it must leave the sentinel outputs as
    // they are rather than reach for the manager or the context.
    BSTR tag = unchanged.Get();
    EXPECT_EQ(kept->get_SystemTag(&tag), S_OK) << "after the manager's end";
    EXPECT_EQ(tag, unchanged.Get()) << "no manager is asked";
    LONG deviceId = -5;
    EXPECT_EQ(kept->get_DeviceID(&deviceId), S_OK) << "after the manager's end";
    EXPECT_EQ(deviceId, -5) << "no context is asked";
    kept.Reset();
    // Back at the baseline once the information's last reference is gone, so nothing the manager
    // made is still held.
    EXPECT_EQ(plat::ThisModuleLock().Count(), locksBefore) << "every object of the manager is gone";
}

} // namespace
