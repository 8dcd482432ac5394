/*
 * Implements each attribute-calculation hook by logging it through the CCallRecorder base and
 * answering from its script. Every CalculateAttribute overload goes through Calculate, which logs
 * under the single name "CalculateAttribute" with a class word to tell the kinds apart, keeps the
 * object pointer among the recorded objects and hands the same pointer back. Because Record runs
 * any OnCall action before Calculate returns, a test can change the object in that action and the
 * caller sees the change. The validity hooks and ExecuteMethod are logged under their own names.
 */
#include "testsupport/RecordingAttributeCalculation.h"

#include "core/Devlore.h"

template <class T>
T* CRecordingAttributeCalculation::Calculate(i_enumDDAccessType access, const char* classWord, T* object)
{
    // The access enum is recorded as its number, then the class word, then the address. A Block
    // call thus has "Block" at argument position 1 and the block itself in objects[0].
    Record("CalculateAttribute", {NumberArg(access), classWord, ObjectArg(object)}, {object});
    return object;
}

bool CRecordingAttributeCalculation::Initialize(ILibraryContext* context)
{
    Record("Initialize", {ObjectArg(context)}, {context});
    // With nothing scripted, Initialize reports success, so a test queues false to make it fail.
    return NextBool("Initialize", true);
}

bool CRecordingAttributeCalculation::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingAttributeCalculation::Disconnect()
{
    // Disconnect and AddInternalObjects have no result, so they only record.
    Record("Disconnect", {});
}

void CRecordingAttributeCalculation::AddInternalObjects()
{
    Record("AddInternalObjects", {});
}

CDDArray* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDArray* array)
{
    return Calculate(access, "Array", array);
}

CDDBlock* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDBlock* block)
{
    return Calculate(access, "Block", block);
}

CDDCollection* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDCollection* collection)
{
    return Calculate(access, "Collection", collection);
}

CDDCommand* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDCommand* command)
{
    return Calculate(access, "Command", command);
}

CDDConnection* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDConnection* connection)
{
    return Calculate(access, "Connection", connection);
}

CDDDomain* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDDomain* domain)
{
    return Calculate(access, "Domain", domain);
}

CDDEditDisplay* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access,
                                                                   CDDEditDisplay* editDisplay)
{
    return Calculate(access, "EditDisplay", editDisplay);
}

CDDItemArray* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDItemArray* itemArray)
{
    return Calculate(access, "ItemArray", itemArray);
}

CDDMenu* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDMenu* menu)
{
    return Calculate(access, "Menu", menu);
}

bool CRecordingAttributeCalculation::CalculateMenuValidity(i_enumDDAccessType access, CDDMenu* menu)
{
    Record("CalculateMenuValidity", {NumberArg(access), ObjectArg(menu)}, {menu});
    // The fallback is taken from the menu before the script is asked, so getValidity is called
    // even when an answer is queued. A null menu falls back to false.
    return NextBool("CalculateMenuValidity", menu && menu->getValidity());
}

CDDMethod* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDMethod* method)
{
    return Calculate(access, "Method", method);
}

bool CRecordingAttributeCalculation::CalculateMethodValidity(i_enumDDAccessType access, CDDMethod* method)
{
    Record("CalculateMethodValidity", {NumberArg(access), ObjectArg(method)}, {method});
    // The same rule as for menus applies: a null method falls back to false, otherwise to its own
    // validity flag.
    return NextBool("CalculateMethodValidity", method && method->getValidity());
}

i_enumDDBuiltinResponses CRecordingAttributeCalculation::ExecuteMethod(i_enumDDAccessType access, CDDMethod* method,
                                                                       CDDObject* object, bool isAbort)
{
    Record("ExecuteMethod", {NumberArg(access), ObjectArg(method), ObjectArg(object), BoolArg(isAbort)},
           {method, object});
    // The answer is scripted as an int32 and cast to the response enum. Scripting a bool or a text
    // for ExecuteMethod throws.
    return static_cast<i_enumDDBuiltinResponses>(NextInt("ExecuteMethod", i_BI_SUCCESS));
}

CDDProgram* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDProgram* program)
{
    return Calculate(access, "Program", program);
}

CDDRecord* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDRecord* record)
{
    return Calculate(access, "Record", record);
}

CDDRefresh* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDRefresh* refresh)
{
    return Calculate(access, "Refresh", refresh);
}

CDDUnit* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDUnit* unit)
{
    return Calculate(access, "Unit", unit);
}

CDDVariable* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDVariable* variable)
{
    return Calculate(access, "Variable", variable);
}

bool CRecordingAttributeCalculation::CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable)
{
    Record("CalculateVariableValidity", {NumberArg(access), ObjectArg(variable)}, {variable});
    // A scripted bool overrides the variable's own validity flag, and a null variable falls back
    // to false.
    return NextBool("CalculateVariableValidity", variable && variable->getValidity());
}

CDDVariableList* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access,
                                                                    CDDVariableList* variableList)
{
    // The remaining overloads differ only in their class word, which is what a test filters on
    // when it reads Arguments("CalculateAttribute", 1).
    return Calculate(access, "VariableList", variableList);
}

CDDWriteAsOne* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne)
{
    return Calculate(access, "WriteAsOne", writeAsOne);
}

CDDResponseCodes* CRecordingAttributeCalculation::CalculateAttribute(i_enumDDAccessType access,
                                                                     CDDResponseCodes* responseCodes)
{
    return Calculate(access, "ResponseCodes", responseCodes);
}
