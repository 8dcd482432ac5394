// The core context of the business object: the registry settings that
// name the device library, the failure path of the wiring and a retry
// after it, and the host variables the wiring writes, over the Context of
// the sample device.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Windowing.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <functional>
#include <optional>

namespace {

// Fixture for the context tests; besides its own helpers it uses the registry, message-box
// recorder and made-object lists it inherits (m_registry, m_boxes, m_messages, m_sdk, kDeviceKey,
// kDtmKey).
class FDT12BusinessObjectContextTest : public FDT12BusinessObjectFixture {
protected:
    // Each test gets a fresh object whose device type picks the registry sub-key; the default "PA
    // pressure" is the type whose sub-key the box text in TheBoxNamesTheLibraryAndTheRegistryError
    // names.
    plat::CComPtr<clsFDT12BusinessObject> NewDtm(std::u16string deviceType = u"PA pressure")
    {
        auto dtm = clsFDT12BusinessObject::Create();
        dtm->SetDeviceType(std::move(deviceType));
        return dtm;
    }

    // The context the object offers its panels: the call's result, the
    // context, and the thread's error.
    struct SContextAnswer {
        HRESULT result = S_OK;
        plat::CComPtr<IDDContext> context;
        plat::SErrorDetails error;
    };
    // Asks for the context through the IContextProvider face, the way a panel does, and takes the
    // thread's error details immediately afterwards, before any other call can set new ones.
    static SContextAnswer ContextObject(clsFDT12BusinessObject& dtm)
    {
        SContextAnswer answer;
        answer.result = static_cast<IContextProvider&>(dtm).get_ContextObject(answer.context.Out());
        plat::TakeErrorDetails(answer.error);
        return answer;
    }

