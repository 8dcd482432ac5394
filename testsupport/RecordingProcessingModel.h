#pragma once
// CRecordingProcessingModel: a processing model for tests. It records every
// call and answers from its script (CCallRecorder), by default:
// InitializeAttributeCalculation and QueryDisconnect true; GetModified the
// flag last put (false at first); ReadArray and ReadVariable null;
// WriteArray and PutVariableToStore 0; ExecuteAttributeDependecies true;
// CheckDataCategory false.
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

    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool CheckDataCategory(const CDDDefinition& definition, std::int16_t category) override;
    std::int32_t PutVariableToStore(i_enumDDAccessType access, const CDDVariable& variable) override;

private:
    bool m_modified = false;
};
