// The download job's write step: each call records in the frame's audit
// trail what the previous call's write transaction wrote, then walks the
// download menu on until it starts one write transaction.
#include "host/documents/FDT12Utils.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/documents/XmlConverter.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/DownloadObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"

#include <string>

namespace {

// Text id used both as the walk's progress text and, through ReportDownloadProgress, for items
// skipped outside the walk, so both show the same wording.
constexpr std::uint32_t kWriteToDeviceText = 5011;
// "impossible to write variable to device"
constexpr std::uint32_t kNotWrittenText = 1204;
// The object error of a command that is evaluated cyclically.
constexpr LONG kCyclicEvaluationOfCommand = -2;

// The variables a write carries that the audit trail leaves out.
bool IsStatusVariable(std::u16string_view name)
{
    // Exact, case-sensitive comparison: only these two names are left out, and a differently cased
    // name is still recorded.
    return name == u"device_status" || name == u"response_code";
}

// The failure line of a variable, array or record whose write did not
// happen: the error the core left on it, else the core's text for a value
// not written.
template <typename Item>
std::u16string UnwrittenLine(Item* item, std::u16string_view kindWord)
{
    // Label and definition name are both read, so the line carries the label a user sees and the
    // name that identifies the item.
    const plat::CBstr label = WrapperRead(item, &Item::get_Label);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &Item::get_Definition);
    const plat::CBstr name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
    std::u16string error;
    // The requires-expression tests at compile time whether Item has get_ErrorText; for a type
    // without it the error stays empty and the standard text below is used.
    if constexpr (requires { &Item::get_ErrorText; })
        error = plat::BstrView(WrapperRead(item, &Item::get_ErrorText).Get());
    if (error.empty())
        error = modStdResources_GetStdText(kNotWrittenText);
    return CAsnycDataHandler::ItemErrorLine(kindWord, plat::BstrView(label.Get()), plat::BstrView(name.Get()), error);
}

} // namespace

// Checks run in a fixed order: the job's own abort or cancel state, then the SDK caller's cancel,
// then the device's presence, before any item is touched.
bool CAsnycDataHandler::DoTriggerDownload(CJobStatusClass& job)
{
    // The status is left as it is, so the end step still sees a requested cancel and takes its
    // post-cancel path.
    if (job.JobStatus == JobStatusAborted || job.JobStatus == JobStatusCancelRequested)
        return false;
    // A caller's cancel becomes Aborted rather than CancelRequested, so the end step takes the
    // normal path and counts the download failed instead of running the post-cancel method.
    if (AsyncCallerCancelled(job)) {
        job.JobStatus = JobStatusAborted;
        return false;
    }
    // Without the device the job is aborted and the caller is told offline; the end step later
    // marks the job's errors because its status is Aborted.
    if (!IsDeviceOnline()) {
        job.JobStatus = JobStatusAborted;
        if (job.AsyncStatus)
            job.AsyncStatus->putStatus(AsyncStatusOffline);
        return false;
    }
    if (job.JobStatus != JobStatusWorking)
        return FailItemWalk(job, 0);
    // While the previous write transaction is still running, the walk is skipped; it resumes only
    // once TransactionDone is set.
    if (!job.TransactionDone)
        return true;
    // Static, so one description serves every call: the walk's name, its progress text, the audit
    // step for the finished write and the per-item writer.
    static constexpr SItemWalk kWriteWalk{u"download", kWriteToDeviceText, &CAsnycDataHandler::RecordWrittenValues,
                                          &CAsnycDataHandler::WriteDownloadItem};
    return WalkMenuItems(job, kWriteWalk);
}

void CAsnycDataHandler::ReportDownloadProgress(const CJobStatusClass& job, std::int32_t index, std::int32_t count)
{
    // index and count are passed through unchanged.
    ReportItemProgress(job, modStdResources_GetStdText(kWriteToDeviceText), index, count);
}

// ---- The audit trail of a finished write ------------------------------------------

