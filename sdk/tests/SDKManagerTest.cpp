// The SDK manager before any extension module: its faces, Initialize with
// the connection state, bus name and the two settings it reads, the
// settings' registry rule, Disconnecting, the back references to the DTM
// and the communication module, and the refusals of everything that needs
// a module or a companion object.
#include "sdk/SDKManager.h"

#include "platform/joinery/testing/RecordingAsyncStatus.h"
#include "sdk/tests/SDKManagerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The settings tests write per-device values under this key and expect the initialised manager to
// read them from there.
constexpr char16_t kTestDeviceKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PT-Test";

// The CreateCommServer of this communication module nulls its output and fails. It serves as a
// back reference whose count must not change, and as a live object to fill an output before a
// call.
class CSDKTestCommModule final
    : public plat::CDispatchObject<CSDKTestCommModule, plat::CPlainRefCount, ICommunicationSDK> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestCommModule, ICommunicationSDK>();
    }
    HRESULT CreateCommServer(ISDKCommServer** server) override
    {
        *server = nullptr;
        return E_NOTIMPL;
    }
};

// This object id ignores every put and always reports access type 0 and id 1. It is only an
// argument for GetObjectObserver.
class CSDKTestObjectID final
    : public plat::CDispatchObject<CSDKTestObjectID, plat::CPlainRefCount, ISDKDDObjectID> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CSDKTestObjectID, ISDKDDObjectID>();
    }
    HRESULT put_AccessType(LONG) override { return S_OK; }
    HRESULT get_AccessType(LONG* accessType) override
    {
        *accessType = 0;
        return S_OK;
    }
    HRESULT put_ID(LONG) override { return S_OK; }
    HRESULT get_ID(LONG* id) override
    {
        *id = 1;
        return S_OK;
    }
};

class SDKManagerTest : public CSDKManagerFixture {};

// Creates the key before setting the value. The cases use it for both the base key and the device
// key.
void PutSDKTestValue(plat::CRegistryStore& registry, std::u16string_view key, std::u16string_view name,
                     const plat::CRegistryValue& value)
{
    registry.CreateKey(key);
    registry.SetValue(key, name, value);
}

// The CComPtr releases its reference on return. The raw pointer is only fit for comparison while
// the caller still holds the object.
IUnknown* IdentityOfSDKObject(IUnknown* object)
{
    plat::CComPtr<IUnknown> identity;
    object->QueryInterface(IUnknown::kIid, identity.OutVoid());
    return identity.Get();
}

// Returns DISPID_UNKNOWN when the name is not found on that face, and reports the failure with the
// name.
DISPID DispidOnFace(IDispatch* face, const char16_t* name)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(face->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << plat::BstrToAnsi(plat::CBstr(name).Get());
    return id;
}

TEST_F(SDKManagerTest, FourDualFacesWithISDKManagerAsIdentity)
{
    plat::CComPtr<ISDKManager> manager = m_manager.As<ISDKManager>();
    plat::CComPtr<ISDKManagerUI> ui = m_manager.As<ISDKManagerUI>();
    plat::CComPtr<ISDKManagerCfg> cfg = m_manager.As<ISDKManagerCfg>();
    plat::CComPtr<ISDK2StdCode> stdCode = m_manager.As<ISDK2StdCode>();
    ASSERT_TRUE(manager && ui && cfg && stdCode);
    // ISDK2StdCode asked for IUnknown gives the ISDKManager pointer, and so does asking for
    // IDispatch: ISDKManager is the object's identity.
    EXPECT_EQ(IdentityOfSDKObject(stdCode.Get()), static_cast<IUnknown*>(manager.Get()));
    EXPECT_EQ(m_manager.As<IDispatch>().Get(), static_cast<IDispatch*>(manager.Get()));

    // Each face dispatches by its own member list.
    EXPECT_EQ(DispidOnFace(manager.Get(), u"GetObjectID"), 7);
    // These names resolve on their own face, and the numbers differ from face to face.
    EXPECT_EQ(DispidOnFace(ui.Get(), u"ProgressBar"), 5);
    EXPECT_EQ(DispidOnFace(cfg.Get(), u"SetDtm"), 2);
    EXPECT_EQ(DispidOnFace(stdCode.Get(), u"Disconnecting"), 8);
}

