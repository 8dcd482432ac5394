/*
 * Lists the processing model's members twice, as member tables, and declares both interfaces from
 * them. A dispatch list is declared only for IDDProcessingModel, which derives from IDispatch; the
 * marshal face derives from IUnknown. In each marshal member a wrapper argument becomes a
 * count-and-bytes pair, usually named after the argument with "Bytes" added, and a wrapper result
 * becomes resultBytes and result. Enumeration, LONG, SHORT, BSTR and VARIANT_BOOL arguments and
 * results keep their types. The marshal ids run 1 to 70 without gaps in their own order, so the
 * two tables share member names, not dispatch ids.
 */
#pragma once
// The processing model's two automation faces, which one object serves:
// IDDProcessingModel, whose members take and give wrappers (dispatch ids as
// the type library numbers them, with their gaps), and its byte-buffer twin
// IDDProcessingModelMarshal for callers in other apartments, whose object
// arguments and results cross as serialised-object buffers (a byte count
// and the bytes; a result as the pair of out arguments). The access
// argument comes first wherever a member takes one.
#include "core/automation/WrapperInterfaces.h"
#include "core/model/DDBuiltinResponses.h"
#include "core/processing/CoreEnumerations.h"

// Table order is not id order. MenuValidity (84) and RecalcMenuObjects (85) follow ExitMenu (36),
// the record editing calls take 96 to 100, CheckDataCategory takes 101, and StopUserEdit (83)
// comes last. Ids 8, 42 to 57 and 86 to 95 are unused. Modified is a GET and a PUT under the same
// id 1. CheckDataCategory and StopUserEdit are the only members without an access argument.
#define IDDProcessingModel_MEMBERS(X) \
    X(GET, Modified, 1, (VARIANT_BOOL* result)) \
    X(PUT, Modified, 1, (VARIANT_BOOL value)) \
    X(CALL, SerializePersistentData, 2, (VARIANT* buffer)) \
    X(CALL, DeSerializePersistentData, 3, (VARIANT buffer)) \
    X(GET, Array, 4, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDArray** result)) \
    X(GET, ReadArray, 5, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDArray** result)) \
    X(CALL, AsyncReadARRAY, 6, (i_enumDDAccessType access, ICDDDefinition* definition, i_enumDDBuiltinResponses* result)) \
    X(GET, ArrayElement, 7, (i_enumDDAccessType access, ICDDArray* arrayObject, LONG index, ICDDCommonVariant** result)) \
    X(CALL, WriteArray, 9, (i_enumDDAccessType access, ICDDDefinition* definition, i_enumDDBuiltinResponses* result)) \
    X(GET, Block, 10, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDBlock** result)) \
    X(GET, Collection, 11, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDCollection** result)) \
    X(GET, CollectionMember, 12, (i_enumDDAccessType access, ICDDDefinition* definition, BSTR ident, ICDDObject** result)) \
    X(GET, Connection, 13, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDConnection** result)) \
    X(GET, Command, 14, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommand** result)) \
    X(GET, SafeCommand, 15, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDCommand** result)) \
    X(CALL, FindReadCommand, 16, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDTransactionDef* transaction, ICDDTransactionDef** result)) \
    X(CALL, FindWriteCommand, 17, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDTransactionDef* transaction, ICDDTransactionDef** result)) \
    X(CALL, FindCommand, 18, (i_enumDDAccessType access, LONG commandNo, ICDDDefinition** result)) \
    X(CALL, ExecuteTransaction, 19, (i_enumDDAccessType access, ICDDTransactionDef* transaction, i_enumDDBuiltinResponses* result)) \
    X(CALL, AsyncExecuteTransactionStart, 20, (i_enumDDAccessType access, ICDDTransactionDef* transaction, i_enumDDBuiltinResponses* result)) \
    X(CALL, AsyncExecuteTransactionEnd, 21, (i_enumDDAccessType access, ICDDTransactionDef* transaction, i_enumDDBuiltinResponses* result)) \
    X(GET, Domain, 22, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDDomain** result)) \
    X(GET, EditDisplay, 23, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDEditDisplay** result)) \
    X(CALL, StartEditDisplay, 24, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDEditDisplay** result)) \
    X(CALL, EnterEditDisplayObject, 25, (i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteEditDisplayObject, 26, (i_enumDDAccessType access, ICDDEditDisplay* editDisplay, ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitEditDisplayObject, 27, (i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitEditDisplay, 28, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL keepChanges, VARIANT_BOOL* result)) \
    X(GET, ItemArray, 29, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDItemArray** result)) \
    X(GET, ItemArrayElement, 30, (i_enumDDAccessType access, ICDDItemArray* definition, LONG index, ICDDObject** result)) \
    X(GET, Menu, 31, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result)) \
    X(CALL, StartMenu, 32, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result)) \
    X(CALL, EnterMenuObject, 33, (i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteMenuObject, 34, (i_enumDDAccessType access, ICDDMenu* menu, ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitMenuObject, 35, (i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitMenu, 36, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(GET, MenuValidity, 84, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, RecalcMenuObjects, 85, (i_enumDDAccessType access, ICDDMenu* menu, ICDDMenu** result)) \
    X(GET, Method, 37, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDMethod** result)) \
    X(GET, MethodValidity, 38, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, ExecuteMethod, 39, (i_enumDDAccessType access, ICDDDefinition* menu, ICDDObject* object, VARIANT_BOOL isAbort, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecuteActions, 40, (i_enumDDAccessType access, ICDDDefinitionList* menu, ICDDObject* object, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePreWrites, 41, (i_enumDDAccessType access, ICDDDataItemList* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePostWrites, 58, (i_enumDDAccessType access, ICDDDataItemList* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePreReads, 59, (i_enumDDAccessType access, ICDDDataItemList* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePostReads, 60, (i_enumDDAccessType access, ICDDDataItemList* request, i_enumDDBuiltinResponses* result)) \
    X(GET, Program, 61, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDProgram** result)) \
    X(GET, Record, 62, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDRecord** result)) \
    X(GET, RecordMember, 63, (i_enumDDAccessType access, ICDDRecord* recordObject, BSTR ident, ICDDObject** result)) \
    X(GET, Refresh, 64, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDRefresh** result)) \
    X(CALL, ExecuteRefresh, 65, (i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* objectDef, VARIANT_BOOL* result)) \
    X(GET, Unit, 66, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDUnit** result)) \
    X(CALL, ExecuteUnit, 67, (i_enumDDAccessType access, ICDDDefinition* relation, ICDDDefinition* objectDef, VARIANT_BOOL* result)) \
    X(CALL, ExecuteRelations, 68, (i_enumDDAccessType access, ICDDDefinition* relation, VARIANT_BOOL* result)) \
    X(GET, Variable, 69, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariable** result)) \
    X(GET, VariableValidity, 70, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, ReadVariable, 71, (i_enumDDAccessType access, ICDDDefinition* relation, ICDDVariable** result)) \
    X(CALL, ReadVariableValue, 72, (i_enumDDAccessType access, ICDDDefinition* relation, ICDDCommonVariant** result)) \
    X(CALL, AsyncReadVariable, 73, (i_enumDDAccessType access, ICDDDefinition* relation, i_enumDDBuiltinResponses* result)) \
    X(CALL, WriteVariableValue, 74, (i_enumDDAccessType access, ICDDDefinition* relation, ICDDCommonVariant* value, i_enumDDBuiltinResponses* result)) \
    X(GET, VariableList, 75, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDVariableList** result)) \
    X(GET, VariableListMember, 76, (i_enumDDAccessType access, ICDDVariableList* definition, BSTR ident, ICDDObject** result)) \
    X(GET, WriteAsOne, 77, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDWriteAsOne** result)) \
    X(CALL, StartWriteAsOne, 78, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDWriteAsOne** result)) \
    X(CALL, EnterWriteAsOneObject, 79, (i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteWriteAsOneObject, 80, (i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitWriteAsOneObject, 81, (i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitWriteAsOne, 82, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, StartRecord, 96, (i_enumDDAccessType access, ICDDDefinition* definition, ICDDRecord** result)) \
    X(CALL, EnterRecordObject, 97, (i_enumDDAccessType access, ICDDRecord* record, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteRecordObject, 98, (i_enumDDAccessType access, ICDDRecord* record, ICDDObject* itemObject, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitRecordObject, 99, (i_enumDDAccessType access, ICDDRecord* record, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitRecord, 100, (i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, CheckDataCategory, 101, (ICDDDefinition* definition, SHORT category, VARIANT_BOOL* result)) \
    X(CALL, StopUserEdit, 83, ())


// Twin of each IDDProcessingModel member of the same name, without
// Modified, SerializePersistentData, DeSerializePersistentData and
// StopUserEdit.
#define IDDProcessingModelMarshal_MEMBERS(X) \
    X(CALL, Array, 1, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, ReadArray, 2, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, AsyncReadARRAY, 3, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, i_enumDDBuiltinResponses* result)) \
    X(CALL, ArrayElement, 4, (i_enumDDAccessType access, LONG arrayObjectBytes, BYTE* arrayObject, LONG index, LONG* resultBytes, BYTE** result)) \
    X(CALL, WriteArray, 5, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, i_enumDDBuiltinResponses* result)) \
    X(CALL, Block, 6, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, Collection, 7, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, CollectionMember, 8, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, BSTR ident, LONG* resultBytes, BYTE** result)) \
    X(CALL, Connection, 9, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, Command, 10, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, SafeCommand, 11, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, FindReadCommand, 12, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG transactionBytes, BYTE* transaction, LONG* resultBytes, BYTE** result)) \
    X(CALL, FindWriteCommand, 13, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG transactionBytes, BYTE* transaction, LONG* resultBytes, BYTE** result)) \
    X(CALL, FindCommand, 14, (i_enumDDAccessType access, LONG commandNo, LONG* resultBytes, BYTE** result)) \
    X(CALL, ExecuteTransaction, 15, (i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction, i_enumDDBuiltinResponses* result)) \
    X(CALL, AsyncExecuteTransactionStart, 16, (i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction, i_enumDDBuiltinResponses* result)) \
    X(CALL, AsyncExecuteTransactionEnd, 17, (i_enumDDAccessType access, LONG transactionBytes, BYTE* transaction, i_enumDDBuiltinResponses* result)) \
    X(CALL, Domain, 18, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, EditDisplay, 19, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, StartEditDisplay, 20, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, EnterEditDisplayObject, 21, (i_enumDDAccessType access, LONG editDisplayBytes, BYTE* editDisplay, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteEditDisplayObject, 22, (i_enumDDAccessType access, LONG editDisplayBytes, BYTE* editDisplay, LONG objectBytes, BYTE* object, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitEditDisplayObject, 23, (i_enumDDAccessType access, LONG editDisplayBytes, BYTE* editDisplay, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitEditDisplay, 24, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL keepChanges, VARIANT_BOOL* result)) \
    X(CALL, ItemArray, 25, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, ItemArrayElement, 26, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG index, LONG* resultBytes, BYTE** result)) \
    X(CALL, Menu, 27, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, MenuValidity, 28, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, StartMenu, 29, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, EnterMenuObject, 30, (i_enumDDAccessType access, LONG menuBytes, BYTE* menu, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteMenuObject, 31, (i_enumDDAccessType access, LONG menuBytes, BYTE* menu, LONG objectBytes, BYTE* object, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitMenuObject, 32, (i_enumDDAccessType access, LONG menuBytes, BYTE* menu, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitMenu, 33, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, RecalcMenuObjects, 34, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, Method, 35, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, MethodValidity, 36, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, ExecuteMethod, 37, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG objectBytes, BYTE* object, VARIANT_BOOL isAbort, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecuteActions, 38, (i_enumDDAccessType access, LONG menuBytes, BYTE* menu, LONG objectBytes, BYTE* object, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePreWrites, 39, (i_enumDDAccessType access, LONG requestBytes, BYTE* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePostWrites, 40, (i_enumDDAccessType access, LONG requestBytes, BYTE* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePreReads, 41, (i_enumDDAccessType access, LONG requestBytes, BYTE* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, ExecutePostReads, 42, (i_enumDDAccessType access, LONG requestBytes, BYTE* request, i_enumDDBuiltinResponses* result)) \
    X(CALL, Program, 43, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, Record, 44, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, RecordMember, 45, (i_enumDDAccessType access, LONG recordBytes, BYTE* record, BSTR ident, LONG* resultBytes, BYTE** result)) \
    X(CALL, StartRecord, 46, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, EnterRecordObject, 47, (i_enumDDAccessType access, LONG recordBytes, BYTE* record, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteRecordObject, 48, (i_enumDDAccessType access, LONG recordBytes, BYTE* record, LONG objectBytes, BYTE* object, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitRecordObject, 49, (i_enumDDAccessType access, LONG recordBytes, BYTE* record, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitRecord, 50, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, Refresh, 51, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, ExecuteRefresh, 52, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG objectDefBytes, BYTE* objectDef, VARIANT_BOOL* result)) \
    X(CALL, Unit, 53, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, ExecuteUnit, 54, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG objectDefBytes, BYTE* objectDef, VARIANT_BOOL* result)) \
    X(CALL, ExecuteRelations, 55, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, Variable, 56, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, VariableValidity, 57, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, ReadVariable, 58, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, ReadVariableValue, 59, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, AsyncReadVariable, 60, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, i_enumDDBuiltinResponses* result)) \
    X(CALL, WriteVariableValue, 61, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG variableBytes, BYTE* variable, i_enumDDBuiltinResponses* result)) \
    X(CALL, VariableList, 62, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, VariableListMember, 63, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, BSTR ident, LONG* resultBytes, BYTE** result)) \
    X(CALL, WriteAsOne, 64, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, StartWriteAsOne, 65, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, LONG* resultBytes, BYTE** result)) \
    X(CALL, EnterWriteAsOneObject, 66, (i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExecuteWriteAsOneObject, 67, (i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne, LONG objectBytes, BYTE* object, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitWriteAsOneObject, 68, (i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne, LONG index, VARIANT_BOOL* result)) \
    X(CALL, ExitWriteAsOne, 69, (i_enumDDAccessType access, LONG definitionBytes, BYTE* definition, VARIANT_BOOL* result)) \
    X(CALL, CheckDataCategory, 70, (LONG definitionBytes, BYTE* definition, SHORT category, VARIANT_BOOL* result))

// IDDProcessingModel derives from IDispatch and IDDProcessingModelMarshal from IUnknown; each is
// known by the identifier string given here. Only the first gets a dispatch declaration, matching
// the single DTM_DEFINE_DISPATCH in ProcessingModelInterfaces.cpp. The marshal table's dispatch
// ids therefore feed no dispatch list in this library.
DTM_DECLARE_INTERFACE(IDDProcessingModel, IDispatch, "DFAC4D3B-1BDE-4BD5-97A5-5F8163155357", IDDProcessingModel_MEMBERS)
DTM_DECLARE_INTERFACE(IDDProcessingModelMarshal, IUnknown, "8B98F1B7-9497-42B0-A930-82139BC318E1", IDDProcessingModelMarshal_MEMBERS)

DTM_DECLARE_DISPATCH(IDDProcessingModel, IDispatch, IDDProcessingModel_MEMBERS)
