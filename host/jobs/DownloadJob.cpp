// The download job's start step and its collection: the job waits for a
// settled connection, opens the frame's audit-trail transaction, copies
// the offline data set into the online store, runs the download menu's
// pre-write actions and flags, item by item, what the write step is to
// write. Two collections exist ("DownloadVersion" 1 or any other value);
// they differ in where the items are read from and in how the online
// store's available and to-be-written flags are set.
//
// Every core call that fails raises EHostError; the pump's recovery then
// marks the job failed (JobErrors, JobStatus -1) and its write and end
// steps finish it, so the data-set lock taken here is always given back.
#include "host/comm/DDCommWrapper.h"
#include "host/documents/MenuByName.h"
#include "host/documents/RegitrySettings.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "host/jobs/DownloadObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/VariantBool.h"

namespace {

// The core's standard texts of the download.
constexpr std::uint32_t kWriteToDeviceText = 5011;
// Sent as the error message when the download menu's pre-write actions answer i_BI_ABORT.
// kWriteToDeviceText is the progress title reported when the collection begins.
constexpr std::uint32_t kDownloadAbortedText = 5015;

// "__KVX__STORAGESTATE".
constexpr std::int32_t kStorageTransient = 0;
// CopyDataSet compares values only while the business object reports this state and the copy goes
// into the offline store. The first variable whose value differs switches the state to
// kStorageTransient, once per copy.
constexpr std::int32_t kStoragePersistent = 1;

} // namespace

// ---- The start step -----------------------------------------------------------

void CAsnycDataHandler::DoStartDownload(CJobStatusClass& job)
{
    // While a connect, disconnect or connection check is under way, the job is left untouched,
    // JobStatus included. A later call then runs this step again from the top.
    if (IsDownloadStateUnsettled())
        return;
    // A wrong device ends the download at once with JobErrors set. This happens before the audit
    // transaction is opened or any status is reported to the async caller.
    if (WrapperOnlineState() == DTMOnlineStateWrongDevice) {
        job.JobErrors = true;
        DoEndDownload(job);
        return;
    }
    // A caller that cancelled through its async status gets JobStatusCancelRequested and the end
    // step at once. Like the wrong-device exit, this is tested on every call, ahead of the started
    // test below.
    if (AsyncCallerCancelled(job)) {
        job.JobStatus = JobStatusCancelRequested;
        DoEndDownload(job);
        return;
    }
    // The step can be entered again for a job it already started. Only the first call that gets
    // past the checks above opens the audit transaction and collects.
    if (job.JobStatus == JobStatusStarted)
        return;
    job.JobStatus = JobStatusStarted;
    // The async status object is optional. Without one, the job's state lives only in its own
    // fields.
    if (job.AsyncStatus)
        job.AsyncStatus->putStatus(AsyncStatusRunning);
    // The transaction is opened before the exclusivity test, so it exists even when nothing is
    // collected.
    OpenDownloadAuditTransaction();
    // An SDK client holds the communication: nothing is collected and the
    // write step ends the job as failed.
    if (IsCommunicationExclusive())
        return;
    // m_DownloadVersion equal to 1 picks the first collection; any other value picks the second.
    // Both go through CollectDownload with only its flag differing.
    if (m_DownloadVersion == 1)
        CollectDownloadItemsVersion1(job);
    else
        CollectDownloadItems(job);
}

// The communication wrapper's view of the connection; without a wrapper
// the online store's "__KVX__DTMOnlineState".
LONG CAsnycDataHandler::WrapperOnlineState() const
{
    // With a wrapper, its state for the online store is used; without one, GetOnlineState answers.
    if (const CDDCommWrapper* wrapper = Wrapper())
        return wrapper->GetOnlineState(i_ddmaTOnline);
    return GetOnlineState();
}

