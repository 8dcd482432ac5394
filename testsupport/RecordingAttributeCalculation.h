#pragma once
// CRecordingAttributeCalculation: an attribute calculation for tests. It
// records every call; each CalculateAttribute is recorded as
// "CalculateAttribute" with the access, the object's class word ("Block",
// "Variable", ...) and the object, and hands back the object it was given
// (a test changes it through OnCall). The answers come from its script
// (CCallRecorder), by default: Initialize and QueryDisconnect true; the
// validity hooks the object's own validity flag; ExecuteMethod i_BI_SUCCESS.
#include "core/processing/KVXAttributeCalculation.h"
#include "testsupport/CallRecorder.h"

class CRecordingAttributeCalculation : public IKVXAttributeCalculation, public CCallRecorder {
public:
    bool Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override;
    void Disconnect() override;
    void AddInternalObjects() override;

    CDDArray* CalculateAttribute(i_enumDDAccessType access, CDDArray* array) override;
    CDDBlock* CalculateAttribute(i_enumDDAccessType access, CDDBlock* block) override;
    CDDCollection* CalculateAttribute(i_enumDDAccessType access, CDDCollection* collection) override;
    CDDCommand* CalculateAttribute(i_enumDDAccessType access, CDDCommand* command) override;
    CDDConnection* CalculateAttribute(i_enumDDAccessType access, CDDConnection* connection) override;
    CDDDomain* CalculateAttribute(i_enumDDAccessType access, CDDDomain* domain) override;
    CDDEditDisplay* CalculateAttribute(i_enumDDAccessType access, CDDEditDisplay* editDisplay) override;
    CDDItemArray* CalculateAttribute(i_enumDDAccessType access, CDDItemArray* itemArray) override;
    CDDMenu* CalculateAttribute(i_enumDDAccessType access, CDDMenu* menu) override;
    bool CalculateMenuValidity(i_enumDDAccessType access, CDDMenu* menu) override;
    CDDMethod* CalculateAttribute(i_enumDDAccessType access, CDDMethod* method) override;
    bool CalculateMethodValidity(i_enumDDAccessType access, CDDMethod* method) override;
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, CDDMethod* method, CDDObject* object,
                                           bool isAbort) override;
    CDDProgram* CalculateAttribute(i_enumDDAccessType access, CDDProgram* program) override;
    CDDRecord* CalculateAttribute(i_enumDDAccessType access, CDDRecord* record) override;
    CDDRefresh* CalculateAttribute(i_enumDDAccessType access, CDDRefresh* refresh) override;
    CDDUnit* CalculateAttribute(i_enumDDAccessType access, CDDUnit* unit) override;
    CDDVariable* CalculateAttribute(i_enumDDAccessType access, CDDVariable* variable) override;
    bool CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable) override;
    CDDVariableList* CalculateAttribute(i_enumDDAccessType access, CDDVariableList* variableList) override;
    CDDWriteAsOne* CalculateAttribute(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne) override;
    CDDResponseCodes* CalculateAttribute(i_enumDDAccessType access, CDDResponseCodes* responseCodes) override;

private:
    template <class T> T* Calculate(i_enumDDAccessType access, const char* classWord, T* object);
};
