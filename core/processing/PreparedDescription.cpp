/*
 * Collects what the processing model prepares from a device library's description. Content lists
 * are grouped by command ID and transaction number. Definition sets are taken from the offline
 * store. Unit relations and converted defaults are kept per dependent ID and found again through
 * the description parts their `before` shares. BuildCommandIndexes turns the request lists into
 * the write index and the reply lists into the read index, so it needs the commands from
 * TakeDefinitions and the lists delivered earlier.
 */
#include "core/processing/PreparedDescription.h"

#include "core/model/DDTransactionRef.h"
#include "core/processing/DataStoreInterface.h"

#include <cstring>

namespace {

// Substitutes an empty set when the store returns none, so the getters that dereference these
// members never meet a null pointer.
std::unique_ptr<CDDDefinitionSet> DefinitionsOf(IDataStore& store, enumDDObjectKind kind)
{
    std::unique_ptr<CDDDefinitionSet> definitions = store.GetDefinitionSet(kind);
    return definitions ? std::move(definitions) : std::make_unique<CDDDefinitionSet>();
}

// Equal in every field: the named parameters the same shared list (or none).
bool IsSameDefinition(const CDDDefinition& left, const CDDDefinition& right)
{
    // Named parameters compare by pointer, so two equal but separately built lists count as
    // different; names compare character by character through strcmp.
    return left.getKind() == right.getKind() && left.getID() == right.getID()
        && left.getcNamedParameters() == right.getcNamedParameters()
        && std::strcmp(left.getcName().ptr(), right.getcName().ptr()) == 0;
}

} // namespace

void CPreparedDescription::AddRequestContentList(const CDDTransactionRef& transaction,
                                                 const CDDDefinitionSet& contents)
{
    AddContentList(m_requestContents, transaction, contents);
}

void CPreparedDescription::AddReplyContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents)
{
    AddContentList(m_replyContents, transaction, contents);
}

void CPreparedDescription::AddContentList(CDDDefinitionSetSetSet& lists, const CDDTransactionRef& transaction,
                                          const CDDDefinitionSet& contents)
{
    // The outer key is the ID of the transaction's command and the inner key is the transaction
    // number; the inner set is created on the first transaction of a command.
    const std::int32_t command = transaction.getcCommandDef()->getID();
    if (!lists.IsInSet(command))
        lists.Add(command, CDDDefinitionSetSet());
    lists.getItem(command)->Insert(transaction.getNumber(), contents);
}

void CPreparedDescription::TakeDefinitions(IDataStore& offline)
{
    // Replaces the empty sets the members start with; a kind the store has no set for leaves an
    // empty one.
    m_variables = DefinitionsOf(offline, ddoKVariableDef);
    m_commands = DefinitionsOf(offline, ddoKCommandDef);
    m_refreshes = DefinitionsOf(offline, ddoKRefreshDef);
    m_units = DefinitionsOf(offline, ddoKUnitDef);
}

void CPreparedDescription::AddUnitRelation(std::int32_t dependentId, SUnitRelation relation)
{
    m_unitRelations[dependentId].push_back(std::move(relation));
}

const CPreparedDescription::SUnitRelation* CPreparedDescription::FindUnitRelation(
    std::int32_t dependentId, const CDDObjectVariable& dependent, const CDDDefinition* boundTo,
    const CDDDefinition& unitVariable) const
{
    const auto found = m_unitRelations.find(dependentId);
    if (found == m_unitRelations.end())
        return nullptr;
    // A kept binding matches only a non-null boundTo with the same definition; no kept binding
    // matches only a null boundTo.
    const auto sameBinding = [boundTo](const std::optional<CDDDefinition>& kept) {
        return kept ? boundTo && IsSameDefinition(*kept, *boundTo) : !boundTo;
    };
    // Returns the first matching relation in the order they were added, or null when none of the
    // dependent's relations fits.
    for (const SUnitRelation& relation : found->second) {
        if (dependent.SharesPartsWith(*relation.before) && sameBinding(relation.boundTo)
            && IsSameDefinition(relation.unitVariable, unitVariable))
            return &relation;
    }
    return nullptr;
}

void CPreparedDescription::AddConvertedDefault(std::int32_t dependentId, SConvertedDefault converted)
{
    m_convertedDefaults[dependentId].push_back(std::move(converted));
}

const SConvertedDefault* CPreparedDescription::FindConvertedDefault(std::int32_t dependentId,
                                                                    const CDDObjectVariable& dependent) const
{
    const auto found = m_convertedDefaults.find(dependentId);
    if (found == m_convertedDefaults.end())
        return nullptr;
    // The first converted default added whose `before` shares the dependent's parts wins.
    for (const SConvertedDefault& converted : found->second) {
        if (dependent.SharesPartsWith(*converted.before))
            return &converted;
    }
    return nullptr;
}

void CPreparedDescription::BuildCommandIndexes()
{
    // Request contents are what a command writes, and reply contents are what it reads.
    BuildCommandIndex(m_requestContents, m_writeIndex, m_writeFallback);
    BuildCommandIndex(m_replyContents, m_readIndex, m_readFallback);
}

void CPreparedDescription::BuildCommandIndex(const CDDDefinitionSetSetSet& contentLists, CDDDefinitionSetSet& index,
                                             CDDDefinitionSet& fallback) const
{
    // Walks the commands taken from the offline store, so content lists of command IDs missing
    // from that set never reach the index or the fallback.
    for (auto command = m_commands->getcBegin(); command != m_commands->getcEnd(); ++command) {
        const CDDDefinition& commandDefinition = command->second;
        const CDDDefinitionSetSet* transactions = contentLists.getcItem(commandDefinition.getID());
        // A command with no content list in this direction goes to the fallback instead of the
        // index.
        if (!transactions) {
            fallback.Insert(commandDefinition);
            continue;
        }
        for (auto transaction = transactions->getcBegin(); transaction != transactions->getcEnd(); ++transaction) {
            const CDDDefinitionSet& carried = transaction->second;
            for (auto item = carried.getcBegin(); item != carried.getcEnd(); ++item) {
                // For example, command 7 whose transaction 0 carries variables 3 and 5 is inserted
                // under ID 3 and under ID 5, creating each entry on first use.
                const std::int32_t id = item->second.getID();
                if (!index.IsInSet(id))
                    index.Add(id, CDDDefinitionSet());
                index.getItem(id)->Insert(commandDefinition);
            }
        }
    }
}
