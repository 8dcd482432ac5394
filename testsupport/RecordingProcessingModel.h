#pragma once
// CRecordingProcessingModel: a processing model for tests. It records every
// call and answers from its script (CCallRecorder), by default:
// InitializeAttributeCalculation and QueryDisconnect true; GetModified the
// flag last put (false at first).
#include "core/processing/ProcessingModelInterface.h"
#include "testsupport/CallRecorder.h"

class CRecordingProcessingModel : public IProcessingModel, public CCallRecorder {
public:
    void Initialize(ILibraryContext* context) override;
    bool InitializeAttributeCalculation(const CStrPP& deviceLibrary) override;
    bool QueryDisconnect() override;
    void Disconnect() override;

    void AddNewDDObject(const CDDObject& object) override;
    void AddCommandRequestContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddCommandReplyContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddAttributeDependencyList(const CDDDefinition& definition, const CDDDefinitionSet& dependents) override;

    bool GetModified() override;
    void PutModified(bool modified) override;
    void SerializePersistentData(std::ostream& stream) override;
    void DeSerializePersistentData(std::istream& stream) override;

    void StopUserEdit() override;

private:
    bool m_modified = false;
};
