// The business object itself: its start values, its faces, its
// registration in the Hostlink module, and the FDT DTM state before a
// core context exists.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "platform/base/CodePage.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/platform/RecordingCommunicationEvents.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class FDT12BusinessObjectTest : public FDT12BusinessObjectFixture {};

// Checks every getter against what a freshly created object reports before any context or Config
// exists; a changed constructor default has to be changed here too.
TEST_F(FDT12BusinessObjectTest, ANewObjectHasItsStartValues)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    EXPECT_EQ(dtm->GetFdtDtmState(), i_enFDTNewCreated);
    EXPECT_EQ(dtm->GetActiveModalFunctionId(), 0);
    EXPECT_FALSE(dtm->IsWired());
    EXPECT_TRUE(dtm->DeviceLibraryName().empty());
    EXPECT_EQ(dtm->CommunicationMode(), 0) << "0 until the context is created";
    EXPECT_EQ(dtm->Language(), 1033);
    EXPECT_TRUE(dtm->MultipleInstancesEnabled());
    EXPECT_TRUE(dtm->IsObserverUser()) << "user level 0 until Config";
    EXPECT_TRUE(dtm->GetOpenPanels().Empty());
    EXPECT_TRUE(dtm->DisabledFunctionIds().Empty());
    EXPECT_NE(dtm->GetAsyncDataHandler(), nullptr) << "the job engine is made with the object";
    EXPECT_EQ(dtm->CommWrapper(), nullptr);
    // The out value starts as VARIANT_FALSE, so the VARIANT_TRUE check proves that the getter
    // wrote it.
    VARIANT_BOOL enabled = VARIANT_FALSE;
    EXPECT_EQ(dtm->get_PrivateDialogsEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
}

// On an object without a context, setting the FDT DTM state only stores the value. The SDK
// manager, modal message and message box recorders must all stay empty, so the setter must not
// create a context to mirror the state into.
TEST_F(FDT12BusinessObjectTest, TheStateChangesWithoutAContextAndMakesNone)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    dtm->SetFdtDtmState(i_enFDTConfigured);
    EXPECT_EQ(dtm->GetFdtDtmState(), i_enFDTConfigured);
    EXPECT_TRUE(m_sdk.Made().empty()) << "no context was made for the mirror";
    EXPECT_TRUE(m_messages.Made().empty());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FDT12BusinessObjectTest, TheActiveModalFunctionIdIsA16BitValue)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    // The values are a positive id, -1, the smallest int16 and zero. A field that is narrower than
    // 16 bits or unsigned would fail the round trip on at least one of them.
    for (const std::int16_t id : {std::int16_t{20001}, std::int16_t{-1}, std::int16_t{-32768}, std::int16_t{0}}) {
        dtm->SetActiveModalFunctionId(id);
        EXPECT_EQ(dtm->GetActiveModalFunctionId(), id) << "id " << id;
    }
}

TEST_F(FDT12BusinessObjectTest, EveryFaceIsOfferedFromTheStart)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    // Each entry pairs an interface id with a name that is used only in failure messages.
    const struct {
        const char* name;
        IID iid;
    } faces[] = {
        {"_clsFDT12BusinessObject", _clsFDT12BusinessObject::kIid},
        {"IDtm", IDtm::kIid},
        {"IDtmInformation", IDtmInformation::kIid},
        {"IDtmActiveXInformation", IDtmActiveXInformation::kIid},
        {"IDtmOnlineParameter", IDtmOnlineParameter::kIid},
        {"IDtmParameter", IDtmParameter::kIid},
        {"IDtmDiagnosis", IDtmDiagnosis::kIid},
        {"IDtmOnlineDiagnosis", IDtmOnlineDiagnosis::kIid},
        {"IDtmImportExport", IDtmImportExport::kIid},
        {"IDtmDocumentation", IDtmDocumentation::kIid},
        {"IDtmChannel", IDtmChannel::kIid},
        {"IFdtEvents", IFdtEvents::kIid},
        {"IFdtCommunicationEvents", IFdtCommunicationEvents::kIid},
        {"IContextProvider", IContextProvider::kIid},
        {"IInternalFDT12Util", IInternalFDT12Util::kIid},
        {"IDtmSDK", IDtmSDK::kIid},
        {"IDtmSDK2", IDtmSDK2::kIid},
        {"IDtmSDKAuditTrailEvents", IDtmSDKAuditTrailEvents::kIid},
        {"IDtmSDKAuditTrialEvents", IDtmSDKAuditTrialEvents::kIid},
        {"IFdtModelProvider", IFdtModelProvider::kIid},
        {"IGUIContCallBack", IGUIContCallBack::kIid},
        {"IActiveXCallBack", IActiveXCallBack::kIid},
        {"IJobsBusinessObject", IJobsBusinessObject::kIid},
        {"ICommBusinessObject", ICommBusinessObject::kIid},
    };
    // The object's IUnknown pointer is its COM identity, and every face queried below must lead
    // back to this same pointer.
    plat::CComPtr<IUnknown> identity;
    ASSERT_EQ(dtm->QueryInterface(IUnknown::kIid, identity.OutVoid()), S_OK);
    // For each face the query must succeed, and the returned pointer's own IUnknown must equal the
    // identity. This catches a face that answers for an object with a different identity.
    for (const auto& face : faces) {
        plat::CComPtr<IUnknown> answered;
        ASSERT_EQ(dtm->QueryInterface(face.iid, answered.OutVoid()), S_OK) << face.name;
        plat::CComPtr<IUnknown> back;
        ASSERT_EQ(answered->QueryInterface(IUnknown::kIid, back.OutVoid()), S_OK) << face.name;
        EXPECT_EQ(back.Get(), identity.Get()) << face.name << " answers for the same object";
    }
    BSTR functions = nullptr;
    // A null out pointer must give E_POINTER.
    EXPECT_EQ(dtm->QueryInterface(IDtm::kIid, nullptr), E_POINTER);
    // GetFunctions is called through the IDtm face with a null first argument. A new instance
    // answers S_OK with an empty string, which the caller still frees.
    EXPECT_EQ(static_cast<IDtm*>(dtm.Get())->GetFunctions(nullptr, &functions), S_OK);
    EXPECT_EQ(plat::BstrView(functions), u"") << "a new instance lists no functions";
    SysFreeString(functions);
}

