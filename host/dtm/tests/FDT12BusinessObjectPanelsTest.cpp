// The panels of the sample device's functions: the panel classes and their
// class ids, the callbacks that keep the data-set lock, the modal lock and
// one panel per function, the online state shown to a new panel, and the
// host library's two inert callback classes.
#include "host/dtm/tests/FunctionsFixture.h"

#include "core/com/GUIInterfaces.h"
#include "host/dtm/ActiveXCallBack.h"
#include "host/dtm/GUIContCallBack.h"
#include "platform/com/ClassTable.h"
#include "platform/com/Guid.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/RecordingGUISink.h"

namespace {

// CPanelsTest writes this configuration after the base fixture's setup, so every test sees
// extension functions 20001 and 20003. Function 20001 is modal, and its label is a '|'-separated
// list whose first part is its name. The helpers wrap the panel calls: ProgId asks for the panel
// class of a function call document, while Init and Release claim a function's panel and give it
// back. Number and Text read a variable through the context's status, definition and processing
// model. Most tests bring the DTM to Configured first, then count the LockDataSet, UnlockDataSet
// and OnFunctionChanged calls that opening and closing panels cause on the frame.
constexpr char kSdkConfiguration[] = R"(<SDKConfiguration>
  <GUI functionID="20001" id="Mod1"><Label value="Module calibration|de|Modulkalibrierung"/><Modal value="1"/></GUI>
  <GUI functionID="20003" id="Plain"><Label value="Plain"/></GUI>
</SDKConfiguration>)";

std::u16string FunctionCall(std::u16string_view functionId)
{
    // The id goes in unescaped and unchecked, which lets tests pass an empty id, a negative one or
    // text such as five.
    return u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\""
           + std::u16string(functionId) + u"\"/></FDT>";
}

class CPanelsTest : public CFunctionsFixture {
protected:
    void SetUp() override
    {
        CFunctionsFixture::SetUp();
        WriteSdkConfiguration(kSdkConfiguration);
    }

    std::u16string ProgId(std::u16string_view call)
    {
        plat::CBstr answer;
        // An empty answer means the function has no panel; the call still returns S_OK for those.
        EXPECT_EQ(m_dtm->GetActiveXProgId(plat::CBstr(call).Get(), answer.Out()), S_OK);
        return answer.Text();
    }
    bool Init(LONG functionId)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        // The id is passed by pointer as the callback interface requires; the answer is False when
        // no panel may open for it.
        EXPECT_EQ(m_dtm->ActiveXControlInit(&functionId, &result), S_OK);
        return result != VARIANT_FALSE;
    }
    bool Release(LONG functionId)
    {
        VARIANT_BOOL result = VARIANT_FALSE;
        EXPECT_EQ(m_dtm->ActiveXControlRelease(&functionId, &result), S_OK);
        return result != VARIANT_FALSE;
    }
    std::int32_t Number(std::u16string_view name, i_enumDDAccessType access = i_ddmaTOffline)
    {
        const plat::CVariant value = ReadValue(name, access);
        plat::CVariant number;
        // Converts whatever the variable holds to a 32-bit number, so a lock state stored as
        // another integer type still compares equal, for example as 2.
        EXPECT_EQ(VariantChangeType(&number, &value, 0, VT_I4), S_OK);
        return number.lVal;
    }
    std::u16string Text(std::u16string_view name, i_enumDDAccessType access)
    {
        const plat::CVariant value = ReadValue(name, access);
        // A non-text value reads as "(no text)", so a wrong type shows in the failure rather than
        // as an empty title.
        return value.vt == VT_BSTR ? std::u16string(plat::BstrView(value.bstrVal)) : u"(no text)";
    }

    // The value of the variable in the store of `access`.
    plat::CVariant ReadValue(std::u16string_view name, i_enumDDAccessType access)
    {
        plat::CComPtr<IDDContext> context;
        EXPECT_EQ(m_dtm->get_ContextObject(context.Out()), S_OK);
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        plat::CComPtr<ICDDVariable> variable;
        plat::CComPtr<ICDDCommonVariant> value;
        // The same access selects both the status whose definition is looked up and the store
        // ReadVariable reads, so i_ddmaTOnline reads the online copy of the variable.
        EXPECT_EQ(context->get_Status(access, status.Out()), S_OK);
        EXPECT_EQ(status->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        EXPECT_EQ(context->get_ProcessingModel(model.Out()), S_OK);
        EXPECT_EQ(model->ReadVariable(access, definition.Get(), variable.Out()), S_OK);
        EXPECT_EQ(variable->get_Value(value.Out()), S_OK);
        plat::CVariant read;
        EXPECT_EQ(value->get_ValueAsVariant(&read), S_OK);
        return read;
    }
};

