#pragma once
// ComProcessingModel: the automation face of a device instance's processing
// model. Every member of IDDProcessingModel forwards to one operation of the
// model with the access the client passed (not range-checked):
//
// - wrapper arguments are unwrapped and their objects used in place; a null
//   or foreign wrapper where one is needed answers E_FAIL before the model
//   is called; texts arrive as Windows-1252;
// - object results are new objects of the model, each wrapped as its own
//   owner in the Context's object registry; a null result is a null
//   pointer with S_OK;
// - booleans answer -1 and 0, builtin responses pass through unchanged;
// - a null result slot answers E_POINTER before anything is called; any
//   exception of the model (1001 before it is initialised ...) answers
//   E_FAIL and leaves the slot as it was.
//
// A few members adapt the arguments: CollectionMember looks the member up in
// the collection the store holds for the definition (one built from the
// definition alone, without members, where the store holds none); FindReadCommand and FindWriteCommand pass a null
// transaction on; ExecuteMethod runs on an empty menu when given no object;
// the asynchronous transaction halves hand the model a copy, which it takes
// over, so the client's transaction never changes; FindCommand answers a
// copy of the model's own definition. The offline data set's persistent
// form crosses as a byte array (VT_ARRAY|VT_UI1).
//
// QueryInterface answers IUnknown, IDDProcessingModel and
// IDDProcessingModelMarshal, never IDispatch: clients reach the dispatch
// members through IDDProcessingModel.
//
// The marshal face is the same model reached with bytes only: typed buffers
// for the classes a member fixes, pointer-framed ones for item objects, the
// objects of ExecuteMethod and ExecuteActions and the member getters'
// results. Argument buffers are read in place and stay the caller's; a
// result buffer is a new task-memory block of its exact size that the
// caller frees. A buffer result needs a byte count holding 0 (Program: a
// non-null bytes pointer), a scalar one a non-null slot, else E_POINTER
// before anything is read. A damaged argument buffer, a model exception or
// a null typed result answer E_FAIL and hand out no block; a member
// getter's null result is the buffer without object. Changes the model
// makes to rebuilt arguments stay here. A record crosses without the
// variables the model attached to its members: the record-item members
// attach them again from the model before they call it. The object holds a counted reference on the Context
// that bound it, so the model it forwards to stays while the object lives.
#include "core/com/ContextInterfaces.h"
#include "core/com/ObjectShells.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

class CObjectRegistry;
class IProcessingModel;

