#pragma once
// CTransactionExecution: runs one transaction of a command for the
// processing model. The request's items are bound to run-time objects
// (unavailable inputs read first), the pre-actions run, and for online
// access while the DTM's FDT state allows device traffic (going offline,
// online, going online, communication set) the communication adaptor
// exchanges the transaction. The reply is then processed: response codes
// and errors recorded, request and reply objects committed to the store,
// post-actions, relations of the values that changed, and the GUI told.
//
// Without traffic the objects bound to the items are processed as the reply.
// A failed synchronous exchange marks every carried variable and array with
// the communication result and its error text instead.
//
// A reply variable that its getter would hand out as a plain copy of the
// stored one is bound to the store instead (CDDStoreBoundItems): the item
// carries no object, the codec decodes its value into the bound list, and
// the commit writes value and outcome into the stored variable itself
// (IDataStore::WriteBoundVariable). The getter's events happen as for a
// copy; a bound item that ends with an error is given a copy of the stored
// variable, so that whoever reads the transaction's items at its end finds
// the failure; a failed exchange gives every bound item its copy before the
// failure is marked.
//
// Ownership of the asynchronous path: AsyncExecuteTransactionStart owns the
// transaction until the adaptor takes it (AsyncExecuteTransaction answers
// true); it reads what it answers before handing it on, since the adaptor
// may end the exchange at once, and deletes the transaction when it is not
// handed on. AsyncExecuteTransactionEnd consumes the transaction it gets.
#include "core/model/DDBuiltinResponses.h"
#include "core/model/DDStoreBoundItems.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/ExecutedItems.h"
#include "core/processing/TransactionErrorInformation.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDDArray;
class CDDDataItem;
class CDDDataItemList;
class CDDDefinition;
class CDDObject;
class CDDObjectSet;
class CDDObjectVariable;
class CDDRecord;
class CDDTransaction;
class CDDTransactionDef;
class CDDVariable;
class CProcessingModel;

class CTransactionExecution {
public:
    // The FDT states of "__KVX__FDTDTMState" that allow device traffic.
    static bool AllowsTraffic(std::int32_t fdtState);
    // A pre-write or pre-read action answered abort or error: the transaction
    // ends before any byte goes out and nothing of it reaches the store.
    static bool RefusedByActions(const CDDTransactionDef& transaction);

    explicit CTransactionExecution(CProcessingModel& model) : m_model(model), m_errorInformation(model) { }

    i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction);
    i_enumDDBuiltinResponses AsyncExecuteTransactionStart(i_enumDDAccessType access,
                                                        std::unique_ptr<CDDTransactionDef> transaction);
    i_enumDDBuiltinResponses AsyncExecuteTransactionEnd(i_enumDDAccessType access,
                                                      std::unique_ptr<CDDTransactionDef> transaction);

    bool PrepareRequest(i_enumDDAccessType access, CDDTransactionDef& transaction);
    bool ProcessReply(i_enumDDAccessType access, CDDTransactionDef& transaction);
    // 0 when the host variable or its object is missing.
    std::int32_t GetFDTDTMState(i_enumDDAccessType access);
    void SetCommunicationFailure(i_enumDDAccessType access, CDDTransactionDef& transaction);
    // Without a text the result's own text ("NoDevice", "Abort", "Error").
    void SetCommunicationError(i_enumDDAccessType access, CDDObjectVariable& object, std::int32_t result,
                               const CStrPP* text = nullptr);

    CTransactionErrorInformation& ErrorInformation() { return m_errorInformation; }

