// The upload job's start step: the job waits for a settled connection,
// takes the frame's data-set lock, forgets what the online store knew,
// finds the standard upload menu, runs its pre-read actions and prepares
// every item for the read step: errors cleared, availability and
// attributes marked unknown. The static availability is held off and the
// core's GUI updates are locked until the end step.
//
// Every core call that fails raises EHostError; the pump's recovery then
// marks the job failed (JobErrors, JobStatus -1) and its read and end steps
// finish it, so the data-set lock and the GUI lock taken here are always
// given back.
#include "host/comm/DDCommWrapper.h"
#include "host/documents/MenuByName.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/DownloadObjects.h"
#include "platform/com/Bstr.h"

namespace {

// Forgets the error an earlier exchange left on the variable or array;
// True when there was one, so that the object is to be stored back.
template <typename Item>
bool ForgetReadError(Item* item)
{
    const plat::CBstr errorText = WrapperRead(item, &Item::get_ErrorText);
    if (WrapperRead(item, &Item::get_ErrorCode) == 0 && plat::BstrView(errorText.Get()).empty())
        return false;
    wrapper_read::Check(item->put_ErrorCode(0));
    const plat::CBstr empty(u"");
    wrapper_read::Check(item->put_ErrorText(empty.Get()));
    return true;
}

} // namespace

void CAsnycDataHandler::DoStartUpload(CJobStatusClass& job)
{
    const LONG state = WrapperOnlineState();
    if (state == DTMOnlineStateConnecting || state == DTMOnlineStateDisconnecting ||
        state == DTMOnlineStateCheckConnection)
        return;
    if (AsyncCallerCancelled(job)) {
        job.JobStatus = JobStatusAborted;
        DoEndUpload(job);
        return;
    }
    if (state == DTMOnlineStateWrongDevice) {
        job.JobErrors = true;
        DoEndUpload(job);
        return;
    }
    if (job.JobStatus == JobStatusStarted)
        return;
    job.JobStatus = JobStatusStarted;
    if (job.AsyncStatus)
        job.AsyncStatus->putStatus(AsyncStatusRunning);
    // An SDK client holds the communication.
    if (IsCommunicationExclusive() || !m_BusinessObject || !m_BusinessObject->BeginOnlineAction(job.InvokeID, job.Kind)) {
        job.JobErrors = true;
        job.JobStatus = JobStatusAborted;
        return;
    }
    if (!IsDeviceOnline()) {
        job.JobStatus = JobStatusAborted;
        return;
    }
    PrepareUpload(job);
}

void CAsnycDataHandler::PrepareUpload(CJobStatusClass& job)
{
    ClearToBeWritten(i_ddmaTOnline);
    ClearOnlineAvailability();
    const plat::CComPtr<ICDDDefinition> definition = OfflineStandardMenuDefinition(m_Context.Get(), i_kvxsMUpload);
    const plat::CComPtr<IDDProcessingModel> model = Model();
    plat::CComPtr<ICDDMenu> menu;
    if (definition)
        menu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOnline, definition.Get());
    if (!menu) {
        job.JobErrors = true;
        DoEndUpload(job);
        return;
    }
    if (!IsDeviceOnline()) {
        job.JobStatus = JobStatusAborted;
        return;
    }
    wrapper_read::Check(model->StopUserEdit());
    SuspendStaticAvailability();
    const i_enumDDAccessType access = WrapperRead(menu.Get(), &ICDDMenu::get_Access);
    const plat::CComPtr<ICDDDefinitionList> actions = WrapperRead(menu.Get(), &ICDDMenu::get_PreReadActions);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    wrapper_read::Check(model->ExecuteActions(access, actions.Get(), menu.Get(), &result));
    if (result == i_BI_ABORT) {
        job.JobErrors = true;
        DoEndUpload(job);
        return;
    }
    LockCoreGuiUpdates(true);
    // The pre-read actions may have changed the menu.
    menu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOnline, definition.Get());
    PrepareUploadItems(menu.Get());
    const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    plat::CComPtr<IDDGUIManage> manage;
    wrapper_read::Check(gui.QueryInterface(manage));
    plat::CComPtr<IUnknown> lock;
    wrapper_read::Check(manage->GetLockObject(lock.Out()));
    job.LockObject = lock;
    job.TransactionDone = true;
    job.JobStatus = JobStatusWorking;
    job.WorkingObject = menu.Get();
}

void CAsnycDataHandler::LockCoreGuiUpdates(bool locked) const
{
    const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    wrapper_read::Check(gui->put_LockUpdate(locked ? VARIANT_TRUE : VARIANT_FALSE));
}

// Every item's object loses its old error and counts as not read, its
// attributes as not evaluated; the item takes the online store's object.
void CAsnycDataHandler::PrepareUploadItems(ICDDMenu* menu) const
{
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> definition = StoreDefinitionOf(item.Get());
        const plat::CComPtr<ICDDObject> object = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
        case i_ddoKVariableDef: {
            const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
            if (ForgetReadError(variable.Get()))
                download_objects::Write(online.Get(), variable.Get());
            wrapper_read::Check(online->SetVariableAvailable(definition.Get(), VARIANT_FALSE));
            break;
        }
        case i_ddoKArrayDef: {
            const plat::CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
            if (ForgetReadError(array.Get()))
                download_objects::Write(online.Get(), array.Get());
            wrapper_read::Check(online->SetVariableAvailable(definition.Get(), VARIANT_FALSE));
            break;
        }
        case i_ddoKRecordDef:
            PrepareUploadRecord(object.Get());
            break;
        default:
            break;
        }
        wrapper_read::Check(online->SetAttributesAvailable(definition.Get(), VARIANT_FALSE));
        const plat::CComPtr<ICDDObject> stored = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        wrapper_read::Check(item->put_Object(stored.Get()));
    }
}

// A member's variable is only read through the record: each cleared one is
// stored back into the online store by itself.
void CAsnycDataHandler::PrepareUploadRecord(ICDDObject* object) const
{
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const plat::CComPtr<ICDDRecord> record = WrapperRead(object, &ICDDObject::get_CastToRecord);
    const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
    const LONG count = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMember> member = WrapperRead(members.Get(), &ICDDMemberList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(member.Get(), &ICDDMember::get_Definition);
        const plat::CComPtr<ICDDObject> read = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition.Get());
        const plat::CComPtr<ICDDVariable> variable = WrapperRead(read.Get(), &ICDDObject::get_CastToVariable);
        if (ForgetReadError(variable.Get()))
            download_objects::Write(online.Get(), variable.Get());
        wrapper_read::Check(online->SetVariableAvailable(definition.Get(), VARIANT_FALSE));
    }
}
