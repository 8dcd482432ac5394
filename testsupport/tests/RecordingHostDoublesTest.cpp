/*
 * Checks the host-side recording doubles: frame, business object, model provider and DTM. Each
 * logs calls through its recorder and answers from queued or standing answers before it falls back
 * to defaults, and each can be made to fail a named member with E_FAIL. The frame and the DTM also
 * withhold and offer interfaces at run time, and the frame writes a schema folder that an XML
 * schema collection loads.
 */
#include "testsupport/RecordingBusinessObject.h"
#include "testsupport/RecordingDtm.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"

#include "host/documents/FramoraError.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

TEST(RecordingFrame, RecordsEventsAndAnswersTheContainerFromItsScript)
{
    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    frame->SetSchemaPath(u"/schemas");
    // The queued false answers only the first LockDataSet; the second gets the default true.
    frame->Recorder().Queue("LockDataSet", false);

    // The container and its event interface are both reached by querying from the frame, so both
    // are faces of one object.
    plat::CComPtr<IFdtContainer> container = frame.As<IFdtContainer>();
    plat::CComPtr<IDtmEvents> events = container.As<IDtmEvents>();
    ASSERT_TRUE(events) << "the container offers the frame's events";

    const plat::CBstr tag(u"DTM_1");
    const plat::CBstr text(u"Lost");
    // Each out flag starts at the opposite of its expected answer, so the checks prove that the
    // double wrote it.
    VARIANT_BOOL locked = VARIANT_TRUE;
    VARIANT_BOOL lockedAgain = VARIANT_FALSE;
    plat::CBstr schemaPath;
    EXPECT_EQ(events->OnErrorMessage(tag.Get(), text.Get()), S_OK);
    EXPECT_EQ(events->OnProgress(tag.Get(), text.Get(), 50, VARIANT_TRUE), S_OK);
    EXPECT_EQ(container->LockDataSet(tag.Get(), &locked), S_OK);
    EXPECT_EQ(container->LockDataSet(tag.Get(), &lockedAgain), S_OK);
    EXPECT_EQ(container->GetXmlSchemaPath(schemaPath.Out()), S_OK);

    EXPECT_EQ(locked, VARIANT_FALSE) << "queued answer";
    EXPECT_EQ(lockedAgain, VARIANT_TRUE) << "default answer";
    EXPECT_EQ(schemaPath.View(), u"/schemas");
    // Only in-arguments are logged, so the lock flag and the schema path do not appear, and
    // VARIANT_TRUE shows as true.
    EXPECT_EQ(frame->Recorder().CallTexts(),
              (Texts{"OnErrorMessage(DTM_1, Lost)", "OnProgress(DTM_1, Lost, 50, true)", "LockDataSet(DTM_1)",
                     "LockDataSet(DTM_1)", "GetXmlSchemaPath()"}));
    // ErrorMessages keeps only the text of each OnErrorMessage, not the tag.
    EXPECT_EQ(frame->ErrorMessages(), Texts{"Lost"});
}

TEST(RecordingBusinessObject, AnswersDefaultsAndScriptedValues)
{
    CRecordingBusinessObject businessObject;
    // The queued state answers one call; the next falls back to i_enFDTConfigured.
    businessObject.Queue("GetFdtDtmState", std::int32_t{i_enFDTOnline});
    // A standing answer given as a std::string is read back as UTF-16 from SystemTag.
    businessObject.AnswerAlways("SystemTag", std::string("DTM_1"));
    businessObject.Queue("TakeDataSetLock", false);

    EXPECT_EQ(businessObject.GetFdtDtmState(), i_enFDTOnline) << "queued state";
    EXPECT_EQ(businessObject.GetFdtDtmState(), i_enFDTConfigured) << "default state";
    EXPECT_EQ(businessObject.SystemTag(), u"DTM_1");
    EXPECT_FALSE(businessObject.TakeDataSetLock());
    // Unscripted, ReleaseDataSetLock answers true and GetDtmOnlineState answers 0.
    EXPECT_TRUE(businessObject.ReleaseDataSetLock());
    EXPECT_EQ(businessObject.GetDtmOnlineState(i_ddmaTOffline), 0);
    EXPECT_FALSE(businessObject.ParentContainer()) << "no container set";
    // Without a context, GetContext throws EHostError with kFramoraCommunicationFailed, yet the
    // call is still logged, as the last entry shows.
    try {
        businessObject.GetContext();
        ADD_FAILURE() << "GetContext without a context must raise";
    } catch (const EHostError& error) {
        EXPECT_EQ(error.Code(), kFramoraCommunicationFailed);
    }
    EXPECT_EQ(businessObject.CallTexts(),
              (Texts{"GetFdtDtmState()", "GetFdtDtmState()", "SystemTag()", "TakeDataSetLock()",
                     "ReleaseDataSetLock()", "GetDtmOnlineState(1)", "ParentContainer()", "GetContext()"}));
}

