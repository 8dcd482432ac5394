// The job engine as a direct sink of the core's GUI. Of the core's calls
// only two matter: CommunicationSignal, which ends the running job's
// transaction (recording its first failed item) and wakes the pump, and
// QueryDisconnect, which holds the core's disconnect back while jobs wait.
// Everything else, messages, menus and edit displays included, is for the
// panels: the engine answers without doing anything, and through
// IDDGUIWithoutObjects the core does not even wrap the objects of its
// object events for it.
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/com/VariantBool.h"

#include <optional>
#include <utility>

namespace {

constexpr char16_t kErrorWord[] = u"ERROR  :|de|FEHLER :";

// A transaction is known by its command's definition id and its number.
std::pair<LONG, LONG> IdentityOf(ICDDTransactionDef* transaction)
{
    const plat::CComPtr<ICDDCommand> command = WrapperRead(transaction, &ICDDTransactionDef::get_Command);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(command.Get(), &ICDDCommand::get_Definition);
    return {WrapperRead(definition.Get(), &ICDDDefinition::get_ID),
            WrapperRead(transaction, &ICDDTransactionDef::get_TransNumber)};
}

bool IsSameTransaction(ICDDTransactionDef* signalled, ICDDTransactionDef* running)
{
    try {
        return signalled && running && IdentityOf(signalled) == IdentityOf(running);
    } catch (const EHostError&) {
        return false;
    }
}

// The items that carry the transaction's values: the request of a write,
// the reply of a read; none for any other command.
plat::CComPtr<ICDDDataItemList> ValueItems(ICDDTransactionDef* transaction)
{
    const plat::CComPtr<ICDDCommand> command = WrapperRead(transaction, &ICDDTransactionDef::get_Command);
    const i_enumDDCommandOperationType operation = WrapperRead(command.Get(), &ICDDCommand::get_Operation);
    if (operation != i_ddcoTWrite && operation != i_ddcoTRead)
        return nullptr;
    const plat::CComPtr<ICDDTransactionSet> set = WrapperRead(command.Get(), &ICDDCommand::get_TransactionSet);
    const LONG number = WrapperRead(transaction, &ICDDTransactionDef::get_TransNumber);
    const plat::CComPtr<ICDDTransaction> entry = WrapperRead(set.Get(), &ICDDTransactionSet::get_Item, number);
    return operation == i_ddcoTWrite ? WrapperRead(entry.Get(), &ICDDTransaction::get_Request)
                                     : WrapperRead(entry.Get(), &ICDDTransaction::get_Reply);
}

// The error line of a failed variable or array, nothing for one that did
// not fail: an error code without a text is no failure.
template <typename Item>
std::optional<std::u16string> FailureLine(Item* item, std::u16string_view kindWord)
{
    if (WrapperRead(item, &Item::get_ErrorCode) == 0)
        return std::nullopt;
    const plat::CBstr errorText = WrapperRead(item, &Item::get_ErrorText);
    if (plat::BstrView(errorText.Get()).empty())
        return std::nullopt;
    const plat::CBstr label = WrapperRead(item, &Item::get_Label);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item, &Item::get_Definition);
    const plat::CBstr name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
    return CAsnycDataHandler::ItemErrorLine(kindWord, plat::BstrView(label.Get()), plat::BstrView(name.Get()),
                                            plat::BstrView(errorText.Get()));
}

} // namespace

std::u16string CAsnycDataHandler::ItemErrorLine(std::u16string_view kindWord, std::u16string_view label,
                                                std::u16string_view name, std::u16string_view error)
{
    std::u16string line(kindWord);
    line += modStdResources_TranslateText(label);
    line += u" (";
    line += name;
    line += u")\r\n";
    line += modStdResources_TranslateText(kErrorWord);
    line += error;
    return line;
}

bool CAsnycDataHandler::IsContinuationMode(const CJobStatusClass& job) const
{
    return (job.Kind == JobKindDownload && m_ContinueDownloadAfterError) ||
           (job.Kind == JobKindUpload && m_ContinueUploadAfterError);
}

