// The download job's end step: the post-write actions (or, for a cancel,
// the description's post-cancel method), the end of the online action, the
// frame's messages and download-finished event, the SDK caller's status
// and the close of the audit-trail transaction; and the failed-item report
// that the end and the cancel of a download show.
//
// The core calls of the end are guarded one group at a time: a failure
// marks the download failed and the end goes on, so the online action
// always ends, the job is always removed and the frame always hears.
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/DownloadObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"

#include <functional>

namespace {

constexpr char16_t kPostCancelMethodName[] = u"__KVX__post_user_cancel_download";
constexpr char16_t kReportHeading[] = u"One or more parameter values were not written to the device:";
constexpr char16_t kReportColumns[] = u"Parameter Name, Reason";
constexpr char16_t kReportCancelled[] = u", Cancel by User";
constexpr char16_t kReportCommunicationError[] = u", Communication Error";
constexpr char16_t kReportClosing[] = u"The device might be in a non-consistent state;";
constexpr char16_t kReportRepeat[] = u"please repeat the download.";
constexpr char16_t kLineBreak[] = u"\r\n";

std::u16string TrimBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return std::u16string(text.substr(first, text.find_last_not_of(u' ') - first + 1));
}

// The report's line of a variable or array that failed in the device or is
// still to be written; nothing for any other.
template <typename Item>
void AddReportEntry(std::u16string& entries, Item* item, std::int32_t reason, const std::u16string& label)
{
    const plat::CBstr errorText = WrapperRead(item, &Item::get_ErrorText);
    const std::u16string_view error = plat::BstrView(errorText.Get());
    if (WrapperRead(item, &Item::get_ErrorCode) != 0 || !error.empty()) {
        entries += kLineBreak + label + u", " + modStdResources_TranslateText(error);
        return;
    }
    if (plat::IsTrue(WrapperRead(item, &Item::get_ToBeWritten)))
        entries += kLineBreak + label +
                   (reason == CAsnycDataHandler::kReportReasonCancel ? kReportCancelled : kReportCommunicationError);
}

// The label of the report: the source's label in the host language,
// trimmed; the definition's name when that is empty.
template <typename Item>
std::u16string ReportLabel(Item* source, ICDDDefinition* definition)
{
    const plat::CBstr label = WrapperRead(source, &Item::get_Label);
    std::u16string text = TrimBlanks(modStdResources_TranslateText(plat::BstrView(label.Get())));
    if (text.empty())
        text = plat::BstrView(WrapperRead(definition, &ICDDDefinition::get_Name).Get());
    return text;
}

} // namespace

void CAsnycDataHandler::DoEndDownload(CJobStatusClass& job)
{
    if (job.JobStatus == JobStatusFinished)
        return;
    if (job.JobStatus == JobStatusCancelRequested) {
        RunPostCancelMethod();
        UnlockCoreGuiAfterCancel(job);
        DoCancelJob(job);
        return;
    }
    const bool online = IsDeviceOnlineAtEnd(job);
    job.JobErrors = job.JobErrors || job.JobStatus == JobStatusAborted || !online;
    job.JobStatus = JobStatusFinished;
    FinishDownloadInCore(job);
    EndJobOnlineAction(job);
    RemoveJob(job);
    if (m_ContinueDownloadAfterError)
        ReportDownloadErrors(job);
    else
        ReportDownloadResult(job, !job.JobErrors);
    HideProgressAtEnd(job);
    if (job.AsyncStatus)
        job.AsyncStatus->putValue(plat::CVariant(SHORT{0}));
    // The audit text follows the outcome the frame is told, post-write
    // actions included.
    CloseDownloadAuditTransaction(job.JobErrors ? u"Download finished (error)" : u"Download finished (success)");
    if (job.AsyncStatus)
        job.AsyncStatus->putStatus(job.JobErrors ? AsyncStatusFailed : AsyncStatusSucceeded);
    job.JobStatus = JobStatusFinished;
}

// A method of the description that the online store defines; its answer
// is not looked at, and a failing one does not keep the cancel from ending.
void CAsnycDataHandler::RunPostCancelMethod() const
{
    try {
        const plat::CComPtr<ICDDDefinition> definition = OnlineDefinition(kPostCancelMethodName);
        if (!definition)
            return;
        const plat::CComPtr<IDDProcessingModel> model = Model();
        const plat::CComPtr<ICDDMethod> method =
            WrapperRead(model.Get(), &IDDProcessingModel::get_Method, i_ddmaTOnline, definition.Get());
        i_enumDDBuiltinResponses result = i_BI_SUCCESS;
        wrapper_read::Check(model->ExecuteMethod(i_ddmaTOnline, definition.Get(), method.Get(), VARIANT_FALSE, &result));
    } catch (const std::exception& error) {
        Trace(u"The post-cancel method failed: " + plat::Utf8ToUtf16(error.what()));
    }
}

// A cancelled download that had locked the core's GUI unlocks it, as the
// normal end does: the panels would show no change after it otherwise.
void CAsnycDataHandler::UnlockCoreGuiAfterCancel(const CJobStatusClass& job) const
{
    if (!job.WorkingObject)
        return;
    try {
        const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
        wrapper_read::Check(gui->put_LockUpdate(VARIANT_FALSE));
    } catch (const std::exception& error) {
        Trace(u"Job " + job.InvokeID + u": the core's GUI cannot be unlocked: " + plat::Utf8ToUtf16(error.what()));
    }
}

