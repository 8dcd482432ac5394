#include "testsupport/RecordingBusinessObject.h"
#include "testsupport/RecordingFrame.h"

#include "host/documents/FramoraError.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Texts = std::vector<std::string>;

TEST(RecordingFrame, RecordsEventsAndAnswersTheContainerFromItsScript)
{
    plat::CComPtr<CRecordingFrame> frame = plat::CreateComObject<CRecordingFrame>();
    frame->SetSchemaPath(u"/schemas");
    frame->Recorder().Queue("LockDataSet", false);

    plat::CComPtr<IFdtContainer> container = frame.As<IFdtContainer>();
    plat::CComPtr<IDtmEvents> events = container.As<IDtmEvents>();
    ASSERT_TRUE(events) << "the container offers the frame's events";

    const plat::CBstr tag(u"DTM_1");
    const plat::CBstr text(u"Lost");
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
    EXPECT_EQ(frame->Recorder().CallTexts(),
              (Texts{"OnErrorMessage(DTM_1, Lost)", "OnProgress(DTM_1, Lost, 50, true)", "LockDataSet(DTM_1)",
                     "LockDataSet(DTM_1)", "GetXmlSchemaPath()"}));
    EXPECT_EQ(frame->ErrorMessages(), Texts{"Lost"});
}

TEST(RecordingBusinessObject, AnswersDefaultsAndScriptedValues)
{
    CRecordingBusinessObject businessObject;
    businessObject.Queue("GetFdtDtmState", std::int32_t{i_enFDTOnline});
    businessObject.AnswerAlways("SystemTag", std::string("DTM_1"));
    businessObject.Queue("TakeDataSetLock", false);

    EXPECT_EQ(businessObject.GetFdtDtmState(), i_enFDTOnline) << "queued state";
    EXPECT_EQ(businessObject.GetFdtDtmState(), i_enFDTConfigured) << "default state";
    EXPECT_EQ(businessObject.SystemTag(), u"DTM_1");
    EXPECT_FALSE(businessObject.TakeDataSetLock());
    EXPECT_TRUE(businessObject.ReleaseDataSetLock());
    EXPECT_EQ(businessObject.GetDtmOnlineState(i_ddmaTOffline), 0);
    EXPECT_FALSE(businessObject.ParentContainer()) << "no container set";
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
