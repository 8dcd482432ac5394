#pragma once
// CStaticAttributeCalculation: the attribute calculation of a device library
// whose attributes never change. Every object hook hands back the object it
// receives and the validity hooks answer the object's own validity (in
// every subclass: the processing model relies on it and skips them); a
// device library adds the delivery of its description and the running of
// its methods.
#include "core/processing/KVXAttributeCalculation.h"

class IProcessingModel;

class CStaticAttributeCalculation : public IKVXAttributeCalculation {
public:
    // Keeps the context; always true.
    bool Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_context = nullptr; }

    CDDArray* CalculateAttribute(i_enumDDAccessType, CDDArray* array) override { return array; }
    CDDBlock* CalculateAttribute(i_enumDDAccessType, CDDBlock* block) override { return block; }
    CDDCollection* CalculateAttribute(i_enumDDAccessType, CDDCollection* collection) override { return collection; }
    CDDCommand* CalculateAttribute(i_enumDDAccessType, CDDCommand* command) override { return command; }
    CDDConnection* CalculateAttribute(i_enumDDAccessType, CDDConnection* connection) override { return connection; }
    CDDDomain* CalculateAttribute(i_enumDDAccessType, CDDDomain* domain) override { return domain; }
    CDDEditDisplay* CalculateAttribute(i_enumDDAccessType, CDDEditDisplay* editDisplay) override { return editDisplay; }
    CDDItemArray* CalculateAttribute(i_enumDDAccessType, CDDItemArray* itemArray) override { return itemArray; }
    CDDMenu* CalculateAttribute(i_enumDDAccessType, CDDMenu* menu) override { return menu; }
    bool CalculateMenuValidity(i_enumDDAccessType access, CDDMenu* menu) final;
    CDDMethod* CalculateAttribute(i_enumDDAccessType, CDDMethod* method) override { return method; }
    bool CalculateMethodValidity(i_enumDDAccessType access, CDDMethod* method) final;
    CDDProgram* CalculateAttribute(i_enumDDAccessType, CDDProgram* program) override { return program; }
    CDDRecord* CalculateAttribute(i_enumDDAccessType, CDDRecord* record) override { return record; }
    CDDRefresh* CalculateAttribute(i_enumDDAccessType, CDDRefresh* refresh) override { return refresh; }
    CDDUnit* CalculateAttribute(i_enumDDAccessType, CDDUnit* unit) override { return unit; }
    CDDVariable* CalculateAttribute(i_enumDDAccessType, CDDVariable* variable) override { return variable; }
    bool CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable) final;
    CDDVariableList* CalculateAttribute(i_enumDDAccessType, CDDVariableList* variableList) override
    {
        return variableList;
    }
    CDDWriteAsOne* CalculateAttribute(i_enumDDAccessType, CDDWriteAsOne* writeAsOne) override { return writeAsOne; }
    CDDResponseCodes* CalculateAttribute(i_enumDDAccessType, CDDResponseCodes* responseCodes) override
    {
        return responseCodes;
    }

protected:
    // Null before Initialize and after Disconnect.
    ILibraryContext* Context() const { return m_context; }
    // The processing model the description is delivered to. Without a
    // context or a processing model: ECommonException E_FAIL naming the
    // source, so nothing is delivered.
    IProcessingModel& DeliveryTarget(const char* source) const;

private:
    ILibraryContext* m_context = nullptr;
};
