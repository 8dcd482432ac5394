/*
 * Searches the commands of one direction for the first command and transaction that carry a wanted
 * definition, and returns them as a new transaction definition. SearchRead or SearchWrite sets the
 * direction first, because SearchCommands and SearchedItems read it. Search then tries the index's
 * set for the wanted ID and, failing that, the fallback set. Each command is built as its own copy
 * and its transactions are tested, first for a direct reference and then along reference paths
 * through collections and item arrays. m_indexObjects exists only for the length of one Search; it
 * collects the element indexes chosen on a path, and IndexedResult writes them into the model.
 */
#include "core/processing/CommandSelector.h"

#include "core/model/DDCollection.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDefinitionSetSet.h"
#include "core/model/DDElement.h"
#include "core/model/DDElementSet.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDRecord.h"
#include "core/model/DDReference.h"
#include "core/model/DDReferencePath.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "core/values/DDCommonVariant.h"

#include <iterator>
#include <utility>

namespace {

// Answers null for items that are not references or have no reference, so callers can skip them
// with one test.
const CDDDefinition* ReferenceDefinition(const CDDDataItem& item)
{
    if (item.getKind() != dddiTReference || !item.getcReference())
        return nullptr;
    return item.getcReference()->getcDefinition();
}

// The reference's path chain lists the element nearest to the root object
// last; the search walks from the root, so it wants that element first.
std::unique_ptr<CDDReferencePath> ReversedChain(const CDDReferencePath* path)
{
    // Each copied element is put in front of the list built so far, so a chain A→B→C comes out as
    // C→B→A.
    std::unique_ptr<CDDReferencePath> reversed;
    for (; path; path = path->getcReferencePath()) {
        // The copy brings along its own link, which the next line replaces with the part already
        // reversed.
        auto element = std::make_unique<CDDReferencePath>(*path);
        element->setReferencePath(std::move(reversed));
        reversed = std::move(element);
    }
    return reversed;
}

// The transaction after the one numbered `number`; null when that was the
// last one or is not there.
const CDDTransaction* TransactionAfter(const CDDTransactionSet& transactions, std::int32_t number)
{
    // A linear scan in the set's order; the entry after the match is the candidate.
    for (auto entry = transactions.getcBegin(); entry != transactions.getcEnd(); ++entry) {
        if (entry->first != number)
            continue;
        // When the matched number is the set's last entry, there is nothing after it, so null is
        // returned.
        const auto next = std::next(entry);
        return next == transactions.getcEnd() ? nullptr : &next->second;
    }
    return nullptr;
}

} // namespace

CCommandSelector::CCommandSelector(CProcessingModel& model, i_enumDDAccessType access,
                                   const CDDDefinitionSetSet* readIndex, const CDDDefinitionSetSet* writeIndex,
                                   const CDDDefinitionSet* readFallback, const CDDDefinitionSet* writeFallback)
    : m_model(model), m_access(access), m_readIndex(readIndex), m_writeIndex(writeIndex),
      m_readFallback(readFallback), m_writeFallback(writeFallback)
{
}

std::unique_ptr<CDDTransactionDef> CCommandSelector::SearchRead(const CDDDefinition& wanted,
                                                                const CDDTransactionDef* previous)
{
    // This must be set before Search, because SearchCommands filters on it and SearchedItems picks
    // reply or request from it.
    m_searchMode = ddcoTRead;
    return Search(m_readIndex, m_readFallback, wanted, previous);
}

std::unique_ptr<CDDTransactionDef> CCommandSelector::SearchWrite(const CDDDefinition& wanted,
                                                                 const CDDTransactionDef* previous)
{
    m_searchMode = ddcoTWrite;
    return Search(m_writeIndex, m_writeFallback, wanted, previous);
}

