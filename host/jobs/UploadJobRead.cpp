// The upload job's read step: each call walks the upload menu on until it
// starts one read transaction, finishing at once every item that needs
// none (already read, invalid, local, not readable, or read at once for
// want of a read command).
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/DownloadObjects.h"
#include "platform/com/VariantBool.h"

namespace {

constexpr std::uint32_t kReadFromDeviceText = 5010;
// The object error of a command that is evaluated cyclically.
constexpr LONG kCyclicEvaluationOfCommand = -2;

// The three builtin answers that end the job's reading, not just one item's; StartUploadRead uses
// it to choose between aborting the job and only marking it failed.
bool IsFatalReadResult(i_enumDDBuiltinResponses result)
{
    return result == i_BI_ABORT || result == i_BI_NO_DEVICE || result == i_BI_COMM_ERR;
}

} // namespace

// Each call either waits, gives up or resumes the menu walk. A cancel request returns false at
// once and leaves the job as it is. A lost device turns the job aborted, and any job that is not
// working goes to FailItemWalk from index 0. While TransactionDone is false the call only returns
// true, so at most one read is open at a time. Otherwise a cancel by the SDK caller aborts the
// job, and the walk resumes with ReadUploadItem for each item.
bool CAsnycDataHandler::DoTriggerUpload(CJobStatusClass& job)
{
    if (job.JobStatus == JobStatusCancelRequested)
        return false;
    // The device is checked before the status test, so a device lost in the middle of the upload
    // reaches FailItemWalk in this same call.
    if (!IsDeviceOnline())
        job.JobStatus = JobStatusAborted;
    if (job.JobStatus != JobStatusWorking)
        return FailItemWalk(job, 0);
    if (!job.TransactionDone)
        return true;
    if (AsyncCallerCancelled(job)) {
        job.JobStatus = JobStatusAborted;
        return false;
    }
    // One constant description of the read walk, shared by every call, with ReadUploadItem as the
    // handler for each item the walk reaches.
    static constexpr SItemWalk kReadWalk{u"upload", kReadFromDeviceText, nullptr, &CAsnycDataHandler::ReadUploadItem};
    return WalkMenuItems(job, kReadWalk);
}

// Dispatches on the kind of the item's store definition and ignores the two trailing integers. Any
// kind other than variable, array or record finishes the item without reading anything. A record
// gets no item, so its item's object is not replaced here.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::ReadUploadItem(CJobStatusClass& job, ICDDMenuItem* item,
                                                                  ICDDDefinition* definition, std::int32_t,
                                                                  std::int32_t)
{
    switch (WrapperRead(definition, &ICDDDefinition::get_Kind)) {
    case i_ddoKVariableDef:
        return ReadUploadVariable(job, item, definition);
    case i_ddoKArrayDef:
        return ReadUploadArray(job, item, definition);
    case i_ddoKRecordDef:
        return ReadUploadRecord(job, definition);
    default:
        return EItemOutcome::Finished;
    }
}

// The steps run in order. An item object that is already available finishes at once. Otherwise the
// model's online variable replaces the item's object. An error, an available value or an invalid
// variable finishes the item. A variable that is not readable, or is local, is only flagged
// available. A found read command starts a transaction; without one, ReadVariable runs and the
// item finishes in this call.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::ReadUploadVariable(CJobStatusClass& job, ICDDMenuItem* item,
                                                                      ICDDDefinition* definition)
{
    const plat::CComPtr<ICDDObject> current = WrapperRead(item, &ICDDMenuItem::get_Object);
    // The Try form keeps an object that is not a variable from raising; the optional must hold a
    // non-null pointer before its availability is asked.
    const auto read = TryWrapperRead(current.Get(), &ICDDObject::get_CastToVariable);
    if (read && *read && plat::IsTrue(WrapperRead(read->Get(), &ICDDVariable::get_AvailablePlain)))
        return EItemOutcome::Finished;
    const plat::CComPtr<IDDProcessingModel> model = Model();
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOnline, definition);
    // The item keeps the model's object whatever happens below, so the first check on a later walk
    // over this item sees that object's availability.
    wrapper_read::Check(item->put_Object(variable.Get()));
    const LONG error = WrapperRead(variable.Get(), &ICDDVariable::get_ErrorCode);
    if (error != 0 || plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_AvailablePlain))
        || !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity))) {
        // With error -2, the read command is evaluated cyclically. Without
        // ContinueUploadAfterError this ends the whole upload; with it, the item is only passed
        // over.
        if (!m_ContinueUploadAfterError && error == kCyclicEvaluationOfCommand) {
            job.JobStatus = JobStatusAborted;
            return EItemOutcome::Aborted;
        }
        return EItemOutcome::Finished;
    }
    if (!download_objects::IsReadable(variable.Get()) || download_objects::IsLocal(variable.Get())) {
        // Nothing is fetched from the device: the online store flags it available without any
        // transaction.
        wrapper_read::Check(Status(i_ddmaTOnline)->SetVariableAvailable(definition, VARIANT_TRUE));
        return EItemOutcome::Finished;
    }
    plat::CComPtr<ICDDTransactionDef> command;
    wrapper_read::Check(model->FindReadCommand(i_ddmaTOnline, definition, nullptr, command.Out()));
    if (command)
        return StartUploadRead(job, command.Get(), false);
    plat::CComPtr<ICDDVariable> readAtOnce;
    // The object ReadVariable returns is dropped; only the read it performs matters.
    wrapper_read::Check(model->ReadVariable(i_ddmaTOnline, definition, readAtOnce.Out()));
    return EItemOutcome::Finished;
}