TEST(RecordingFrame, WithheldFacesAreFailedQueries)
{
    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    const plat::CComPtr<IFdtContainer> container = frame.As<IFdtContainer>();
    // The interfaces under test, each with a name for the failure messages. IFdtContainer is among
    // them: once it is withheld, even the container's own query for it fails.
    const struct {
        const char* face;
        IID iid;
    } faces[] = {{"IDtmEvents", IDtmEvents::kIid},         {"IDtmDialog", IDtmDialog::kIid},
                 {"IFrameAuditTrail", IFrameAuditTrail::kIid}, {"IFramePaths", IFramePaths::kIid},
                 {"IFrameActiveX", IFrameActiveX::kIid},   {"IFdtContainer", IFdtContainer::kIid}};
    for (const auto& face : faces) {
        plat::CComPtr<IUnknown> found;
        EXPECT_EQ(container->QueryInterface(face.iid, found.OutVoid()), S_OK) << face.face << " offered";
        // Withholding acts on the next query, even through the container obtained earlier, and
        // that query fails with E_NOINTERFACE and leaves the out pointer null.
        frame->Withhold(face.iid);
        // Reset drops the earlier reference, so the null check below sees only what the withheld
        // query wrote.
        found.Reset();
        EXPECT_EQ(container->QueryInterface(face.iid, found.OutVoid()), E_NOINTERFACE) << face.face << " withheld";
        EXPECT_FALSE(found) << face.face;
        frame->Offer(face.iid);
        EXPECT_EQ(container->QueryInterface(face.iid, found.OutVoid()), S_OK) << face.face << " offered again";
    }
}

TEST(RecordingFrame, ScriptsDialogAuditTrailPathsAndUserInterfaces)
{
    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    // The scripted answer serves the first UserDialog; the second gets the default buttonOk.
    frame->AnswerDialog("buttonCancel");
    frame->Recorder().Queue("CloseUserInterface", false);
    frame->Recorder().Queue("GetProjectRelatedPath", std::string("/project"));
    // AddEvent returns E_FAIL, and the failing call is still logged.
    frame->Fail("AddEvent");

    const plat::CBstr tag(u"DTM_1");
    const plat::CBstr document(u"<FDT/>");
    plat::CBstr first;
    plat::CBstr second;
    VARIANT_BOOL begun = VARIANT_FALSE;
    VARIANT_BOOL closed = VARIANT_TRUE;
    plat::CBstr project;
    const plat::CComPtr<IDtmDialog> dialog = frame.As<IDtmDialog>();
    const plat::CComPtr<IFrameAuditTrail> auditTrail = frame.As<IFrameAuditTrail>();
    const plat::CComPtr<IFramePaths> paths = frame.As<IFramePaths>();
    const plat::CComPtr<IFrameActiveX> userInterfaces = frame.As<IFrameActiveX>();
    EXPECT_EQ(dialog->UserDialog(tag.Get(), document.Get(), first.Out()), S_OK);
    EXPECT_EQ(dialog->UserDialog(tag.Get(), document.Get(), second.Out()), S_OK);
    EXPECT_EQ(auditTrail->BeginTransaction(tag.Get(), &begun), S_OK);
    EXPECT_EQ(auditTrail->AddEvent(tag.Get(), document.Get()), E_FAIL) << "set to fail";
    EXPECT_EQ(userInterfaces->CloseUserInterface(plat::CBstr(u"ID_1").Get(), &closed), S_OK);
    EXPECT_EQ(paths->GetProjectRelatedPath(tag.Get(), project.Out()), S_OK);

    // UserMessageAnswer builds the document the frame returns for a button name, so the test
    // compares against it rather than against literal XML.
    EXPECT_EQ(first.Ansi(), CRecordingFrame::UserMessageAnswer("buttonCancel")) << "scripted answer";
    EXPECT_EQ(second.Ansi(), CRecordingFrame::UserMessageAnswer("buttonOk")) << "default answer";
    EXPECT_EQ(begun, VARIANT_TRUE);
    EXPECT_EQ(closed, VARIANT_FALSE);
    EXPECT_EQ(project.Ansi(), "/project");
    // Each dialog's input document is kept as text, in order.
    EXPECT_EQ(frame->DialogDocuments(), (Texts{"<FDT/>", "<FDT/>"}));
    EXPECT_EQ(frame->Recorder().CallNames(),
              (Texts{"UserDialog", "UserDialog", "BeginTransaction", "AddEvent", "CloseUserInterface",
                     "GetProjectRelatedPath"}));
}

