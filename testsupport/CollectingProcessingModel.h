#pragma once
// CCollectingProcessingModel: a recording processing model that also keeps
// copies of what an attribute calculation delivers through the description
// callbacks, laid out as the processing model keeps them: the objects by
// definition ID, the content lists by command definition ID and transaction
// number, the attribute dependency lists by definition ID. A second object
// of an ID already delivered throws the duplicate-key ECommonException, as
// the object sets do; a content or dependency list delivered again replaces
// the one before.
#include "core/model/DDDefinitionSetSet.h"
#include "core/model/DDDefinitionSetSetSet.h"
#include "core/model/DDObjectSet.h"
#include "testsupport/RecordingProcessingModel.h"

class CCollectingProcessingModel : public CRecordingProcessingModel {
public:
    void AddNewDDObject(const CDDObject& object) override;
    void AddCommandRequestContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddCommandReplyContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddAttributeDependencyList(const CDDDefinition& definition, const CDDDefinitionSet& dependents) override;

    // The collected copies, which a test may also inspect through casts.
    CDDObjectSet& Objects() { return m_objects; }
    const CDDObjectSet& Objects() const { return m_objects; }
    const CDDDefinitionSetSetSet& RequestContents() const { return m_requestContents; }
    const CDDDefinitionSetSetSet& ReplyContents() const { return m_replyContents; }
    const CDDDefinitionSetSet& AttributeDependencies() const { return m_dependencies; }

private:
    CDDObjectSet m_objects;
    CDDDefinitionSetSetSet m_requestContents;
    CDDDefinitionSetSetSet m_replyContents;
    CDDDefinitionSetSet m_dependencies;
};