// While the wrapper connects, disconnects or checks the device, the job
// waits in the queue.
bool CAsnycDataHandler::IsDownloadStateUnsettled() const
{
    // Example: Disconnecting, Connecting or CheckConnection answer true at once. Connected goes on
    // to the wrapper's check-connection sub-state. Any other state answers false, so the start
    // step proceeds.
    const LONG state = WrapperOnlineState();
    if (state == DTMOnlineStateDisconnecting || state == DTMOnlineStateConnecting ||
        state == DTMOnlineStateCheckConnection)
        return true;
    if (state != DTMOnlineStateConnected)
        return false;
    const CDDCommWrapper* wrapper = Wrapper();
    // Without a wrapper the sub-state counts as ccsNotActive, so a connected store counts as
    // settled.
    const LONG check = wrapper ? wrapper->GetCheckConnectionState() : ccsNotActive;
    return check == ccsConnecting || check == ccsCheckRequest || check == ccsCheckInProgress;
}

bool CAsnycDataHandler::IsCommunicationExclusive() const
{
    const CDDCommWrapper* wrapper = Wrapper();
    // No wrapper means the communication is not exclusive.
    return wrapper && wrapper->IsExclusiveCommunication();
}

bool CAsnycDataHandler::IsDeviceOnline() const
{
    const plat::CComPtr<IDDCommunication> communication = WrapperRead(m_Context.Get(), &IDDContext::get_Communication);
    // Asks the context's communication object itself, not the wrapper's view of the connection.
    return plat::IsTrue(WrapperRead(communication.Get(), &IDDCommunication::IsOnline));
}

bool CAsnycDataHandler::AsyncCallerCancelled(const CJobStatusClass& job)
{
    LONG status = 0;
    // True only when the status object exists, getStatus succeeds and it reports
    // AsyncStatusCancelled. A failing getStatus counts as not cancelled.
    return job.AsyncStatus && SUCCEEDED(job.AsyncStatus->getStatus(&status)) && status == AsyncStatusCancelled;
}

void CAsnycDataHandler::OpenDownloadAuditTransaction()
{
    // Without an audit-trail interface nothing is opened, and m_AuditTransactionOpen keeps
    // whatever value it had.
    if (!m_AuditTrail)
        return;
    const plat::CBstr tag(WrapperRead(m_ModelProvider.Get(), &IFdtModelProvider::get_systemTag));
    VARIANT_BOOL open = VARIANT_FALSE;
    // The transaction is begun under the model provider's system tag. The flag becomes true only
    // when the call succeeds and the frame answers open, and only then is the start event added.
    m_AuditTransactionOpen = SUCCEEDED(m_AuditTrail->BeginTransaction(tag.Get(), &open)) && open;
    if (m_AuditTransactionOpen)
        AddAuditTrailEvent(kDownloadStartedEvent);
}

bool CAsnycDataHandler::WriteNotAvailableVariables() const
{
    // Missing registry settings count as false: unavailable variables are then not flagged for
    // writing.
    return m_RegistrySettings && m_RegistrySettings->WriteNotAvailableVariablesToDevice();
}

// ---- The collection -----------------------------------------------------------

void CAsnycDataHandler::CollectDownloadItems(CJobStatusClass& job)
{
    CollectDownload(job, false);
}

void CAsnycDataHandler::CollectDownloadItemsVersion1(CJobStatusClass& job)
{
    CollectDownload(job, true);
}