TEST_F(CPanelsTest, EachFunctionHasItsPanelClass)
{
    UpToConfigured();
    // Functions 5 and 3 open the compare panel and 10000 the about panel. Functions 2, 15, 10008
    // and the configured 20001 open the container. 9999, 16, -1 and an empty id have no panel and
    // get an empty prog id.
    const struct {
        const char16_t* id;
        const char16_t* progId;
    } cases[] = {
        {u"5", u"Hostpanels.ctrlCompare"},       {u"3", u"Hostpanels.ctrlCompare"},
        {u"10000", u"Hostpanels.ctrlAbout"},     {u"10008", u"Hostpanels.ctrlGUIContainer"},
        {u"2", u"Hostpanels.ctrlGUIContainer"},  {u"15", u"Hostpanels.ctrlGUIContainer"},
        {u"20001", u"Hostpanels.ctrlGUIContainer"}, {u"9999", u""},
        {u"16", u""},                            {u"-1", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgId(FunctionCall(c.id)), c.progId) << plat::Utf16ToUtf8(c.id);
    // A call document without the id attribute gets an empty answer, not a failure.
    EXPECT_EQ(ProgId(u"<FDT><FDTFunctionCall/></FDT>"), u"") << "no function id";
    plat::CBstr answer;
    // In Configured the id is parsed as a number, and text that is no number makes the call fail
    // instead of answering empty.
    EXPECT_TRUE(FAILED(m_dtm->GetActiveXProgId(plat::CBstr(FunctionCall(u"five")).Get(), answer.Out())))
        << "an id that is no number";

    // In these states no panel is offered and the document is not parsed, so even the non-numeric
    // id answers empty with S_OK.
    for (const i_enumFDTDTMState state : {i_enFDTUp, i_enFDTNewCreated, i_enFDTDestroyed, i_enFDTZombie}) {
        m_dtm->SetFdtDtmState(state);
        EXPECT_EQ(ProgId(FunctionCall(u"5")), u"") << "state " << state;
        EXPECT_EQ(ProgId(FunctionCall(u"five")), u"") << "state " << state << ": not even read";
    }
}

TEST_F(CPanelsTest, TheClassIdIsTheRegisteredOneWithoutBraces)
{
    UpToConfigured();
    // Only the text form of this class id matters to the check below.
    const CLSID container = plat::MakeGuid("0C1D5E52-7A61-4E64-9C0B-3F2B3C4D5E6F");
    plat::SClassEntry entry{.clsid = container,
                            .progId = clsFDT12BusinessObject::kContainerPanelProgId,
                            .description = u"ctrlGUIContainer"};
    // Registering the container's prog id under that class id is what lets GetActiveXGuid resolve
    // function 2.
    ASSERT_EQ(plat::RegisterClassEntry(entry, "/nowhere/Hostpanels.so"), S_OK);
    plat::CBstr guid;
    ASSERT_EQ(m_dtm->GetActiveXGuid(plat::CBstr(FunctionCall(u"2")).Get(), guid.Out()), S_OK);
    // The answer is the registered id in upper-case text without the surrounding braces.
    EXPECT_EQ(guid.Text(), u"0C1D5E52-7A61-4E64-9C0B-3F2B3C4D5E6F");
    ASSERT_EQ(m_dtm->GetActiveXGuid(plat::CBstr(FunctionCall(u"5")).Get(), guid.Out()), S_OK);
    EXPECT_EQ(guid.Text(), u"") << "the compare panel is not registered";
    ASSERT_EQ(m_dtm->GetActiveXGuid(plat::CBstr(FunctionCall(u"9999")).Get(), guid.Out()), S_OK);
    EXPECT_EQ(guid.Text(), u"") << "no panel, no key";
}

TEST_F(CPanelsTest, WithoutMultipleInstancesAFunctionHasOnePanelAtATime)
{
    // 0 turns multiple instances off; every test that needs it writes the value before
    // UpToConfigured.
    PutNumber(kDtmKey, u"EnableMultipleInstances", 0);
    UpToConfigured();
    EXPECT_TRUE(Init(2));
    // Opening the first panel disables the function, takes the data-set lock through the frame
    // once and reports one function change.
    EXPECT_TRUE(m_dtm->IsFunctionDisabled(2));
    EXPECT_EQ(FrameCalls("LockDataSet"), 1u);
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u);
    EXPECT_FALSE(Init(2)) << "a second panel of 2";
    EXPECT_TRUE(Init(4)) << "another function";
    // Function 2 is not marked modal, so opening it leaves the modal function id at 0.
    EXPECT_EQ(m_dtm->GetActiveModalFunctionId(), 0) << "not modal";
    EXPECT_TRUE(Release(2));
    EXPECT_FALSE(m_dtm->IsFunctionDisabled(2));
    EXPECT_TRUE(Init(2)) << "a new panel after the release";
}

