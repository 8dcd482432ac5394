// Offline compare and verify over two DTMs of the sample device: the guards
// of every entry, opening and closing a comparison through the frame's
// topology (a DTM handed out for a comparison that does not open is handed
// back), differences found one value at a time in both directions,
// variables that only one menu holds, the verify modes, and the menu
// lookup by name.
#include "host/documents/OfflineDiagnosis.h"

#include "devices/demo/tests/TwoDtmDemoSupport.h"
#include "host/documents/MenuByName.h"
#include "platform/registry/Registry.h"

#include <string>
#include <vector>

namespace {

// The refusal text that goes to the frame once for each entry that passes the state guard but
// meets an observer user, so the role check below expects it four times.
constexpr char kRoleTooLow[] = "The user role is too low to perform this operation.";

// The two DTMs come from the base fixture: m_context is this DTM's context, m_other is the one the
// frame holds under kOtherTag, and m_frame records every call made to it; m_diagnosis is the
// object under test.
class OfflineDiagnosisDemoTest : public CTwoDtmDemoTest {
protected:
    // Opens a comparison against the DTM the frame holds under systemTag, the other one by
    // default; result starts at VARIANT_FALSE, so a call that never writes it counts as refused
    // even though its HRESULT is only checked with EXPECT.
    bool Init(const char16_t* systemTag = kOtherTag)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_diagnosis.InitCompare(plat::CBstr(systemTag).Get(), &result), S_OK);
        return result != VARIANT_FALSE;
    }
    // Compare, Release and Verify follow the same pattern as Init: a false start value, the
    // HRESULT expected as S_OK, and the reported flag turned into a bool.
    bool Compare()
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_diagnosis.Compare(&result), S_OK);
        return result != VARIANT_FALSE;
    }
    bool Release()
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_diagnosis.ReleaseCompare(&result), S_OK);
        return result != VARIANT_FALSE;
    }
    bool Verify()
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_diagnosis.Verify(&result), S_OK);
        return result != VARIANT_FALSE;
    }

    // Puts value straight into the named offline variable by editing it in place; the verify test
    // uses it to store values its trailing comments call out of range.
    static void StoreOfflineValue(CContext* context, const char* name, const CDDCommonVariant& value)
    {
        EditOfflineVariable(context, name, [&](CDDVariable& variable) { variable.putValue(value); });
    }

    // How many times the frame's recorder saw the named call, for example GetDtmForSystemTag or
    // ReleaseDtmForSystemTag.
    std::size_t FrameCalls(const char* name) const { return m_frame->Recorder().Count(name); }

    // A default member initialiser, so it runs after the base class has built m_businessObject.
    COfflineDiagnosis m_diagnosis {m_businessObject};
};

TEST_F(OfflineDiagnosisDemoTest, EveryEntryIsGuardedByTheStateAndTheRole)
{
    // Walks every FDT state in the enum's range and skips the allowed ones (configured through
    // going online, and communication set), so each remaining state must make all four entries
    // return false.
    for (std::int32_t state = i_enFDTUp; state <= i_enFDTZombie; ++state) {
        const bool allowed =
            (state >= i_enFDTConfigured && state <= i_enFDTGoingOnline) || state == i_enFDTCommunicationSet;
        if (allowed)
            continue;
        // AnswerAlways makes every later GetFdtDtmState query return this state until it is
        // replaced.
        m_businessObject.AnswerAlways("GetFdtDtmState", state);
        EXPECT_FALSE(Init()) << "state " << state;
        EXPECT_FALSE(Compare()) << "state " << state;
        EXPECT_FALSE(Release()) << "state " << state;
        EXPECT_FALSE(Verify()) << "state " << state;
    }
    // A refusal by state puts no message on the frame and asks it for no DTM.
    EXPECT_TRUE(m_frame->ErrorMessages().empty()) << "a refused state says nothing";
    EXPECT_EQ(FrameCalls("GetDtmForSystemTag"), 0u);

    // Online is an allowed state, so here only the role refuses; no DTM is fetched for it either.
    m_businessObject.AnswerAlways("GetFdtDtmState", std::int32_t {i_enFDTOnline});
    m_businessObject.AnswerAlways("IsObserverUser", true);
    EXPECT_FALSE(Init());
    EXPECT_FALSE(Compare());
    EXPECT_FALSE(Release());
    EXPECT_FALSE(Verify());
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>(4, kRoleTooLow));
    EXPECT_EQ(FrameCalls("GetDtmForSystemTag"), 0u);
}