void CAsnycDataHandler::CollectDownload(CJobStatusClass& job, bool version1)
{
    // A business object that is missing or refuses the online action aborts the job as failed. No
    // end step is called here.
    if (!m_BusinessObject || !m_BusinessObject->BeginOnlineAction(job.InvokeID, job.Kind)) {
        job.JobStatus = JobStatusAborted;
        job.JobErrors = true;
        return;
    }
    // An offline device aborts the job without setting JobErrors, unlike the refusal above.
    if (!IsDeviceOnline()) {
        job.JobStatus = JobStatusAborted;
        return;
    }
    ReportProgress(modStdResources_GetStdText(kWriteToDeviceText), 0, true);
    // The async caller's value starts at 0, as a SHORT.
    if (job.AsyncStatus)
        job.AsyncStatus->putValue(plat::CVariant(SHORT{0}));
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    // The second collection clears every to-be-written and available flag of the online store
    // (null definition) before the copy. The first clears only to-be-written, and only after the
    // copy.
    if (!version1) {
        wrapper_read::Check(online->SetVariableToBeWritten(nullptr, VARIANT_FALSE));
        wrapper_read::Check(online->SetVariableAvailable(nullptr, VARIANT_FALSE));
    }
    // A download menu missing from the offline data ends the job as failed, before user editing is
    // stopped or anything is copied.
    const plat::CComPtr<ICDDDefinition> definition = OfflineStandardMenuDefinition(m_Context.Get(), i_kvxsMDownload);
    if (!definition) {
        job.JobErrors = true;
        DoEndDownload(job);
        return;
    }
    const plat::CComPtr<IDDProcessingModel> model = Model();
    // User editing is stopped before the offline set overwrites the online one.
    wrapper_read::Check(model->StopUserEdit());
    // The version flag becomes the copy's available flag. The first collection marks each copied
    // variable available in the online store, and the second marks each one unavailable.
    CopyDataSet(i_ddmaTOffline, i_ddmaTOnline, version1);
    // Runs after the copy, so the availability the copy set is kept while every to-be-written flag
    // starts cleared.
    if (version1)
        wrapper_read::Check(online->SetVariableToBeWritten(nullptr, VARIANT_FALSE));
    // This first menu comes from the online store and supplies the access and pre-write actions.
    plat::CComPtr<ICDDMenu> menu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOnline, definition.Get());
    if (!menu) {
        job.JobErrors = true;
        DoEndDownload(job);
        return;
    }
    const i_enumDDAccessType access = WrapperRead(menu.Get(), &ICDDMenu::get_Access);
    const plat::CComPtr<ICDDDefinitionList> actions = WrapperRead(menu.Get(), &ICDDMenu::get_PreWriteActions);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    wrapper_read::Check(model->ExecuteActions(access, actions.Get(), menu.Get(), &result));
    // An abort from the actions ends the start step with JobStatusAborted and an error message.
    // JobErrors is not set, and no end step is called here.
    if (result == i_BI_ABORT) {
        job.JobStatus = JobStatusAborted;
        SendErrorMessage(modStdResources_GetStdText(kDownloadAbortedText));
        return;
    }
    // The menu is fetched again after the actions ran, this time with the access the first menu
    // reported. The items are taken from this copy.
    menu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, access, definition.Get());
    if (!menu) {
        job.JobErrors = true;
        DoEndDownload(job);
        return;
    }
    // Items are prepared before the GUI lock is taken and the job is handed on.
    PrepareDownloadItems(menu.Get(), version1);
    HandDownloadToWriteStep(job, menu.Get());
}

// Flags the objects of every item that is not read-only and puts them
// into the item and the online store.
void CAsnycDataHandler::PrepareDownloadItems(ICDDMenu* menu, bool version1) const
{
    const i_enumDDAccessType access = WrapperRead(menu, &ICDDMenu::get_Access);
    // The first collection reads items from the online store, which already holds the copied
    // offline data. The second reads them from the offline store.
    const plat::CComPtr<IDDStatus> source = Status(version1 ? i_ddmaTOnline : i_ddmaTOffline);
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        // Read-only items are skipped entirely: they are not flagged and are put into neither the
        // item nor the online store.
        if (plat::IsTrue(WrapperRead(item.Get(), &ICDDMenuItem::get_Qualification, i_ddmiqTReadOnly)))
            continue;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        plat::CComPtr<ICDDObject> object = WrapperRead(source.Get(), &IDDStatus::ReadObject, definition.Get());
        // A record is prepared member by member and keeps the object it was read as. Kinds other
        // than these three pass through unchanged.
        switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
        case i_ddoKVariableDef:
            object = PrepareDownloadVariable(object.Get(), definition.Get(), access, version1, true);
            break;
        case i_ddoKArrayDef:
            object = PrepareDownloadArray(object.Get(), definition.Get(), access, version1);
            break;
        case i_ddoKRecordDef:
            PrepareDownloadRecord(object.Get(), access, version1);
            break;
        default:
            break;
        }
        // The prepared object goes into the item the write step walks, and also into the online
        // store.
        wrapper_read::Check(item->put_Object(object.Get()));
        download_objects::Write(online.Get(), object.Get());
    }
}