TEST_F(CPanelsTest, WithMultipleInstancesNothingIsDisabled)
{
    UpToConfigured();
    // Without the registry value multiple instances are on. So 20001 opens twice and stays
    // enabled, and although it is configured as modal it takes no modal lock.
    EXPECT_TRUE(Init(20001));
    EXPECT_TRUE(Init(20001));
    EXPECT_FALSE(m_dtm->IsFunctionDisabled(20001));
    EXPECT_EQ(m_dtm->GetActiveModalFunctionId(), 0) << "no modal lock";
}

TEST_F(CPanelsTest, AModalExtensionFunctionTakesTheModalLockUntilItsRelease)
{
    PutNumber(kDtmKey, u"EnableMultipleInstances", 0);
    UpToConfigured();
    EXPECT_TRUE(m_dtm->IsFunctionAvailable(20001));
    // With a single instance the modal function becomes the active modal function, and its id and
    // lock state 2 are written to the offline variables.
    EXPECT_TRUE(Init(20001));
    EXPECT_EQ(m_dtm->GetActiveModalFunctionId(), 20001);
    EXPECT_EQ(Number(clsFDT12BusinessObject::kDataSetLockStateName), 2);
    EXPECT_EQ(Number(clsFDT12BusinessObject::kActiveModalFunctionIdName), 20001);
    // The title quotes the first part of the function's label and must match character for
    // character.
    const std::u16string title =
        u"WARNING: Parametrisation is not  possible because \"Module calibration\" is openned.";
    // Both stores must hold the whole title even past that size.
    ASSERT_GT(title.size(), 30u) << "longer than the variable's declared size";
    EXPECT_EQ(Text(clsFDT12BusinessObject::kProgressTitleName, i_ddmaTOffline), title);
    EXPECT_EQ(Text(clsFDT12BusinessObject::kProgressTitleName, i_ddmaTOnline), title);
    EXPECT_TRUE(m_dtm->IsFunctionBlocked(4)) << "every function waits";

    m_frame->Recorder().ClearCalls();
    // Releasing a different function answers True but leaves the modal lock, the disabled flag and
    // the frame untouched.
    EXPECT_TRUE(Release(2)) << "another function while 20001 is modal";
    EXPECT_EQ(m_dtm->GetActiveModalFunctionId(), 20001);
    EXPECT_TRUE(m_dtm->IsFunctionDisabled(20001));
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 0u) << "nothing changes";

    // Only the modal function's own release clears its id, its lock state and its title in both
    // stores, and sends one function change.
    EXPECT_TRUE(Release(20001));
    EXPECT_EQ(m_dtm->GetActiveModalFunctionId(), 0);
    EXPECT_FALSE(m_dtm->IsFunctionDisabled(20001));
    EXPECT_EQ(Number(clsFDT12BusinessObject::kDataSetLockStateName), 0);
    EXPECT_EQ(Number(clsFDT12BusinessObject::kActiveModalFunctionIdName), 0);
    EXPECT_EQ(Text(clsFDT12BusinessObject::kProgressTitleName, i_ddmaTOffline), u"");
    EXPECT_EQ(Text(clsFDT12BusinessObject::kProgressTitleName, i_ddmaTOnline), u"") << "the warning goes in both";
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u);
}

