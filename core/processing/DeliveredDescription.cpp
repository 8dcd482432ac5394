/*
 * Collects copied description objects and attribute dependencies, derives per-transaction content
 * lists from the commands among those objects, and replays everything into a processing model.
 * AddObject and AddAttributeDependencies fill the description. CollectContentLists must run after
 * every object is added, because it looks records up among the objects. Deliver then only reads
 * the collected state.
 */
#include "core/processing/DeliveredDescription.h"

#include "core/model/DDCommand.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDRecord.h"
#include "core/processing/ProcessingModelInterface.h"

void CDeliveredDescription::AddObject(const CDDObject& object)
{
    // The copy is wrapped with Sharing, so Deliver hands it to the model through AddSharedDDObject
    // for as long as it still counts as shared.
    m_objects.Add(CDDObjectPtr::Sharing(object.GetObjectCopy()));
}

void CDeliveredDescription::AddAttributeDependencies(const CDDDefinition& definition,
                                                     const CDDDefinitionSet& dependents)
{
    m_dependencies.push_back({definition, dependents});
}

void CDeliveredDescription::CollectContentLists()
{
    for (auto entry = m_objects.getcBegin(); entry != m_objects.getcEnd(); ++entry) {
        const CDDObject* object = entry->second.getcPtr();
        // Only commands carry transactions; every other object is skipped.
        const auto* command = dynamic_cast<const CDDCommand*>(object);
        if (!command)
            continue;
        const CDDTransactionSet* transactions = command->getcTransactionSet();
        for (auto transaction = transactions->getcBegin(); transaction != transactions->getcEnd(); ++transaction) {
            // The reference pairs the transaction's key with the command's own definition.
            const CDDTransactionRef reference(transaction->first, *object->getcDefinition());
            CDDDefinitionSet request = CarriedDefinitions(*transaction->second.getcRequest());
            CDDDefinitionSet reply = CarriedDefinitions(*transaction->second.getcReply());
            // A side that carries no definitions gets no list, so each stored list is non-empty.
            if (request.getCount())
                m_requestContents.push_back({reference, std::move(request)});
            if (reply.getCount())
                m_replyContents.push_back({reference, std::move(reply)});
        }
    }
}

CDDDefinitionSet CDeliveredDescription::CarriedDefinitions(const CDDDataItemList& items) const
{
    CDDDefinitionSet carried;
    for (auto item = items.getcBegin(); item != items.getcEnd(); ++item) {
        const CDDDefinition* definition = item->getcReference()->getcDefinition();
        carried.Insert(*definition);
        if (definition->getKind() != ddoKRecordDef)
            continue;
        // The record is looked up by definition ID among the collected objects, so records must
        // already have been added when this runs. Its members are carried along with it.
        const auto* record = dynamic_cast<const CDDRecord*>(m_objects.getcItem(definition->getID())->getcPtr());
        const CDDMemberList* members = record->getcMembers();
        for (auto member = members->getcBegin(); member != members->getcEnd(); ++member)
            carried.Insert(*member->getcDefinition());
    }
    return carried;
}

void CDeliveredDescription::Deliver(IProcessingModel& model) const
{
    // When the model does not take the whole set at once, each object goes singly: shared ones
    // through AddSharedDDObject, the rest as new objects.
    if (!model.AddDeliveredObjects(m_objects)) {
        for (auto entry = m_objects.getcBegin(); entry != m_objects.getcEnd(); ++entry) {
            if (entry->second.IsShared())
                model.AddSharedDDObject(entry->second.getShared());
            else
                model.AddNewDDObject(*entry->second.getcPtr());
        }
    }
    for (const SContentList& list : m_requestContents)
        model.AddCommandRequestContentList(list.transaction, list.contents);
    for (const SContentList& list : m_replyContents)
        model.AddCommandReplyContentList(list.transaction, list.contents);
    for (const SDependencyList& list : m_dependencies)
        model.AddAttributeDependencyList(list.definition, list.dependents);
}