TEST_F(OfflineDiagnosisDemoTest, AComparisonOpensOnceKeepsBothSidesAndClosesWhenTheFrameTakesTheDtmBack)
{
    // The first Init fetches the other DTM from the frame; the count of 1 below shows that the
    // second, refused Init does not fetch it again.
    ASSERT_TRUE(Init());
    clsDiagnosis* open = m_diagnosis.DiagnosisComponent();
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(Init()) << "a comparison is open";
    EXPECT_EQ(m_diagnosis.DiagnosisComponent(), open) << "and stays as it was";
    EXPECT_EQ(FrameCalls("GetDtmForSystemTag"), 1u);

    plat::CBstr tag;
    ASSERT_EQ(open->get_SystemTag(tag.Out()), S_OK);
    EXPECT_EQ(tag.View(), kOtherTag);
    // Side 0 is this DTM's context and side 1 the other's; index 2 still answers S_OK but with a
    // null model.
    plat::CComPtr<IDDContext> model;
    plat::CComPtr<ICDDMenu> menu;
    ASSERT_EQ(open->get_ComponentModel(0, model.Out()), S_OK);
    EXPECT_EQ(model.Get(), static_cast<IDDContext*>(m_context.Get())) << "this DTM first";
    ASSERT_EQ(open->get_ComponentModel(1, model.Out()), S_OK);
    EXPECT_EQ(model.Get(), static_cast<IDDContext*>(m_other.Get())) << "the other second";
    ASSERT_EQ(open->get_ComponentModel(2, model.Out()), S_OK);
    EXPECT_FALSE(model) << "index 2 gives nothing";
    // Both sides use the upload menu, because the demo device names no offline-compare menu
    // (StandardMenuName gives an empty string for it in the last test).
    for (const LONG index : {0, 1}) {
        ASSERT_EQ(open->get_UploadMenu(index, menu.Out()), S_OK);
        ASSERT_TRUE(menu) << index;
        plat::CComPtr<ICDDObject> object = menu.As<ICDDObject>();
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(object->get_Definition(definition.Out()), S_OK);
        plat::CBstr name;
        ASSERT_EQ(definition->get_Name(name.Out()), S_OK);
        EXPECT_EQ(name.View(), u"UPLOAD_MENU") << "no offline-compare menu: the upload menu, side " << index;
    }
    ASSERT_EQ(open->get_UploadMenu(2, menu.Out()), S_OK);
    EXPECT_FALSE(menu);
    // The test lets go of the members before the release, so it holds none of them across it.
    model.Reset();
    menu.Reset();

    // Queue makes the next ReleaseDtmForSystemTag answer false: the frame keeps the other DTM,
    // Release reports false and the comparison stays open.
    m_frame->Recorder().Queue("ReleaseDtmForSystemTag", false);
    EXPECT_FALSE(Release()) << "the frame keeps the other DTM";
    EXPECT_EQ(m_diagnosis.DiagnosisComponent(), open) << "the comparison stays open";
    // Holds its own reference so the component can still be queried after m_diagnosis has dropped
    // it.
    plat::CComPtr<clsDiagnosis> held(open);
    // With no answer queued, the frame takes the DTM back and the comparison closes.
    EXPECT_TRUE(Release());
    EXPECT_EQ(m_diagnosis.DiagnosisComponent(), nullptr);
    ASSERT_EQ(held->get_ComponentModel(0, model.Out()), S_OK);
    EXPECT_FALSE(model) << "released members are nothing";
    EXPECT_FALSE(Release()) << "nothing open";
    // The accepted release handed the other DTM back under the name DTM_2.
    EXPECT_EQ(m_frame->Recorder().Last("ReleaseDtmForSystemTag")->arguments.at(0), "DTM_2");
}