TEST(RecordingFrame, ItsSchemaFolderLoadsEveryFdtSchema)
{
    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    // The folder that CreateSchemaFolder fills is then what GetXmlSchemaPath answers.
    const std::u16string folder = frame->CreateSchemaFolder();
    plat::CBstr schemaPath;
    ASSERT_EQ(frame->GetXmlSchemaPath(schemaPath.Out()), S_OK);
    EXPECT_EQ(schemaPath.View(), folder);

    auto schemas = std::make_shared<plat::CXmlSchemaCollection>();
    // 32 files are expected, and each is added under an x-schema: namespace with the folder as its
    // base; every one must load.
    ASSERT_EQ(CRecordingFrame::SchemaFileNames().size(), 32u);
    for (const std::string& name : CRecordingFrame::SchemaFileNames())
        EXPECT_EQ(schemas->Add(u"x-schema:" + plat::Utf8ToUtf16(name), plat::Utf16ToUtf8(folder)), S_OK) << name;
    EXPECT_EQ(schemas->Length(), 32u);
}

TEST(RecordingModelProvider, AnswersWhatWasSetAndFailsOnRequest)
{
    plat::CComPtr<CRecordingModelProvider> provider = plat::CreateComObject<CRecordingModelProvider>();
    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    provider->SetSystemTag(u"DTM_1");
    // The provider is given the frame's container interface, and the later identity check compares
    // against that same interface.
    provider->SetParentContainer(frame.As<IFdtContainer>().Get());
    provider->SetSchemaPath(u"/schemas");
    provider->SetPrivateDialogsEnabled(false);
    // get_ParentComm then returns E_FAIL and leaves its out pointer null, as the check below
    // confirms.
    provider->Fail("ParentComm");

    plat::CBstr tag;
    plat::CComPtr<IFdtContainer> container;
    plat::CComPtr<IFdtCommunication> communication;
    plat::CBstr schemaPath;
    VARIANT_BOOL privateDialogs = VARIANT_TRUE;
    EXPECT_EQ(provider->get_systemTag(tag.Out()), S_OK);
    EXPECT_EQ(provider->get_ParentContainer(container.Out()), S_OK);
    EXPECT_EQ(provider->get_ParentComm(communication.Out()), E_FAIL) << "set to fail";
    EXPECT_EQ(provider->get_SchemaPath(schemaPath.Out()), S_OK);
    EXPECT_EQ(provider->get_PrivateDialogsEnabled(&privateDialogs), S_OK);

    EXPECT_EQ(tag.View(), u"DTM_1");
    // Comparing as void* checks that the provider hands back the very interface it was given.
    EXPECT_EQ(static_cast<void*>(container.Get()), static_cast<void*>(frame.As<IFdtContainer>().Get()));
    EXPECT_FALSE(communication);
    EXPECT_EQ(schemaPath.View(), u"/schemas");
    EXPECT_EQ(privateDialogs, VARIANT_FALSE);
    // The log names properties without the get_ prefix.
    EXPECT_EQ(provider->Recorder().CallNames(),
              (Texts{"systemTag", "ParentContainer", "ParentComm", "SchemaPath", "PrivateDialogsEnabled"}));
}