// The variable rule; answers the object the item and the online store
// take. For a record member (`plainItem` False) the re-read of an
// unavailable variable is what goes on, and the second collection sets no
// to-be-written flag of it in the online store.
plat::CComPtr<ICDDObject> CAsnycDataHandler::PrepareDownloadVariable(ICDDObject* object, ICDDDefinition* definition,
                                                                     i_enumDDAccessType menuAccess, bool version1,
                                                                     bool plainItem) const
{
    plat::CComPtr<ICDDVariable> variable = WrapperRead(object, &ICDDObject::get_CastToVariable);
    const bool wnav = WriteNotAvailableVariables();
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    // Second collection. A writable, valid, available, non-local variable is flagged. Otherwise,
    // when unavailable variables may be written and this one is unavailable, it is flagged and
    // marked available in the online store. Any other variable is cleared.
    if (!version1) {
        download_objects::ClearError(variable.Get());
        const bool available = plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Available));
        if (download_objects::IsWritable(variable.Get())
            && plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity)) && available
            && !download_objects::IsLocal(variable.Get())) {
            wrapper_read::Check(variable->put_ToBeWritten(VARIANT_TRUE));
        } else if (wnav && !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Available))) {
            wrapper_read::Check(variable->put_ToBeWritten(VARIANT_TRUE));
            wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_TRUE));
            // A record member goes on with the online store's copy; a
            // plain item keeps the object it was read as.
            if (!plainItem) {
                const plat::CComPtr<ICDDObject> reread = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition);
                variable = WrapperRead(reread.Get(), &ICDDObject::get_CastToVariable);
                return plat::CComPtr<ICDDObject>(variable.Get());
            }
        } else {
            wrapper_read::Check(variable->put_ToBeWritten(VARIANT_FALSE));
        }
        // Every path except the record member's re-read returns the object that was passed in.
        return plat::CComPtr<ICDDObject>(object);
    }
    // First collection: a variable without attributes is fetched from the model with the menu's
    // access before any check.
    if (!plat::IsTrue(WrapperRead(variable.Get(), &ICDDObject::get_AttributesAvailable)))
        variable = WrapperRead(Model().Get(), &IDDProcessingModel::get_Variable, menuAccess, definition);
    download_objects::ClearError(variable.Get());
    // Local, non-writable or invalid variables get to-be-written cleared and are returned as they
    // are.
    if (download_objects::IsLocal(variable.Get()) || !download_objects::IsWritable(variable.Get())
        || !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity))) {
        wrapper_read::Check(variable->put_ToBeWritten(VARIANT_FALSE));
        return plat::CComPtr<ICDDObject>(variable.Get());
    }
    wrapper_read::Check(variable->put_ToBeWritten(VARIANT_TRUE));
    // An unavailable variable under the registry setting is marked available in the online store,
    // and a plain item is also marked to-be-written there. The returned object is then the online
    // store's re-read copy, plain item or not.
    if (!plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Available)) && wnav) {
        wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_TRUE));
        if (plainItem)
            wrapper_read::Check(online->SetVariableToBeWritten(definition, VARIANT_TRUE));
        const plat::CComPtr<ICDDObject> reread = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition);
        variable = WrapperRead(reread.Get(), &ICDDObject::get_CastToVariable);
    }
    return plat::CComPtr<ICDDObject>(variable.Get());
}