std::unique_ptr<CDDTransactionDef> CCommandSelector::Search(const CDDDefinitionSetSet* index,
                                                            const CDDDefinitionSet* fallback,
                                                            const CDDDefinition& wanted,
                                                            const CDDTransactionDef* previous)
{
    // A fresh set for each search, so indexes recorded in an earlier search never reach this
    // result.
    m_indexObjects = std::make_unique<CDDObjectSet>();
    std::unique_ptr<CDDTransactionDef> result;
    // A null index, or no entry for the wanted ID, leaves the indexed part empty, and only the
    // fallback is tried.
    const CDDDefinitionSet* indexed = index ? index->getcItem(wanted.getID()) : nullptr;
    if (indexed)
        result = SearchCommands(*indexed, wanted, previous);
    // The fallback is also searched when the index had an entry but none of its commands fit.
    if (!result && fallback)
        result = SearchCommands(*fallback, wanted, previous);
    // Dropped before returning; IndexedResult has already used it inside this call.
    m_indexObjects.reset();
    return result;
}

std::unique_ptr<CDDTransactionDef> CCommandSelector::SearchCommands(const CDDDefinitionSet& commands,
                                                                    const CDDDefinition& wanted,
                                                                    const CDDTransactionDef* previous)
{
    for (auto entry = commands.getcBegin(); entry != commands.getcEnd(); ++entry) {
        // Each command is a new copy owned here; a direct match moves it into the result.
        const std::unique_ptr<CDDCommand> command = m_model.GetCommand(m_access, entry->second);
        // With a previous transaction, only commands equal to its command definition are examined.
        if (previous && !(*command->getcDefinition() == *previous->getcDefinition()))
            continue;
        // A read search ignores write commands, and a write search ignores read commands.
        if (command->getOperation() != m_searchMode)
            continue;
        if (std::unique_ptr<CDDTransactionDef> result = MatchCommand(*command, wanted, previous))
            return result;
    }
    return nullptr;
}

std::unique_ptr<CDDTransactionDef> CCommandSelector::MatchCommand(CDDCommand& command,
                                                                  const CDDDefinition& wanted,
                                                                  const CDDTransactionDef* previous)
{
    // A command without a transaction set cannot fit.
    const CDDTransactionSet* transactions = command.getcTransactionSet();
    if (!transactions)
        return nullptr;
    // Continuing a search tries only the single transaction after the previous one; if the
    // previous one was the last, the search of this command ends.
    if (previous) {
        const CDDTransaction* next = TransactionAfter(*transactions, previous->getTransNumber());
        return next ? MatchTransaction(command, *next, wanted) : nullptr;
    }
    for (auto entry = transactions->getcBegin(); entry != transactions->getcEnd(); ++entry) {
        if (std::unique_ptr<CDDTransactionDef> result = MatchTransaction(command, entry->second, wanted))
            return result;
    }
    return nullptr;
}

const CDDDataItemList* CCommandSelector::SearchedItems(const CDDTransaction& transaction) const
{
    // A read carries the wanted value in the reply, and a write carries it in the request.
    return m_searchMode == ddcoTRead ? transaction.getcReply() : transaction.getcRequest();
}

// The command is the search's own copy, which a match takes over.
std::unique_ptr<CDDTransactionDef> CCommandSelector::MatchTransaction(CDDCommand& command,
                                                                      const CDDTransaction& transaction,
                                                                      const CDDDefinition& wanted)
{
    // A direct hit gives the result at once, with the command moved into it and the transaction's
    // own number.
    const CDDDataItemList* items = SearchedItems(transaction);
    if (items && RefersDirectly(*items, wanted)) {
        const std::int32_t number = transaction.getTNo();
        return std::make_unique<CDDTransactionDef>(std::move(command), number);
    }

    const CDDDataItemList* request = transaction.getcRequest();
    if (!request)
        return nullptr;
    // The indexed road needs at least one index item in the request; the loop stops at the first
    // one found.
    bool hasIndexItem = false;
    for (auto item = request->getcBegin(); item != request->getcEnd() && !hasIndexItem; ++item)
        hasIndexItem = item->getIndex();
    // The path search runs over the searched items (the reply for a read), while the index-item
    // test looks only at the request.
    if (!hasIndexItem || !items || !ReachesByReference(*items, wanted))
        return nullptr;
    return IndexedResult(command, transaction.getTNo());
}