// Marks the job for the first failed item of the transaction: outside the
// continuation mode the job takes the item's error line and is aborted. A
// failed variable or array ends the scan; a failed record member ends only
// the scan of its record, and a later failure replaces the line.
void CAsnycDataHandler::RecordFailedItems(CJobStatusClass& job, ICDDTransactionDef* transaction) const
{
    const plat::CComPtr<ICDDDataItemList> items = ValueItems(transaction);
    if (!items)
        return;
    const bool continuing = IsContinuationMode(job);
    const auto markFailed = [&](std::u16string line) {
        if (!continuing) {
            job.ErrorText = std::move(line);
            job.JobStatus = JobStatusAborted;
        }
        job.JobErrors = true;
    };
    const LONG count = WrapperRead(items.Get(), &ICDDDataItemList::get_Count);
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<ICDDDataItem> item = WrapperRead(items.Get(), &ICDDDataItemList::get_Item, position);
        if (WrapperRead(item.Get(), &ICDDDataItem::get_Info) || WrapperRead(item.Get(), &ICDDDataItem::get_Index) ||
            WrapperRead(item.Get(), &ICDDDataItem::get_Kind) != i_dddiTReference)
            continue;
        // An item the transaction carried no object for has nothing to report.
        const plat::CComPtr<ICDDObject> object = WrapperRead(item.Get(), &ICDDDataItem::get_ReferencedObject);
        if (!object)
            continue;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(object.Get(), &ICDDObject::get_Definition);
        switch (WrapperRead(definition.Get(), &ICDDDefinition::get_Kind)) {
        case i_ddoKVariableDef: {
            const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
            if (std::optional<std::u16string> line = FailureLine(variable.Get(), u"VARIABLE: ")) {
                markFailed(std::move(*line));
                return;
            }
            break;
        }
        case i_ddoKArrayDef: {
            const plat::CComPtr<ICDDArray> array = WrapperRead(object.Get(), &ICDDObject::get_CastToArray);
            if (std::optional<std::u16string> line = FailureLine(array.Get(), u"ARRAY: ")) {
                markFailed(std::move(*line));
                return;
            }
            break;
        }
        case i_ddoKRecordDef: {
            const plat::CComPtr<ICDDRecord> record = WrapperRead(object.Get(), &ICDDObject::get_CastToRecord);
            const plat::CComPtr<ICDDMemberList> members = WrapperRead(record.Get(), &ICDDRecord::get_Members);
            const LONG memberCount = WrapperRead(members.Get(), &ICDDMemberList::get_Count);
            for (LONG index = 0; index < memberCount; ++index) {
                const plat::CComPtr<ICDDMember> member = WrapperRead(members.Get(), &ICDDMemberList::get_Item, index);
                const plat::CComPtr<ICDDVariable> variable = WrapperRead(member.Get(), &ICDDMember::get_Variable);
                if (std::optional<std::u16string> line = FailureLine(variable.Get(), u"RECORD(VARIABLE): ")) {
                    markFailed(std::move(*line));
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

// An exchange the communication abandoned, that timed out or found no
// device fails the job even when no item carries an error: it wrote or
// read nothing.
void CAsnycDataHandler::RecordAbandonedExchange(CJobStatusClass& job, ICDDTransactionDef* transaction) const
{
    const i_enumDDBuiltinResponses outcome = WrapperRead(transaction, &ICDDTransactionDef::get_CommunicationResult);
    if (job.JobErrors || (outcome != i_BI_ABORT && outcome != i_BI_NO_DEVICE && outcome != i_BI_COMM_ERR))
        return;
    job.JobErrors = true;
    if (!IsContinuationMode(job))
        job.JobStatus = JobStatusAborted;
}

// The transaction of the running job has ended. Its items are scanned for
// the first failure, and the job learns of the end even when the scan
// fails: a job left waiting for TransactionDone would never end.
HRESULT CAsnycDataHandler::CommunicationSignal(i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)
{
    if (!m_Jobs || m_Jobs->Empty() || (signalType != i_kvxSStopped && signalType != i_kvxSFinished))
        return S_OK;
    const JobPtr job = m_Jobs->First();
    if (!IsSameTransaction(transaction, job->CurrentTransaction.Get()))
        return S_OK;
    HRESULT result = S_OK;
    try {
        RecordFailedItems(*job, transaction);
        RecordAbandonedExchange(*job, transaction);
    } catch (const EHostError& error) {
        job->JobErrors = true;
        Trace(u"Job " + job->InvokeID + u": the transaction's items cannot be read: " + error.Description());
        result = error.Raise();
    }
    job->TransactionDone = true;
    Signal();
    return result;
}

// The core may let go of its context while no job waits, or when the
// Release job, which lets go of it itself, is first.
HRESULT CAsnycDataHandler::QueryDisconnect(VARIANT_BOOL* result)
{
    const JobPtr first = m_Jobs ? m_Jobs->First() : nullptr;
    return plat::AnswerBool(result, !first || first->Kind == JobKindRelease);
}

HRESULT CAsnycDataHandler::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                           i_enumDDBuiltinResponses* result)
{
    if (!result)
        return E_POINTER;
    *result = i_BI_SUCCESS;
    return S_OK;
}

HRESULT CAsnycDataHandler::Disconnect(VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, true);
}

HRESULT CAsnycDataHandler::RefreshView(VARIANT_BOOL* result)
{
    return plat::AnswerBool(result, false);
}

HRESULT CAsnycDataHandler::get_BottomBarStyle(i_enumBottomBarStyle* style)
{
    if (!style)
        return E_POINTER;
    *style = i_bbsNone;
    return S_OK;
}

// The container calls the engine has nothing to do with.
HRESULT CAsnycDataHandler::RemoveAllMenus() { return S_OK; }
HRESULT CAsnycDataHandler::put_ExternalHelpFile(BSTR) { return S_OK; }
HRESULT CAsnycDataHandler::put_BottomBarStyle(i_enumBottomBarStyle) { return S_OK; }
