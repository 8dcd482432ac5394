#pragma once
// CCommandSelector: one search for the command and transaction that carry a
// variable, array or record, made for a single FindReadCommand or
// FindWriteCommand and dropped before it returns.
//
// The index of the search direction narrows the commands to examine; where
// it has nothing (or nothing fits) the fallback set is searched. Commands go
// in ascending definition ID, transactions in ascending number, the first
// fit wins. A transaction fits when one of its items refers to the wanted
// object directly (or to a record with it as a member), or, when its request
// has an index item, when one of its items reaches the wanted object through
// collections and item arrays; the element indexes chosen on that road are
// written into their index variables and carried by the request's index
// items of the result.
#include "core/model/DDCommand.h"
#include "core/model/DDObjectSet.h"
#include "core/processing/CoreEnumerations.h"

#include <cstdint>
#include <memory>

class CDDCollection;
class CDDDataItemList;
class CDDDefinition;
class CDDDefinitionSet;
class CDDDefinitionSetSet;
class CDDItemArray;
class CDDReferencePath;
class CDDTransaction;
class CDDTransactionDef;
class CProcessingModel;

class CCommandSelector {
public:
    // Null sets are treated as empty.
    CCommandSelector(CProcessingModel& model, i_enumDDAccessType access, const CDDDefinitionSetSet* readIndex,
                     const CDDDefinitionSetSet* writeIndex, const CDDDefinitionSet* readFallback,
                     const CDDDefinitionSet* writeFallback);

    // `previous`, when given, is a transaction already tried: only its
    // command is examined, and only the transaction after it.
    std::unique_ptr<CDDTransactionDef> SearchRead(const CDDDefinition& wanted, const CDDTransactionDef* previous);
    std::unique_ptr<CDDTransactionDef> SearchWrite(const CDDDefinition& wanted, const CDDTransactionDef* previous);

private:
    std::unique_ptr<CDDTransactionDef> Search(const CDDDefinitionSetSet* index, const CDDDefinitionSet* fallback,
                                              const CDDDefinition& wanted, const CDDTransactionDef* previous);
    std::unique_ptr<CDDTransactionDef> SearchCommands(const CDDDefinitionSet& commands, const CDDDefinition& wanted,
                                                      const CDDTransactionDef* previous);
    std::unique_ptr<CDDTransactionDef> MatchCommand(CDDCommand& command, const CDDDefinition& wanted,
                                                    const CDDTransactionDef* previous);
    std::unique_ptr<CDDTransactionDef> MatchTransaction(CDDCommand& command, const CDDTransaction& transaction,
                                                        const CDDDefinition& wanted);
    const CDDDataItemList* SearchedItems(const CDDTransaction& transaction) const;

    bool RefersDirectly(const CDDDataItemList& items, const CDDDefinition& wanted);
    bool RecordHasMember(const CDDDefinition& record, const CDDDefinition& wanted);

    bool ReachesByReference(const CDDDataItemList& items, const CDDDefinition& wanted);
    bool CollectionStep(CDDCollection& collection, const CDDReferencePath* path, const CDDDefinition& wanted);
    bool ItemArrayStep(CDDItemArray& itemArray, const CDDReferencePath* path, const CDDDefinition& wanted);
    bool ElementStep(CDDItemArray& itemArray, std::int32_t index, const CDDReferencePath& path,
                     const CDDDefinition& wanted);
    bool Leads(const CDDDefinition& definition, const CDDReferencePath* nested, const CDDDefinition& wanted);
    void RecordIndex(const CDDDefinition& indexVariable, std::int32_t index);

    std::unique_ptr<CDDTransactionDef> IndexedResult(const CDDCommand& command, std::int32_t transactionNumber);

    CProcessingModel& m_model;
    i_enumDDAccessType m_access;
    enumDDCommandOperationType m_searchMode = ddcoTRead;
    std::unique_ptr<CDDObjectSet> m_indexObjects;
    const CDDDefinitionSetSet* m_readIndex;
    const CDDDefinitionSetSet* m_writeIndex;
    const CDDDefinitionSet* m_readFallback;
    const CDDDefinitionSet* m_writeFallback;
};