// The core's part of the end: the GUI unlocked, the post-write actions,
// the failed-item report, the stores' to-be-written flags cleared and the
// views refreshed. A failing group marks the download failed.
void CAsnycDataHandler::FinishDownloadInCore(CJobStatusClass& job) const
{
    RunEndGroup(job, "the post-write actions", [&] {
        const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
        wrapper_read::Check(gui->put_LockUpdate(VARIANT_FALSE));
        if (!job.WorkingObject)
            return;
        const plat::CComPtr<ICDDMenu> menu = WrapperRead(job.WorkingObject.Get(), &ICDDObject::get_CastToMenu);
        const i_enumDDAccessType access = WrapperRead(menu.Get(), &ICDDMenu::get_Access);
        const plat::CComPtr<ICDDDefinitionList> actions = WrapperRead(menu.Get(), &ICDDMenu::get_PostWriteActions);
        i_enumDDBuiltinResponses result = i_BI_SUCCESS;
        wrapper_read::Check(Model()->ExecuteActions(access, actions.Get(), menu.Get(), &result));
        if (result == i_BI_ABORT)
            job.JobErrors = true;
    });
    if (m_ContinueDownloadAfterError && job.JobErrors)
        RunEndGroup(job, "the failed-item report",
                    [&] { job.ErrorText = BuildDownloadFailureReport(job, kReportReasonEnd); });
    RunEndGroup(job, "clearing the flags", [&] {
        ClearToBeWritten(i_ddmaTOffline);
        ClearToBeWritten(i_ddmaTOnline);
        const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
        VARIANT_BOOL refreshed = VARIANT_FALSE;
        gui->RefreshView(&refreshed);
    });
}

// ---- The frame's notifications ----------------------------------------------------

void CAsnycDataHandler::ReportDownloadResult(CJobStatusClass& job, bool success)
{
    if (!success)
        SendFailureMessage(kDownloadFailedMessage, job.ErrorText);
    TellJobFinished(job, success, &IDtmEvents::OnDownloadFinished);
}

// The failed-item report comes as a message of its own, ahead of the
// failure message.
void CAsnycDataHandler::ReportDownloadErrors(CJobStatusClass& job)
{
    if (job.JobErrors)
        SendFailureMessages(kDownloadFailedMessage, job.ErrorText);
    TellJobFinished(job, !job.JobErrors, &IDtmEvents::OnDownloadFinished);
}

// ---- The failed-item report --------------------------------------------------------

std::u16string CAsnycDataHandler::BuildDownloadFailureReport(const CJobStatusClass& job, std::int32_t reason) const
{
    if (!job.WorkingObject)
        return {};
    const plat::CComPtr<ICDDMenu> menu = WrapperRead(job.WorkingObject.Get(), &ICDDObject::get_CastToMenu);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu.Get(), &ICDDMenu::get_MenuItems);
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const auto variableOf = [&](ICDDDefinition* definition) {
        const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition);
        return WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    };
    std::u16string entries;
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        if (plat::IsTrue(WrapperRead(item.Get(), &ICDDMenuItem::get_Qualification, i_ddmiqTReadOnly)))
            continue;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
        case i_ddoKVariableDef: {
            const plat::CComPtr<ICDDVariable> variable = variableOf(definition.Get());
            AddReportEntry(entries, variable.Get(), reason, GetVariableReportLabel(variable.Get()));
            break;
        }
        case i_ddoKArrayDef: {
            const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
            const plat::CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
            AddReportEntry(entries, array.Get(), reason, GetArrayReportLabel(array.Get()));
            break;
        }
        case i_ddoKRecordDef: {
            const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
            const plat::CComPtr<ICDDRecord> record = WrapperRead(object.Get(), &ICDDObject::get_CastToRecord);
            const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
            const LONG memberCount = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
            for (LONG position = 0; position < memberCount; ++position) {
                const plat::CComPtr<ICDDMember> member = WrapperRead(members.Get(), &ICDDMemberList::get_Item, position);
                const plat::CComPtr<ICDDDefinition> memberDefinition =
                    WrapperRead(member.Get(), &ICDDMember::get_Definition);
                const plat::CComPtr<ICDDVariable> variable = variableOf(memberDefinition.Get());
                AddReportEntry(entries, variable.Get(), reason, GetVariableReportLabel(variable.Get()));
            }
            break;
        }
        default:
            break;
        }
    }
    if (entries.empty())
        return {};
    return kReportHeading + std::u16string(kLineBreak) + kReportColumns + kLineBreak + kLineBreak + entries +
           kLineBreak + kLineBreak + kReportClosing + kLineBreak + kReportRepeat;
}

std::u16string CAsnycDataHandler::BuildUploadFailureReport(const CJobStatusClass&, std::int32_t)
{
    return {};
}

// An object whose attributes are not evaluated takes its label from the
// offline evaluation.
std::u16string CAsnycDataHandler::GetVariableReportLabel(ICDDVariable* variable) const
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDObject::get_Definition);
    if (plat::IsTrue(WrapperRead(variable, &ICDDObject::get_AttributesAvailable)))
        return ReportLabel(variable, definition.Get());
    const plat::CComPtr<ICDDVariable> offline =
        WrapperRead(Model().Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    return ReportLabel(offline.Get(), definition.Get());
}

std::u16string CAsnycDataHandler::GetArrayReportLabel(ICDDArray* array) const
{
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(array, &ICDDObject::get_Definition);
    if (plat::IsTrue(WrapperRead(array, &ICDDObject::get_AttributesAvailable)))
        return ReportLabel(array, definition.Get());
    const plat::CComPtr<ICDDArray> offline =
        WrapperRead(Model().Get(), &IDDProcessingModel::get_Array, i_ddmaTOffline, definition.Get());
    return ReportLabel(offline.Get(), definition.Get());
}
