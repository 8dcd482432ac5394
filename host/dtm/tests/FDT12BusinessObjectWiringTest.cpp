// End to end: the frame creates the business object by its ProgID from the
// registered Hostlink module, and its first use of the context creates the
// Context of the sample device and wires it with the host's objects in
// order: the modal message object with its dialog provider and title, the
// message control, the SDK manager, the processing model, the language, the
// communication wrapper as main communication object with the mode, and the
// host variables.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "host/comm/DDCommWrapper.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"

#include <algorithm>
#include <set>

namespace {

// The fixture registers both server modules and installs the sample device before each test. It
// also reads context variables and filters the call journal.
class FDT12BusinessObjectWiringTest : public FDT12BusinessObjectFixture {
protected:
    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(DEVLORE_MODULE, error), S_OK) << error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_MODULE, error), S_OK) << error;
        InstallSampleDevice();
    }

    // Reads a variable by name through the context's status definition and processing model, for
    // the given access. The chain stops at the first failing step or at a missing definition and
    // adds a test failure. The result holds a value only if the last step wrote it.
    static plat::CVariant Value(IDDContext* context, const char16_t* name, i_enumDDAccessType access)
    {
        plat::CComPtr<IDDStatus> status;
        plat::CComPtr<ICDDDefinition> definition;
        plat::CComPtr<IDDProcessingModel> model;
        plat::CComPtr<ICDDVariable> variable;
        plat::CComPtr<ICDDCommonVariant> value;
        plat::CVariant result;
        if (FAILED(context->get_Status(access, status.Out()))
            || FAILED(status->get_Definition(plat::CBstr(name).Get(), definition.Out())) || !definition
            || FAILED(context->get_ProcessingModel(model.Out()))
            || FAILED(model->get_Variable(access, definition.Get(), variable.Out()))
            || FAILED(variable->get_Value(value.Out())) || FAILED(value->get_ValueAsVariant(&result)))
            ADD_FAILURE() << "cannot read " << plat::Utf16ToUtf8(name);
        return result;
    }
    // Converts the value to a 32-bit integer with VariantChangeType. The access defaults to
    // offline.
    static std::int32_t Number(IDDContext* context, const char16_t* name, i_enumDDAccessType access = i_ddmaTOffline)
    {
        const plat::CVariant value = Value(context, name, access);
        plat::CVariant number;
        EXPECT_EQ(VariantChangeType(&number, &value, 0, VT_I4), S_OK) << plat::Utf16ToUtf8(name);
        return number.lVal;
    }

    // The journal's calls of these names, in order.
    std::vector<std::string> Journal(const std::set<std::string>& names) const
    {
        std::vector<std::string> calls;
        // Filtering by name lets unrelated calls fall between the wiring calls without breaking
        // the order check.
        for (const SRecordedCall& call : m_journal.Calls())
            if (names.count(call.name))
                calls.push_back(call.name);
        return calls;
    }
};