TEST(RecordingDtm, EveryFaceCanBeWithheld)
{
    plat::CComPtr<CRecordingDtm> dtm = plat::CreateComObject<CRecordingDtm>();
    const plat::CComPtr<IDtm> main = dtm.As<IDtm>();
    // The DTM's interfaces, each withheld and then offered again in turn.
    const struct {
        const char* face;
        IID iid;
    } faces[] = {{"IDtm", IDtm::kIid},
                 {"IDtmOnlineParameter", IDtmOnlineParameter::kIid},
                 {"IDtmChannel", IDtmChannel::kIid},
                 {"IFdtModelProvider", IFdtModelProvider::kIid},
                 {"IContextProvider", IContextProvider::kIid},
                 {"IActiveXCallBack", IActiveXCallBack::kIid},
                 {"IGUIContCallBack", IGUIContCallBack::kIid}};
    for (const auto& face : faces) {
        plat::CComPtr<IUnknown> found;
        EXPECT_EQ(main->QueryInterface(face.iid, found.OutVoid()), S_OK) << face.face << " offered";
        // Withholding is checked through the IDtm pointer taken before, IDtm itself included.
        dtm->Withhold(face.iid);
        found.Reset();
        EXPECT_EQ(main->QueryInterface(face.iid, found.OutVoid()), E_NOINTERFACE) << face.face << " withheld";
        dtm->Offer(face.iid);
        EXPECT_EQ(main->QueryInterface(face.iid, found.OutVoid()), S_OK) << face.face << " offered again";
    }
}

TEST(RecordingDtm, RecordsCallsAndAnswersFromItsScript)
{
    plat::CComPtr<CRecordingDtm> dtm = plat::CreateComObject<CRecordingDtm>();
    // The queued false answers the first ActiveXControlInit; the second call and
    // InvokeFunctionRequest get the default true.
    dtm->Recorder().Queue("ActiveXControlInit", false);
    dtm->SetSystemTag(u"DTM_1");
    dtm->Fail("OnActiveXControlTerminate");

    // The function id is passed by pointer and logged by its value, 4.
    LONG functionId = 4;
    VARIANT_BOOL refused = VARIANT_TRUE;
    VARIANT_BOOL agreed = VARIANT_FALSE;
    VARIANT_BOOL invoked = VARIANT_FALSE;
    plat::CBstr tag;
    plat::CComPtr<IDDContext> context;
    const plat::CBstr invokeId(u"INTERNAL1");
    EXPECT_EQ(dtm->ActiveXControlInit(&functionId, &refused), S_OK);
    EXPECT_EQ(dtm->ActiveXControlInit(&functionId, &agreed), S_OK);
    EXPECT_EQ(dtm->InvokeFunctionRequest(invokeId.Get(), plat::CBstr(u"<call/>").Get(), &invoked), S_OK);
    EXPECT_EQ(dtm->OnActiveXControlTerminate(invokeId.Get()), E_FAIL) << "set to fail";
    EXPECT_EQ(dtm->get_systemTag(tag.Out()), S_OK);
    // With no context set, get_ContextObject still succeeds and returns null.
    EXPECT_EQ(dtm->get_ContextObject(context.Out()), S_OK);

    EXPECT_EQ(refused, VARIANT_FALSE) << "queued answer";
    EXPECT_EQ(agreed, VARIANT_TRUE) << "default answer";
    EXPECT_EQ(invoked, VARIANT_TRUE) << "default answer";
    EXPECT_EQ(tag.View(), u"DTM_1");
    EXPECT_FALSE(context) << "no context set";
    EXPECT_EQ(dtm->Recorder().CallTexts(),
              (Texts{"ActiveXControlInit(4)", "ActiveXControlInit(4)", "InvokeFunctionRequest(INTERNAL1, <call/>)",
                     "OnActiveXControlTerminate(INTERNAL1)", "systemTag()", "ContextObject()"}));
}