// Every variable the finished write carried gets an event with its new
// value, unless it is local, a status variable, or failed. A failing
// AddEvent is passed over.
void CAsnycDataHandler::RecordWrittenValues(const CJobStatusClass& job) const
{
    // Any missing piece (setting off, no pending transaction, no trail or converter) makes the
    // audit step a no-op; a null CurrentTransaction follows a call that started no write.
    if (!m_AuditTrailEnabled || !job.CurrentTransaction || !m_AuditTrail || !m_XmlConverter)
        return;
    ICDDTransactionDef* transaction = job.CurrentTransaction.Get();
    const plat::CComPtr<ICDDCommand> command = WrapperRead(transaction, &ICDDTransactionDef::get_Command);
    // Only write commands are recorded.
    if (WrapperRead(command.Get(), &ICDDCommand::get_Operation) != i_ddcoTWrite)
        return;
    const plat::CComPtr<ICDDTransactionSet> set = WrapperRead(command.Get(), &ICDDCommand::get_TransactionSet);
    const LONG number = WrapperRead(transaction, &ICDDTransactionDef::get_TransNumber);
    // The command's transaction set is indexed by the transaction's number to reach the request
    // that was sent.
    const plat::CComPtr<ICDDTransaction> entry = WrapperRead(set.Get(), &ICDDTransactionSet::get_Item, number);
    const plat::CComPtr<ICDDDataItemList> request = WrapperRead(entry.Get(), &ICDDTransaction::get_Request);
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    // The system tag is converted once, before the loop, and reused for every event.
    const plat::CBstr tag(m_SystemTag);
    const LONG count = WrapperRead(request.Get(), &ICDDDataItemList::get_Count);
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<ICDDDataItem> item = WrapperRead(request.Get(), &ICDDDataItemList::get_Item, position);
        // Info items and anything other than a reference carry no written value.
        if (plat::IsTrue(WrapperRead(item.Get(), &ICDDDataItem::get_Info))
            || WrapperRead(item.Get(), &ICDDDataItem::get_Kind) != i_dddiTReference)
            continue;
        const plat::CComPtr<ICDDReference> reference = WrapperRead(item.Get(), &ICDDDataItem::get_Reference);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(reference.Get(), &ICDDReference::get_Definition);
        // Only plain variables are recorded; arrays and records in the request are passed over.
        if (!definition || WrapperRead(definition.Get(), &ICDDDefinition::get_Kind) != i_ddoKVariableDef)
            continue;
        // The value recorded is read from the online store after the write, not from the request.
        const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
        const plat::CBstr name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
        // A variable with any error code or error text is treated as failed and gets no event.
        if (download_objects::IsLocal(variable.Get()) || IsStatusVariable(plat::BstrView(name.Get())) ||
            WrapperRead(variable.Get(), &ICDDVariable::get_ErrorCode) != 0 ||
            !plat::BstrView(WrapperRead(variable.Get(), &ICDDVariable::get_ErrorText).Get()).empty())
            continue;
        const std::u16string label = FDT12Utils_GetVariableLabelWithBlock(m_Context.Get(), variable.Get());
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
        const plat::CVariant newValue = WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant);
        const plat::CBstr document(m_XmlConverter->xmlAUTAuditTrailVariableEvents(variable.Get(), label, newValue));
        m_AuditTrail->AddEvent(tag.Get(), document.Get());
    }
}

// ---- The items ------------------------------------------------------------------

CAsnycDataHandler::EItemOutcome CAsnycDataHandler::WriteDownloadItem(CJobStatusClass& job, ICDDMenuItem* item,
                                                                     ICDDDefinition* definition, std::int32_t index,
                                                                     std::int32_t count)
{
    // Records, arrays and variables each have their own writer; any other kind is passed over as
    // finished.
    switch (WrapperRead(definition, &ICDDDefinition::get_Kind)) {
    case i_ddoKRecordDef:
        return WriteDownloadRecord(job, item, definition);
    case i_ddoKArrayDef:
        return WriteDownloadArray(job, item, definition, index, count);
    case i_ddoKVariableDef:
        return WriteDownloadVariable(job, item, definition, index, count);
    default:
        return EItemOutcome::Finished;
    }
}

// A record is written whatever its members' flags say.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::WriteDownloadRecord(CJobStatusClass& job, ICDDMenuItem* item,
                                                                       ICDDDefinition* definition) const
{
    // The record is taken from the online model and set on the menu item before its write starts.
    const plat::CComPtr<ICDDRecord> record =
        WrapperRead(Model().Get(), &IDDProcessingModel::get_Record, i_ddmaTOnline, definition);
    wrapper_read::Check(item->put_Object(record.Get()));
    switch (StartDownloadWrite(job, definition)) {
    case EWriteStart::Started:
        return EItemOutcome::TransactionStarted;
    case EWriteStart::Aborted:
        return EItemOutcome::Aborted;
    case EWriteStart::Refused:
        // Only a refusal fails a record; a missing write command or a start finished under
        // ContinueDownloadAfterError fall to the default and count as finished.
        return FailDownloadItem(job, UnwrittenLine(record.Get(), u"RECORD: "));
    default:
        return EItemOutcome::Finished;
    }
}