TEST_F(SDKManagerTest, InitializeNullRules)
{
    // A null output is refused before the context is looked at.
    EXPECT_EQ(m_manager->Initialize(m_context.Get(), nullptr), E_POINTER);

    VARIANT_BOOL done = VARIANT_TRUE;
    // A null context is not an error: S_OK, but done is set to false and the state stays offline.
    EXPECT_EQ(m_manager->Initialize(nullptr, &done), S_OK);
    EXPECT_EQ(done, VARIANT_FALSE);
    EXPECT_EQ(m_manager->ConnectionState(), CSDKManager::kOffline);
}

TEST_F(SDKManagerTest, InitializeTakesConnectionStateAndBusName)
{
    // The unknown, undefined and out-of-range bus types all fall back to the name PROFIBUS. Online
    // maps to kConnected and offline to kOffline, whatever the bus.
    const struct {
        i_enumBusType busType;
        bool online;
        const char16_t* busName;
        LONG state;
    } cases[] = {
        {i_kvxbTPB, true, u"PROFIBUS", CSDKManager::kConnected},
        {i_kvxbTHART, false, u"HART", CSDKManager::kOffline},
        {i_kvxbTFF, true, u"FF", CSDKManager::kConnected},
        {i_kvxbTUnknown, false, u"PROFIBUS", CSDKManager::kOffline},
        {i_kvxbTUndefined, false, u"PROFIBUS", CSDKManager::kOffline},
        {static_cast<i_enumBusType>(7), true, u"PROFIBUS", CSDKManager::kConnected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bus type " << c.busType << (c.online ? " online" : " offline"));
        m_context->information->busType = c.busType;
        m_context->communication->online = c.online;
        // A new manager per case, so the bus name and state come from this case's context alone.
        plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(manager->Initialize(m_context.Get(), &done), S_OK);
        EXPECT_EQ(done, VARIANT_TRUE);
        EXPECT_EQ(manager->BusName(), c.busName);
        EXPECT_EQ(manager->ConnectionState(), c.state);
        EXPECT_EQ(manager->IsOnline(), c.online);
    }
}

TEST_F(SDKManagerTest, InitializeReadsTheExclusiveCommunicationSettings)
{
    InitializeManager();
    // With no values in the registry, the wait cycle is 1 and the refresh stays enabled.
    EXPECT_EQ(m_manager->GetExclusiveWaitCycle(), 1) << "default";
    EXPECT_FALSE(m_manager->IsRefreshDisabled()) << "default";

    m_registry.CreateKey(kTestDeviceKey);
    m_registry.SetValue(kTestDeviceKey, u"SDKExclusiveCommWaitCycle", plat::CRegistryValue::FromDWord(4));
    m_registry.SetValue(kTestDeviceKey, u"SDKExclusiveCommDisableRefresh", plat::CRegistryValue::FromDWord(1));
    // Initialize is called again to pick up the values; they are read at Initialize, not at each
    // query.
    InitializeManager();
    EXPECT_EQ(m_manager->GetExclusiveWaitCycle(), 4);
    EXPECT_TRUE(m_manager->IsRefreshDisabled());

    // A value of 2 leaves the refresh enabled: only the value 1 disables it.
    m_registry.SetValue(kTestDeviceKey, u"SDKExclusiveCommDisableRefresh", plat::CRegistryValue::FromDWord(2));
    InitializeManager();
    EXPECT_FALSE(m_manager->IsRefreshDisabled()) << "only 1 disables the refresh";
}

// The device key is read first. The base key is consulted only when the device key exists, and the
// default passed in, 5, is used when neither key holds the value.
TEST_F(SDKManagerTest, ReadDtmSettingFallsBackOnlyFromAnExistingDeviceKey)
{
    const std::u16string baseKey = CSDKManager::kDtmSettingsKey;
    const auto dword = [](std::uint32_t value) { return plat::CRegistryValue::FromDWord(value); };
    const struct {
        const char* label;
        std::function<void(plat::CRegistryStore&)> prepare;
        bool initialized;
        std::int32_t expected;
    } cases[] = {
        {"nothing in the registry", [](plat::CRegistryStore&) {}, true, 5},
        {"the value only under the base key, no device key",
         [&](plat::CRegistryStore& r) { PutSDKTestValue(r, baseKey, u"Setting", dword(7)); }, true, 5},
        {"the value under the device key",
         [&](plat::CRegistryStore& r) {
             PutSDKTestValue(r, baseKey, u"Setting", dword(7));
             PutSDKTestValue(r, kTestDeviceKey, u"Setting", dword(9));
         },
         true, 9},
        {"a device key without the value falls back to the base key",
         [&](plat::CRegistryStore& r) {
             PutSDKTestValue(r, baseKey, u"Setting", dword(7));
             r.CreateKey(kTestDeviceKey);
         },
         true, 7},
        {"neither key holds the value",
         [&](plat::CRegistryStore& r) {
             r.CreateKey(kTestDeviceKey);
             PutSDKTestValue(r, baseKey, u"Other", dword(7));
         },
         true, 5},
        {"a 2-byte value gives 1",
         [&](plat::CRegistryStore& r) { PutSDKTestValue(r, kTestDeviceKey, u"Setting", plat::CRegistryValue::FromBinary({3, 0})); },
         true, 1},
        {"a text value of 6 bytes gives 1",
         [&](plat::CRegistryStore& r) { PutSDKTestValue(r, kTestDeviceKey, u"Setting", plat::CRegistryValue::FromString(u"12")); },
         true, 1},
        {"a 2-byte value under the base key gives 1",
         [&](plat::CRegistryStore& r) {
             r.CreateKey(kTestDeviceKey);
             PutSDKTestValue(r, baseKey, u"Setting", plat::CRegistryValue::FromBinary({3, 0}));
         },
         true, 1},
        {"4 binary bytes are a number, whatever the type",
         [&](plat::CRegistryStore& r) {
             PutSDKTestValue(r, kTestDeviceKey, u"Setting", plat::CRegistryValue::FromBinary({0xFE, 0xFF, 0xFF, 0xFF}));
         },
         true, -2},
        {"without a context there is no device key",
         [&](plat::CRegistryStore& r) { PutSDKTestValue(r, baseKey, u"Setting", dword(7)); }, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case builds its own registry and manager, so no value or device key carries over
        // from an earlier case.
        CTestRegistry registry;
        c.prepare(registry);
        plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
        // Without Initialize the manager has no context and so no device key. The base value 7 is
        // then ignored and the default 5 comes back.
        if (c.initialized) {
            VARIANT_BOOL done = VARIANT_FALSE;
            ASSERT_EQ(manager->Initialize(m_context.Get(), &done), S_OK);
        }
        EXPECT_EQ(manager->ReadDtmSetting(u"Setting", 5), c.expected);
    }
}

TEST_F(SDKManagerTest, DisconnectingActsOnlyWhileOnline)
{
    InitializeManager();
    ASSERT_EQ(m_manager->Disconnecting(), S_OK);
    EXPECT_EQ(m_manager->ConnectionState(), CSDKManager::kOffline) << "offline: nothing happens";

    // The context is set online before Initialize, because the connection state is taken from it
    // only there.
    m_context->communication->online = true;
    InitializeManager();
    ASSERT_EQ(m_manager->Disconnecting(), S_OK);
    EXPECT_EQ(m_manager->ConnectionState(), CSDKManager::kGoingOffline);
    EXPECT_FALSE(m_manager->IsOnline());

    // The first call already left the manager not online, so a second call changes nothing.
    ASSERT_EQ(m_manager->Disconnecting(), S_OK);
    EXPECT_EQ(m_manager->ConnectionState(), CSDKManager::kGoingOffline) << "a second call finds it offline";
}

TEST_F(SDKManagerTest, TheDtmIsABackReferenceThatIsKeptReplacedAndCleared)
{
    plat::CComPtr<CSDKTestDtm> dtm = plat::CreateComObject<CSDKTestDtm>();
    plat::CComPtr<CSDKTestCommModule> commModule = plat::CreateComObject<CSDKTestCommModule>();
    const LONG dtmReferences = dtm->RefCount();
    const LONG commReferences = commModule->RefCount();
    plat::CBstr path;

    EXPECT_EQ(m_manager->GetInstanceRelatedPath(path.Out()), E_FAIL) << "no DTM yet";
    EXPECT_EQ(m_manager->GetProjectRelatedPath(path.Out()), E_FAIL) << "no DTM yet";

    ASSERT_EQ(m_manager->SetDtm(dtm.Get()), S_OK);
    ASSERT_EQ(m_manager->SetCommModule(commModule.Get()), S_OK);
    // The reference counts are unchanged after SetDtm and SetCommModule, so the manager does not
    // own these objects; it relies on them staying alive while set.
    EXPECT_EQ(dtm->RefCount(), dtmReferences) << "the DTM is not counted";
    EXPECT_EQ(commModule->RefCount(), commReferences) << "the communication module is not counted";
    ASSERT_EQ(m_manager->GetInstanceRelatedPath(path.Out()), S_OK);
    EXPECT_EQ(plat::BstrView(path.Get()), CSDKTestDtm::kInstancePath);
    // The instance path comes from the DTM, and the test DTM's failure on the project path comes
    // back unchanged.
    EXPECT_EQ(m_manager->GetProjectRelatedPath(path.Out()), E_ACCESSDENIED) << "the DTM's failure passes on";

    plat::CComPtr<CSDKTestDtm> replacement = plat::CreateComObject<CSDKTestDtm>();
    ASSERT_EQ(m_manager->SetDtm(replacement.Get()), S_OK);
    // The first DTM is released before the next query, so the answer must come from the
    // replacement.
    dtm.Reset();
    EXPECT_EQ(m_manager->GetInstanceRelatedPath(path.Out()), S_OK) << "the replacement answers";

    // Setting null clears the reference; the path queries then fail as if no DTM had been set.
    ASSERT_EQ(m_manager->SetDtm(nullptr), S_OK);
    EXPECT_EQ(m_manager->GetInstanceRelatedPath(path.Out()), E_FAIL) << "cleared";
    ASSERT_EQ(m_manager->SetCommModule(nullptr), S_OK);
}

TEST_F(SDKManagerTest, DisconnectDropsTheDtmAndAgreesWithoutModules)
{
    plat::CComPtr<CSDKTestDtm> dtm = plat::CreateComObject<CSDKTestDtm>();
    ASSERT_EQ(m_manager->SetDtm(dtm.Get()), S_OK);
    // With no modules, QueryDisconnect agrees at once, and Disconnect then drops the DTM
    // reference.
    EXPECT_TRUE(m_manager->QueryDisconnect());
    m_manager->Disconnect();
    plat::CBstr path;
    EXPECT_EQ(m_manager->GetInstanceRelatedPath(path.Out()), E_FAIL);
}

TEST_F(SDKManagerTest, RequestsThatNeedAModuleOrCompanionAreRefused)
{
    InitializeManager();
    plat::CComPtr<IUnknown> object;
    plat::CComPtr<CSDKTestObjectID> objectId = plat::CreateComObject<CSDKTestObjectID>();
    // Turns the shared IUnknown holder into a typed output for any interface, so every call in the
    // table writes into object and one check covers them all.
    const auto out = [&object]<typename I>(I**) { return reinterpret_cast<I**>(object.OutVoid()); };
    const plat::CBstr name(u"PV");
    const struct {
        const char* label;
        std::function<HRESULT()> call;
        HRESULT expected;
    } cases[] = {
        {"CreateCommunicationObject", [&] { return m_manager->CreateCommunicationObject(out(static_cast<ISDKCommServer**>(nullptr))); }, S_OK},
        {"GetObjectObserver", [&] { return m_manager->GetObjectObserver(objectId.Get(), out(static_cast<ISDKObjectObserver**>(nullptr))); }, S_OK},
        {"DDInformation", [&] { return m_manager->get_DDInformation(out(static_cast<ISDKDDInformation2**>(nullptr))); }, S_OK},
        {"DDProcessing", [&] { return m_manager->get_DDProcessing(out(static_cast<ISDKDDProcessing**>(nullptr))); }, S_OK},
        {"GetObjectID online", [&] { return m_manager->GetObjectID(0, name.Get(), out(static_cast<ISDKDDObjectID**>(nullptr))); }, S_OK},
        {"GetObjectID offline", [&] { return m_manager->GetObjectID(1, name.Get(), out(static_cast<ISDKDDObjectID**>(nullptr))); }, S_OK},
    };
    // Without modules or companions, each of these calls still returns S_OK and nulls its output.
    for (const auto& c : cases) {
        // The output is filled with a live object before each call, so a call that left it
        // untouched would fail the null check.
        object = plat::CreateComObject<CSDKTestCommModule>().As<IUnknown>();
        EXPECT_EQ(c.call(), c.expected) << c.label;
        EXPECT_EQ(object.Get(), nullptr) << c.label << ": the output is set to null";
    }

    const struct {
        const char* label;
        std::function<HRESULT()> call;
    } nullOutputs[] = {
        {"CreateCommunicationObject", [&] { return m_manager->CreateCommunicationObject(nullptr); }},
        {"GetObjectObserver without an id", [&] { return m_manager->GetObjectObserver(nullptr, out(static_cast<ISDKObjectObserver**>(nullptr))); }},
        {"GetObjectObserver without an output", [&] { return m_manager->GetObjectObserver(objectId.Get(), nullptr); }},
        {"DDInformation", [&] { return m_manager->get_DDInformation(nullptr); }},
        {"DDProcessing", [&] { return m_manager->get_DDProcessing(nullptr); }},
        {"GetObjectID", [&] { return m_manager->GetObjectID(0, name.Get(), nullptr); }},
    };
    // Every null output is refused with E_POINTER, and so is a null object id for
    // GetObjectObserver.
    for (const auto& c : nullOutputs)
        EXPECT_EQ(c.call(), E_POINTER) << c.label;
}

TEST_F(SDKManagerTest, RequestModuleAnswersANullResultThenStatusSix)
{
    plat::CComPtr<joinery::CRecordingAsyncStatus> status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    ASSERT_EQ(m_manager->RequestModule(plat::CBstr(u"Module1").Get(), status.Get()), S_OK);
    // The result is put before the status. Slots 15 and 9 are only compared as the order the
    // status object records.
    EXPECT_EQ(status->PutSlots(), (std::vector<int>{15, 9})) << "result first, then the status";
    const joinery::SStatusPut* result = status->LastPutAtSlot(15);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value.vt, VT_DISPATCH);
    EXPECT_EQ(result->value.pdispVal, nullptr);
    // Exactly one status is reported: kRequestEnded.
    EXPECT_EQ(status->Statuses(), (std::vector<LONG>{CSDKManager::kRequestEnded}));

    // A null status object is accepted and nothing is reported.
    EXPECT_EQ(m_manager->RequestModule(plat::CBstr(u"Module1").Get(), nullptr), S_OK) << "no status object";
}

TEST_F(SDKManagerTest, MembersThatSucceedWithoutEffect)
{
    // The value 77 is a marker: it is still there after the call, so DestroyModule does not write
    // its result.
    LONG destroyResult = 77;
    EXPECT_EQ(m_manager->DestroyModule(plat::CBstr(u"Module1").Get(), &destroyResult), S_OK);
    EXPECT_EQ(destroyResult, 77) << "DestroyModule leaves the result alone";

    const plat::CBstr text(u"text");
    EXPECT_EQ(m_manager->FdtPrint(text.Get(), nullptr), S_OK);
    EXPECT_EQ(m_manager->LockGUI(), S_OK);
    EXPECT_EQ(m_manager->UnlockGUI(), S_OK);
    EXPECT_EQ(m_manager->StartActiveX(text.Get(), 10, text.Get(), nullptr), S_OK);
    EXPECT_EQ(m_manager->CloseActiveX(10, text.Get()), S_OK);
    // Print is the one member here that reports E_NOTIMPL rather than S_OK.
    EXPECT_EQ(m_manager->Print(plat::CVariant(INT{1})), E_NOTIMPL);

    for (const bool documentation : {false, true}) {
        SCOPED_TRACE(documentation ? "GetDocumentation" : "GetFunctions");
        plat::CBstr answer;
        VARIANT_BOOL done = VARIANT_TRUE;
        const HRESULT hr = documentation ? m_manager->GetDocumentation(10, answer.Out(), &done)
                                         : m_manager->GetFunctions(answer.Out(), &done);
        // Both answer S_OK with an empty string and done set to false.
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(plat::BstrView(answer.Get()), u"");
        EXPECT_EQ(done, VARIANT_FALSE);
        // The null goes to a different parameter: the answer for GetDocumentation, the done flag
        // for GetFunctions. Either gives E_POINTER.
        EXPECT_EQ(documentation ? m_manager->GetDocumentation(10, nullptr, &done)
                                : m_manager->GetFunctions(answer.Out(), nullptr),
                  E_POINTER);
    }
}

} // namespace