TEST_F(OfflineDiagnosisDemoTest, ADtmHandedOutForAComparisonThatDoesNotOpenIsHandedBack)
{
    // Withhold makes the frame deny its topology interface, so Init and Release both fail; Offer
    // restores it for the rest of the test.
    m_frame->Withhold(IFdtTopology::kIid);
    EXPECT_FALSE(Init()) << "no topology";
    EXPECT_FALSE(Release()) << "no topology";
    m_frame->Offer(IFdtTopology::kIid);

    // An unknown tag yields no DTM, so the failed Init has nothing to hand back.
    EXPECT_FALSE(Init(u"NO_SUCH_DTM")) << "the frame has no such DTM";
    EXPECT_EQ(FrameCalls("ReleaseDtmForSystemTag"), 0u) << "nothing was handed out";

    // The object registered here is the frame's own event sink, which offers no context provider;
    // Init fails, yet the fetched object must still go back to the frame, making the count 1.
    // Setting the entry to nullptr afterwards removes it.
    m_frame->PutDtm(u"NOT_A_DTM", static_cast<IDtmEvents*>(m_frame.Get()));
    EXPECT_FALSE(Init(u"NOT_A_DTM")) << "no context provider";
    EXPECT_EQ(FrameCalls("ReleaseDtmForSystemTag"), 1u) << "handed back";
    m_frame->PutDtm(u"NOT_A_DTM", nullptr);

    // A context that was never started: the provider hands it out, but its compare menu cannot be
    // had, so InitCompare itself returns E_FAIL, sets result to false and still hands the DTM back
    // (count 2).
    const plat::CComPtr<CContext> unstarted = plat::CreateComObject<CContext>();
    m_frame->PutDtm(u"UNSTARTED", plat::CreateComObject<CDemoContextProvider>(unstarted.Get()).Get());
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(m_diagnosis.InitCompare(plat::CBstr(u"UNSTARTED").Get(), &result), E_FAIL)
        << "the other DTM's compare menu cannot be had";
    EXPECT_EQ(result, VARIANT_FALSE);
    EXPECT_EQ(FrameCalls("ReleaseDtmForSystemTag"), 2u) << "handed back";
    m_frame->PutDtm(u"UNSTARTED", nullptr);

    // Without this DTM's context the comparison cannot open either; the DTM is handed back (count
    // 3) and no component is kept. Putting the context back lets an ordinary Init succeed, which
    // shows the failed attempts left nothing open.
    m_businessObject.SetContext(nullptr);
    EXPECT_FALSE(Init()) << "this DTM has no context";
    EXPECT_EQ(FrameCalls("ReleaseDtmForSystemTag"), 3u) << "handed back";
    EXPECT_EQ(m_diagnosis.DiagnosisComponent(), nullptr);
    m_businessObject.SetContext(m_context.Get());
    EXPECT_TRUE(Init()) << "and a good one opens";
}

TEST_F(OfflineDiagnosisDemoTest, EachDifferenceFailsTheCompareWithItsMessageInEitherDirection)
{
    // With compareShowWrongVariables on, each difference puts a message on the frame.
    m_diagnosis.putSettings({.compareShowWrongVariables = true});
    ASSERT_TRUE(Init());
    EXPECT_TRUE(Compare()) << "two fresh data sets";

    // Each row is a variable name, the value written into this DTM's data set and the different
    // value written into the other's.
    const struct {
        const char* name;
        CDDCommonVariant own;
        CDDCommonVariant other;
    } rows[] = {
        {"DESCRIPTOR", CDDCommonVariant("Boiler feed"), CDDCommonVariant("Boiler return")},
        {"AI_PV_FTIME", CDDCommonVariant(2.5f), CDDCommonVariant(3.0f)},
        {"AI_TARGET_MODE", CDDCommonVariant(0x10), CDDCommonVariant(0x80)},
        {"AI_CHANNEL", CDDCommonVariant(0x0222), CDDCommonVariant(0x0223)},
        {"DEVICE_INSTAL_DATE", CDDCommonVariant(StoredDate(31, 12, 1999)), CDDCommonVariant(StoredDate(1, 1, 2000))},
        {"WRITE_LOCKING", CDDCommonVariant(0), CDDCommonVariant(2457)},
    };
    // For each row the recorder is cleared so ErrorMessages covers that row only; the two sides
    // differ and the compare fails with exactly one VALUE message. Then the other side gets this
    // side's value again, so the compare passes and the next row starts from equal data sets.
    for (const auto& row : rows) {
        m_frame->Recorder().ClearCalls();
        WriteOfflineIn(m_context.Get(), row.name, row.own);
        WriteOfflineIn(m_other.Get(), row.name, row.other);
        EXPECT_FALSE(Compare()) << row.name;
        EXPECT_EQ(m_frame->ErrorMessages(),
                  std::vector<std::string>{std::string("COMPARE FAILED (VALUE): VARIABLE ") + row.name})
            << row.name << ": one message, the first difference stops";
        WriteOfflineIn(m_other.Get(), row.name, row.own);
        EXPECT_TRUE(Compare()) << row.name << " equal again";
    }

    m_frame->Recorder().ClearCalls();
    // When only the validity differs, the message names VALIDITY instead of VALUE.
    SetOfflineValidity(m_other.Get(), "AI_CHANNEL", false);
    EXPECT_FALSE(Compare());
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{"COMPARE FAILED (VALIDITY): VARIABLE AI_CHANNEL"});
    // With both sides invalid the compare passes, even though the other side was given a different
    // value (0x0999 against the 0x0222 left by the loop).
    SetOfflineValidity(m_context.Get(), "AI_CHANNEL", false);
    WriteOfflineIn(m_other.Get(), "AI_CHANNEL", CDDCommonVariant(0x0999));
    SetOfflineValidity(m_other.Get(), "AI_CHANNEL", false);
    EXPECT_TRUE(Compare()) << "two invalid values count as equal, whatever they hold";
}