plat::CComPtr<ICDDObject> CAsnycDataHandler::PrepareDownloadArray(ICDDObject* object, ICDDDefinition* definition,
                                                                  i_enumDDAccessType menuAccess, bool version1) const
{
    // Same shape as the variable rule, but writability is not tested and the second collection
    // never re-reads.
    plat::CComPtr<ICDDArray> array = WrapperRead(object, &ICDDObject::get_CastToArray);
    const bool wnav = WriteNotAvailableVariables();
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    if (!version1) {
        download_objects::ClearError(array.Get());
        const bool available = plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Available));
        if (plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Validity)) && available
            && !download_objects::IsLocal(array.Get())) {
            wrapper_read::Check(array->put_ToBeWritten(VARIANT_TRUE));
        } else if (wnav && !available) {
            wrapper_read::Check(array->put_ToBeWritten(VARIANT_TRUE));
            wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_TRUE));
        } else {
            wrapper_read::Check(array->put_ToBeWritten(VARIANT_FALSE));
        }
        return plat::CComPtr<ICDDObject>(object);
    }
    // First collection: an unavailable array is fetched from the model with the menu's access.
    if (!plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Available)))
        array = WrapperRead(Model().Get(), &IDDProcessingModel::get_Array, menuAccess, definition);
    download_objects::ClearError(array.Get());
    if (download_objects::IsLocal(array.Get()) || !plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Validity))) {
        wrapper_read::Check(array->put_ToBeWritten(VARIANT_FALSE));
        return plat::CComPtr<ICDDObject>(array.Get());
    }
    wrapper_read::Check(array->put_ToBeWritten(VARIANT_TRUE));
    // Only in the first collection does an array under the registry setting become the online
    // store's re-read copy.
    if (!plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Available)) && wnav) {
        wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_TRUE));
        const plat::CComPtr<ICDDObject> reread = WrapperRead(online.Get(), &IDDStatus::ReadObject, definition);
        array = WrapperRead(reread.Get(), &ICDDObject::get_CastToArray);
    }
    return plat::CComPtr<ICDDObject>(array.Get());
}

// Each member's variable is prepared by the variable rule and written into
// the online store by itself; the record is written afterwards as it was
// read. The write step writes a record by its definition, and the failure
// report reads the members from the online store.
void CAsnycDataHandler::PrepareDownloadRecord(ICDDObject* object, i_enumDDAccessType menuAccess, bool version1) const
{
    const plat::CComPtr<ICDDRecord> record = WrapperRead(object, &ICDDObject::get_CastToRecord);
    // Members are read from the same store the items come from.
    const plat::CComPtr<IDDStatus> source = Status(version1 ? i_ddmaTOnline : i_ddmaTOffline);
    const plat::CComPtr<IDDStatus> online = Status(i_ddmaTOnline);
    const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
    const LONG count = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMember> member = WrapperRead(members.Get(), &ICDDMemberList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(member.Get(), &ICDDMember::get_Definition);
        plat::CComPtr<ICDDObject> read = WrapperRead(source.Get(), &IDDStatus::ReadObject, definition.Get());
        const plat::CComPtr<ICDDObject> prepared =
            PrepareDownloadVariable(read.Get(), definition.Get(), menuAccess, version1, false);
        // Each prepared member is written on its own, so the online store carries its flags even
        // though the record object itself is not replaced.
        download_objects::Write(online.Get(), prepared.Get());
    }
}

void CAsnycDataHandler::HandDownloadToWriteStep(CJobStatusClass& job, ICDDMenu* menu) const
{
    // The GUI's lock object is kept on the job, and view updates are locked until the job ends.
    const plat::CComPtr<IDDGUI> gui = WrapperRead(m_Context.Get(), &IDDContext::get_DDDTMGUI);
    plat::CComPtr<IDDGUIManage> manage;
    wrapper_read::Check(gui.QueryInterface(manage));
    plat::CComPtr<IUnknown> lock;
    wrapper_read::Check(manage->GetLockObject(lock.Out()));
    job.LockObject = lock;
    wrapper_read::Check(gui->put_LockUpdate(VARIANT_TRUE));
    // JobStatusWorking and the menu as WorkingObject are what the write step starts from.
    job.TransactionDone = true;
    job.JobStatus = JobStatusWorking;
    job.WorkingObject = menu;
}