private:
    void WriteIndexValues(i_enumDDAccessType access, CDDDataItemList& request);
    void BindRequest(i_enumDDAccessType access, CDDDataItemList& request);
    void RefreshIfUnavailable(i_enumDDAccessType access, CDDDataItem& item);
    void BindReply(i_enumDDAccessType access, CDDTransactionDef& transaction, CExecutedItems& items,
                   const CDDDataItemList& request);
    CDDDataItemList& ActionItems(CExecutedItems& items, CExecutedItems::EList list) const;
    // Whether the reply may bind items to the store: untraced, with the
    // model's own getters and relations, no masked item, a store that can.
    bool RepliesBindToStore(const CDDDataItemList& reply) const;
    // A reply item bound, as before, to the getter's copy of its object.
    void BindReplyCopy(i_enumDDAccessType access, CDDDataItem& item, const CDDDefinition& definition);
    // The stored variable a reply item is bound to, or null when the item
    // needs a copy.
    CDDVariable* VariableToBind(IDataStore& store, const CDDDataItem& item, const CDDDefinition& definition,
                                CDDStoreBoundItems::SStoreNote& note);
    // What GetVariable does for a variable it hands out as a plain copy,
    // but the copy: the stored variable shown when its lock would be
    // granted. Asked only while a GUI is attached.
    void ShowBound(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& definition,
                   CDDVariable& stored);
    void RebindRequest(i_enumDDAccessType access, CDDDataItemList& request);
    void BindSlotNumber(i_enumDDAccessType access, CDDTransactionDef& transaction);
    void GatherResponseCodes(i_enumDDAccessType access, CDDTransactionDef& transaction,
                             const CDDTransaction& carried);
    std::unique_ptr<CDDArray> ArrayWithType(i_enumDDAccessType access, const CDDDefinition& definition);
    std::unique_ptr<CDDRecord> RecordWithMembers(i_enumDDAccessType access, const CDDDefinition& definition);
    void GiveMemberVariables(i_enumDDAccessType access, CDDRecord& record);

    // The objects an exchange carries (by ID, in ascending order), each with
    // the value the store held for it before the exchange was committed.
    class CCarriedValues {
    public:
        struct SEntry {
            // The old value is made in its place, from what `read` answers.
            template <class Read>
            SEntry(std::int32_t carriedId, Read&& read) : id(carriedId), old(read()) { }

            std::int32_t id;
            std::optional<CDDCommonVariant> old;
        };

        // The ID's entry, made with the value `read` answers unless it is
        // carried already.
        template <class Read> void Carry(std::int32_t id, Read&& read);
        // Room for that many more entries.
        void Reserve(std::size_t count) { m_entries.reserve(m_entries.size() + count); }
        bool IsCarried(std::int32_t id) const { return Find(id) != nullptr; }
        // The old value, null when the store held none. Asked in ascending
        // ID order, each finds its entry next to the one before.
        const CDDCommonVariant* OldValue(std::int32_t id) const;
        const std::vector<SEntry>& Entries() const { return m_entries; }

    private:
        // Where the ID's entry is or would go.
        std::size_t Position(std::int32_t id) const;
        const SEntry* Find(std::int32_t id) const;

        std::vector<SEntry> m_entries;
        // Where the entry after the one found last is.
        mutable std::size_t m_next = 0;
    };

    // The store's content marks of the objects the commit of one item list
    // wrote, in the order it wrote them: while an object and its stored copy
    // keep them, the refresh takes over the stored flags only. Forgotten
    // when post-actions may change the objects.
    class CWrittenMarks {
    public:
        // Room for that many more marks, or for those of a record's members.
        void Reserve(std::int32_t count);
        void Reserve(const CDDRecord& record);
        void Add(const CDDObject& object, std::uint64_t mark);
        // The mark of the object the refresh reaches next, 0 for none.
        std::uint64_t MarkOf(const CDDObject& object);
        void Forget() { m_marks.clear(); }

    private:
        std::vector<std::pair<const CDDObject*, std::uint64_t>> m_marks;
        std::size_t m_next = 0;
    };

    void CollectReplyValues(IDataStore& store, CExecutedItems& items, CDDStoreBoundItems* bound,
                            CCarriedValues& values);
    void CollectRequestValues(IDataStore& store, CDDDataItemList& request, CCarriedValues& values);
    void CommitRequest(IDataStore& store, CDDDataItemList& request, CWrittenMarks& written);
    void CommitReply(IDataStore& store, CExecutedItems& items, CDDStoreBoundItems* bound, CWrittenMarks& written);
    // Writes the bound item's value and outcome (what `change` applies for
    // it) into the stored variable; an item whose variable the store no
    // longer holds so is given its copy with the outcome, for the commit of
    // the copies.
    void CommitBound(IDataStore& store, CExecutedItems& items, const CDDDefinition& definition,
                     CDDStoreBoundItems::SItem& decoded, const std::function<void(CDDVariable&)>& change,
                     CDDStoreBoundItems& bound, std::int32_t position);
    // What the commit applies to a bound item's stored variable besides the
    // value: the decoded outcome and the transaction's.
    void ApplyBoundOutcome(CDDVariable& stored, const CDDStoreBoundItems::SItem& decoded) const;
    // The reply of a read taken in the store's one pass over its variables,
    // where the steps below come to that pass; false, with nothing done,
    // where they do not.
    bool TakeBoundReply(i_enumDDAccessType access, IDataStore& store, CDDTransactionDef& transaction,
                        CExecutedItems& items, CDDStoreBoundItems* bound);
    // The reply's bound items for that pass: false when an item carries an
    // object, the IDs do not ascend or a variable triggers a relation.
    bool BoundItemsInOrder(const CDDDataItemList& reply, CDDStoreBoundItems& bound,
                           std::vector<IDataStore::SBoundReplyItem>& taken) const;
    void SetReplyUnitTexts(CDDDataItemList& reply);
    void RunRelations(i_enumDDAccessType access, IDataStore& store, CExecutedItems& items, CExecutedItems::EList list,
                      CDDStoreBoundItems* bound, const CCarriedValues& values);
    void RunVariableRelations(i_enumDDAccessType access, IDataStore& store, const CDDDefinition& variable,
                              const CCarriedValues& values);
    void RefreshItems(IDataStore& store, CExecutedItems& items, CExecutedItems::EList list, CDDStoreBoundItems* bound,
                      CWrittenMarks& written);
    bool TriggersNothing(const CDDDefinition& variable) const;
    void ShowNewValues(i_enumDDAccessType access, IDataStore& store, const CCarriedValues& values);
    void SignalFinished(CDDTransactionDef& transaction);

    CProcessingModel& m_model;
    CTransactionErrorInformation m_errorInformation;
};