// Works like ReadUploadVariable, with two differences. Any error only finishes the item, so there
// is no cyclic-command abort. Only a local array is flagged available without communication,
// because readability is not checked for arrays.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::ReadUploadArray(CJobStatusClass& job, ICDDMenuItem* item,
                                                                   ICDDDefinition* definition)
{
    const plat::CComPtr<ICDDObject> current = WrapperRead(item, &ICDDMenuItem::get_Object);
    const auto read = TryWrapperRead(current.Get(), &ICDDObject::get_CastToArray);
    if (read && *read && plat::IsTrue(WrapperRead(read->Get(), &ICDDArray::get_AvailablePlain)))
        return EItemOutcome::Finished;
    const plat::CComPtr<IDDProcessingModel> model = Model();
    const plat::CComPtr<ICDDArray> array =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Array, i_ddmaTOnline, definition);
    wrapper_read::Check(item->put_Object(array.Get()));
    if (WrapperRead(array.Get(), &ICDDArray::get_ErrorCode) != 0
        || plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_AvailablePlain))
        || !plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Validity)))
        return EItemOutcome::Finished;
    if (download_objects::IsLocal(array.Get())) {
        wrapper_read::Check(Status(i_ddmaTOnline)->SetVariableAvailable(definition, VARIANT_TRUE));
        return EItemOutcome::Finished;
    }
    plat::CComPtr<ICDDTransactionDef> command;
    wrapper_read::Check(model->FindReadCommand(i_ddmaTOnline, definition, nullptr, command.Out()));
    if (command)
        return StartUploadRead(job, command.Get(), false);
    // The returned array is discarded; the call is made for the read it performs.
    WrapperRead(model.Get(), &IDDProcessingModel::get_ReadArray, i_ddmaTOnline, definition);
    return EItemOutcome::Finished;
}

// A record is read whatever its members' availability says.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::ReadUploadRecord(CJobStatusClass& job, ICDDDefinition* definition)
{
    // The record is fetched from the model before its read command is sought, and the result is
    // dropped. Without a read command the record finishes unread.
    const plat::CComPtr<IDDProcessingModel> model = Model();
    WrapperRead(model.Get(), &IDDProcessingModel::get_Record, i_ddmaTOnline, definition);
    plat::CComPtr<ICDDTransactionDef> command;
    wrapper_read::Check(model->FindReadCommand(i_ddmaTOnline, definition, nullptr, command.Out()));
    if (!command)
        return EItemOutcome::Finished;
    // Passing true means a non-fatal refusal skips the record without touching JobErrors.
    return StartUploadRead(job, command.Get(), true);
}

// A fatal answer (-2, -3, -4) aborts the job unless the upload continues
// after errors, which marks it instead. Any other failure skips the item:
// a variable or array marked when the upload continues after errors, a
// record never.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::StartUploadRead(CJobStatusClass& job,
                                                                   ICDDTransactionDef* transaction, bool record)
{
    // Set first: a channel may end the read inside the start.
    job.CurrentTransaction = transaction;
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    // i_BI_SUCCESS means the read is under way; the walk then stops at this item until it ends.
    wrapper_read::Check(Model()->AsyncExecuteTransactionStart(i_ddmaTOnline, transaction, &result));
    if (result == i_BI_SUCCESS)
        return EItemOutcome::TransactionStarted;
    // Cleared on every refusal, so CurrentTransaction stays set only while a started read is open.
    job.CurrentTransaction.Reset();
    const bool fatal = IsFatalReadResult(result);
    if (fatal && !m_ContinueUploadAfterError) {
        job.JobStatus = JobStatusAborted;
        return EItemOutcome::Aborted;
    }
    // For example, when continuing after errors, a non-fatal refusal of a variable sets JobErrors
    // and the walk goes on, while the same refusal of a record leaves JobErrors as it was.
    if (m_ContinueUploadAfterError && (fatal || !record))
        job.JobErrors = true;
    return EItemOutcome::Finished;
}