CAsnycDataHandler::EItemOutcome CAsnycDataHandler::WriteDownloadArray(CJobStatusClass& job, ICDDMenuItem* item,
                                                                      ICDDDefinition* definition, std::int32_t index,
                                                                      std::int32_t count)
{
    const plat::CComPtr<IDDProcessingModel> model = Model();
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const plat::CComPtr<ICDDArray> array = WrapperRead(model.Get(), &IDDProcessingModel::get_Array, i_ddmaTOnline, definition);
    wrapper_read::Check(item->put_Object(array.Get()));
    // The offline flag is cleared first, whatever happens to the item below.
    wrapper_read::Check(Status(i_ddmaTOffline)->SetVariableToBeWritten(definition, VARIANT_FALSE));
    const bool available = plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_AvailablePlain));
    // With an unavailable array and WriteNotAvailableVariables off, the item is skipped with a
    // progress report; its online flag is left alone.
    if (!available && !WriteNotAvailableVariables()) {
        ReportDownloadProgress(job, index, count);
        return EItemOutcome::Finished;
    }
    if (const LONG error = WrapperRead(array.Get(), &ICDDArray::get_ErrorCode); error != 0) {
        // This error aborts the whole job, not just the item.
        if (error == kCyclicEvaluationOfCommand) {
            job.JobStatus = JobStatusAborted;
            return EItemOutcome::Aborted;
        }
        // Any other object error clears the online flag and passes the item over without failing
        // the download.
        wrapper_read::Check(online->SetVariableToBeWritten(definition, VARIANT_FALSE));
        return EItemOutcome::Finished;
    }
    const bool local = download_objects::IsLocal(array.Get());
    if (plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_ToBeWritten))) {
        // A read-only item or an invalid value returns finished with its flag still set.
        if (plat::IsTrue(WrapperRead(item, &ICDDMenuItem::get_Qualification, i_ddmiqTReadOnly))
            || !plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Validity)))
            return EItemOutcome::Finished;
        // A local array never goes to the device; clearing its flag counts it as done.
        if (local) {
            wrapper_read::Check(online->SetVariableToBeWritten(definition, VARIANT_FALSE));
            return EItemOutcome::Finished;
        }
        switch (StartDownloadWrite(job, definition)) {
        case EWriteStart::Started:
            return EItemOutcome::TransactionStarted;
        case EWriteStart::Aborted:
            return EItemOutcome::Aborted;
        case EWriteStart::Refused:
        // For an array a missing write command fails the item like a refusal, whereas a variable
        // is then written directly.
        case EWriteStart::NoCommand:
            return FailDownloadItem(job, UnwrittenLine(array.Get(), u"ARRAY: "));
        default:
            return EItemOutcome::Finished;
        }
    }
    // A local array that was not to be written but was unavailable is marked available.
    if (!available && local)
        wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_TRUE));
    return EItemOutcome::Finished;
}

