// The job engine as a direct sink of the core's GUI: the end of the
// running job's transaction with its first failed item, the hold on the
// core's disconnect, and the calls it answers without doing anything.
#include "host/jobs/tests/JobEngineFixture.h"

#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"

#include "platform/base/CodePage.h"
#include "platform/registry/RegistryValue.h"
#include "testsupport/HostLanguageScope.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Common settings key. The failure-marking test writes ContinueUploadAfterError here before each
// Bind, because the engine reads its settings when it binds.
constexpr char16_t kCommonPath[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

// Adds helpers to the engine fixture. They build transaction definitions of the sample device,
// wrap them the way the core's GUI sinks receive them, and keep every definition alive until the
// test ends.
class JobGuiSinkTest : public JobEngineFixture {
protected:
    // The read of "PRIMARY_VALUE" as the core hands it to its GUI sinks when
    // it has ended: each variable of the reply carried with the error the
    // core recorded for it (`code`, `text`).
    plat::CComPtr<ICDDTransactionDef> EndedPressureRead(LONG code = 0, const std::string& text = {})
    {
        CProcessingModel& model = *dynamic_cast<CProcessingModel*>(Core().getProcessingModel());
        IDataStore& online = *Core().getDataStore(i_ddmaTOnline);
        const std::unique_ptr<CDDDefinition> pressure = online.GetDefinition("PRIMARY_VALUE");
        std::unique_ptr<CDDTransactionDef> read = model.FindReadCommand(i_ddmaTOnline, *pressure, nullptr);
        // A missing read command or transaction leaves reply null. The EXPECT below then reports
        // it, and the loop never dereferences it.
        CDDDataItemList* reply = read && read->getTransaction() ? read->getTransaction()->getReply() : nullptr;
        EXPECT_TRUE(reply) << "the sample device reads PRIMARY_VALUE";
        // With a null reply the iterator is only value-initialized, and the reply check ends the
        // loop before any dereference.
        for (auto item = reply ? reply->getBegin() : decltype(reply->getBegin())(); reply && item != reply->getEnd();
             ++item) {
            const CDDDefinition* definition = item->getReference() ? item->getReference()->getcDefinition() : nullptr;
            // Only reference items whose definition is a variable get an object. Every other item
            // of the reply stays untouched.
            if (item->getKind() != dddiTReference || !definition || definition->getKind() != ddoKVariableDef)
                continue;
            // Each variable gets a fresh object read from the online store. The object is stamped
            // with the scripted error and attached to its item, and the failure test's expected
            // error texts are built from these objects.
            std::unique_ptr<CDDObject> object = online.ReadObject(*definition);
            object->CastToVariable()->putErrorCode(code);
            object->CastToVariable()->putErrorText(CStrPP(text.c_str()));
            item->setReferencedObject(std::move(object));
        }
        return Keep(std::move(read));
    }
    // Another transaction: the write of "PRIMARY_VALUE".
    plat::CComPtr<ICDDTransactionDef> PressureWrite()
    {
        CProcessingModel& model = *dynamic_cast<CProcessingModel*>(Core().getProcessingModel());
        const std::unique_ptr<CDDDefinition> pressure = Core().getDataStore(i_ddmaTOnline)->GetDefinition("PRIMARY_VALUE");
        return Keep(model.FindWriteCommand(i_ddmaTOnline, *pressure, nullptr));
    }
    // The definition moves into m_transactions, so the raw pointer handed to the wrapper stays
    // valid for the whole test. Reallocating the vector moves only the unique_ptrs, never the
    // definitions they point to.
    plat::CComPtr<ICDDTransactionDef> Keep(std::unique_ptr<CDDTransactionDef> transaction)
    {
        m_transactions.push_back(std::move(transaction));
        return plat::CComPtr<ICDDTransactionDef>::Adopt(
            WrapCDDTransactionDef(m_transactions.back().get(), &m_wrappers, nullptr));
    }

    // A job that waits for `transaction` first in the queue.
    JobPtr Waiting(const char16_t* invokeId, std::int32_t kind, ICDDTransactionDef* transaction)
    {
        m_engine->StartJob(invokeId, kind);
        const JobPtr job = m_engine->FindJob(invokeId);
        // CurrentTransaction makes this transaction the job's own. It is the one whose end signal
        // the engine accepts for this job.
        job->CurrentTransaction = transaction;
        return job;
    }

    CObjectRegistry m_wrappers;
    std::vector<std::unique_ptr<CDDTransactionDef>> m_transactions;
};

// An unbound engine and an empty queue both let the core disconnect. A queued upload at the head
// refuses. A Release job at the head consents even with an upload behind it, so only the first
// queued job decides.
TEST_F(JobGuiSinkTest, QueryDisconnectHoldsTheCoreWhileJobsOtherThanReleaseWait)
{
    VARIANT_BOOL answer = VARIANT_FALSE;
    ASSERT_EQ(m_engine->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "unbound";
    Bind();
    ASSERT_EQ(m_engine->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "nothing queued";
    m_engine->StartJob(u"U1", JobKindUpload);
    ASSERT_EQ(m_engine->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "an upload first";
    ASSERT_EQ(m_context->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "the core asks the engine as one of its GUI sinks";

    // A fresh engine, so the upload from the first half is not ahead of the Release job.
    m_engine->Disconnect();
    m_engine = CAsnycDataHandler::Create();
    Bind();
    m_engine->StartJob(u"PrepareToRelease", JobKindRelease);
    m_engine->StartJob(u"U1", JobKindUpload);
    ASSERT_EQ(m_engine->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "the Release job first, an upload behind it";
}

TEST_F(JobGuiSinkTest, TheOtherCallsAnswerWithoutDoingAnything)
{
    Bind();
    // Each out value is preset to the opposite of the expected answer, so a pass proves that the
    // engine wrote it.
    i_enumDDBuiltinResponses response = i_BI_ERROR;
    EXPECT_EQ(m_engine->ShowUserMessage(i_ddmIQuestion, nullptr, nullptr, nullptr, nullptr, 0, &response), S_OK);
    EXPECT_EQ(response, i_BI_SUCCESS) << "ShowUserMessage";
    VARIANT_BOOL answer = VARIANT_TRUE;
    EXPECT_EQ(m_engine->RefreshView(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "RefreshView";
    answer = VARIANT_TRUE;
    EXPECT_EQ(m_engine->get_LockUpdate(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "LockUpdate";
    // This overload with an out parameter is the sink call, unlike the parameterless Disconnect
    // used to end an engine between cases.
    EXPECT_EQ(m_engine->Disconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "Disconnect";

    plat::CComPtr<IGuiContainer> container;
    ASSERT_EQ(m_engine->QueryInterface(IGuiContainer::kIid, container.OutVoid()), S_OK);
    i_enumBottomBarStyle style = i_bbsBig;
    EXPECT_EQ(container->get_BottomBarStyle(&style), S_OK);
    EXPECT_EQ(style, i_bbsNone) << "BottomBarStyle";
    EXPECT_EQ(container->RemoveAllMenus(), S_OK);

    plat::CComPtr<IDDGUIWithoutObjects> withoutObjects;
    EXPECT_EQ(m_engine->QueryInterface(IDDGUIWithoutObjects::kIid, withoutObjects.OutVoid()), S_OK)
        << "the core wraps no objects for the engine";
}

TEST_F(JobGuiSinkTest, OnlyTheEndOfTheRunningJobsOwnTransactionCounts)
{
    Bind();
    // The read's items carry code 0 and no error text, so the end of this transaction does not
    // fail the job.
    const plat::CComPtr<ICDDTransactionDef> read = EndedPressureRead();
    ASSERT_TRUE(read);
    const JobPtr job = Waiting(u"F-1", JobKindRefresh, read.Get());
    // The posted signal runs the first step, and the refresh goes to Working with the read as its
    // own transaction.
    RunLoop();
    ASSERT_EQ(job->JobStatus, JobStatusWorking) << "the refresh started";

    // None of these three signals marks the transaction done, even for the job's own read.
    for (i_enumCommunicationSignal signal : {i_kvxSStarted, i_kvxSInProgress, i_kvxSPending}) {
        EXPECT_EQ(m_engine->CommunicationSignal(signal, read.Get()), S_OK);
        EXPECT_FALSE(job->TransactionDone) << "signal " << signal;
    }
    // Finished for a different transaction object is ignored, because the engine matches the
    // signal against the job's own transaction.
    EXPECT_EQ(m_engine->CommunicationSignal(i_kvxSFinished, PressureWrite().Get()), S_OK);
    EXPECT_FALSE(job->TransactionDone) << "another transaction";
    RunLoop();
    EXPECT_TRUE(m_engine->JobExists(u"F-1")) << "and no signal for it";

    // Stopped ends the job's transaction just as Finished does in the failure test. The next
    // RunLoop's step then ends the refresh and removes it.
    EXPECT_EQ(m_engine->CommunicationSignal(i_kvxSStopped, read.Get()), S_OK);
    EXPECT_TRUE(job->TransactionDone) << "its own transaction";
    RunLoop();
    EXPECT_FALSE(m_engine->JobExists(u"F-1")) << "the signal ran the job's next step";
}

TEST_F(JobGuiSinkTest, TheFirstFailedItemMarksTheJob)
{
    struct SCase {
        const char* label;
        LONG code;
        std::string text;
        bool continuing;
        const char16_t* language;
        std::u16string errorText;
        std::int32_t status;
        bool errors;
    };
    // Example from the second case: code 5 with "No answer" and ContinueUploadAfterError at 0
    // gives an ErrorText naming the variable by label and name, and the job is Aborted. With the
    // switch at 1 (fourth case) only JobErrors is set, and the job stays Queued with no text.
    const SCase cases[] = {
        {"an error code without a text is no failure", 5, "", false, u"en", u"", JobStatusQueued, false},
        {"a failed variable aborts the upload", 5, "No answer", false, u"en",
         u"VARIABLE: Pressure (PRIMARY_VALUE)\r\nERROR  :No answer", JobStatusAborted, true},
        {"in the host language, the error text unchanged", 5, "No answer|de|Keine Antwort", false, u"de",
         u"VARIABLE: Druck (PRIMARY_VALUE)\r\nFEHLER :No answer|de|Keine Antwort", JobStatusAborted, true},
        {"continuing after errors only marks the errors", 5, "No answer", true, u"en", u"", JobStatusQueued, true},
    };
    for (const SCase& c : cases) {
        // A fresh engine per case, so no job or setting of the previous case carries over. The
        // registry value is written before Bind so the binding reads it.
        m_engine = CAsnycDataHandler::Create();
        ASSERT_EQ(m_registry.CreateKey(kCommonPath), plat::ERegistryResult::Ok);
        ASSERT_EQ(m_registry.SetValue(kCommonPath, u"ContinueUploadAfterError",
                                      plat::CRegistryValue::FromDWord(c.continuing ? 1 : 0)),
                  plat::ERegistryResult::Ok);
        Bind();
        // The language scope lasts one iteration. In German the heading and the variable's label
        // change, while the core's error text is copied as it stands.
        const CHostLanguageScope language(c.language);
        const plat::CComPtr<ICDDTransactionDef> read = EndedPressureRead(c.code, c.text);
        const JobPtr job = Waiting(u"U1", JobKindUpload, read.Get());
        // There is no RunLoop here: the marking happens inside the signal call itself, which is
        // why a job that is not aborted is still Queued.
        EXPECT_EQ(m_engine->CommunicationSignal(i_kvxSFinished, read.Get()), S_OK) << c.label;
        EXPECT_TRUE(job->TransactionDone) << c.label;
        // Compared as UTF-8 so a mismatch prints readable text.
        EXPECT_EQ(plat::Utf16ToUtf8(job->ErrorText), plat::Utf16ToUtf8(c.errorText)) << c.label;
        EXPECT_EQ(job->JobStatus, c.status) << c.label;
        EXPECT_EQ(job->JobErrors, c.errors) << c.label;
        m_engine->Disconnect();
    }
}

} // namespace