bool CCommandSelector::RefersDirectly(const CDDDataItemList& items, const CDDDefinition& wanted)
{
    // Variables and arrays must equal the wanted definition. A record fits a wanted variable when
    // it has it as a member, and otherwise only when it is the wanted record itself.
    for (auto item = items.getcBegin(); item != items.getcEnd(); ++item) {
        const CDDDefinition* referred = ReferenceDefinition(*item);
        if (!referred)
            continue;
        switch (referred->getKind()) {
        case ddoKVariableDef:
        case ddoKArrayDef:
            if (*referred == wanted)
                return true;
            break;
        case ddoKRecordDef:
            if (wanted.getKind() == ddoKVariableDef ? RecordHasMember(*referred, wanted) : *referred == wanted)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool CCommandSelector::RecordHasMember(const CDDDefinition& record, const CDDDefinition& wanted)
{
    // The record object is built from the model for each test and released on return.
    const std::unique_ptr<CDDRecord> object = m_model.GetRecord(m_access, record);
    const CDDMemberList* members = object ? object->getcMembers() : nullptr;
    if (!members)
        return false;
    for (auto member = members->getcBegin(); member != members->getcEnd(); ++member) {
        if (member->getcDefinition() && *member->getcDefinition() == wanted)
            return true;
    }
    return false;
}

bool CCommandSelector::ReachesByReference(const CDDDataItemList& items, const CDDDefinition& wanted)
{
    for (auto item = items.getcBegin(); item != items.getcEnd(); ++item) {
        // Only plain reference items lead along a path; index and info items are skipped.
        if (item->getKind() != dddiTReference || !item->getcReference() || item->getIndex() || item->getInfo())
            continue;
        // Reversed so that the first element holds the root object the walk starts from.
        const std::unique_ptr<CDDReferencePath> chain = ReversedChain(item->getcReference()->getcReferencePath());
        const CDDDefinition* root = chain ? chain->getcDefinition() : nullptr;
        if (!root)
            continue;
        bool found = false;
        // Only collections and item arrays can start a path; a root of any other kind is skipped.
        if (root->getKind() == ddoKCollectionDef) {
            if (const std::unique_ptr<CDDCollection> collection = m_model.GetCollection(m_access, *root))
                found = CollectionStep(*collection, chain.get(), wanted);
        } else if (root->getKind() == ddoKItemArrayDef) {
            if (const std::unique_ptr<CDDItemArray> itemArray = m_model.GetItemArray(m_access, *root))
                found = ItemArrayStep(*itemArray, chain.get(), wanted);
        }
        if (found)
            return true;
    }
    return false;
}

bool CCommandSelector::CollectionStep(CDDCollection& collection, const CDDReferencePath* path,
                                      const CDDDefinition& wanted)
{
    const CDDMemberSet* members = collection.getcMemberSet();
    // The path's collection-member entry picks the member, and Leads continues with the rest of
    // the path.
    const CDDMember* member = path && members ? members->getcItem(path->getCollectionMember()) : nullptr;
    if (!member || !member->getcDefinition())
        return false;
    return Leads(*member->getcDefinition(), path->getcReferencePath(), wanted);
}

bool CCommandSelector::ItemArrayStep(CDDItemArray& itemArray, const CDDReferencePath* path,
                                     const CDDDefinition& wanted)
{
    if (!path)
        return false;
    // A by-index path tests one element. A by-definition path tries each element in the element
    // set's order, and the first one that leads to the wanted object wins.
    if (path->getPathKind() == ddrpKArrayRefByIndex)
        return ElementStep(itemArray, path->getArrayItemIndex(), *path, wanted);
    if (path->getPathKind() != ddrpKArrayRefByDefinition || !itemArray.getcElementSet())
        return false;
    const CDDElementSet& elements = *itemArray.getcElementSet();
    for (auto entry = elements.getcBegin(); entry != elements.getcEnd(); ++entry) {
        if (ElementStep(itemArray, entry->first, *path, wanted))
            return true;
    }
    return false;
}

bool CCommandSelector::ElementStep(CDDItemArray& itemArray, std::int32_t index, const CDDReferencePath& path,
                                   const CDDDefinition& wanted)
{
    const CDDElement* element = itemArray.getcItem(index);
    // The index is recorded only after the rest of the path has been shown to reach the wanted
    // object, so failed branches leave no index behind.
    if (!element || !element->getcDefinition() || !Leads(*element->getcDefinition(), path.getcReferencePath(), wanted))
        return false;
    // Only by-definition paths name an index variable; a by-index path already fixes the element,
    // and nothing is recorded.
    if (path.getPathKind() == ddrpKArrayRefByDefinition && path.getcArrayItemDefinition())
        RecordIndex(*path.getcArrayItemDefinition(), index);
    return true;
}

bool CCommandSelector::Leads(const CDDDefinition& definition, const CDDReferencePath* nested,
                             const CDDDefinition& wanted)
{
    // A variable ends the walk by equality, a collection or item array goes on with the nested
    // path, and a record ends it with a member test, but only when the wanted object is a
    // variable.
    switch (definition.getKind()) {
    case ddoKVariableDef:
        return definition == wanted;
    case ddoKCollectionDef: {
        const std::unique_ptr<CDDCollection> collection = m_model.GetCollection(m_access, definition);
        return collection && CollectionStep(*collection, nested, wanted);
    }
    case ddoKItemArrayDef: {
        const std::unique_ptr<CDDItemArray> itemArray = m_model.GetItemArray(m_access, definition);
        return itemArray && ItemArrayStep(*itemArray, nested, wanted);
    }
    case ddoKRecordDef:
        return wanted.getKind() == ddoKVariableDef && RecordHasMember(definition, wanted);
    default:
        return false;
    }
}

void CCommandSelector::RecordIndex(const CDDDefinition& indexVariable, std::int32_t index)
{
    // The index variable is read as a copy from the store of this access mode and given the
    // element index. For example, choosing element 3 stores 3. A missing store or a non-variable
    // object records nothing.
    IDataStore* store = m_model.getContext()->getDataStore(m_access);
    std::unique_ptr<CDDObject> copy = store ? store->ReadObject(indexVariable) : nullptr;
    CDDVariable* variable = copy ? copy->CastToVariable() : nullptr;
    if (!variable)
        return;
    variable->putValue(CDDCommonVariant(static_cast<long>(index)));
    // Later looked up by the definition ID of the index variable when the request is filled.
    m_indexObjects->Insert(CDDObjectPtr(std::move(copy)));
}

std::unique_ptr<CDDTransactionDef> CCommandSelector::IndexedResult(const CDDCommand& command,
                                                                   std::int32_t transactionNumber)
{
    // The chosen indexes are written into the model before the command is fetched again.
    for (auto entry = m_indexObjects->getBegin(); entry != m_indexObjects->getEnd(); ++entry) {
        CDDVariable* variable = entry->second.getPtr()->CastToVariable();
        m_model.WriteVariableValue(m_access, *variable->getcDefinition(), *variable->getValue());
    }

    // The result is built from a fresh copy of the command, taken after the writes, not from the
    // copy that was searched.
    const std::unique_ptr<CDDCommand> fresh = m_model.GetCommand(m_access, *command.getcDefinition());
    CDDTransactionSet* transactions = fresh->getTransactionSet();
    CDDTransaction* transaction = transactions ? transactions->getItem(transactionNumber) : nullptr;
    CDDDataItemList* request = transaction ? transaction->getRequest() : nullptr;
    IDataStore* store = m_model.getContext()->getDataStore(m_access);
    // Each request index item that refers to a definition gets the object recorded for it on the
    // path. When none was recorded, it gets the store's current object.
    for (auto item = request ? request->getBegin() : decltype(request->getBegin())(); request && item != request->getEnd(); ++item) {
        const CDDDefinition* referred = item->getIndex() ? ReferenceDefinition(*item) : nullptr;
        if (!referred)
            continue;
        if (const CDDObjectPtr* recorded = m_indexObjects->getcItem(referred->getID()))
            item->putReferencedObject(*recorded->getcPtr());
        else if (store)
            item->setReferencedObject(store->ReadObject(*referred));
    }
    return std::make_unique<CDDTransactionDef>(*fresh, transactionNumber);
}
