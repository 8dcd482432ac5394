/*
 * Declares a processing-model test double that is at once an IProcessingModel and, through public
 * inheritance, a CCallRecorder. A test passes the object to the code under test as its model, then
 * scripts answers and reads the recorded calls on that same object. Apart from the recorder, its
 * only state is the modified flag. Getters hand back owned objects through std::unique_ptr. The
 * two asynchronous transaction calls take ownership of the transaction passed to them.
 */
#pragma once
// CRecordingProcessingModel: a processing model for tests. It records every
// call and answers from its script (CCallRecorder), by default:
// InitializeAttributeCalculation and QueryDisconnect true; GetModified the
// flag last put (false at first); every object null; WriteArray,
// PutVariableToStore and the builtin responses 0 (i_BI_SUCCESS); the other
// bool operations true, except CheckDataCategory and AddUnitTableEntry (no
// unit table) false.
#include "core/processing/ProcessingModelInterface.h"
#include "testsupport/CallRecorder.h"

// Because CCallRecorder is a public base rather than a member, its recording and scripting
// functions are called directly on the model, with no accessor.
class CRecordingProcessingModel : public IProcessingModel, public CCallRecorder {
public:
    // The context arrives as a bare pointer, so the signature says nothing about its lifetime or
    // ownership.
    void Initialize(ILibraryContext* context) override;
    bool InitializeAttributeCalculation(const CStrPP& deviceLibrary) override;
    bool QueryDisconnect() override;
    void Disconnect() override;
    void AddNewDDObject(const CDDObject& object) override;
    void AddCommandRequestContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddCommandReplyContentList(const CDDTransactionRef& transaction, const CDDDefinitionSet& contents) override;
    void AddAttributeDependencyList(const CDDDefinition& definition, const CDDDefinitionSet& dependents) override;
    // Reads the same m_modified member that PutModified writes, so a test can check that code
    // under test set or cleared the flag.
    bool GetModified() override;
    void PutModified(bool modified) override;
    void SerializePersistentData(std::ostream& stream) override;
    void DeSerializePersistentData(std::istream& stream) override;
    void StopUserEdit() override;
    // The caller owns the returned array. Since a scripted answer can be null, code exercised
    // against this double has to handle an empty result.
    std::unique_ptr<CDDArray> GetArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDArray> ReadArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // Unlike GetArray and ReadArray, this returns a builtin response code rather than an object,
    // so a test steers it with a numeric answer.
    i_enumDDBuiltinResponses AsyncReadARRAY(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // The array is taken by const reference and the element comes back owned by the caller. The
    // index is a signed 32-bit value, and this declaration puts no bound on it.
    std::unique_ptr<CDDCommonVariant> GetArrayElement(i_enumDDAccessType access, const CDDArray& array,
                                                      std::int32_t index) override;
    void SetArrayElement(i_enumDDAccessType access, const CDDDefinition& definition, std::int32_t index,
                         const CDDCommonVariant& value) override;
    std::int32_t WriteArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDBlock> GetBlock(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCollection> GetCollection(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // The collection is taken by non-const reference, so the interface allows the call to change
    // it while a member is looked up by ident.
    std::unique_ptr<CDDObject> GetCollectionMember(i_enumDDAccessType access, CDDCollection& collection,
                                                   const CStrPP& ident) override;
    std::unique_ptr<CDDConnection> GetConnection(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommand> GetCommand(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommand> GetSafeCommand(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // The previous transaction is a nullable pointer, which lets a caller start a search with none
    // and then pass the last result to continue it.
    std::unique_ptr<CDDTransactionDef> FindReadCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                       const CDDTransactionDef* previous) override;
    std::unique_ptr<CDDTransactionDef> FindWriteCommand(i_enumDDAccessType access, const CDDDefinition& definition,
                                                        const CDDTransactionDef* previous) override;
    // Unlike the getters, the definition comes back as a raw const pointer, not through
    // std::unique_ptr, so ownership is not handed to the caller.
    const CDDDefinition* FindCommand(i_enumDDAccessType access, std::int32_t number) override;
    i_enumDDBuiltinResponses ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef& transaction) override;
    // The transaction is taken by value as a std::unique_ptr, so the caller must std::move it in.
    // After the call the caller no longer holds it.
    i_enumDDBuiltinResponses AsyncExecuteTransactionStart(i_enumDDAccessType access,
                                                          std::unique_ptr<CDDTransactionDef> transaction) override;
    // Takes ownership of its transaction in the same way as AsyncExecuteTransactionStart. A test
    // can match the two calls in the recorded call list.
    i_enumDDBuiltinResponses AsyncExecuteTransactionEnd(i_enumDDAccessType access,
                                                        std::unique_ptr<CDDTransactionDef> transaction) override;
    std::unique_ptr<CDDDomain> GetDomain(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // The name is spelled as the interface spells it. Because of override, renaming it here alone
    // would stop the class from compiling.
    std::unique_ptr<CDDEditDisplay> GetEditDispaly(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDEditDisplay> StartEditDisplay(i_enumDDAccessType access,
                                                     const CDDDefinition& definition) override;
    // The Enter/Execute/Exit-object calls and the final Exit follow one shape for edit displays,
    // menus, records and write-as-one groups. Each object call is addressed by the group and an
    // index.
    bool EnterEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index) override;
    bool ExecuteEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, const CDDObject& item,
                                  std::int32_t index) override;
    bool ExitEditDisplayObject(i_enumDDAccessType access, CDDEditDisplay& editDisplay, std::int32_t index) override;
    // keepChanges is the only flag that distinguishes leaving an edit display with or without its
    // changes. The other Exit calls for menus, records and groups take only the definition.
    bool ExitEditDisplay(i_enumDDAccessType access, const CDDDefinition& definition, bool keepChanges) override;
    std::unique_ptr<CDDItemArray> GetItemArray(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetItemArrayElement(i_enumDDAccessType access, CDDItemArray& itemArray,
                                                   std::int32_t index) override;
    std::unique_ptr<CDDMenu> GetMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // Takes the menu by non-const reference and returns a separately owned menu, so the caller
    // ends up holding two objects.
    std::unique_ptr<CDDMenu> RecalcMenuObjects(i_enumDDAccessType access, CDDMenu& menu) override;
    bool GetMenuValidity(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDMenu> StartMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool EnterMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index) override;
    bool ExecuteMenuObject(i_enumDDAccessType access, CDDMenu& menu, const CDDObject& item,
                           std::int32_t index) override;
    bool ExitMenuObject(i_enumDDAccessType access, CDDMenu& menu, std::int32_t index) override;
    bool ExitMenu(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDMethod> GetMethod(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool GetMethodValidity(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // The object is a nullable pointer, so a method can be run with no object. isAbort lets a test
    // tell abort runs apart from normal ones in the recorded call list.
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, const CDDDefinition& method, CDDObject* object,
                                           bool isAbort) override;
    i_enumDDBuiltinResponses ExecuteActions(i_enumDDAccessType access, const CDDDefinitionList& methods,
                                            CDDObject* object) override;
    // The four pre/post read/write hooks take the item list by non-const reference, so the
    // interface lets them edit the items that will be transferred.
    i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType access, CDDDataItemList& items) override;
    i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType access, CDDDataItemList& items) override;
    i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType access, CDDDataItemList& items) override;
    i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType access, CDDDataItemList& items) override;
    std::unique_ptr<CDDProgram> GetProgram(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDRecord> GetRecord(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetRecordMember(i_enumDDAccessType access, CDDRecord& record,
                                               const CStrPP& ident) override;
    std::unique_ptr<CDDRecord> StartRecord(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool EnterRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index) override;
    // Unlike the other Execute*Object calls, the member here is typed as a CDDVariable, not a
    // plain CDDObject.
    bool ExecuteRecordObject(i_enumDDAccessType access, CDDRecord& record, const CDDVariable& member,
                             std::int32_t index) override;
    bool ExitRecordObject(i_enumDDAccessType access, CDDRecord& record, std::int32_t index) override;
    bool ExitRecord(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDRefresh> GetRefresh(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool ExecuteRefresh(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object) override;
    std::unique_ptr<CDDUnit> GetUnit(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool ExecuteUnit(i_enumDDAccessType access, const CDDDefinition& relation, const CDDDefinition& object) override;
    bool ExecuteRelations(i_enumDDAccessType access, const CDDDefinition& variable) override;
    std::unique_ptr<CDDVariable> GetVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool GetVariableValidity(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDVariable> ReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDCommonVariant> ReadVariableValue(i_enumDDAccessType access,
                                                        const CDDDefinition& definition) override;
    i_enumDDBuiltinResponses AsyncReadVariable(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // Returns a builtin response code rather than a bool, so a test can script a specific write
    // outcome for the code under test.
    i_enumDDBuiltinResponses WriteVariableValue(i_enumDDAccessType access, const CDDDefinition& definition,
                                                const CDDCommonVariant& value) override;
    std::unique_ptr<CDDVariableList> GetVariableList(i_enumDDAccessType access,
                                                     const CDDDefinition& definition) override;
    std::unique_ptr<CDDObject> GetVariableListMember(i_enumDDAccessType access, CDDVariableList& list,
                                                     const CStrPP& ident) override;
    std::unique_ptr<CDDWriteAsOne> GetWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDWriteAsOne> StartWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) override;
    bool EnterWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index) override;
    bool ExecuteWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, const CDDObject& item,
                                 std::int32_t index) override;
    bool ExitWriteAsOneObject(i_enumDDAccessType access, CDDWriteAsOne& group, std::int32_t index) override;
    bool ExitWriteAsOne(i_enumDDAccessType access, const CDDDefinition& definition) override;
    std::unique_ptr<CDDResponseCodes> GetResponseCodes(i_enumDDAccessType access,
                                                       const CDDDefinition& definition) override;
    // Spelled as in the interface. The override keyword ties this name to the base declaration.
    bool ExecuteAttributeDependecies(i_enumDDAccessType access, const CDDDefinition& definition) override;
    // The category is a 16-bit signed value that is passed through as given.
    bool CheckDataCategory(const CDDDefinition& definition, std::int16_t category) override;
    // Takes the variable by non-const reference and answers with a 32-bit status rather than a
    // builtin response type.
    std::int32_t PutVariableToStore(i_enumDDAccessType access, CDDVariable& variable) override;
    // Both the factor and the offset are doubles, and the two names are passed as CStrPP
    // references.
    bool AddUnitTableEntry(std::int32_t code, double factor, double offset, const CStrPP& name,
                           const CStrPP& alternativeName) override;

private:
    // Initialised to false, so GetModified reports unmodified until PutModified is called.
    bool m_modified = false;
};