// Registers the Hostlink module into the test registry. It then checks that the ProgID key's CLSID
// value is the class's CLSID, and that both the plain ProgID and the ".1" ProgID create an
// instance that answers IDtm.
TEST_F(FDT12BusinessObjectTest, TheHostlinkModuleServesItByProgId)
{
    std::string error;
    ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_MODULE, error), S_OK) << error;
    plat::CRegistryValue clsid;
    ASSERT_EQ(m_registry.GetValue(u"SOFTWARE\\Classes\\Hostlink.clsFDT12BusinessObject\\CLSID", u"", clsid),
              plat::ERegistryResult::Ok);
    EXPECT_EQ(clsid.Text(), plat::GuidToString(clsFDT12BusinessObject::kClsid));
    for (const char16_t* progId : {u"Hostlink.clsFDT12BusinessObject", u"Hostlink.clsFDT12BusinessObject.1"}) {
        plat::CComPtr<IDtm> dtm;
        EXPECT_EQ(plat::CreateInstanceByName(progId, IDtm::kIid, dtm.OutVoid()), S_OK) << plat::Utf16ToUtf8(progId);
        EXPECT_TRUE(dtm);
    }
}

} // namespace

namespace {

// Communication events the object receives go to the sink set with SetCommunicationEventSink, with
// the id and document as given, and the sink's HRESULT is returned to the caller.
TEST_F(FDT12BusinessObjectTest, TheChannelsEventsReachTheSinkUnchanged)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    IFdtCommunicationEvents& events = *dtm;
    const plat::CBstr id(u"7");
    const plat::CBstr document(u"<FDT/>");
    // No sink is set yet, so this call succeeds and is not recorded anywhere.
    EXPECT_EQ(events.OnTransactionResponse(id.Get(), document.Get()), S_OK) << "without a sink nothing happens";

    const auto sink = plat::CreateComObject<CRecordingCommunicationEvents>();
    dtm->SetCommunicationEventSink(sink.Get());
    EXPECT_EQ(events.OnConnectResponse(id.Get(), document.Get()), S_OK);
    EXPECT_EQ(events.OnTransactionResponse(id.Get(), document.Get()), S_OK);
    EXPECT_EQ(events.OnDisconnectResponse(id.Get(), document.Get()), S_OK);
    // The recording sink returns whatever its answer field holds, so this E_FAIL must come back
    // from OnAbort.
    sink->answer = E_FAIL;
    EXPECT_EQ(events.OnAbort(id.Get()), E_FAIL) << "the sink's error goes back to the channel";
    sink->answer = S_OK;
    // During runs inside the sink's next call and clears the object's sink there. The call in
    // progress must still finish with S_OK and be recorded.
    sink->during = [&] { dtm->SetCommunicationEventSink(nullptr); };
    EXPECT_EQ(events.OnTransactionResponse(id.Get(), document.Get()), S_OK) << "a sink let go during its call";
    // With the sink cleared, OnAbort succeeds without reaching the sink, so the recorded list ends
    // at the fifth call.
    EXPECT_EQ(events.OnAbort(id.Get()), S_OK);
    // Exactly five calls, in order. The first OnTransactionResponse, made without a sink, and the
    // OnAbort after clearing are both absent.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"OnConnectResponse(7)", "OnTransactionResponse(7)",
                                                     "OnDisconnectResponse(7)", "OnAbort(7)",
                                                     "OnTransactionResponse(7)"}));
    // OnAbort carries no document, so its entry is recorded as the empty text.
    EXPECT_EQ(sink->documents, (std::vector<std::string>{"<FDT/>", "<FDT/>", "<FDT/>", "", "<FDT/>"}))
        << "the documents unchanged";
}

} // namespace

namespace {

TEST_F(FDT12BusinessObjectTest, TheDocumentationFaceIsForwarded)
{
    const auto dtm = clsFDT12BusinessObject::Create();
    plat::CBstr answer;
    // The object is still in its start state, which is not one of the configured states, so the
    // documentation face answers S_OK with an empty text.
    EXPECT_EQ(static_cast<IDtmDocumentation&>(*dtm).GetDocumentation(plat::CBstr(u"<FDT/>").Get(), answer.Out()),
              S_OK);
    EXPECT_TRUE(answer.View().empty()) << "outside the configured states the answer is the empty text";
    EXPECT_TRUE(m_sdk.Made().empty()) << "and no context is made for it";
}

} // namespace