    // Follows the core's path from a name to a value: the status of the access type yields the
    // definition by name, the processing model yields the variable for that definition and access,
    // and the variable's value is read as a VARIANT.
    static plat::CVariant OfflineValue(IDDContext* context, const char16_t* name,
                                       i_enumDDAccessType access = i_ddmaTOffline)
    {
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        plat::CComPtr<ICDDVariable> variable;
        plat::CComPtr<ICDDCommonVariant> value;
        plat::CVariant result;
        EXPECT_EQ(context->get_Status(access, status.Out()), S_OK);
        EXPECT_EQ(status->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        // A name the sample device lacks is recorded as a failure and an empty variant is
        // returned, because every later step needs the definition.
        if (!definition) {
            ADD_FAILURE() << "the sample device has no " << plat::Utf16ToUtf8(name);
            return result;
        }
        EXPECT_EQ(context->get_ProcessingModel(model.Out()), S_OK);
        EXPECT_EQ(model->get_Variable(access, definition.Get(), variable.Out()), S_OK);
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        EXPECT_EQ(value->get_ValueAsVariant(&result), S_OK);
        return result;
    }
    // VariantChangeType turns whatever variant type the core returns into a 32-bit integer, so
    // state enums compare as plain numbers; a failed conversion shows up through the expectation.
    static std::int32_t OfflineNumber(IDDContext* context, const char16_t* name,
                                      i_enumDDAccessType access = i_ddmaTOffline)
    {
        plat::CVariant number;
        const plat::CVariant value = OfflineValue(context, name, access);
        EXPECT_EQ(VariantChangeType(&number, &value, 0, VT_I4), S_OK);
        return number.lVal;
    }
    // Breaks the ring the release job breaks: the modal message object's
    // dialog provider holds the object's model face.
    void ReleaseDialogProviders()
    {
        // Each message object the wiring made gets its dialog provider cleared, so the ring does
        // not keep the object alive past the test's end.
        for (const auto& message : m_messages.Made())
            message->put_FdtDialogProvider(nullptr);
    }
};

// Each case starts from an empty DTM key, writes values into the device's sub-key or the DTM key,
// and checks the library name and all six settings; the SCase defaults (mode 3, multiple instances
// on, verify mode 1, the other flags off) are what an empty registry yields.
TEST_F(FDT12BusinessObjectContextTest, RegistrySettings)
{
    // Registry key for the type "Other\\Sub"; its case fills it and still expects the defaults.
    constexpr char16_t kOtherKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\Other\\Sub";
    struct SCase {
        const char* label;
        std::u16string deviceType;
        std::function<void(FDT12BusinessObjectContextTest&)> setUp;
        std::u16string libraryName{};
        std::int32_t communicationMode = 3;
        bool multipleInstances = true;
        bool showInvalid = false;
        bool compareShowsWrong = false;
        std::int32_t verifyMode = 1;
        bool auditTrail = false;
        bool raises = false;
    };
    const SCase cases[] = {
        {.label = "no sub-key: no library, mode 3", .deviceType = u"PA pressure", .setUp = [](auto&) {}},
        {.label = "DLLPATH names the library",
         .deviceType = u"PA pressure",
         .setUp = [](auto& t) { t.PutText(kDeviceKey, u"DLLPATH", u"demo"); },
         .libraryName = u"demo"},
        {.label = "DLLPATH empty: DLL names the library",
         .deviceType = u"PA pressure",
         .setUp =
             [](auto& t) {
                 // A DLLPATH that exists but is empty lets DLL name the library; DLL alone, as in
                 // the next case, raises instead.
                 t.PutText(kDeviceKey, u"DLLPATH", u"");
                 t.PutText(kDeviceKey, u"DLL", u"demo");
             },
         .libraryName = u"demo"},
        {.label = "no DLLPATH: an error",
         .deviceType = u"PA pressure",
         .setUp = [](auto& t) { t.PutText(kDeviceKey, u"DLL", u"demo"); },
         .raises = true},
        {.label = "DLLPATH empty, no DLL: an error",
         .deviceType = u"PA pressure",
         .setUp = [](auto& t) { t.PutText(kDeviceKey, u"DLLPATH", u""); },
         .raises = true},
        {.label = "CommunicationMode of the sub-key",
         .deviceType = u"PA pressure",
         .setUp =
             [](auto& t) {
                 t.PutText(kDeviceKey, u"DLLPATH", u"demo");
                 // CommunicationMode is read from the sub-key only; 2 here replaces the default 3.
                 t.PutNumber(kDeviceKey, u"CommunicationMode", 2);
             },
         .libraryName = u"demo",
         .communicationMode = 2},
        {.label = "CommunicationMode of the DTM key is not read",
         .deviceType = u"PA pressure",
         .setUp =
             [](auto& t) {
                 t.PutText(kDeviceKey, u"DLLPATH", u"demo");
                 // The same value in the DTM key is ignored even though the sub-key exists, so the
                 // mode stays 3.
                 t.PutNumber(kDtmKey, u"CommunicationMode", 2);
             },
         .libraryName = u"demo"},
        {.label = "CommunicationMode that is no number keeps 3",
         .deviceType = u"PA pressure",
         .setUp =
             [](auto& t) {
                 t.PutText(kDeviceKey, u"DLLPATH", u"demo");
                 // A text where a number belongs leaves the default in place and raises nothing.
                 t.PutText(kDeviceKey, u"CommunicationMode", u"often");
             },
         .libraryName = u"demo"},
        {.label = "EnableMultipleInstances 0 in the sub-key beats 1 in the DTM key",
         .deviceType = u"PA pressure",
         .setUp =
             [](auto& t) {
                 t.PutText(kDeviceKey, u"DLLPATH", u"demo");
                 // The sub-key's 0 wins over the DTM key's 1, so a zero counts as a found value
                 // and not as "missing".
                 t.PutNumber(kDeviceKey, u"EnableMultipleInstances", 0);
                 t.PutNumber(kDtmKey, u"EnableMultipleInstances", 1);
             },
         .libraryName = u"demo",
         .multipleInstances = false},
        {.label = "the flags fall back to the DTM key",
         .deviceType = u"PA pressure",
         .setUp =
             [](auto& t) {
                 // Only DLLPATH is in the sub-key, so every flag below comes from the DTM key.
                 t.PutText(kDeviceKey, u"DLLPATH", u"demo");
                 t.PutNumber(kDtmKey, u"EnableMultipleInstances", 0);
                 t.PutNumber(kDtmKey, u"ShowInvalidVariables", 1);
                 // 7 reads as true, so the flag is not compared with 1.
                 t.PutNumber(kDtmKey, u"CompareShowWrongVariables", 7);
                 t.PutNumber(kDtmKey, u"VerifyMode", 2);
                 t.PutNumber(kDtmKey, u"AuditTrailEnabled", 1);
             },
         .libraryName = u"demo",
         .multipleInstances = false,
         .showInvalid = true,
         .compareShowsWrong = true,
         .verifyMode = 2,
         .auditTrail = true},
        {.label = "the settings of a type without a sub-key come from the DTM key",
         .deviceType = u"PA pressure",
         .setUp = [](auto& t) { t.PutNumber(kDtmKey, u"VerifyMode", 0); },
         .verifyMode = 0},
        {.label = "a type holding \\ names no sub-key",
         .deviceType = u"Other\\Sub",
         .setUp =
             [kOtherKey](auto& t) {
                 // The key for "Other\\Sub" is filled, but the case expects no library and verify
                 // mode 1: a device type holding a backslash is not used as a sub-key path.
                 t.PutText(kOtherKey, u"DLLPATH", u"demo");
                 t.PutNumber(kOtherKey, u"VerifyMode", 0);
             }},
        {.label = "an empty type names no sub-key",
         .deviceType = u"",
         .setUp = [](auto& t) { t.PutText(kDtmKey, u"DLLPATH", u"demo"); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the key before every case keeps values written by one case from reaching the
        // next, since all cases share the fixture's registry.
        m_registry.DeleteKey(kDtmKey);
        c.setUp(*this);
        const auto dtm = NewDtm(c.deviceType);
        // A raising case checks only that EHostError is thrown; the settings are not read
        // afterwards.
        if (c.raises) {
            EXPECT_THROW(dtm->ReadDtmRegistrySettings(), EHostError);
            continue;
        }
        ASSERT_NO_THROW(dtm->ReadDtmRegistrySettings());
        // Compared as UTF-8 so that a mismatch prints readably.
        EXPECT_EQ(plat::Utf16ToUtf8(dtm->DeviceLibraryName()), plat::Utf16ToUtf8(c.libraryName));
        EXPECT_EQ(dtm->CommunicationMode(), c.communicationMode);
        EXPECT_EQ(dtm->MultipleInstancesEnabled(), c.multipleInstances);
        EXPECT_EQ(dtm->ShowInvalidVariables(), c.showInvalid);
        EXPECT_EQ(dtm->CompareShowWrongVariables(), c.compareShowsWrong);
        EXPECT_EQ(dtm->VerifyMode(), c.verifyMode);
        EXPECT_EQ(dtm->AuditTrailEnabled(), c.auditTrail);
    }
}

// ReadDtmSetting looks a name up in the device's sub-key, then in the DTM key, then returns the
// given default: "Own" gives the sub-key's 5 over the DTM key's 6, "Common" gives 7 from the DTM
// key, and "Missing" gives the default 1.
TEST_F(FDT12BusinessObjectContextTest, ASettingFallsBackKeyByKeyAndNeverFails)
{
    PutNumber(kDeviceKey, u"Own", 5);
    PutNumber(kDtmKey, u"Own", 6);
    PutNumber(kDtmKey, u"Common", 7);
    const auto dtm = NewDtm();
    EXPECT_EQ(dtm->ReadDtmSetting(u"Own", plat::CVariant(1)).lVal, 5);
    EXPECT_EQ(dtm->ReadDtmSetting(u"Common", plat::CVariant(1)).lVal, 7);
    EXPECT_EQ(dtm->ReadDtmSetting(u"Missing", plat::CVariant(1)).lVal, 1);
    // A type changed after creation is used by the next read; with a backslash in it the sub-key
    // is skipped, and "Own" yields the DTM key's 6.
    dtm->SetDeviceType(u"PA pressure\\..");
    EXPECT_EQ(dtm->ReadDtmSetting(u"Own", plat::CVariant(1)).lVal, 6) << "a type holding \\ reads the DTM key only";
}

// No sample device is installed here, so the object's attempt to load the library fails.
TEST_F(FDT12BusinessObjectContextTest, TheFailurePathShowsTheBoxReleasesTheContextAndRaises)
{
    const auto dtm = NewDtm();

    // What the core answers to a library it cannot load: the box repeats it.
    plat::CComPtr<IDDContext> probe;
    // A separate core context initialized with an empty library name fails the same way; its
    // result and description build the expected box text, with the fallback text used when the
    // core sets no description.
    ASSERT_EQ(plat::CreateInstanceByName(u"Devlore.Context", IDDContext::kIid, probe.OutVoid()), S_OK);
    const HRESULT initResult = probe->Init(plat::CBstr(u"").Get());
    ASSERT_TRUE(FAILED(initResult));
    plat::SErrorDetails initError;
    if (!plat::TakeErrorDetails(initError) || initError.description.empty())
        initError.description = u"The device library cannot be loaded.";
    // The probe is disconnected and released and the boxes recorded so far are cleared, so that
    // only the object's own box is counted below.
    probe->Disconnect();
    probe.Reset();
    m_boxes.Clear();

    const SContextAnswer answer = ContextObject(*dtm);
    // The gap between "Library" and "load" is the empty library name; with a name read from the
    // registry it appears there, as in "Library demo load failed!" further down.
    EXPECT_EQ(answer.result, static_cast<HRESULT>(0x80045002));
    EXPECT_FALSE(answer.context);
    EXPECT_EQ(plat::Utf16ToUtf8(answer.error.source), "clsFDT12BusinessObject");
    EXPECT_EQ(plat::Utf16ToUtf8(answer.error.description), "Component Model: Library  load failed!");

    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(plat::Utf16ToUtf8(boxes[0].caption), "DTM Instanciation Error");
    // The box repeats the core's Init result as a signed decimal, followed by its description, on
    // a new line after CRLF.
    EXPECT_EQ(plat::Utf16ToUtf8(boxes[0].text), "Component Model: Library  load failed!\r\n(Error = "
                                                    + std::to_string(static_cast<std::int32_t>(initResult)) + " - "
                                                    + plat::Utf16ToUtf8(initError.description) + ")");
    // Only the icon bits are compared, since the other MB_ flags may differ.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_FALSE(dtm->IsWired());
    EXPECT_EQ(dtm->CommunicationMode(), 3);
    EXPECT_TRUE(m_messages.Made().empty()) << "the wiring never began";

    // With no context the state is kept in the object alone, and setting it does not fail.
    dtm->SetFdtDtmState(i_enFDTRunning);
    EXPECT_EQ(dtm->GetFdtDtmState(), i_enFDTRunning) << "no context: nothing mirrored, nothing fails";
}

// A sub-key with DLL but no DLLPATH makes the registry read raise; that error, with its code and
// text, takes the place of the core's error in the box, and the library name stays empty.
TEST_F(FDT12BusinessObjectContextTest, TheBoxNamesTheLibraryAndTheRegistryError)
{
    PutText(kDeviceKey, u"DLL", u"demo");
    const auto dtm = NewDtm();
    const SContextAnswer answer = ContextObject(*dtm);
    EXPECT_EQ(answer.result, static_cast<HRESULT>(0x80045002));
    const auto boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(plat::Utf16ToUtf8(boxes[0].text),
              "Component Model: Library  load failed!\r\n(Error = -2147024894 - The registry value \"DLLPATH\" of "
              "SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA pressure is missing.)");
}

// The failed first request leaves nothing behind that blocks a retry: once the device is
// installed, the same object creates a context, reads "demo", makes one message object and hands
// itself to the manager once.
TEST_F(FDT12BusinessObjectContextTest, ARequestAfterAFailedCreationCreatesAndWiresAgain)
{
    const auto dtm = NewDtm();
    ASSERT_EQ(ContextObject(*dtm).result, static_cast<HRESULT>(0x80045002));

    InstallSampleDevice();
    const SContextAnswer answer = ContextObject(*dtm);
    ASSERT_EQ(answer.result, S_OK);
    ASSERT_TRUE(answer.context);
    EXPECT_TRUE(dtm->IsWired());
    EXPECT_EQ(plat::Utf16ToUtf8(dtm->DeviceLibraryName()), "demo");
    ASSERT_EQ(m_messages.Made().size(), 1u);
    ASSERT_FALSE(m_sdk.Made().empty());
    EXPECT_EQ(m_sdk.Made().back()->Calls().Count("SetDtm"), 1u);
    ReleaseDialogProviders();
}

// A StaticAvailable that is no number makes the wiring fail after the context was created and
// initialized, so the box names library "demo" and the core's type mismatch.
TEST_F(FDT12BusinessObjectContextTest, ARequestAfterAFailedWiringCreatesAndWiresANewContext)
{
    InstallSampleDevice();
    PutText(kDeviceKey, u"StaticAvailable", u"now and then");
    const auto dtm = NewDtm();
    const SContextAnswer failed = ContextObject(*dtm);
    ASSERT_EQ(failed.result, static_cast<HRESULT>(0x80045002));
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(plat::Utf16ToUtf8(m_boxes.Boxes()[0].text),
              "Component Model: Library demo load failed!\r\n(Error = -2147352571 - Type mismatch)");
    EXPECT_FALSE(dtm->IsWired()) << "the wiring starts again on the next request";
    ASSERT_EQ(m_sdk.Made().size(), 1u);
    EXPECT_EQ(m_sdk.Made()[0]->Calls().CallNames(),
              (std::vector<std::string>{"SetDtm", "Initialize", "SetDtm"}))
        << "the failed context's manager lets the DTM go";
    // The closing SetDtm passes a null object, detaching the DTM from the failed context's
    // manager.
    EXPECT_EQ(m_sdk.Made()[0]->Calls().Last("SetDtm")->objects, std::vector<void*>{nullptr});

    m_registry.DeleteValue(kDeviceKey, u"StaticAvailable");
    const SContextAnswer answer = ContextObject(*dtm);
    ASSERT_EQ(answer.result, S_OK);
    // A second manager is made instead of reusing the failed one, and since this wiring succeeds
    // it ends without the detaching SetDtm.
    ASSERT_EQ(m_sdk.Made().size(), 2u) << "a new context, loaded with Init";
    EXPECT_EQ(m_sdk.Made()[1]->Calls().CallNames(), (std::vector<std::string>{"SetDtm", "Initialize"}));
    EXPECT_EQ(m_messages.Made().size(), 2u) << "and wired again";
    EXPECT_TRUE(dtm->IsWired());
    EXPECT_NE(dtm->CommWrapper(), nullptr);
    ReleaseDialogProviders();
}

// The wiring does not copy the object's stored state into a new context; only a SetFdtDtmState
// made after the context exists writes __KVX__FDTDTMState in the offline store.
TEST_F(FDT12BusinessObjectContextTest, TheStateIsMirroredOnlyIntoAnExistingContext)
{
    InstallSampleDevice();
    const auto dtm = NewDtm();
    dtm->SetFdtDtmState(i_enFDTRunning);
    const SContextAnswer answer = ContextObject(*dtm);
    ASSERT_EQ(answer.result, S_OK);
    EXPECT_NE(OfflineNumber(answer.context.Get(), u"__KVX__FDTDTMState"), i_enFDTRunning)
        << "a state set before the context existed is not written by the wiring";
    dtm->SetFdtDtmState(i_enFDTConfigured);
    EXPECT_EQ(OfflineNumber(answer.context.Get(), u"__KVX__FDTDTMState"), i_enFDTConfigured);
    EXPECT_EQ(dtm->GetFdtDtmState(), i_enFDTConfigured);
    ReleaseDialogProviders();
}

} // namespace
