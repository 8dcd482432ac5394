// The upload job's end step: the post-read actions, the scan of the upload
// menu for items that failed, the copy of the online data set into the
// offline one, the end of the online action, the frame's messages and
// upload-finished event and the SDK caller's status. Unlike the download,
// the upload writes nothing to the frame's audit trail.
//
// The core calls of the end are guarded one group at a time: a failure
// marks the upload failed and the end goes on, so the static availability
// and the GUI come back, the online action always ends, the job is always
// removed and the frame always hears.
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/DownloadObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"

#include <functional>
#include <optional>

namespace {

constexpr char16_t kUploadFailedMessage[] = u"Upload Failed!|de|Upload fehlgeschlagen!";

// The error text of a variable whose read failed: valid, of the device,
// readable and with an error text; nothing for any other.
std::optional<std::u16string> FailedVariableText(ICDDVariable* variable)
{
    if (!plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_Validity)) || download_objects::IsLocal(variable)
        || !download_objects::IsReadable(variable))
        return std::nullopt;
    std::u16string text(plat::BstrView(WrapperRead(variable, &ICDDVariable::get_ErrorText).Get()));
    if (text.empty())
        return std::nullopt;
    return text;
}

std::optional<std::u16string> FailedArrayText(ICDDArray* array)
{
    if (!plat::IsTrue(WrapperRead(array, &ICDDArray::get_Validity)) || download_objects::IsLocal(array))
        return std::nullopt;
    std::u16string text(plat::BstrView(WrapperRead(array, &ICDDArray::get_ErrorText).Get()));
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace

void CAsnycDataHandler::DoEndUpload(CJobStatusClass& job)
{
    if (job.JobStatus == JobStatusFinished)
        return;
    if (job.JobStatus == JobStatusCancelRequested) {
        UnlockCoreGuiAfterCancel(job);
        DoCancelJob(job);
        return;
    }
    const bool aborted = job.JobStatus == JobStatusAborted;
    const bool online = IsDeviceOnlineAtEnd(job);
    job.JobErrors = job.JobErrors || aborted || !online;
    job.JobStatus = JobStatusFinished;
    FinishUploadInCore(job, aborted);
    EndJobOnlineAction(job);
    RemoveJob(job);
    if (m_ContinueUploadAfterError)
        ReportUploadErrors(job);
    else
        ReportUploadResult(job, !job.JobErrors);
    if (job.AsyncStatus)
        job.AsyncStatus->putStatus(job.JobErrors ? AsyncStatusFailed : AsyncStatusSucceeded);
    HideProgressAtEnd(job);
    if (job.AsyncStatus)
        job.AsyncStatus->putValue(plat::CVariant(SHORT{0}));
}

// The core's part of the end. The error scan runs before the copy: an
// upload the frame is told failed leaves the offline data set as it was.
void CAsnycDataHandler::FinishUploadInCore(CJobStatusClass& job, bool aborted)
{
    if (job.WorkingObject) {
        RunEndGroup(job, "the post-read actions", [&] {
            const plat::CComPtr<ICDDMenu> menu = WrapperRead(job.WorkingObject.Get(), &ICDDObject::get_CastToMenu);
            const plat::CComPtr<ICDDDefinitionList> actions = WrapperRead(menu.Get(), &ICDDMenu::get_PostReadActions);
            i_enumDDBuiltinResponses result = i_BI_SUCCESS;
            wrapper_read::Check(Model()->ExecuteActions(i_ddmaTOnline, actions.Get(), menu.Get(), &result));
            if (result == i_BI_ABORT)
                job.JobErrors = true;
        });
        if (!aborted)
            RunEndGroup(job, "the error scan", [&] { ScanUploadErrors(job); });
        if (!job.JobErrors)
            RunEndGroup(job, "the copy into the offline data set",
                        [&] { CopyDataSet(i_ddmaTOnline, i_ddmaTOffline, false); });
    }
    RunEndGroup(job, "restoring the static availability", [&] { RestoreStaticAvailability(); });
    RunEndGroup(job, "unlocking the GUI", [&] {
        LockCoreGuiUpdates(false);
        const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
        VARIANT_BOOL refreshed = VARIANT_FALSE;
        gui->RefreshView(&refreshed);
    });
}

// Outside the continuation mode the first failed item's error text becomes
// the job's and ends the scan; a failed record member ends only the scan of
// its record, and a later failed item replaces the text.
void CAsnycDataHandler::ScanUploadErrors(CJobStatusClass& job) const
{
    const plat::CComPtr<ICDDMenu> menu = WrapperRead(job.WorkingObject.Get(), &ICDDObject::get_CastToMenu);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu.Get(), &ICDDMenu::get_MenuItems);
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    // True when the scan is to stop.
    const auto markFailed = [&](std::u16string text) {
        job.JobErrors = true;
        if (m_ContinueUploadAfterError)
            return false;
        job.ErrorText = std::move(text);
        return true;
    };
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> definition = StoreDefinitionOf(item.Get());
        const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
        case i_ddoKVariableDef: {
            const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
            if (std::optional<std::u16string> text = FailedVariableText(variable.Get()); text && markFailed(*text))
                return;
            break;
        }
        case i_ddoKArrayDef: {
            const plat::CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
            if (std::optional<std::u16string> text = FailedArrayText(array.Get()); text && markFailed(*text))
                return;
            break;
        }
        case i_ddoKRecordDef: {
            const plat::CComPtr<ICDDRecord> record = WrapperRead(object.Get(), &ICDDObject::get_CastToRecord);
            const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
            const LONG memberCount = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
            for (LONG position = 0; position < memberCount; ++position) {
                const plat::CComPtr<ICDDMember> member = WrapperRead(members.Get(), &ICDDMemberList::get_Item, position);
                plat::CComPtr<ICDDVariable> variable = WrapperRead(member.Get(), &ICDDMember::get_Variable);
                if (!variable) {
                    const plat::CComPtr<ICDDDefinition> memberDefinition =
                        WrapperRead(member.Get(), &ICDDMember::get_Definition);
                    const plat::CComPtr<ICDDObject> stored =
                        WrapperRead(online.Get(), &IDDStatus::ReadObject, memberDefinition.Get());
                    variable = WrapperRead(stored.Get(), &ICDDObject::get_CastToVariable);
                }
                if (std::optional<std::u16string> text = FailedVariableText(variable.Get()); text && markFailed(*text))
                    break;
            }
            break;
        }
        default:
            break;
        }
    }
}

// ---- The frame's notifications ----------------------------------------------------

void CAsnycDataHandler::ReportUploadResult(CJobStatusClass& job, bool success)
{
    job.CurrentTransaction.Reset();
    if (!success)
        SendFailureMessage(kUploadFailedMessage, job.ErrorText);
    TellJobFinished(job, success, &IDtmEvents::OnUploadFinished);
}

// The failed item's text comes as a message of its own, ahead of the
// failure message.
void CAsnycDataHandler::ReportUploadErrors(CJobStatusClass& job)
{
    job.CurrentTransaction.Reset();
    if (job.JobErrors)
        SendFailureMessages(kUploadFailedMessage, job.ErrorText);
    TellJobFinished(job, !job.JobErrors, &IDtmEvents::OnUploadFinished);
}