TEST_F(CPanelsTest, ADataSetLockedByAnotherUserOpensEveryPanelAndTakesNoModalLock)
{
    PutNumber(kDtmKey, u"EnableMultipleInstances", 0);
    UpToConfigured();
    EXPECT_TRUE(m_dtm->IsFunctionAvailable(20001));
    ASSERT_EQ(m_dtm->OnLockDataSet(plat::CBstr(kTag).Get(), plat::CBstr(u"bob").Get()), S_OK);
    // The modal id is preset so the test can see Init clear it when the data set belongs to
    // someone else.
    m_dtm->SetActiveModalFunctionId(20001);
    m_frame->Recorder().ClearCalls();
    // Under a foreign lock the modal function opens without the modal lock and without asking the
    // frame for the lock. A function that is not modal sends no function change, and lock state 1
    // of the foreign lock is kept.
    EXPECT_TRUE(Init(20001));
    EXPECT_EQ(m_dtm->GetActiveModalFunctionId(), 0) << "cleared";
    EXPECT_EQ(Number(clsFDT12BusinessObject::kActiveModalFunctionIdName), 0);
    EXPECT_FALSE(m_dtm->IsFunctionDisabled(20001));
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u);
    EXPECT_EQ(FrameCalls("LockDataSet"), 0u) << "no request while another user holds it";
    EXPECT_TRUE(Init(2));
    EXPECT_TRUE(Init(2)) << "nothing is disabled";
    EXPECT_EQ(FrameCalls("OnFunctionChanged"), 1u) << "not for a function that is not modal";
    EXPECT_EQ(Number(clsFDT12BusinessObject::kDataSetLockStateName), 1) << "the other user's lock stays";
}

TEST_F(CPanelsTest, ANewPanelIsShownTheOnlineStateAndTheOtherUsersLock)
{
    UpToConfigured();
    plat::CComPtr<IDDContext> context;
    ASSERT_EQ(m_dtm->get_ContextObject(context.Out()), S_OK);
    plat::CComPtr<IDDGUI> dispatcher;
    ASSERT_EQ(context->get_DDDTMGUI(dispatcher.Out()), S_OK);
    const auto panel = plat::CreateComObject<CRecordingGUISink>("panel");
    LONG adviseId = 0;
    // The recording sink is advised directly to the core GUI dispatcher, so the ShowObject and
    // OnLockDataSet calls sent to panels are recorded.
    ASSERT_EQ(dispatcher.As<IDDGUIManage>()->AdviseDirect(panel.Get(), &adviseId), S_OK);

    for (int call = 1; call <= 2; ++call) {
        panel->ClearCalls();
        // The same invoke id is announced twice; each time the new panel is shown offline and then
        // online, but the id is kept only once.
        ASSERT_EQ(m_dtm->OnActiveXControlInit(plat::CBstr(u"P1").Get()), S_OK);
        std::vector<std::string> shown;
        for (const SRecordedCall& recorded : panel->Calls())
            if (recorded.name == "ShowObject")
                shown.push_back(recorded.arguments[0]);
        ASSERT_GE(shown.size(), 2u) << "call " << call;
        // Only the last two ShowObject calls are compared, since the announcement may show other
        // objects before them.
        EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()), (std::vector<std::string>{"1", "0"}))
            << "call " << call << ": shown offline, then online";
    }
    EXPECT_EQ(m_dtm->GetOpenPanels().Count(), 1u) << "an invoke id once";
    EXPECT_EQ(panel->Count("OnLockDataSet"), 0u);

    // Once another user holds the lock, a newly announced panel is told that user's name.
    ASSERT_EQ(m_dtm->OnLockDataSet(plat::CBstr(kTag).Get(), plat::CBstr(u"bob").Get()), S_OK);
    panel->ClearCalls();
    ASSERT_EQ(m_dtm->OnActiveXControlInit(plat::CBstr(u"P2").Get()), S_OK);
    ASSERT_NE(panel->Last("OnLockDataSet"), nullptr);
    EXPECT_EQ(panel->Last("OnLockDataSet")->arguments, std::vector<std::string>{"bob"});
    EXPECT_EQ(m_dtm->GetOpenPanels().Count(), 2u);
    // Removes the sink so it gets no calls after the test.
    dispatcher.As<IDDGUIManage>()->UnAdviseDirect(adviseId);
}