// ---- Copying a data set -------------------------------------------------------

void CAsnycDataHandler::CopyDataSet(i_enumDDAccessType source, i_enumDDAccessType target, bool available)
{
    const plat::CComPtr<IDDStatus> from = Status(source);
    const plat::CComPtr<IDDStatus> into = Status(target);
    const plat::CComPtr<IDDProcessingModel> model = Model();
    const auto setOf = [&](i_enumDDObjectKind kind) {
        // When the source has no definition set of a kind, an empty pointer comes back and that
        // kind is skipped.
        const auto set = TryWrapperRead(from.Get(), &IDDStatus::get_DefinitionSet, kind);
        return set ? *set : plat::CComPtr<ICDDDefinitionSet>();
    };
    const plat::CComPtr<ICDDDefinitionSet> variables = setOf(i_ddoKVariableDef);
    const plat::CComPtr<ICDDDefinitionSet> arrays = setOf(i_ddoKArrayDef);
    const plat::CComPtr<ICDDDefinitionSet> records = setOf(i_ddoKRecordDef);
    // Values are compared only when copying into the offline store while the storage state is
    // persistent.
    bool compare = target == i_ddmaTOffline && m_BusinessObject &&
                   m_BusinessObject->GetStorageState() == kStoragePersistent;
    if (variables) {
        ForEachWrapperElement<ICDDDefinition>(variables.Get(), [&](ICDDDefinition* definition) {
            // Variables in the unsynchronized-storage category are not copied at all, so they are
            // not compared and get no available flag either.
            if (plat::IsTrue(WrapperRead(model.Get(), &IDDProcessingModel::CheckDataCategory, definition,
                                         SHORT{i_osQRUnsynchronizedStorages})))
                return;
            const plat::CComPtr<ICDDObject> object = WrapperRead(from.Get(), &IDDStatus::ReadObject, definition);
            const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
            download_objects::ClearError(variable.Get());
            // After the first difference compare turns false, so the storage state is set at most
            // once per copy.
            if (compare && download_objects::ValueDiffers(variable.Get(), into.Get(), definition)) {
                m_BusinessObject->SetStorageState(kStorageTransient);
                compare = false;
            }
            download_objects::Write(into.Get(), variable.Get());
            // Only an online target gets the per-variable available flag; arrays and records get
            // none here.
            if (target == i_ddmaTOnline)
                wrapper_read::Check(into->SetVariableAvailable(definition, available ? VARIANT_TRUE : VARIANT_FALSE));
        });
    }
    if (arrays) {
        ForEachWrapperElement<ICDDDefinition>(arrays.Get(), [&](ICDDDefinition* definition) {
            const plat::CComPtr<ICDDObject> object = WrapperRead(from.Get(), &IDDStatus::ReadObject, definition);
            const plat::CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
            download_objects::ClearError(array.Get());
            download_objects::Write(into.Get(), array.Get());
        });
    }
    if (records) {
        ForEachWrapperElement<ICDDDefinition>(records.Get(), [&](ICDDDefinition* definition) {
            const plat::CComPtr<ICDDObject> object = WrapperRead(from.Get(), &IDDStatus::ReadObject, definition);
            const plat::CComPtr<ICDDRecord> record = WrapperRead(object.Get(), &ICDDObject::get_CastToRecord);
            download_objects::Write(into.Get(), record.Get());
        });
    }
    // At the end every variable's attributes in the online target are marked not available (null
    // definition). A variable read afterwards without attributes is what sends the first
    // collection's variable rule to the model.
    if (target == i_ddmaTOnline)
        wrapper_read::Check(into->SetAttributesAvailable(nullptr, VARIANT_FALSE));
}
