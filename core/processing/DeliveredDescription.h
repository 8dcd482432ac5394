#pragma once
// CDeliveredDescription: what a device library hands to the processing model
// while the model prepares the description: the description's objects, the
// definitions each command transaction carries in its request and its reply,
// and the attribute dependencies. The library builds it once while it is
// loaded and delivers the same one to each of its instances, which copy what
// they keep and share the objects' unchanging parts with it (the description
// objects' shared members).
//
// Delivery only reads it, so instances on different threads may be handed
// the same description.
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDTransactionRef.h"

#include <vector>

class CDDDataItemList;
class CDDObject;
class IProcessingModel;

class CDeliveredDescription {
public:
    // The definitions one transaction of a command carries.
    struct SContentList {
        CDDTransactionRef transaction;
        CDDDefinitionSet contents;
    };

    // The definitions whose attributes depend on one definition.
    struct SDependencyList {
        CDDDefinition definition;
        CDDDefinitionSet dependents;
    };

    // Every object, keyed by definition ID.
    CDDObjectSet& Objects() { return m_objects; }
    const CDDObjectSet& Objects() const { return m_objects; }
    // Adds a copy of the object, which the instances share until they change
    // it; changing it here (Objects()) makes it the description's own again.
    void AddObject(const CDDObject& object);
    void AddAttributeDependencies(const CDDDefinition& definition, const CDDDefinitionSet& dependents);

    // Fills the content lists from the commands among the objects, once they
    // are all added: for each command, in ID order, and each of its
    // transactions that carries data in its request (reply), the variables,
    // arrays and records carried, and the members of those records.
    void CollectContentLists();
    const std::vector<SContentList>& RequestContents() const { return m_requestContents; }
    const std::vector<SContentList>& ReplyContents() const { return m_replyContents; }
    const std::vector<SDependencyList>& AttributeDependencies() const { return m_dependencies; }

    // Hands everything to the model's description callbacks: the objects in
    // ID order (all at once when the model takes them so, else one by one),
    // the request content lists, the reply content lists, then the
    // attribute dependency lists.
    void Deliver(IProcessingModel& model) const;

private:
    CDDDefinitionSet CarriedDefinitions(const CDDDataItemList& items) const;

    CDDObjectSet m_objects;
    std::vector<SContentList> m_requestContents;
    std::vector<SContentList> m_replyContents;
    std::vector<SDependencyList> m_dependencies;
};