class ComProcessingModel final : public plat::CDispatchObject<ComProcessingModel, plat::CPlainRefCount,
                                                              IDDProcessingModel,
                                                              IDDProcessingModelMarshal> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Out of line, so that the module lock counted is always the core's.
    ComProcessingModel();
    ~ComProcessingModel() override;

    // Binds once; results are wrapped on `registry`. E_FAIL for a second
    // binding or a missing model or registry. The context may be null.
    HRESULT Bind(IProcessingModel* model, CObjectRegistry* registry, IDDContext* context);

    // The offline data set.
    HRESULT get_Modified(VARIANT_BOOL* result) override;
    HRESULT put_Modified(VARIANT_BOOL value) override;
    // Replaces what `buffer` held by a new byte array that the caller owns.
    HRESULT SerializePersistentData(VARIANT* buffer) override;
    // Reads the bytes in place; E_INVALIDARG for anything but a
    // one-dimensional byte array held by value.
    HRESULT DeSerializePersistentData(VARIANT buffer) override;

    HRESULT get_Array(i_enumDDAccessType access, ICDDDefinition* definition, ICDDArray** result) override;
    HRESULT get_ReadArray(i_enumDDAccessType access, ICDDDefinition* definition, ICDDArray** result) override;
    HRESULT AsyncReadARRAY(i_enumDDAccessType access, ICDDDefinition* definition,
                           i_enumDDBuiltinResponses* result) override;
    HRESULT get_ArrayElement(i_enumDDAccessType access, ICDDArray* arrayObject, LONG index,
                             ICDDCommonVariant** result) override;
    HRESULT WriteArray(i_enumDDAccessType access, ICDDDefinition* definition, i_enumDDBuiltinResponses* result) override;
    HRESULT get_Block(i_enumDDAccessType access, ICDDDefinition* definition, ICDDBlock** result) override;
    HRESULT get_Collection(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCollection** result) override;
    HRESULT get_CollectionMember(i_enumDDAccessType access, ICDDDefinition* definition, BSTR ident,
                                 ICDDObject** result) override;
    HRESULT get_Connection(i_enumDDAccessType access, ICDDDefinition* definition, ICDDConnection** result) override;
    HRESULT get_Command(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommand** result) override;
    HRESULT get_SafeCommand(i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommand** result) override;

    // Commands and transactions.
    HRESULT FindReadCommand(i_enumDDAccessType access, ICDDDefinition* definition, ICDDTransactionDef* transaction,
                            ICDDTransactionDef** result) override;
    HRESULT FindWriteCommand(i_enumDDAccessType access, ICDDDefinition* definition, ICDDTransactionDef* transaction,
                             ICDDTransactionDef** result) override;
    HRESULT FindCommand(i_enumDDAccessType access, LONG commandNo, ICDDDefinition** result) override;
    HRESULT ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                               i_enumDDBuiltinResponses* result) override;
    HRESULT AsyncExecuteTransactionStart(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                         i_enumDDBuiltinResponses* result) override;
    HRESULT AsyncExecuteTransactionEnd(i_enumDDAccessType access, ICDDTransactionDef* transaction,
                                       i_enumDDBuiltinResponses* result) override;

    HRESULT get_Domain(i_enumDDAccessType access, ICDDDefinition* definition, ICDDDomain** result) override;

    // Edit-display sessions.
    HRESULT get_EditDisplay(i_enumDDAccessType access, ICDDDefinition* definition, ICDDEditDisplay** result) override;
    HRESULT StartEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition, ICDDEditDisplay** result) override;
    HRESULT EnterEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index,
                                   VARIANT_BOOL* result) override;
    HRESULT ExecuteEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, ICDDObject* itemObject,
                                     LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index,
                                  VARIANT_BOOL* result) override;
    // Any non-zero KeepChanges keeps them.
    HRESULT ExitEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL keepChanges,
                            VARIANT_BOOL* result) override;

    HRESULT get_ItemArray(i_enumDDAccessType access, ICDDDefinition* definition, ICDDItemArray** result) override;
    HRESULT get_ItemArrayElement(i_enumDDAccessType access, ICDDItemArray* definition, LONG index,
                                 ICDDObject** result) override;

    // Menu sessions.
    HRESULT get_Menu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result) override;
    HRESULT EnterMenuObject(i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExecuteMenuObject(i_enumDDAccessType access, ICDDMenu* menu, ICDDObject* itemObject, LONG index,
                              VARIANT_BOOL* result) override;
    HRESULT ExitMenuObject(i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitMenu(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT get_MenuValidity(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT RecalcMenuObjects(i_enumDDAccessType access, ICDDMenu* menu, ICDDMenu** result) override;

    // Methods and actions.
    HRESULT get_Method(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMethod** result) override;
    HRESULT get_MethodValidity(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;
    // A null object runs the method on an empty menu; any non-zero IsAbort
    // is true.
    HRESULT ExecuteMethod(i_enumDDAccessType access, ICDDDefinition* menu, ICDDObject* object, VARIANT_BOOL isAbort,
                          i_enumDDBuiltinResponses* result) override;
    HRESULT ExecuteActions(i_enumDDAccessType access, ICDDDefinitionList* menu, ICDDObject* object,
                           i_enumDDBuiltinResponses* result) override;
    HRESULT ExecutePreWrites(i_enumDDAccessType access, ICDDDataItemList* request,
                             i_enumDDBuiltinResponses* result) override;
    HRESULT ExecutePostWrites(i_enumDDAccessType access, ICDDDataItemList* request,
                              i_enumDDBuiltinResponses* result) override;
    HRESULT ExecutePreReads(i_enumDDAccessType access, ICDDDataItemList* request,
                            i_enumDDBuiltinResponses* result) override;
    HRESULT ExecutePostReads(i_enumDDAccessType access, ICDDDataItemList* request,
                             i_enumDDBuiltinResponses* result) override;

    HRESULT get_Program(i_enumDDAccessType access, ICDDDefinition* definition, ICDDProgram** result) override;
    HRESULT get_Record(i_enumDDAccessType access, ICDDDefinition* definition, ICDDRecord** result) override;
    HRESULT get_RecordMember(i_enumDDAccessType access, ICDDRecord* recordObject, BSTR ident,
                             ICDDObject** result) override;

    // Relations.
    HRESULT get_Refresh(i_enumDDAccessType access, ICDDDefinition* definition, ICDDRefresh** result) override;
    HRESULT ExecuteRefresh(i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* objectDef,
                           VARIANT_BOOL* result) override;
    HRESULT get_Unit(i_enumDDAccessType access, ICDDDefinition* definition, ICDDUnit** result) override;
    HRESULT ExecuteUnit(i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* objectDef,
                        VARIANT_BOOL* result) override;
    HRESULT ExecuteRelations(i_enumDDAccessType access, ICDDDefinition* relation, VARIANT_BOOL* result) override;

    // Variables.
    HRESULT get_Variable(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result) override;
    HRESULT get_VariableValidity(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT ReadVariable(i_enumDDAccessType access, ICDDDefinition* relation, ICDDVariable** result) override;
    HRESULT ReadVariableValue(i_enumDDAccessType access, ICDDDefinition* relation, ICDDCommonVariant** result) override;
    HRESULT AsyncReadVariable(i_enumDDAccessType access, ICDDDefinition* relation,
                              i_enumDDBuiltinResponses* result) override;
    HRESULT WriteVariableValue(i_enumDDAccessType access, ICDDDefinition* relation, ICDDCommonVariant* value,
                               i_enumDDBuiltinResponses* result) override;
    HRESULT get_VariableList(i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariableList** result) override;
    HRESULT get_VariableListMember(i_enumDDAccessType access, ICDDVariableList* definition, BSTR ident,
                                   ICDDObject** result) override;

    // Write-as-one sessions.
    HRESULT get_WriteAsOne(i_enumDDAccessType access, ICDDDefinition* definition, ICDDWriteAsOne** result) override;
    HRESULT StartWriteAsOne(i_enumDDAccessType access, ICDDDefinition* definition, ICDDWriteAsOne** result) override;
    HRESULT EnterWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index,
                                  VARIANT_BOOL* result) override;
    HRESULT ExecuteWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, ICDDObject* itemObject,
                                    LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index,
                                 VARIANT_BOOL* result) override;
    HRESULT ExitWriteAsOne(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;

    // Record sessions; the executed item must be a variable.
    HRESULT StartRecord(i_enumDDAccessType access, ICDDDefinition* definition, ICDDRecord** result) override;
    HRESULT EnterRecordObject(i_enumDDAccessType access, ICDDRecord* record, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExecuteRecordObject(i_enumDDAccessType access, ICDDRecord* record, ICDDObject* itemObject, LONG index,
                                VARIANT_BOOL* result) override;
    HRESULT ExitRecordObject(i_enumDDAccessType access, ICDDRecord* record, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitRecord(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;

    HRESULT CheckDataCategory(ICDDDefinition* definition, SHORT category, VARIANT_BOOL* result) override;
    HRESULT StopUserEdit() override;

    // The marshal face, in its slot order.
#define DTM_MARSHAL_MEMBER(kind, name, dispid, params) HRESULT name params override;
    IDDProcessingModelMarshal_MEMBERS(DTM_MARSHAL_MEMBER)
#undef DTM_MARSHAL_MEMBER

private:
    void* FindInterface(REFIID iid) override;

    // Throws while no model is bound.
    IProcessingModel& Model() const;
    // Runs `call` on the model and wraps the new object it answers.
    template <typename I, typename Call>
    HRESULT AnswerObject(I** result, Call&& call);
    template <typename Call>
    HRESULT AnswerBool(VARIANT_BOOL* result, Call&& call);
    template <typename Call>
    HRESULT AnswerResponse(i_enumDDBuiltinResponses* result, Call&& call);
    // Runs `call` on the model and writes the object it answers as a typed
    // buffer (T: the result class) or, for AnswerAnyBuffer, pointer-framed.
    template <typename T, typename Call>
    HRESULT AnswerTypedBuffer(LONG* resultBytes, BYTE** result, Call&& call);
    template <typename Call>
    HRESULT AnswerAnyBuffer(LONG* resultBytes, BYTE** result, Call&& call);

    IProcessingModel* m_model = nullptr;
    CObjectRegistry* m_registry = nullptr;
    plat::CComPtr<IDDContext> m_context;
};