TEST_F(FDT12BusinessObjectWiringTest, TheFirstUseCreatesAndWiresTheContextOfTheSampleDevice)
{
    // LC_ALL, the registry's communication mode and the thread language are all set before
    // creation. This lets the checks show that the constructor resets the language, that the mode
    // comes from the registry, and that the host locale comes from LC_ALL.
    CScopedEnvironmentVariable locale("LC_ALL", "de_DE.UTF-8");
    PutNumber(kDeviceKey, u"CommunicationMode", 2);
    modStdResources_SetLanguageID(u"fr");

    plat::CComPtr<IContextProvider> provider;
    ASSERT_EQ(plat::CreateInstanceByName(u"Hostlink.clsFDT12BusinessObject", IContextProvider::kIid,
                                         provider.OutVoid()),
              S_OK);
    EXPECT_EQ(plat::Utf16ToUtf8(modStdResources_LanguageID()), "en") << "the constructor sets the thread's language";
    // The concrete object is reached from its jobs face with dynamic_cast so that methods outside
    // the COM faces can be called.
    auto* dtm = dynamic_cast<clsFDT12BusinessObject*>(provider.As<IJobsBusinessObject>().Get());
    ASSERT_NE(dtm, nullptr);
    // Set before the first use of the context, because the wiring makes the device type the modal
    // message's title.
    dtm->SetDeviceType(u"PA pressure");

    plat::CComPtr<IDDContext> context;
    // This first get_ContextObject creates and wires the context; IsWired and the library name are
    // only checked after it.
    ASSERT_EQ(provider->get_ContextObject(context.Out()), S_OK);
    ASSERT_TRUE(context);
    EXPECT_TRUE(dtm->IsWired());
    EXPECT_EQ(plat::Utf16ToUtf8(dtm->DeviceLibraryName()), "demo");

    // The expected list fixes the order: the dialog provider, title and topmost window come before
    // the SDK manager gets the DTM and is initialised.
    EXPECT_EQ(Journal({"ModalMessage.FdtDialogProvider", "ModalMessage.DTMTitle", "ModalMessage.TopmostWindow",
                       "SDKManager.SetDtm", "SDKManager.Initialize"}),
              (std::vector<std::string>{"ModalMessage.FdtDialogProvider", "ModalMessage.DTMTitle",
                                        "ModalMessage.TopmostWindow", "SDKManager.SetDtm", "SDKManager.Initialize"}));
    ASSERT_EQ(m_messages.Made().size(), 1u);
    CRecordingModalMessage& message = *m_messages.Made()[0];
    EXPECT_EQ(plat::Utf16ToUtf8(message.Title()), "PA pressure") << "the title is the device type";
    ASSERT_TRUE(message.Provider());
    plat::CComPtr<IFdtModelProvider> model;
    ASSERT_EQ(message.Provider()->get_ModelProvider(model.Out()), S_OK);
    // The provider's model must be the DTM's own IFdtModelProvider pointer, and the two are
    // compared as that face.
    EXPECT_EQ(model.Get(), static_cast<IFdtModelProvider*>(dtm)) << "the dialog provider reads the DTM's model face";
    ASSERT_EQ(m_sdk.Made().size(), 1u);
    // SetDtm must have received exactly one object, the DTM's IDtmSDK pointer.
    EXPECT_EQ(m_sdk.Made()[0]->Calls().Last("SetDtm")->objects, std::vector<void*>{static_cast<IDtmSDK*>(dtm)});

    // The modal message object is the core's message control (the
    // dispatcher shows messages while a panel is advised).
    plat::CComPtr<IDDGUI> dispatcher;
    ASSERT_EQ(context->get_DDDTMGUI(dispatcher.Out()), S_OK);
    const auto panel = plat::CreateComObject<CRecordingGUISink>("panel");
    LONG adviseId = 0;
    // The message must go to the modal message's sink and not to the panel advised directly. The
    // panel is unadvised once the counts are checked.
    ASSERT_EQ(dispatcher.As<IDDGUIManage>()->AdviseDirect(panel.Get(), &adviseId), S_OK);
    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    ASSERT_EQ(dispatcher->ShowUserMessage(i_ddmIInformation, plat::CBstr(u"t").Get(), plat::CBstr(u"p").Get(), nullptr,
                                          plat::CBstr(u"").Get(), 0, &answer),
              S_OK);
    EXPECT_EQ(message.Sink().Count("ShowUserMessage"), 1u);
    EXPECT_EQ(panel->Count("ShowUserMessage"), 0u);
    ASSERT_EQ(dispatcher.As<IDDGUIManage>()->UnAdviseDirect(adviseId), S_OK);

    EXPECT_EQ(dtm->CommunicationMode(), 2) << "the registry's mode";
    ASSERT_NE(dtm->CommWrapper(), nullptr);
    // The communication wrapper starts offline, with its state for offline access at 0.
    EXPECT_EQ(dtm->CommWrapper()->GetOnlineState(i_ddmaTOffline), 0);

    // These are host variables written during wiring: the online state is 0 for both accesses,
    // private dialogs are enabled as 1, and the host locale from LC_ALL is set for both accesses.
    EXPECT_EQ(Number(context.Get(), u"__KVX__DTMOnlineState", i_ddmaTOffline), 0);
    EXPECT_EQ(Number(context.Get(), u"__KVX__DTMOnlineState", i_ddmaTOnline), 0);
    EXPECT_EQ(Number(context.Get(), u"__KVX__PRIVATEDIALOGENABLED"), 1);
    EXPECT_EQ(Number(context.Get(), u"__KVX__HostLocale", i_ddmaTOffline), 94) << "Germany";
    EXPECT_EQ(Number(context.Get(), u"__KVX__HostLocale", i_ddmaTOnline), 94);

    // The state reaches the context that the panels get.
    provider.As<ICommBusinessObject>()->SetFdtDtmState(i_enFDTConfigured);
    plat::CComPtr<IDDContext> again;
    ASSERT_EQ(provider->get_ContextObject(again.Out()), S_OK);
    EXPECT_EQ(again.Get(), context.Get()) << "one context, wired once";
    EXPECT_EQ(m_messages.Made().size(), 1u);
    // The state set after wiring must appear in the same context that a second get_ContextObject
    // returns.
    EXPECT_EQ(Number(again.Get(), u"__KVX__FDTDTMState"), i_enFDTConfigured);

    // The release job's ring breaks: what the frame lets go, goes; the
    // SDK manager loses the DTM first.
    message.put_FdtDialogProvider(nullptr);
    // The dialog provider was cleared first because it holds the DTM's model face. The resets then
    // drop every reference the test holds, and the journal is cleared so only what happens on the
    // final release is recorded.
    again.Reset();
    context.Reset();
    model.Reset();
    m_journal.ClearCalls();
    provider.Reset();
    // The release must be journalled, and its first entry must be SetDtm with null.
    ASSERT_FALSE(m_journal.Calls().empty()) << "the object is gone";
    EXPECT_EQ(m_journal.Calls().front().Text(), "SDKManager.SetDtm(null)");
}

// ReadDdVariable of an unknown name gives a VT_I2 zero, and WriteDdVariable of one does not throw.
// A known host variable written and read back keeps its value.
TEST_F(FDT12BusinessObjectWiringTest, ReadDdVariableAndWriteDdVariableIgnoreAMissingVariable)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    dtm->SetDeviceType(u"PA pressure");
    const plat::CVariant missing = dtm->ReadDdVariable(u"__KVX__NoSuchVariable");
    EXPECT_EQ(missing.vt, VT_I2);
    EXPECT_EQ(missing.iVal, 0);
    EXPECT_NO_THROW(dtm->WriteDdVariable(u"__KVX__NoSuchVariable", plat::CVariant(5)));
    // This use creates the context, which is why a modal message exists for the last line to
    // reach.
    dtm->WriteDdVariable(u"__KVX__RECONNECTRETRYNO", plat::CVariant(4));
    EXPECT_EQ(dtm->ReadDdVariable(u"__KVX__RECONNECTRETRYNO").lVal, 4);
    // Clears the dialog provider so the modal message no longer holds the DTM's model face, as the
    // wiring test does before its release.
    m_messages.Made()[0]->put_FdtDialogProvider(nullptr);
}

} // namespace
