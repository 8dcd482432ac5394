#pragma once
// CPreparedDescription: what the processing model computes once from the
// description a device library delivered: the definition sets of the
// variables, commands, refresh and unit relations, the command content lists
// the library handed over, the read and write command indexes built from
// them, the data categories and the IDs of the two availability variables.
//
// The model fills it while it prepares the description and from then on
// only reads it; every collaborator sees it const. Nothing in it belongs to
// one device instance (no store, no dependency learnt while running), so the
// instances of one device library may later share one prepared description.
// Library masks adopted by the data categories stay the library's: whoever
// shares the description keeps that library loaded.
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDefinitionSetSet.h"
#include "core/model/DDDefinitionSetSetSet.h"
#include "core/model/DDObjectVariable.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DataCategoryTable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/UnitConversion.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CDDTransactionRef;
class CSharedStoreRun;

class CPreparedDescription {
public:
    // Delivery: a content list of a command's transaction, as the request
    // (written) or the reply (read) carries it.
    void AddRequestContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents);
    void AddReplyContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents);

    // Preparation, in this order once the library delivered: the definition
    // sets read from the offline store, the data categories, the command
    // indexes, the availability variables.
    void TakeDefinitions(IDataStore& offline);
    CDataCategoryTable& Categories() { return m_categories; }
    void BuildCommandIndexes();
    void putDynamicAvailabilityId(std::int32_t id) { m_dynamicAvailabilityId = id; }
    void putStaticAvailabilityId(std::int32_t id) { m_staticAvailabilityId = id; }
    // How many objects the preparation added to each store.
    void putObjectCount(std::size_t count) { m_objectCount = count; }
    // The ID and name tables of each store once the preparation added its
    // objects, for the stores of later instances to follow.
    void putStoreTables(i_enumDDAccessType access, SSharedStoreTables tables)
    {
        m_storeTables[StoreSlot(access)] = std::move(tables);
    }
    // The objects the library delivered in one run, kept for the stores of
    // later instances handed the same objects.
    void putDeliveredRun(std::shared_ptr<const CSharedStoreRun> run) { m_deliveredRun = std::move(run); }
    // What binding a dependent to a unit variable made of the dependent's
    // description parts (`before` and `after` share them): the unit
    // variable added to its relations, after `boundTo` was made its unit
    // variable where it had none. A later instance whose dependent still
    // shares the parts of `before` takes those of `after`, the same for
    // every instance, instead of copies of its own.
    struct SUnitRelation {
        std::unique_ptr<const CDDObjectVariable> before;
        std::unique_ptr<const CDDObjectVariable> after;
        std::optional<CDDDefinition> boundTo;
        CDDDefinition unitVariable;
    };
    void AddUnitRelation(std::int32_t dependentId, SUnitRelation relation);
    // What converting a dependent's default to its unit variable's unit
    // made of the dependent's description parts.
    void AddConvertedDefault(std::int32_t dependentId, SConvertedDefault converted);
    // Marks the end of the preparation.
    void Complete() { m_complete = true; }

    bool IsComplete() const { return m_complete; }
    const CDDDefinitionSet& getVariables() const { return *m_variables; }
    const CDDDefinitionSet& getCommands() const { return *m_commands; }
    const CDDDefinitionSet& getRefreshes() const { return *m_refreshes; }
    const CDDDefinitionSet& getUnits() const { return *m_units; }
    const CDDDefinitionSetSetSet& getRequestContentLists() const { return m_requestContents; }
    const CDDDefinitionSetSetSet& getReplyContentLists() const { return m_replyContents; }
    // Per definition ID the commands whose content lists carry it; the
    // commands without content lists are the fallback of the direction.
    const CDDDefinitionSetSet& getReadIndex() const { return m_readIndex; }
    const CDDDefinitionSetSet& getWriteIndex() const { return m_writeIndex; }
    const CDDDefinitionSet& getReadFallback() const { return m_readFallback; }
    const CDDDefinitionSet& getWriteFallback() const { return m_writeFallback; }
    const CDataCategoryTable& getCategories() const { return m_categories; }
    // 0 when the description has no such variable.
    std::int32_t getDynamicAvailabilityId() const { return m_dynamicAvailabilityId; }
    std::int32_t getStaticAvailabilityId() const { return m_staticAvailabilityId; }
    // 0 until the preparation is complete.
    std::size_t getObjectCount() const { return m_objectCount; }
    // Null tables until the preparation is complete.
    const SSharedStoreTables& getStoreTables(i_enumDDAccessType access) const
    {
        return m_storeTables[StoreSlot(access)];
    }
    // Null when the library delivered no run of shared objects.
    const CSharedStoreRun* getDeliveredRun() const { return m_deliveredRun.get(); }
    // The binding of the dependent of that ID with exactly those definitions
    // (null: not bound first) whose `before` shares the dependent's parts,
    // or null.
    const SUnitRelation* FindUnitRelation(std::int32_t dependentId, const CDDObjectVariable& dependent,
                                          const CDDDefinition* boundTo, const CDDDefinition& unitVariable) const;
    // The converted default kept for the dependent whose `before` shares the
    // dependent's parts, or null.
    const SConvertedDefault* FindConvertedDefault(std::int32_t dependentId, const CDDObjectVariable& dependent) const;

private:
    static std::size_t StoreSlot(i_enumDDAccessType access) { return access == i_ddmaTOnline ? 1 : 0; }
    static void AddContentList(CDDDefinitionSetSetSet& lists, const CDDTransactionRef& transaction,
                               const CDDDefinitionSet& contents);
    void BuildCommandIndex(const CDDDefinitionSetSetSet& contentLists, CDDDefinitionSetSet& index,
                           CDDDefinitionSet& fallback) const;

    std::unique_ptr<CDDDefinitionSet> m_variables = std::make_unique<CDDDefinitionSet>();
    std::unique_ptr<CDDDefinitionSet> m_commands = std::make_unique<CDDDefinitionSet>();
    std::unique_ptr<CDDDefinitionSet> m_refreshes = std::make_unique<CDDDefinitionSet>();
    std::unique_ptr<CDDDefinitionSet> m_units = std::make_unique<CDDDefinitionSet>();
    CDDDefinitionSetSetSet m_requestContents;
    CDDDefinitionSetSetSet m_replyContents;
    CDDDefinitionSetSet m_readIndex;
    CDDDefinitionSetSet m_writeIndex;
    CDDDefinitionSet m_readFallback;
    CDDDefinitionSet m_writeFallback;
    CDataCategoryTable m_categories;
    std::int32_t m_dynamicAvailabilityId = 0;
    std::int32_t m_staticAvailabilityId = 0;
    std::size_t m_objectCount = 0;
    std::array<SSharedStoreTables, 2> m_storeTables;
    std::shared_ptr<const CSharedStoreRun> m_deliveredRun;
    std::map<std::int32_t, std::vector<SUnitRelation>> m_unitRelations;
    std::map<std::int32_t, std::vector<SConvertedDefault>> m_convertedDefaults;
    bool m_complete = false;
};
