#pragma once
// CDemoAttributeCalculation: the demo device library's attribute
// calculation. It delivers the demo description (CDemoDescription) to the
// processing model and runs the description's compiled methods
// (DemoMethods.h). The demo's attributes are all static: the object hooks
// hand back the object they receive unchanged, and the validity hooks
// answer the object's own validity.
#include "core/processing/KVXAttributeCalculation.h"

namespace demo {

class CDemoAttributeCalculation final : public IKVXAttributeCalculation {
public:
    // Keeps the context; always true.
    bool Initialize(ILibraryContext* context) override;
    bool QueryDisconnect() override { return true; }
    void Disconnect() override { m_context = nullptr; }

    // Through the description callbacks of the context's processing model.
    // Without a context or a processing model: ECommonException E_FAIL,
    // nothing delivered.
    void AddInternalObjects() override;

    CDDArray* CalculateAttribute(i_enumDDAccessType, CDDArray* array) override { return array; }
    CDDBlock* CalculateAttribute(i_enumDDAccessType, CDDBlock* block) override { return block; }
    CDDCollection* CalculateAttribute(i_enumDDAccessType, CDDCollection* collection) override { return collection; }
    CDDCommand* CalculateAttribute(i_enumDDAccessType, CDDCommand* command) override { return command; }
    CDDConnection* CalculateAttribute(i_enumDDAccessType, CDDConnection* connection) override { return connection; }
    CDDDomain* CalculateAttribute(i_enumDDAccessType, CDDDomain* domain) override { return domain; }
    CDDEditDisplay* CalculateAttribute(i_enumDDAccessType, CDDEditDisplay* editDisplay) override { return editDisplay; }
    CDDItemArray* CalculateAttribute(i_enumDDAccessType, CDDItemArray* itemArray) override { return itemArray; }
    CDDMenu* CalculateAttribute(i_enumDDAccessType, CDDMenu* menu) override { return menu; }
    bool CalculateMenuValidity(i_enumDDAccessType access, CDDMenu* menu) override;
    CDDMethod* CalculateAttribute(i_enumDDAccessType, CDDMethod* method) override { return method; }
    bool CalculateMethodValidity(i_enumDDAccessType access, CDDMethod* method) override;
    // Runs the compiled method of the method's definition ID on a new
    // builtin library from the context, bound to the access, the context,
    // the method's definition and the object, and answers what the method
    // answers. i_BI_ERROR, and nothing runs, for a method the description
    // does not compile, without a context, or when the context gives no
    // builtin library; the context's own failure to make one passes to the
    // caller. No demo method acts differently when run to abort.
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, CDDMethod* method, CDDObject* object,
                                           bool isAbort) override;
    CDDProgram* CalculateAttribute(i_enumDDAccessType, CDDProgram* program) override { return program; }
    CDDRecord* CalculateAttribute(i_enumDDAccessType, CDDRecord* record) override { return record; }
    CDDRefresh* CalculateAttribute(i_enumDDAccessType, CDDRefresh* refresh) override { return refresh; }
    CDDUnit* CalculateAttribute(i_enumDDAccessType, CDDUnit* unit) override { return unit; }
    CDDVariable* CalculateAttribute(i_enumDDAccessType, CDDVariable* variable) override { return variable; }
    bool CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable) override;
    CDDVariableList* CalculateAttribute(i_enumDDAccessType, CDDVariableList* variableList) override
    {
        return variableList;
    }
    CDDWriteAsOne* CalculateAttribute(i_enumDDAccessType, CDDWriteAsOne* writeAsOne) override { return writeAsOne; }
    CDDResponseCodes* CalculateAttribute(i_enumDDAccessType, CDDResponseCodes* responseCodes) override
    {
        return responseCodes;
    }

private:
    ILibraryContext* m_context = nullptr;
};

} // namespace demo
