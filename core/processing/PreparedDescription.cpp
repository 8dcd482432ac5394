#include "core/processing/PreparedDescription.h"

#include "core/model/DDTransactionRef.h"
#include "core/processing/DataStoreInterface.h"


namespace {

std::unique_ptr<CDDDefinitionSet> DefinitionsOf(IDataStore& store, enumDDObjectKind kind)
{
    std::unique_ptr<CDDDefinitionSet> definitions = store.GetDefinitionSet(kind);
    return definitions ? std::move(definitions) : std::make_unique<CDDDefinitionSet>();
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
    const std::int32_t command = transaction.getcCommandDef()->getID();
    if (!lists.IsInSet(command))
        lists.Add(command, CDDDefinitionSetSet());
    lists.getItem(command)->Insert(transaction.getNumber(), contents);
}

void CPreparedDescription::TakeDefinitions(IDataStore& offline)
{
    m_variables = DefinitionsOf(offline, ddoKVariableDef);
    m_commands = DefinitionsOf(offline, ddoKCommandDef);
    m_refreshes = DefinitionsOf(offline, ddoKRefreshDef);
    m_units = DefinitionsOf(offline, ddoKUnitDef);
}

void CPreparedDescription::BuildCommandIndexes()
{
    BuildCommandIndex(m_requestContents, m_writeIndex, m_writeFallback);
    BuildCommandIndex(m_replyContents, m_readIndex, m_readFallback);
}

void CPreparedDescription::BuildCommandIndex(const CDDDefinitionSetSetSet& contentLists, CDDDefinitionSetSet& index,
                                             CDDDefinitionSet& fallback) const
{
    for (auto command = m_commands->getcBegin(); command != m_commands->getcEnd(); ++command) {
        const CDDDefinition& commandDefinition = command->second;
        const CDDDefinitionSetSet* transactions = contentLists.getcItem(commandDefinition.getID());
        if (!transactions) {
            fallback.Insert(commandDefinition);
            continue;
        }
        for (auto transaction = transactions->getcBegin(); transaction != transactions->getcEnd(); ++transaction) {
            const CDDDefinitionSet& carried = transaction->second;
            for (auto item = carried.getcBegin(); item != carried.getcEnd(); ++item) {
                const std::int32_t id = item->second.getID();
                if (!index.IsInSet(id))
                    index.Add(id, CDDDefinitionSet());
                index.getItem(id)->Insert(commandDefinition);
            }
        }
    }
}