TEST_F(CPanelsTest, TheLastPanelToCloseGivesTheLockBack)
{
    UpToConfigured();
    EXPECT_TRUE(Init(2));
    // Init claims the function and OnActiveXControlInit records the panel's invoke id; the test
    // pairs P1 with function 2 and P2 with function 4.
    ASSERT_EQ(m_dtm->OnActiveXControlInit(plat::CBstr(u"P1").Get()), S_OK);
    EXPECT_TRUE(Init(4));
    ASSERT_EQ(m_dtm->OnActiveXControlInit(plat::CBstr(u"P2").Get()), S_OK);
    EXPECT_EQ(FrameCalls("LockDataSet"), 1u) << "the first holder takes the lock";

    EXPECT_TRUE(Release(2));
    ASSERT_EQ(m_dtm->OnActiveXControlTerminate(plat::CBstr(u"P1").Get()), S_OK);
    EXPECT_EQ(FrameCalls("UnlockDataSet"), 0u) << "P2 still holds it";
    // Terminating an invoke id that is no longer open returns S_OK and sends no unlock.
    ASSERT_EQ(m_dtm->OnActiveXControlTerminate(plat::CBstr(u"P1").Get()), S_OK) << "a missing one is ignored";
    EXPECT_TRUE(Release(4));
    ASSERT_EQ(m_dtm->OnActiveXControlTerminate(plat::CBstr(u"P2").Get()), S_OK);
    // The unlock follows only the terminate of the last open panel, after which the open-panel
    // list is empty.
    EXPECT_EQ(FrameCalls("UnlockDataSet"), 1u);
    EXPECT_TRUE(m_dtm->GetOpenPanels().Empty());
}

TEST_F(CPanelsTest, TheHostlinkModuleServesTheInertCallbackClasses)
{
    std::string error;
    // The module registers its prog ids so the two callback classes can be created by name.
    ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_MODULE, error), S_OK) << error;
    plat::CComPtr<IActiveXCallBack> activeX;
    ASSERT_EQ(plat::CreateInstanceByName(u"Hostlink.IActiveXCallBack", IActiveXCallBack::kIid, activeX.OutVoid()), S_OK);
    LONG functionId = 2;
    VARIANT_BOOL result = VARIANT_TRUE;
    EXPECT_EQ(activeX->ActiveXControlInit(&functionId, &result), S_OK);
    // The inert callback refuses both the init and the release of function 2 while still returning
    // S_OK.
    EXPECT_FALSE(result);
    result = VARIANT_TRUE;
    EXPECT_EQ(activeX->ActiveXControlRelease(&functionId, &result), S_OK);
    EXPECT_FALSE(result);

    plat::CComPtr<IGUIContCallBack> container;
    ASSERT_EQ(plat::CreateInstanceByName(u"Hostlink.IGUIContCallBack", IGUIContCallBack::kIid, container.OutVoid()),
              S_OK);
    EXPECT_EQ(container->OnActiveXControlInit(plat::CBstr(u"P1").Get()), S_OK);
    // The container callback accepts both notifications with S_OK.
    EXPECT_EQ(container->OnActionFinished(plat::CBstr(u"P1").Get()), S_OK);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Hostlink.IGUIContCallBack", &clsid), S_OK);
    // The prog ids must map to these exact class ids, shown in braces as GuidToString writes them.
    EXPECT_EQ(plat::GuidToString(clsid), u"{9E626142-3ADF-43DC-80DC-E414B63035B9}");
    ASSERT_EQ(CLSIDFromProgID(u"Hostlink.IActiveXCallBack", &clsid), S_OK);
    EXPECT_EQ(plat::GuidToString(clsid), u"{7077D1BD-805F-4EFA-BD16-78AC8AAC6999}");
}

} // namespace