TEST_F(OfflineDiagnosisDemoTest, WithoutTheSettingDifferencesAreSilent)
{
    // m_diagnosis keeps the fixture's settings here, not compareShowWrongVariables; a difference
    // still fails the compare but puts no message on the frame.
    ASSERT_TRUE(Init());
    WriteOfflineIn(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("changed"));
    EXPECT_FALSE(Compare());
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
}

TEST_F(OfflineDiagnosisDemoTest, AVariableThatOnlyOneMenuHoldsIsPassedOver)
{
    // The upload menu holds what the device keeps for itself besides the
    // download menu's configuration.
    const plat::CComPtr<ICDDObject> upload = GetMenuByName(m_context.Get(), i_ddmaTOffline, u"UPLOAD_MENU");
    // A clsDiagnosis is built directly so that each side gets a different menu: the upload menu
    // for this DTM and the download menu for the other. The test shows that only variables held by
    // both menus are compared.
    const plat::CComPtr<ICDDObject> download = GetMenuByName(m_other.Get(), i_ddmaTOffline, u"DOWNLOAD_MENU");
    ASSERT_TRUE(upload);
    ASSERT_TRUE(download);
    const plat::CComPtr<clsDiagnosis> diagnosis = plat::CreateComObject<clsDiagnosis>();
    // Gives the component its event sink and the name DTM_1 that it reports under, as the last
    // check shows.
    diagnosis->putDtmEvents(m_frame.Get(), u"DTM_1");
    ASSERT_EQ(diagnosis->InitCompare(plat::CBstr(kOtherTag).Get(), m_context.Get(), m_other.Get(),
                                     upload.As<ICDDMenu>().Get(), download.As<ICDDMenu>().Get()),
              S_OK);
    // WRITE_LOCKING is written on this side only; the download menu does not hold it, so the
    // compare stays equal.
    WriteOfflineIn(m_context.Get(), "WRITE_LOCKING", CDDCommonVariant(0));
    VARIANT_BOOL equal = VARIANT_FALSE;
    ASSERT_EQ(diagnosis->Compare(&equal), S_OK);
    EXPECT_EQ(equal, VARIANT_TRUE) << "WRITE_LOCKING is only in the upload menu";

    WriteOfflineIn(m_other.Get(), "DESCRIPTOR", CDDCommonVariant("changed"));
    ASSERT_EQ(diagnosis->Compare(&equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE) << "both menus hold DESCRIPTOR";
    EXPECT_EQ(m_frame->ErrorMessages(), std::vector<std::string>{"COMPARE FAILED (VALUE): VARIABLE DESCRIPTOR"});
    EXPECT_EQ(m_frame->Recorder().Last("OnErrorMessage")->arguments.at(0), "DTM_1") << "reported by this DTM";
    // The component is not owned by m_diagnosis, so its comparison is released here.
    diagnosis->ReleaseCompare();
}

TEST_F(OfflineDiagnosisDemoTest, VerifyTestsTheVariablesItsModeNamesAndReportsThemInMenuOrder)
{
    // Three offline values that verify must reject: two above their upper limits and one read-only
    // value below zero, as the trailing comments state.
    StoreOfflineValue(m_context.Get(), "AI_PV_FTIME", CDDCommonVariant(40.0f));        // above 32
    StoreOfflineValue(m_context.Get(), "CAL_POINT_HI", CDDCommonVariant(5000.0f));     // above 1000
    StoreOfflineValue(m_context.Get(), "DEVICE_MAN_ID", CDDCommonVariant(-1));         // read-only, below 0
    // Each case gives the settings, the expected result and the expected messages. Note the order
    // AI_PV_FTIME, DEVICE_MAN_ID, CAL_POINT_HI, which is the menu's order and not the order the
    // values were stored in.
    const struct {
        const char* label;
        SDiagnosisSettings settings;
        bool verified;
        std::vector<std::string> messages;
    } cases[] = {
        {"mode 0 stops at the first", {.verifyMode = 0}, false, {}},
        {"mode 0 reports each",
         {.showInvalidVariables = true, .verifyMode = 0},
         false,
         {"VERIFY FAILED: VARIABLE AI_PV_FTIME", "VERIFY FAILED: VARIABLE DEVICE_MAN_ID",
          "VERIFY FAILED: VARIABLE CAL_POINT_HI"}},
        {"mode 1 passes over the read-only one",
         {.showInvalidVariables = true, .verifyMode = 1},
         false,
         {"VERIFY FAILED: VARIABLE AI_PV_FTIME", "VERIFY FAILED: VARIABLE CAL_POINT_HI"}},
        {"mode 2 tests nothing", {.showInvalidVariables = true, .verifyMode = 2}, true, {}},
        {"another mode tests nothing", {.showInvalidVariables = true, .verifyMode = 7}, true, {}},
    };
    // The recorder is cleared each time, so one case's messages cannot reach the next.
    for (const auto& c : cases) {
        m_frame->Recorder().ClearCalls();
        m_diagnosis.putSettings(c.settings);
        EXPECT_EQ(Verify(), c.verified) << c.label;
        EXPECT_EQ(m_frame->ErrorMessages(), c.messages) << c.label;
    }

    // With no IDtmEvents sink, verify still fails but stops at the first variable and nothing
    // reaches the frame.
    m_frame->Withhold(IDtmEvents::kIid);
    m_diagnosis.putSettings({.showInvalidVariables = true, .verifyMode = 0});
    EXPECT_FALSE(Verify()) << "without an event sink it stops at the first";
    m_frame->Offer(IDtmEvents::kIid);
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
}

TEST_F(OfflineDiagnosisDemoTest, TheSettingsComeFromTheDevicesKeyThenTheCommonKey)
{
    // The common key and the device key below it, which is named after the device.
    const std::u16string common = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";
    const std::u16string device = common + u"\\PA Pressure Demo";
    // With nothing in the registry, verifyMode reads as 1.
    EXPECT_EQ(SDiagnosisSettings::Read(u"PA Pressure Demo").verifyMode, 1) << "the default";
    // VerifyMode exists only under the common key, so it comes from there.
    // CompareShowWrongVariables is in both keys and the device's 0 wins over the common 1.
    // ShowInvalidVariables is 5, and any non-zero value reads as on.
    m_registry.CreateKey(device);
    m_registry.SetValue(common, u"VerifyMode", plat::CRegistryValue::FromDWord(0));
    m_registry.SetValue(common, u"CompareShowWrongVariables", plat::CRegistryValue::FromDWord(1));
    m_registry.SetValue(device, u"CompareShowWrongVariables", plat::CRegistryValue::FromDWord(0));
    m_registry.SetValue(device, u"ShowInvalidVariables", plat::CRegistryValue::FromDWord(5));
    const SDiagnosisSettings settings = SDiagnosisSettings::Read(u"PA Pressure Demo");
    EXPECT_EQ(settings.verifyMode, 0) << "from the common key";
    EXPECT_FALSE(settings.compareShowWrongVariables) << "the device's own value first";
    EXPECT_TRUE(settings.showInvalidVariables) << "non-zero is on";
}

TEST_F(OfflineDiagnosisDemoTest, AMenuIsFoundByNameInTheAccessAsked)
{
    // The online access finds SERVICE_MENU, and the object found is a menu.
    const plat::CComPtr<ICDDObject> menu = GetMenuByName(m_context.Get(), i_ddmaTOnline, u"SERVICE_MENU");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu.As<ICDDMenu>());
    // An empty name gives a null object, while an unknown name throws EHostError.
    EXPECT_FALSE(GetMenuByName(m_context.Get(), i_ddmaTOffline, u"")) << "an empty name";
    EXPECT_THROW(GetMenuByName(m_context.Get(), i_ddmaTOffline, u"NO_SUCH_MENU"), EHostError)
        << "an unknown name fails the call";

    // StandardMenuName maps a standard menu id to the name this device uses for it; the demo gives
    // UPLOAD_MENU for the upload menu and an empty string for offline compare.
    plat::CComPtr<IDDInformation> information;
    ASSERT_EQ(m_context->get_Information(information.Out()), S_OK);
    EXPECT_EQ(StandardMenuName(information.Get(), i_kvxsMUpload), u"UPLOAD_MENU");
    EXPECT_EQ(StandardMenuName(information.Get(), i_kvxsMOfflineCompare), u"") << "the demo has none";
}

} // namespace
