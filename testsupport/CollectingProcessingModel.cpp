/*
 * Forwards each description callback to the recording base first, so the call is logged even when
 * storing the copy fails. It then files a copy of the delivered object or list into one of four
 * member sets, which the accessors expose.
 */
#include "testsupport/CollectingProcessingModel.h"

#include "core/model/DDTransactionRef.h"

namespace {

void Enter(CDDDefinitionSetSetSet& lists, const CDDTransactionRef& transaction, const CDDDefinitionSet& contents)
{
    // A transaction without a command definition is filed under command ID 0, and the per-command
    // set is created on first use.
    const std::int32_t command = transaction.getcCommandDef() ? transaction.getcCommandDef()->getID() : 0;
    if (!lists.IsInSet(command))
        lists.Add(command, CDDDefinitionSetSet());
    lists.getItem(command)->Insert(transaction.getNumber(), contents);
}

} // namespace

void CCollectingProcessingModel::AddNewDDObject(const CDDObject& object)
{
    CRecordingProcessingModel::AddNewDDObject(object);
    // The set keeps what GetObjectCopy returns, held by a CDDObjectPtr, not the object passed in.
    m_objects.Add(CDDObjectPtr(object.GetObjectCopy()));
}

void CCollectingProcessingModel::AddCommandRequestContentList(const CDDTransactionRef& transaction,
                                                              const CDDDefinitionSet& contents)
{
    CRecordingProcessingModel::AddCommandRequestContentList(transaction, contents);
    Enter(m_requestContents, transaction, contents);
}

void CCollectingProcessingModel::AddCommandReplyContentList(const CDDTransactionRef& transaction,
                                                            const CDDDefinitionSet& contents)
{
    CRecordingProcessingModel::AddCommandReplyContentList(transaction, contents);
    Enter(m_replyContents, transaction, contents);
}

void CCollectingProcessingModel::AddAttributeDependencyList(const CDDDefinition& definition,
                                                            const CDDDefinitionSet& dependents)
{
    CRecordingProcessingModel::AddAttributeDependencyList(definition, dependents);
    m_dependencies.Insert(definition.getID(), dependents);
}