CAsnycDataHandler::EItemOutcome CAsnycDataHandler::WriteDownloadVariable(CJobStatusClass& job, ICDDMenuItem* item,
                                                                         ICDDDefinition* definition,
                                                                         std::int32_t index, std::int32_t count)
{
    const plat::CComPtr<IDDProcessingModel> model = Model();
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOnline, definition);
    // As for arrays, the offline flag is cleared before any other check.
    wrapper_read::Check(Status(i_ddmaTOffline)->SetVariableToBeWritten(definition, VARIANT_FALSE));
    const bool available = plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_AvailablePlain));
    if (!available && !WriteNotAvailableVariables()) {
        ReportDownloadProgress(job, index, count);
        return EItemOutcome::Finished;
    }
    // A variable's object error only clears its flag: there is no abort
    // on a cyclically evaluated command as for arrays.
    if (WrapperRead(variable.Get(), &ICDDVariable::get_ErrorCode) != 0) {
        wrapper_read::Check(online->SetVariableToBeWritten(definition, VARIANT_FALSE));
        return EItemOutcome::Finished;
    }
    const bool local = download_objects::IsLocal(variable.Get());
    if (plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_ToBeWritten))) {
        if (plat::IsTrue(WrapperRead(item, &ICDDMenuItem::get_Qualification, i_ddmiqTReadOnly))
            || !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity)))
            return EItemOutcome::Finished;
        // A variable that is not writable, or is local, is counted as done with its flag cleared
        // rather than failed.
        if (!download_objects::IsWritable(variable.Get()) || local) {
            wrapper_read::Check(online->SetVariableToBeWritten(definition, VARIANT_FALSE));
            return EItemOutcome::Finished;
        }
        switch (StartDownloadWrite(job, definition)) {
        case EWriteStart::Started:
            return EItemOutcome::TransactionStarted;
        case EWriteStart::Aborted:
            return EItemOutcome::Aborted;
        case EWriteStart::Refused:
            return FailDownloadItem(job, UnwrittenLine(variable.Get(), u"VARIABLE: "));
        case EWriteStart::NoCommand: {
            // Written at once. A write that fails takes the variable's flag
            // away: it is given back, so that the report lists the variable.
            const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
            i_enumDDBuiltinResponses written = i_BI_SUCCESS;
            // WriteVariableValue answers at once, so no transaction is left pending and the walk
            // can go on.
            wrapper_read::Check(model->WriteVariableValue(i_ddmaTOnline, definition, value.Get(), &written));
            if (written == i_BI_SUCCESS)
                return EItemOutcome::Finished;
            wrapper_read::Check(online->SetVariableToBeWritten(definition, VARIANT_TRUE));
            return FailDownloadItem(job, UnwrittenLine(variable.Get(), u"VARIABLE: "));
        }
        default:
            return EItemOutcome::Finished;
        }
    }
    // A variable not to be written that is unavailable and either local or not readable is marked
    // available, since nothing will read it from the device.
    if (!available && (local || !download_objects::IsReadable(variable.Get())))
        wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_TRUE));
    return EItemOutcome::Finished;
}

// Starts the write transaction of the definition. With
// "ContinueDownloadAfterError" a communication error (-4) only marks the
// job; an abort (-2), a missing device (-3) or, without the setting, a
// communication error abort it; any other failing answer (a pre-write
// action's refusal) leaves the write undone: Refused.
CAsnycDataHandler::EWriteStart CAsnycDataHandler::StartDownloadWrite(CJobStatusClass& job,
                                                                     ICDDDefinition* definition) const
{
    const plat::CComPtr<IDDProcessingModel> model = Model();
    plat::CComPtr<ICDDTransactionDef> transaction;
    // CurrentTransaction is set even when no command is found, so the next call's audit step finds
    // null and records nothing.
    wrapper_read::Check(model->FindWriteCommand(i_ddmaTOnline, definition, nullptr, transaction.Out()));
    job.CurrentTransaction = transaction;
    if (!transaction)
        return EWriteStart::NoCommand;
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    wrapper_read::Check(model->AsyncExecuteTransactionStart(i_ddmaTOnline, transaction.Get(), &result));
    if (result == i_BI_SUCCESS)
        return EWriteStart::Started;
    // Clearing it keeps RecordWrittenValues from logging a write that never started.
    job.CurrentTransaction.Reset();
    // A start that failed ended its transaction at once; the job's next
    // transaction has not ended.
    job.TransactionDone = false;
    // This test must come before the abort test, which also matches i_BI_COMM_ERR; swapping them
    // would abort on every communication error.
    if (result == i_BI_COMM_ERR && m_ContinueDownloadAfterError) {
        job.JobErrors = true;
        return EWriteStart::Finished;
    }
    if (result == i_BI_ABORT || result == i_BI_NO_DEVICE || result == i_BI_COMM_ERR) {
        job.JobStatus = JobStatusAborted;
        return EWriteStart::Aborted;
    }
    return EWriteStart::Refused;
}

// An item whose write did not happen marks the download failed; it keeps
// its to-be-written flag, so that the failed-item report lists it. Outside
// "ContinueDownloadAfterError" the download ends there, the frame's
// message carrying the item's line.
CAsnycDataHandler::EItemOutcome CAsnycDataHandler::FailDownloadItem(CJobStatusClass& job,
                                                                   std::u16string errorLine) const
{
    // JobErrors is set on both paths, so the end step reports failure either way.
    job.JobErrors = true;
    if (m_ContinueDownloadAfterError)
        return EItemOutcome::Finished;
    // Only the item that ended the download supplies ErrorText; under ContinueDownloadAfterError
    // the text is left for the end step's failed-item report.
    job.ErrorText = std::move(errorLine);
    job.JobStatus = JobStatusAborted;
    return EItemOutcome::Aborted;
}
