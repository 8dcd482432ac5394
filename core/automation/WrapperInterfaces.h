/*
 * Declares the automation interfaces of the wrappers from one table, DTM_WRAPPER_CLASSES, whose
 * rows give a class, its base interface, its IID and its shape, and from one member list per
 * interface, whose rows are X(kind, name, dispatch id, parameters). The table is expanded three
 * times at the end of this header: into forward declarations, interface declarations and dispatch
 * declarations. WrapperInterfaces.cpp expands it once more to define the dispatch lists. A wrapper
 * overrides a GET row as get_<name>, a PUT row as put_<name> and a CALL row under its own name,
 * and a GET and a PUT of one property share their id.
 */
#pragma once
// The wrapper interfaces of the type library DevloreLib: one ICDD<Class> for
// every object-model class CDD<Class> that automation clients see, 74 in
// all. ICDDObject and the 16 interfaces that extend it have the object shape
// (their wrappers also carry IWrappedObject); the others have the plain
// shape. Every interface is one member list below (platform/joinery/InterfaceDeclaration.h);
// the 23 collections share the seven collection members.
#include "core/model/DDArgument.h"
#include "core/model/DDBlock.h"
#include "core/model/DDBuiltinResponses.h"
#include "core/model/DDCommand.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMethodClass.h"
#include "core/model/DDObjectKind.h"
#include "core/model/DDOutputStatusClass.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDSlotIndex.h"
#include "core/model/DDStatusClass.h"
#include "core/model/DDType.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableHandlingType.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/DDCommonVariant.h"
#include "platform/com/EnumVariant.h"
#include "platform/joinery/InterfaceDeclaration.h"

// An address handed out as a number is pointer-sized: it crosses IDispatch
// as an unsigned 64-bit integer.
template <>
struct joinery::detail::SParam<ULONG_PTR*> : joinery::detail::SScalarOut<ULONGLONG, VT_UI8, &VARIANT::pullVal, &VARIANT::ullVal> {};

// Every wrapper class: X(Class, base interface, IID, shape), ICDDObject first.
#define DTM_WRAPPER_CLASSES(X) \
    X(Object, IDispatch, "B8E5FC1B-F6AE-4D93-8678-5E7DBFAF198A", OBJECT) \
    X(Argument, IDispatch, "ED16A904-D02C-40AC-A613-D347D4435613", PLAIN) \
    X(ArgumentList, IDispatch, "33B3C718-B6BF-4231-96AC-33E25A8DB435", PLAIN) \
    X(Array, ICDDObject, "628DFDE4-1AEC-4ECC-B3B8-E868CDDB3D8C", OBJECT) \
    X(BitArray, IDispatch, "E6BAFFD5-B5D3-4C38-A9EA-949DFDDC7525", PLAIN) \
    X(BitEnumerator, IDispatch, "ABC44E2D-CE9F-49C1-B1CE-AF851231F38D", PLAIN) \
    X(BitEnumeratorSet, IDispatch, "8B07361E-260D-4F92-9556-6CEC14672CE8", PLAIN) \
    X(Block, ICDDObject, "5ADE51A7-D60A-405F-84E8-095C1683C35A", OBJECT) \
    X(Collection, ICDDObject, "E9DC7298-598E-4474-8BB8-D0A7B66BA07C", OBJECT) \
    X(Command, ICDDObject, "E9067E98-1FD0-4BCB-BEF4-0BECEFDF5195", OBJECT) \
    X(CommonVariant, IDispatch, "7701EB50-BD2F-4374-A901-F7A8783B7547", PLAIN) \
    X(Connection, ICDDObject, "494D8F77-B415-4BCC-AB94-4D05F9BD0588", OBJECT) \
    X(DataItem, IDispatch, "9C9B8F79-E717-4E55-9257-62F1D39C8AC0", PLAIN) \
    X(DataItemList, IDispatch, "604644FD-FD8D-4546-9D29-0F69DF7B4DE5", PLAIN) \
    X(DedicatedValue, IDispatch, "77259699-7E34-4FC5-B6B0-72C0E57BD56F", PLAIN) \
    X(DedicatedValueSet, IDispatch, "2730D9CD-5A20-4E94-8B4B-7850840EB027", PLAIN) \
    X(Definition, IDispatch, "AD85E048-3F4E-4AE1-86BE-87DE2148D2B5", PLAIN) \
    X(DefinitionList, IDispatch, "8101B166-836C-484A-924A-905941CF3A15", PLAIN) \
    X(DefinitionSet, IDispatch, "533743E2-FA34-49E8-91C6-2CC46FC2CE83", PLAIN) \
    X(Domain, ICDDObject, "4D5976F9-ABB6-404B-9229-9F77E3724823", OBJECT) \
    X(EditDisplay, ICDDObject, "56D78750-32A9-48D5-920C-D8D9A6F575C0", OBJECT) \
    X(EditDisplayItem, IDispatch, "28E3B805-DFE1-4605-A884-130343B29628", PLAIN) \
    X(EditDisplayItemList, IDispatch, "16D8FBBA-AD8D-4C0E-A8EE-54E8309AEAF4", PLAIN) \
    X(Element, IDispatch, "72F8D8CB-8DDC-4D4E-A4D7-922878851DAC", PLAIN) \
    X(ElementList, IDispatch, "E221D996-23C7-4C34-8E07-006FD41F308D", PLAIN) \
    X(ElementSet, IDispatch, "EBFDF737-B84E-40CA-B575-80392C4E176B", PLAIN) \
    X(Enumerator, IDispatch, "87423AF9-8AC6-4335-BBBE-D14FC29873E9", PLAIN) \
    X(EnumeratorSet, IDispatch, "65C984DD-FA00-4334-92BF-0BC494228457", PLAIN) \
    X(Index, IDispatch, "875F9C70-13DB-4219-A7D4-896970DBACDD", PLAIN) \
    X(ItemArray, ICDDObject, "F0D03D53-FB1A-4174-843A-8296189F8463", OBJECT) \
    X(Member, IDispatch, "7138998F-5113-4C3C-9AD5-4ED743E2B663", PLAIN) \
    X(MemberList, IDispatch, "AD2AC2BE-A877-4437-BDCF-BD57E7BEF4A8", PLAIN) \
    X(MemberSet, IDispatch, "34B4A371-B70E-421B-9335-AAD073E2CCD9", PLAIN) \
    X(Menu, ICDDObject, "A6B88517-C4B8-47F2-902E-397F928CF9D6", OBJECT) \
    X(MenuItem, IDispatch, "FE7E1822-B19F-4451-ADD3-52EACF3BBCCA", PLAIN) \
    X(MenuItemList, IDispatch, "FE23B63F-CBBA-4300-82F4-967E69E24E04", PLAIN) \
    X(Method, ICDDObject, "61F47422-FF62-4D69-BB0D-CAB7696831AF", OBJECT) \
    X(MethodClass, IDispatch, "CD239B58-E304-4175-BF9C-E3132F7CE6C6", PLAIN) \
    X(NamedVariant, IDispatch, "429EEC3E-B844-409A-80A2-CF2D34534DFB", PLAIN) \
    X(NamedVariantSet, IDispatch, "EDFF5581-3A18-4E10-AC45-78C942DEF455", PLAIN) \
    X(ObjectPtr, IDispatch, "4FE81854-63BB-4013-A0BF-49AB780F8589", PLAIN) \
    X(ObjectSet, IDispatch, "18000049-1C10-4261-A496-3D9DF049C8F7", PLAIN) \
    X(ObjectVariable, IDispatch, "155DC5EA-A433-4980-8D57-DCF47A34DE80", PLAIN) \
    X(OutputStatusClass, IDispatch, "E08239EC-E3A7-4BC1-9FE3-2E44034B8C30", PLAIN) \
    X(OutputStatusClassSet, IDispatch, "98662215-7982-44BC-8C1F-DFA74C657C6B", PLAIN) \
    X(Parameter, IDispatch, "5233F8E2-6744-4409-B9A8-5B5747015A1F", PLAIN) \
    X(ParameterList, IDispatch, "1B36EED6-ABDD-4DC7-9BB7-D14BB8AE2B0D", PLAIN) \
    X(Program, ICDDObject, "7D7FA634-75E9-4666-AFB9-26D18842F210", OBJECT) \
    X(Record, ICDDObject, "29D1D984-8FF4-4B18-830F-7FD5BF0E6E31", OBJECT) \
    X(Reference, IDispatch, "F0D41FCD-542A-46B5-8A57-B282BC2886EC", PLAIN) \
    X(ReferencePath, IDispatch, "81B47974-3D38-4443-8EB7-8D4B5BFEBB45", PLAIN) \
    X(Refresh, IDispatch, "E9091953-8905-4E28-A649-CDEA3179BD44", PLAIN) \
    X(ResponseCode, IDispatch, "F742F31C-9B02-4092-9177-60AFCFEE6E00", PLAIN) \
    X(ResponseCodeSet, IDispatch, "4BE16FA2-E9D1-4D2A-8292-DA4790A3FC0E", PLAIN) \
    X(ResponseCodeSpecifier, IDispatch, "F45C98E1-C697-4B34-9C2C-109360BC914C", PLAIN) \
    X(ResponseCodes, IDispatch, "A6C29679-A41F-4C0C-970B-A2D1DEAD6DF8", PLAIN) \
    X(Slot, IDispatch, "57AE5634-98BC-4ECE-A395-9B49A4CE035E", PLAIN) \
    X(StatusClass, IDispatch, "FCCF7E87-5C0C-4EBF-A36B-ABCD47879BC1", PLAIN) \
    X(StringOption, IDispatch, "4350B5DA-ED17-40C4-A221-EFA4D3CE8DC5", PLAIN) \
    X(StringOptionSet, IDispatch, "A9056925-20C4-411F-9881-71C8CC33F4BF", PLAIN) \
    X(SubType, IDispatch, "A6ED1E7A-DAFC-45F1-A78D-47C87B148619", PLAIN) \
    X(Transaction, IDispatch, "290B916E-62A5-42BB-9825-E1FC1D302811", PLAIN) \
    X(TransactionDef, IDispatch, "CC9D9521-C6DF-4FBA-8E8F-3823C4EA2D6E", PLAIN) \
    X(TransactionDefSet, IDispatch, "4D36A781-E599-4D50-884A-43C9EBF97BBF", PLAIN) \
    X(TransactionSet, IDispatch, "10C52DDE-F2A8-4D9E-8CE3-FFE09DE4D5DC", PLAIN) \
    X(Type, IDispatch, "FEC2F2C0-E2D0-40C9-8C7E-B5E60AE7F666", PLAIN) \
    X(Unit, ICDDObject, "AD924CA0-F009-422E-9FFC-843FBE888220", OBJECT) \
    X(Variable, ICDDObject, "73D00781-B21A-43B1-8948-7BAB0011AC83", OBJECT) \
    X(VariableClass, IDispatch, "4223BA7B-D202-48CE-BB1D-D371D3E94F39", PLAIN) \
    X(VariableDefinitionSet, IDispatch, "56C0B196-1794-414D-BF5D-01341DE022AF", PLAIN) \
    X(VariableItem, IDispatch, "5A852690-5199-455D-98E6-4B3A7602DF88", PLAIN) \
    X(VariableItemList, IDispatch, "6D3BAABE-AC20-46CD-8385-54AF9338D295", PLAIN) \
    X(VariableList, ICDDObject, "D5D3ABFD-CC42-453C-867B-98CAB6135797", OBJECT) \
    X(WriteAsOne, ICDDObject, "60216353-DB58-4F07-B2A9-52BE92E5352F", OBJECT)

// The seven members of every collection, in slot order. Lists reach their
// elements by 0-based position; number-keyed sets by the element's key;
// name-keyed sets by the element's name.
#define DTM_COLLECTION_HEAD(X, Collection, Element)                                   \
    X(CALL, CompareToCDD##Collection, 1, (ICDD##Collection * other, VARIANT_BOOL * result)) \
    X(GET, _NewEnum, -4, (IUnknown * *result))                                        \
    X(GET, Count, 2, (LONG * result))
// Lists: Item takes a 0-based position, so list(2) reads the third element. Item's id 0 is
// DISPID_VALUE, which makes it the default member for IDispatch clients, and the head's _NewEnum
// at -4 is DISPID_NEWENUM, the id that For Each asks for. Nine interfaces use this shape: the
// Argument, DataItem, Definition, EditDisplayItem, Element, Member, MenuItem, Parameter and
// VariableItem lists.
#define DTM_LIST_MEMBERS(X, Collection, Element)              \
    DTM_COLLECTION_HEAD(X, Collection, Element)               \
    X(GET, Item, 0, (LONG index, Element * *result))          \
    X(CALL, Insert, 3, (Element * element))                   \
    X(CALL, Remove, 4, (Element * element))                   \
    X(CALL, FindFirst, 5, (Element * element, LONG * result))
// Number-keyed sets: Item takes the element's key, not a position, so set(5) is the element keyed
// 5 wherever it sits. IsInSet takes the element itself, unlike the name-keyed sets. Eight
// interfaces use this shape: the BitEnumerator, Definition, Element, Enumerator, Object,
// ResponseCode, Transaction and VariableDefinition sets.
#define DTM_NUMBER_SET_MEMBERS(X, Collection, Element)        \
    DTM_COLLECTION_HEAD(X, Collection, Element)               \
    X(GET, Item, 0, (LONG key, Element * *result))            \
    X(CALL, Insert, 3, (Element * element))                   \
    X(CALL, Remove, 4, (Element * element))                   \
    X(CALL, IsInSet, 5, (Element * element, VARIANT_BOOL * result))
// Name-keyed sets: Item and IsInSet both take a BSTR name, while Insert and Remove still take the
// element. Six interfaces use this shape: the DedicatedValue, Member, NamedVariant,
// OutputStatusClass, StringOption and TransactionDef sets.
#define DTM_NAME_SET_MEMBERS(X, Collection, Element)          \
    DTM_COLLECTION_HEAD(X, Collection, Element)               \
    X(GET, Item, 0, (BSTR name, Element * *result))           \
    X(CALL, Insert, 3, (Element * element))                   \
    X(CALL, Remove, 4, (Element * element))                   \
    X(CALL, IsInSet, 5, (BSTR name, VARIANT_BOOL * result))

// Ids 1 to 24, and the 16 object-shape extensions number their own members from 100 so that the
// two ranges never meet. The twenty CastTo getters lead to those 16 interfaces and to four plain
// ones: Refresh, ObjectVariable, TransactionDef and ResponseCodes. An ICDDObject argument such as
// CompareToCDDObject's unwraps from any object-shape wrapper, but a plain wrapper's core holds no
// CDDObject and unwraps to null.
#define ICDDObject_MEMBERS(X) \
    X(CALL, CompareToCDDObject, 1, (ICDDObject* other, VARIANT_BOOL* result)) \
    X(CALL, GetCopy, 2, (ICDDObject** result)) \
    X(GET, AttributesAvailable, 3, (VARIANT_BOOL* result)) \
    X(PUT, AttributesAvailable, 3, (VARIANT_BOOL value)) \
    X(GET, CastToVariable, 4, (ICDDVariable** result)) \
    X(GET, CastToCommand, 5, (ICDDCommand** result)) \
    X(GET, CastToMenu, 6, (ICDDMenu** result)) \
    X(GET, CastToEditDisplay, 7, (ICDDEditDisplay** result)) \
    X(GET, CastToMethod, 8, (ICDDMethod** result)) \
    X(GET, CastToRefresh, 9, (ICDDRefresh** result)) \
    X(GET, CastToUnit, 10, (ICDDUnit** result)) \
    X(GET, CastToWriteAsOne, 11, (ICDDWriteAsOne** result)) \
    X(GET, CastToArray, 12, (ICDDArray** result)) \
    X(GET, CastToCollection, 13, (ICDDCollection** result)) \
    X(GET, CastToItemArray, 14, (ICDDItemArray** result)) \
    X(GET, CastToConnection, 15, (ICDDConnection** result)) \
    X(GET, CastToBlock, 16, (ICDDBlock** result)) \
    X(GET, CastToRecord, 17, (ICDDRecord** result)) \
    X(GET, CastToDomain, 18, (ICDDDomain** result)) \
    X(GET, CastToVariableList, 19, (ICDDVariableList** result)) \
    X(GET, CastToProgram, 20, (ICDDProgram** result)) \
    X(GET, CastToObjectVariable, 21, (ICDDObjectVariable** result)) \
    X(GET, CastToTransactionDef, 22, (ICDDTransactionDef** result)) \
    X(GET, CastToResponseCodes, 23, (ICDDResponseCodes** result)) \
    X(GET, Definition, 24, (ICDDDefinition** result))

// Value is the only member in these lists whose out-parameter is ULONG_PTR*, so it alone goes
// through the SParam specialisation above.
#define ICDDArgument_MEMBERS(X) \
    X(CALL, CompareToCDDArgument, 1, (ICDDArgument* other, VARIANT_BOOL* result)) \
    X(GET, Value, 2, (ULONG_PTR* result)) \
    X(GET, Type, 3, (i_enumDDArgumentType* result)) \
    X(GET, VariableDef, 4, (ICDDDefinition** result))

// Elements by 0-based position. ICDDConnection's AppInstances and ICDDProgram's Arguments hand
// this list out.
#define ICDDArgumentList_MEMBERS(X) DTM_LIST_MEMBERS(X, ArgumentList, ICDDArgument)

// Object shape, with ids from 100. From ConstantUnit on, most members repeat those of ICDDVariable
// and ICDDObjectVariable, but each interface numbers them on its own: ConstantUnit is 102 here,
// 107 in ICDDVariable and 2 in ICDDObjectVariable, so ids cannot be carried from one to another.
// Item reads one element's value by LONG index as an ICDDCommonVariant.
#define ICDDArray_MEMBERS(X) \
    X(CALL, CompareToCDDArray, 100, (ICDDArray* other, VARIANT_BOOL* result)) \
    X(GET, NumberOfElements, 101, (LONG* result)) \
    X(GET, ConstantUnit, 102, (BSTR* result)) \
    X(GET, VariableUnit, 103, (BSTR* result)) \
    X(PUT, VariableUnit, 103, (BSTR value)) \
    X(GET, Help, 104, (BSTR* result)) \
    X(GET, Label, 105, (BSTR* result)) \
    X(GET, ReadTimeOut, 106, (LONG* result)) \
    X(GET, WriteTimeOut, 107, (LONG* result)) \
    X(GET, Validity, 108, (VARIANT_BOOL* result)) \
    X(GET, ErrorText, 109, (BSTR* result)) \
    X(PUT, ErrorText, 109, (BSTR value)) \
    X(GET, ErrorCode, 110, (LONG* result)) \
    X(PUT, ErrorCode, 110, (LONG value)) \
    X(GET, LastSetTime, 111, (LONG* result)) \
    X(GET, IsChecked, 112, (VARIANT_BOOL* result)) \
    X(PUT, IsChecked, 112, (VARIANT_BOOL value)) \
    X(GET, ToBeWritten, 113, (VARIANT_BOOL* result)) \
    X(PUT, ToBeWritten, 113, (VARIANT_BOOL value)) \
    X(GET, ToBeEdited, 114, (VARIANT_BOOL* result)) \
    X(GET, Available, 115, (VARIANT_BOOL* result)) \
    X(PUT, Available, 115, (VARIANT_BOOL value)) \
    X(GET, AvailablePlain, 116, (VARIANT_BOOL* result)) \
    X(GET, Availability, 117, (LONG* result)) \
    X(PUT, Availability, 117, (LONG value)) \
    X(GET, DynamicAvailability, 118, (LONG* result)) \
    X(GET, StaticAvailability, 119, (LONG* result)) \
    X(GET, Item, 120, (LONG index, ICDDCommonVariant** result)) \
    X(GET, Type, 121, (ICDDDefinition** result)) \
    X(GET, TypeVariable, 122, (ICDDVariable** result)) \
    X(GET, Class, 123, (ICDDVariableClass** result)) \
    X(GET, UnitVariable, 124, (ICDDDefinition** result)) \
    X(GET, LastResponseCode, 125, (ICDDResponseCode** result)) \
    X(GET, ResponseCodes, 126, (ICDDResponseCodeSpecifier** result)) \
    X(GET, PreEditActions, 127, (ICDDDefinitionList** result)) \
    X(GET, PostEditActions, 128, (ICDDDefinitionList** result)) \
    X(GET, PreReadActions, 129, (ICDDDefinitionList** result)) \
    X(GET, PostReadActions, 130, (ICDDDefinitionList** result)) \
    X(GET, PreWriteActions, 131, (ICDDDefinitionList** result)) \
    X(GET, PostWriteActions, 132, (ICDDDefinitionList** result)) \
    X(GET, Relations, 133, (ICDDVariableDefinitionSet** result))

// ICDDMenuItem's QualificationObject and ICDDStatusClass's OtherObject hand this out. At answers a
// BSTR for one bit number.
#define ICDDBitArray_MEMBERS(X) \
    X(CALL, CompareToCDDBitArray, 1, (ICDDBitArray* other, VARIANT_BOOL* result)) \
    X(GET, ArraySize, 2, (LONG* result)) \
    X(GET, StringMask, 3, (BSTR* result)) \
    X(GET, At, 4, (LONG bitNumber, BSTR* result))

// Element of the number-keyed ICDDBitEnumeratorSet. It carries its own StatusClass and
// VariableClass objects and a method given only as a definition.
#define ICDDBitEnumerator_MEMBERS(X) \
    X(CALL, CompareToCDDBitEnumerator, 1, (ICDDBitEnumerator* other, VARIANT_BOOL* result)) \
    X(GET, Description, 2, (BSTR* result)) \
    X(GET, Help, 3, (BSTR* result)) \
    X(GET, Value, 4, (LONG* result)) \
    X(GET, Method, 5, (ICDDDefinition** result)) \
    X(GET, StatusClass, 6, (ICDDStatusClass** result)) \
    X(GET, VariableClass, 7, (ICDDVariableClass** result))

// Number-keyed, so Item takes a LONG key. ICDDType's BitEnumeratorSet hands it out.
#define ICDDBitEnumeratorSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, BitEnumeratorSet, ICDDBitEnumerator)

// Object shape, with ids from 100. Characteristics, ItemList and ParameterLists are definition
// lists, while Parameters is an ICDDParameterList whose elements carry a name, a description and
// help text.
#define ICDDBlock_MEMBERS(X) \
    X(CALL, CompareToCDDBlock, 100, (ICDDBlock* other, VARIANT_BOOL* result)) \
    X(GET, Type, 101, (i_enumDDBlockType* result)) \
    X(GET, Number, 102, (LONG* result)) \
    X(GET, BlockKind, 103, (i_enumDDBlockKind* result)) \
    X(GET, Help, 104, (BSTR* result)) \
    X(GET, Label, 105, (BSTR* result)) \
    X(GET, Characteristics, 106, (ICDDDefinitionList** result)) \
    X(GET, Parameters, 107, (ICDDParameterList** result)) \
    X(GET, ItemList, 108, (ICDDDefinitionList** result)) \
    X(GET, ParameterLists, 109, (ICDDDefinitionList** result))

// Object shape. Its MemberSet is name-keyed, so members are reached by name, unlike ICDDRecord's
// Members, which is a position list. SubType starts a chain of ICDDSubType.
#define ICDDCollection_MEMBERS(X) \
    X(CALL, CompareToCDDCollection, 100, (ICDDCollection* other, VARIANT_BOOL* result)) \
    X(GET, Label, 101, (BSTR* result)) \
    X(GET, Help, 102, (BSTR* result)) \
    X(GET, ItemsType, 103, (i_enumDDObjectKind* result)) \
    X(GET, MemberSet, 104, (ICDDMemberSet** result)) \
    X(GET, SubType, 105, (ICDDSubType** result))

// Object shape. Block answers the object-shape ICDDBlock, Slot and Index answer plain interfaces,
// and Connection answers only an ICDDDefinition. TransactionSet is keyed by number.
#define ICDDCommand_MEMBERS(X) \
    X(CALL, CompareToCDDCommand, 100, (ICDDCommand* other, VARIANT_BOOL* result)) \
    X(GET, Operation, 101, (i_enumDDCommandOperationType* result)) \
    X(GET, Number, 102, (LONG* result)) \
    X(GET, Module, 103, (BSTR* result)) \
    X(GET, AddressKind, 104, (i_enumDDCommandClassType* result)) \
    X(GET, TransactionSet, 105, (ICDDTransactionSet** result)) \
    X(GET, ResponseCodes, 106, (ICDDResponseCodeSpecifier** result)) \
    X(GET, Connection, 107, (ICDDDefinition** result)) \
    X(GET, Block, 108, (ICDDBlock** result)) \
    X(GET, Slot, 109, (ICDDSlot** result)) \
    X(GET, Index, 110, (ICDDIndex** result))

// ValueAsVariant is the only member both read and written. The typed getters cross as fixed COM
// types: Int comes out as LONG like Long, and Currency as DOUBLE. ICDDVariable's
// put_ValueAsVariant converts its argument to the kind that its current value reports here as
// VariantType.
#define ICDDCommonVariant_MEMBERS(X) \
    X(CALL, CompareToCDDCommonVariant, 1, (ICDDCommonVariant* other, VARIANT_BOOL* result)) \
    X(GET, ValueAsVariant, 2, (VARIANT* result)) \
    X(PUT, ValueAsVariant, 2, (VARIANT value)) \
    X(GET, VariantType, 3, (i_enumVariantType* result)) \
    X(GET, Bool, 4, (VARIANT_BOOL* result)) \
    X(GET, Byte, 5, (BYTE* result)) \
    X(GET, Int, 6, (LONG* result)) \
    X(GET, Long, 7, (LONG* result)) \
    X(GET, UnsignedLong, 8, (ULONG* result)) \
    X(GET, Float, 9, (FLOAT* result)) \
    X(GET, Double, 10, (DOUBLE* result)) \
    X(GET, Currency, 11, (DOUBLE* result)) \
    X(GET, String, 12, (BSTR* result))

// Object shape with one member besides the compare: AppInstances, an argument list.
#define ICDDConnection_MEMBERS(X) \
    X(CALL, CompareToCDDConnection, 100, (ICDDConnection* other, VARIANT_BOOL* result)) \
    X(GET, AppInstances, 101, (ICDDArgumentList** result))

// Index and Info are flags that can be read and set, each get and put pair sharing an id.
// ReferencedObject answers an ICDDObject, which the CastTo getters turn into its concrete
// interface. ICDDTransaction's Request and Reply hold these by position.
#define ICDDDataItem_MEMBERS(X) \
    X(CALL, CompareToCDDDataItem, 1, (ICDDDataItem* other, VARIANT_BOOL* result)) \
    X(GET, Kind, 2, (i_enumDDDataItemType* result)) \
    X(GET, Index, 3, (VARIANT_BOOL* result)) \
    X(PUT, Index, 3, (VARIANT_BOOL value)) \
    X(GET, Info, 4, (VARIANT_BOOL* result)) \
    X(PUT, Info, 4, (VARIANT_BOOL value)) \
    X(GET, Mask, 5, (LONG* result)) \
    X(GET, ConstantValue, 6, (ICDDCommonVariant** result)) \
    X(GET, Reference, 7, (ICDDReference** result)) \
    X(GET, ReferencedObject, 8, (ICDDObject** result))

// By position. ICDDTransaction hands out two of these, Request and Reply.
#define ICDDDataItemList_MEMBERS(X) DTM_LIST_MEMBERS(X, DataItemList, ICDDDataItem)

// ValueAsVariant has only a PUT here, and the value reads back through Value as an
// ICDDCommonVariant.
#define ICDDDedicatedValue_MEMBERS(X) \
    X(CALL, CompareToCDDDedicatedValue, 1, (ICDDDedicatedValue* other, VARIANT_BOOL* result)) \
    X(PUT, ValueAsVariant, 2, (VARIANT value)) \
    X(GET, Description, 3, (BSTR* result)) \
    X(GET, Help, 4, (BSTR* result)) \
    X(GET, Value, 5, (ICDDCommonVariant** result))

// Name-keyed. ICDDType's DedicatedValues hands it out.
#define ICDDDedicatedValueSet_MEMBERS(X) DTM_NAME_SET_MEMBERS(X, DedicatedValueSet, ICDDDedicatedValue)

// Carries a name, a kind and a LONG ID. Many getters across these lists answer a definition rather
// than the object itself, e.g. ICDDCommand's Connection or ICDDIndex's Variable.
#define ICDDDefinition_MEMBERS(X) \
    X(CALL, CompareToCDDDefinition, 1, (ICDDDefinition* other, VARIANT_BOOL* result)) \
    X(GET, Name, 2, (BSTR* result)) \
    X(GET, Kind, 3, (i_enumDDObjectKind* result)) \
    X(GET, ID, 4, (LONG* result))

// ICDDBlock hands out three of these, and the Pre and Post action getters of Array, Variable,
// ObjectVariable, Menu and EditDisplay answer one each.
#define ICDDDefinitionList_MEMBERS(X) DTM_LIST_MEMBERS(X, DefinitionList, ICDDDefinition)

// Same element interface and members as ICDDVariableDefinitionSet, but a separate interface with
// its own IID, so Unwrap gives null when a wrapper of one is passed as the other.
#define ICDDDefinitionSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, DefinitionSet, ICDDDefinition)

// Object shape. Handling takes the handling kind to ask about and answers a flag.
#define ICDDDomain_MEMBERS(X) \
    X(CALL, CompareToCDDDomain, 100, (ICDDDomain* other, VARIANT_BOOL* result)) \
    X(GET, Handling, 101, (i_enumDDVariableHandlingType kind, VARIANT_BOOL* result)) \
    X(GET, ResponseCodes, 102, (ICDDResponseCodeSpecifier** result))

// Object shape. DisplayItems and EditItems are two lists of the same element interface, each
// reached by 0-based position.
#define ICDDEditDisplay_MEMBERS(X) \
    X(CALL, CompareToCDDEditDisplay, 100, (ICDDEditDisplay* other, VARIANT_BOOL* result)) \
    X(GET, Label, 101, (BSTR* result)) \
    X(GET, DisplayItems, 102, (ICDDEditDisplayItemList** result)) \
    X(GET, EditItems, 103, (ICDDEditDisplayItemList** result)) \
    X(GET, PreEditActions, 104, (ICDDDefinitionList** result)) \
    X(GET, PostEditActions, 105, (ICDDDefinitionList** result))

// Definition is read-only, while Object has a GET and a PUT that share id 5 and take an
// ICDDObject.
#define ICDDEditDisplayItem_MEMBERS(X) \
    X(CALL, CompareToCDDEditDisplayItem, 1, (ICDDEditDisplayItem* other, VARIANT_BOOL* result)) \
    X(GET, Description, 2, (BSTR* result)) \
    X(GET, Help, 3, (BSTR* result)) \
    X(GET, Definition, 4, (ICDDDefinition** result)) \
    X(GET, Object, 5, (ICDDObject** result)) \
    X(PUT, Object, 5, (ICDDObject* value))

// ICDDEditDisplay hands out two of these, DisplayItems and EditItems.
#define ICDDEditDisplayItemList_MEMBERS(X) DTM_LIST_MEMBERS(X, EditDisplayItemList, ICDDEditDisplayItem)

// Value is a LONG and Definition an ICDDDefinition. These elements appear in a position list, in a
// number-keyed set and through ICDDItemArray's Item.
#define ICDDElement_MEMBERS(X) \
    X(CALL, CompareToCDDElement, 1, (ICDDElement* other, VARIANT_BOOL* result)) \
    X(GET, Value, 2, (LONG* result)) \
    X(GET, Description, 3, (BSTR* result)) \
    X(GET, Help, 4, (BSTR* result)) \
    X(GET, Definition, 5, (ICDDDefinition** result))

// By position.
#define ICDDElementList_MEMBERS(X) DTM_LIST_MEMBERS(X, ElementList, ICDDElement)

// Number-keyed. ICDDItemArray's ElementSet hands it out.
#define ICDDElementSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, ElementSet, ICDDElement)

// ICDDType's EnumeratorSet holds these, keyed by number.
#define ICDDEnumerator_MEMBERS(X) \
    X(CALL, CompareToCDDEnumerator, 1, (ICDDEnumerator* other, VARIANT_BOOL* result)) \
    X(GET, Value, 2, (LONG* result)) \
    X(GET, Description, 3, (BSTR* result)) \
    X(GET, Help, 4, (BSTR* result))

// Number-keyed, so Item takes a LONG key.
#define ICDDEnumeratorSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, EnumeratorSet, ICDDEnumerator)

// The variable comes only as a definition. ICDDCommand's Index hands this out.
#define ICDDIndex_MEMBERS(X) \
    X(CALL, CompareToCDDIndex, 1, (ICDDIndex* other, VARIANT_BOOL* result)) \
    X(GET, Number, 2, (LONG* result)) \
    X(GET, Variable, 3, (ICDDDefinition** result))

// Object shape. Count and Item (id 105, taking a LONG indexValue) sit beside the number-keyed
// ElementSet, and Item answers an ICDDElement.
#define ICDDItemArray_MEMBERS(X) \
    X(CALL, CompareToCDDItemArray, 100, (ICDDItemArray* other, VARIANT_BOOL* result)) \
    X(GET, Label, 101, (BSTR* result)) \
    X(GET, Help, 102, (BSTR* result)) \
    X(GET, Count, 103, (LONG* result)) \
    X(GET, ElementSet, 104, (ICDDElementSet** result)) \
    X(GET, Item, 105, (LONG indexValue, ICDDElement** result))

// Gives both the definition and the ICDDVariable of a member. Collection and VariableList reach
// members by name, Record by position.
#define ICDDMember_MEMBERS(X) \
    X(CALL, CompareToCDDMember, 1, (ICDDMember* other, VARIANT_BOOL* result)) \
    X(GET, Ident, 2, (BSTR* result)) \
    X(GET, Description, 3, (BSTR* result)) \
    X(GET, Help, 4, (BSTR* result)) \
    X(GET, Definition, 5, (ICDDDefinition** result)) \
    X(GET, Variable, 6, (ICDDVariable** result))

// By position. ICDDRecord's Members hands it out.
#define ICDDMemberList_MEMBERS(X) DTM_LIST_MEMBERS(X, MemberList, ICDDMember)

// Name-keyed. ICDDCollection's MemberSet and ICDDVariableList's Members hand it out.
#define ICDDMemberSet_MEMBERS(X) DTM_NAME_SET_MEMBERS(X, MemberSet, ICDDMember)

// Object shape. The six action lists sit at ids 108 to 113 in the order read, write, edit, while
// ICDDVariable puts edit first (132 to 137), so action ids differ between the two.
#define ICDDMenu_MEMBERS(X) \
    X(CALL, CompareToCDDMenu, 100, (ICDDMenu* other, VARIANT_BOOL* result)) \
    X(GET, Label, 101, (BSTR* result)) \
    X(GET, Help, 102, (BSTR* result)) \
    X(GET, Review, 103, (VARIANT_BOOL* result)) \
    X(GET, Access, 104, (i_enumDDAccessType* result)) \
    X(GET, Style, 105, (i_enumDDMenuStyleType* result)) \
    X(GET, Validity, 106, (VARIANT_BOOL* result)) \
    X(GET, MenuItems, 107, (ICDDMenuItemList** result)) \
    X(GET, PreReadActions, 108, (ICDDDefinitionList** result)) \
    X(GET, PostReadActions, 109, (ICDDDefinitionList** result)) \
    X(GET, PreWriteActions, 110, (ICDDDefinitionList** result)) \
    X(GET, PostWriteActions, 111, (ICDDDefinitionList** result)) \
    X(GET, PreEditActions, 112, (ICDDDefinitionList** result)) \
    X(GET, PostEditActions, 113, (ICDDDefinitionList** result))

// Qualification takes one qualification kind and answers a flag, and QualificationObject gives the
// same bits as an ICDDBitArray. Definition and Object can both be set, each get and put pair
// sharing an id.
#define ICDDMenuItem_MEMBERS(X) \
    X(CALL, CompareToCDDMenuItem, 1, (ICDDMenuItem* other, VARIANT_BOOL* result)) \
    X(GET, Qualification, 2, (i_enumDDMenuItemQualificationType argument, VARIANT_BOOL* result)) \
    X(GET, Help, 3, (BSTR* result)) \
    X(GET, Description, 4, (BSTR* result)) \
    X(GET, Definition, 5, (ICDDDefinition** result)) \
    X(PUT, Definition, 5, (ICDDDefinition* value)) \
    X(GET, Object, 6, (ICDDObject** result)) \
    X(PUT, Object, 6, (ICDDObject* value)) \
    X(GET, QualificationObject, 7, (ICDDBitArray** result))

// By position.
#define ICDDMenuItemList_MEMBERS(X) DTM_LIST_MEMBERS(X, MenuItemList, ICDDMenuItem)

// Object shape. Class answers the plain ICDDMethodClass.
#define ICDDMethod_MEMBERS(X) \
    X(CALL, CompareToCDDMethod, 100, (ICDDMethod* other, VARIANT_BOOL* result)) \
    X(GET, Label, 101, (BSTR* result)) \
    X(GET, Help, 102, (BSTR* result)) \
    X(GET, Validity, 103, (VARIANT_BOOL* result)) \
    X(GET, UID, 104, (LONG* result)) \
    X(GET, Class, 105, (ICDDMethodClass** result))

// ClassInfo takes an i_enumDDMethodClass and answers one, while ICDDVariableClass's ClassInfo
// answers a flag.
#define ICDDMethodClass_MEMBERS(X) \
    X(CALL, CompareToCDDMethodClass, 1, (ICDDMethodClass* other, VARIANT_BOOL* result)) \
    X(GET, ClassInfo, 2, (i_enumDDMethodClass argument, i_enumDDMethodClass* result))

// Name can be read and set, sharing id 2, and the value comes as an ICDDCommonVariant.
#define ICDDNamedVariant_MEMBERS(X) \
    X(CALL, CompareToCDDNamedVariant, 1, (ICDDNamedVariant* other, VARIANT_BOOL* result)) \
    X(GET, Name, 2, (BSTR* result)) \
    X(PUT, Name, 2, (BSTR value)) \
    X(GET, Value, 3, (ICDDCommonVariant** result))

// Name-keyed, so Item and IsInSet take the variant's name.
#define ICDDNamedVariantSet_MEMBERS(X) DTM_NAME_SET_MEMBERS(X, NamedVariantSet, ICDDNamedVariant)

// Holds one ICDDObject, read through Ptr.
#define ICDDObjectPtr_MEMBERS(X) \
    X(CALL, CompareToCDDObjectPtr, 1, (ICDDObjectPtr* other, VARIANT_BOOL* result)) \
    X(GET, Ptr, 2, (ICDDObject** result))

// Number-keyed set of object holders. ICDDTransactionDef's ResponseCodesObjects hands it out.
#define ICDDObjectSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, ObjectSet, ICDDObjectPtr)

// Plain shape with IDispatch as base and ids from 1, yet CastToObject, CastToArray and
// CastToVariable lead to object-shape interfaces. Its members mirror the shared part of ICDDArray
// and ICDDVariable under other ids: Relations is 34 here, 133 in ICDDArray and 138 in
// ICDDVariable.
#define ICDDObjectVariable_MEMBERS(X) \
    X(CALL, CompareToCDDObjectVariable, 1, (ICDDObjectVariable* other, VARIANT_BOOL* result)) \
    X(GET, ConstantUnit, 2, (BSTR* result)) \
    X(GET, VariableUnit, 3, (BSTR* result)) \
    X(PUT, VariableUnit, 3, (BSTR value)) \
    X(GET, Help, 4, (BSTR* result)) \
    X(GET, Label, 5, (BSTR* result)) \
    X(GET, ReadTimeOut, 6, (LONG* result)) \
    X(GET, WriteTimeOut, 7, (LONG* result)) \
    X(GET, Validity, 8, (VARIANT_BOOL* result)) \
    X(GET, ErrorText, 9, (BSTR* result)) \
    X(PUT, ErrorText, 9, (BSTR value)) \
    X(GET, ErrorCode, 10, (LONG* result)) \
    X(PUT, ErrorCode, 10, (LONG value)) \
    X(GET, LastSetTime, 11, (LONG* result)) \
    X(GET, IsChecked, 12, (VARIANT_BOOL* result)) \
    X(PUT, IsChecked, 12, (VARIANT_BOOL value)) \
    X(GET, ToBeWritten, 13, (VARIANT_BOOL* result)) \
    X(PUT, ToBeWritten, 13, (VARIANT_BOOL value)) \
    X(GET, ToBeEdited, 14, (VARIANT_BOOL* result)) \
    X(GET, Available, 15, (VARIANT_BOOL* result)) \
    X(PUT, Available, 15, (VARIANT_BOOL value)) \
    X(GET, AvailablePlain, 16, (VARIANT_BOOL* result)) \
    X(GET, Availability, 17, (LONG* result)) \
    X(PUT, Availability, 17, (LONG value)) \
    X(GET, DynamicAvailability, 18, (LONG* result)) \
    X(GET, StaticAvailability, 19, (LONG* result)) \
    X(GET, CastToObject, 20, (ICDDObject** result)) \
    X(GET, CastToArray, 21, (ICDDArray** result)) \
    X(GET, CastToVariable, 22, (ICDDVariable** result)) \
    X(GET, Definition, 23, (ICDDDefinition** result)) \
    X(GET, Class, 24, (ICDDVariableClass** result)) \
    X(GET, UnitVariable, 25, (ICDDDefinition** result)) \
    X(GET, LastResponseCode, 26, (ICDDResponseCode** result)) \
    X(GET, ResponseCodes, 27, (ICDDResponseCodeSpecifier** result)) \
    X(GET, PreEditActions, 28, (ICDDDefinitionList** result)) \
    X(GET, PostEditActions, 29, (ICDDDefinitionList** result)) \
    X(GET, PreReadActions, 30, (ICDDDefinitionList** result)) \
    X(GET, PostReadActions, 31, (ICDDDefinitionList** result)) \
    X(GET, PreWriteActions, 32, (ICDDDefinitionList** result)) \
    X(GET, PostWriteActions, 33, (ICDDDefinitionList** result)) \
    X(GET, Relations, 34, (ICDDVariableDefinitionSet** result))

// Mode takes a mode and answers one, while Reliability, Range and Kind are plain getters.
#define ICDDOutputStatusClass_MEMBERS(X) \
    X(CALL, CompareToCDDOutputStatusClass, 1, (ICDDOutputStatusClass* other, VARIANT_BOOL* result)) \
    X(GET, Mode, 2, (i_enumDDOutputStatusClassMode argument, i_enumDDOutputStatusClassMode* result)) \
    X(GET, Reliability, 3, (i_enumDDOutputStatusReliability* result)) \
    X(GET, Range, 4, (LONG* result)) \
    X(GET, Kind, 5, (i_enumDDOutputStatusClass* result))

// Name-keyed. ICDDStatusClass's Output hands it out.
#define ICDDOutputStatusClassSet_MEMBERS(X) DTM_NAME_SET_MEMBERS(X, OutputStatusClassSet, ICDDOutputStatusClass)

// Item here answers an ICDDDefinition, not an element by index as a collection's Item does.
#define ICDDParameter_MEMBERS(X) \
    X(CALL, CompareToCDDParameter, 1, (ICDDParameter* other, VARIANT_BOOL* result)) \
    X(GET, Name, 2, (BSTR* result)) \
    X(GET, Description, 3, (BSTR* result)) \
    X(GET, Help, 4, (BSTR* result)) \
    X(GET, Item, 5, (ICDDDefinition** result))

// By position. ICDDBlock's Parameters hands it out.
#define ICDDParameterList_MEMBERS(X) DTM_LIST_MEMBERS(X, ParameterList, ICDDParameter)

// Object shape: response codes and an argument list.
#define ICDDProgram_MEMBERS(X) \
    X(CALL, CompareToCDDProgram, 100, (ICDDProgram* other, VARIANT_BOOL* result)) \
    X(GET, ResponseCodes, 101, (ICDDResponseCodeSpecifier** result)) \
    X(GET, Arguments, 102, (ICDDArgumentList** result))

// Object shape. Members is a position list, whereas ICDDCollection and ICDDVariableList give
// name-keyed member sets.
#define ICDDRecord_MEMBERS(X) \
    X(CALL, CompareToCDDRecord, 100, (ICDDRecord* other, VARIANT_BOOL* result)) \
    X(GET, Label, 101, (BSTR* result)) \
    X(GET, Help, 102, (BSTR* result)) \
    X(GET, Members, 103, (ICDDMemberList** result)) \
    X(GET, ResponseCodes, 104, (ICDDResponseCodeSpecifier** result))

// ICDDDataItem's Reference hands this out. Its path continues through ICDDReferencePath.
#define ICDDReference_MEMBERS(X) \
    X(CALL, CompareToCDDReference, 1, (ICDDReference* other, VARIANT_BOOL* result)) \
    X(GET, Definition, 2, (ICDDDefinition** result)) \
    X(GET, ReferencePath, 3, (ICDDReferencePath** result))

// ReferencePath answers another ICDDReferencePath, so a path is followed one link at a time.
#define ICDDReferencePath_MEMBERS(X) \
    X(CALL, CompareToCDDReferencePath, 1, (ICDDReferencePath* other, VARIANT_BOOL* result)) \
    X(GET, ArrayItemIndex, 2, (LONG* result)) \
    X(GET, Definition, 3, (ICDDDefinition** result)) \
    X(GET, ReferencePath, 4, (ICDDReferencePath** result)) \
    X(GET, ArrayItemDefinition, 5, (ICDDDefinition** result))

// Plain shape, though ICDDObject's CastToRefresh leads here. Reread and Changed are number-keyed
// definition sets, like ICDDUnit's Reread and Modified.
#define ICDDRefresh_MEMBERS(X) \
    X(CALL, CompareToCDDRefresh, 1, (ICDDRefresh* other, VARIANT_BOOL* result)) \
    X(GET, Reread, 2, (ICDDVariableDefinitionSet** result)) \
    X(GET, Changed, 3, (ICDDVariableDefinitionSet** result))

// Held in ICDDResponseCodeSet, keyed by number.
#define ICDDResponseCode_MEMBERS(X) \
    X(CALL, CompareToCDDResponseCode, 1, (ICDDResponseCode* other, VARIANT_BOOL* result)) \
    X(GET, Value, 2, (LONG* result)) \
    X(GET, Description, 3, (BSTR* result)) \
    X(GET, Help, 4, (BSTR* result)) \
    X(GET, Kind, 5, (i_enumDDResponseCodeType* result))

// Number-keyed. Both ICDDResponseCodeSpecifier and ICDDResponseCodes hand it out.
#define ICDDResponseCodeSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, ResponseCodeSet, ICDDResponseCode)

// The ResponseCodes getters of Array, Variable, ObjectVariable, Command, Domain, Program, Record,
// Transaction and VariableList all answer this interface.
#define ICDDResponseCodeSpecifier_MEMBERS(X) \
    X(CALL, CompareToCDDResponseCodeSpecifier, 1, (ICDDResponseCodeSpecifier* other, VARIANT_BOOL* result)) \
    X(GET, Kind, 2, (i_enumDDResponseCodeSpecifierType* result)) \
    X(GET, Definition, 3, (ICDDDefinition** result)) \
    X(GET, ResponseCodeSet, 4, (ICDDResponseCodeSet** result))

// A separate interface from the specifier, reached through ICDDObject's CastToResponseCodes.
// ResponseCode takes a LONG value and answers an ICDDResponseCode.
#define ICDDResponseCodes_MEMBERS(X) \
    X(CALL, CompareToCDDResponseCodes, 1, (ICDDResponseCodes* other, VARIANT_BOOL* result)) \
    X(GET, Count, 2, (LONG* result)) \
    X(GET, ResponseCodeSet, 3, (ICDDResponseCodeSet** result)) \
    X(GET, ResponseCode, 4, (LONG value, ICDDResponseCode** result))

// Variable gives only a definition. ICDDCommand's Slot hands this out.
#define ICDDSlot_MEMBERS(X) \
    X(CALL, CompareToCDDSlot, 1, (ICDDSlot* other, VARIANT_BOOL* result)) \
    X(GET, Type, 2, (i_enumDDSlotIndexType* result)) \
    X(GET, Number, 3, (LONG* result)) \
    X(GET, Variable, 4, (ICDDDefinition** result))

// The getter named other (id 2) takes an i_enumDDStatusOtherType and answers one. Output is a
// name-keyed set, and OtherObject is a bit array.
#define ICDDStatusClass_MEMBERS(X) \
    X(CALL, CompareToCDDStatusClass, 1, (ICDDStatusClass* other, VARIANT_BOOL* result)) \
    X(GET, other, 2, (i_enumDDStatusOtherType argument, i_enumDDStatusOtherType* result)) \
    X(GET, Output, 3, (ICDDOutputStatusClassSet** result)) \
    X(GET, OtherObject, 4, (ICDDBitArray** result))

// Ident comes as an ICDDCommonVariant, not as text.
#define ICDDStringOption_MEMBERS(X) \
    X(CALL, CompareToCDDStringOption, 1, (ICDDStringOption* other, VARIANT_BOOL* result)) \
    X(GET, Description, 2, (BSTR* result)) \
    X(GET, Help, 3, (BSTR* result)) \
    X(GET, Ident, 4, (ICDDCommonVariant** result))

// Name-keyed. ICDDType's StringOptionSet hands it out.
#define ICDDStringOptionSet_MEMBERS(X) DTM_NAME_SET_MEMBERS(X, StringOptionSet, ICDDStringOption)

// SubType answers another ICDDSubType, so the kinds form a chain starting at ICDDCollection's
// SubType.
#define ICDDSubType_MEMBERS(X) \
    X(CALL, CompareToCDDSubType, 1, (ICDDSubType* other, VARIANT_BOOL* result)) \
    X(GET, Kind, 2, (i_enumDDObjectKind* result)) \
    X(GET, SubType, 3, (ICDDSubType** result))

// Request and Reply are data item lists. ICDDCommand's TransactionSet holds these, keyed by
// number.
#define ICDDTransaction_MEMBERS(X) \
    X(CALL, CompareToCDDTransaction, 1, (ICDDTransaction* other, VARIANT_BOOL* result)) \
    X(GET, TNo, 2, (LONG* result)) \
    X(GET, Request, 3, (ICDDDataItemList** result)) \
    X(GET, Reply, 4, (ICDDDataItemList** result)) \
    X(GET, ResponseCodes, 5, (ICDDResponseCodeSpecifier** result))

// Four result fields can be read and set, each get and put pair sharing an id. Command answers the
// object-shape ICDDCommand. The interface itself is plain yet reached through ICDDObject's
// CastToTransactionDef.
#define ICDDTransactionDef_MEMBERS(X) \
    X(CALL, CompareToCDDTransactionDef, 1, (ICDDTransactionDef* other, VARIANT_BOOL* result)) \
    X(GET, CommunicationResult, 2, (i_enumDDBuiltinResponses* result)) \
    X(PUT, CommunicationResult, 2, (i_enumDDBuiltinResponses value)) \
    X(GET, CommandResponseCode, 3, (LONG* result)) \
    X(PUT, CommandResponseCode, 3, (LONG value)) \
    X(GET, DeviceStatus, 4, (LONG* result)) \
    X(PUT, DeviceStatus, 4, (LONG value)) \
    X(GET, CommunicationStatus, 5, (LONG* result)) \
    X(PUT, CommunicationStatus, 5, (LONG value)) \
    X(GET, TransNumber, 6, (LONG* result)) \
    X(GET, Command, 7, (ICDDCommand** result)) \
    X(GET, ResponseCodesObjects, 8, (ICDDObjectSet** result))

// Name-keyed, so elements are found by BSTR name.
#define ICDDTransactionDefSet_MEMBERS(X) DTM_NAME_SET_MEMBERS(X, TransactionDefSet, ICDDTransactionDef)

// Number-keyed. ICDDCommand's TransactionSet hands it out.
#define ICDDTransactionSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, TransactionSet, ICDDTransaction)

// MinValues and MaxValues take a LONG range number. Of its four sets, BitEnumeratorSet and
// EnumeratorSet are keyed by number, StringOptionSet and DedicatedValues by name.
#define ICDDType_MEMBERS(X) \
    X(CALL, CompareToCDDType, 1, (ICDDType* other, VARIANT_BOOL* result)) \
    X(GET, Size, 2, (LONG* result)) \
    X(GET, MaxRangeNo, 3, (LONG* result)) \
    X(GET, ScalingFactor, 4, (DOUBLE* result)) \
    X(GET, DisplayFormat, 5, (BSTR* result)) \
    X(GET, Kind, 6, (i_enumDDVariableType* result)) \
    X(GET, BitEnumeratorSet, 7, (ICDDBitEnumeratorSet** result)) \
    X(GET, EnumeratorSet, 8, (ICDDEnumeratorSet** result)) \
    X(GET, StringOptionSet, 9, (ICDDStringOptionSet** result)) \
    X(GET, InitialValue, 10, (ICDDCommonVariant** result)) \
    X(GET, DedicatedValues, 11, (ICDDDedicatedValueSet** result)) \
    X(GET, DefaultValue, 12, (ICDDCommonVariant** result)) \
    X(GET, MinValues, 13, (LONG rangeNumber, ICDDCommonVariant** result)) \
    X(GET, MaxValues, 14, (LONG rangeNumber, ICDDCommonVariant** result)) \
    X(GET, ArrayObject, 15, (ICDDItemArray** result))

// Object shape, ids 100 to 103. CUnitWrapper implements these four over a CDDUnit.
#define ICDDUnit_MEMBERS(X) \
    X(CALL, CompareToCDDUnit, 100, (ICDDUnit* other, VARIANT_BOOL* result)) \
    X(GET, Unit, 101, (ICDDDefinition** result)) \
    X(GET, Reread, 102, (ICDDVariableDefinitionSet** result)) \
    X(GET, Modified, 103, (ICDDVariableDefinitionSet** result))

// Object shape with the longest list here, ids 100 to 138. ValueAsVariant has only a PUT, so
// reading goes through Value or ValuePlain, each an ICDDCommonVariant whose own ValueAsVariant has
// the GET. From ConstantUnit on, the members are the ones shared with arrays, under ids of their
// own.
#define ICDDVariable_MEMBERS(X) \
    X(CALL, CompareToCDDVariable, 100, (ICDDVariable* other, VARIANT_BOOL* result)) \
    X(GET, Available, 101, (VARIANT_BOOL* result)) \
    X(GET, Handling, 102, (i_enumDDVariableHandlingType argument, VARIANT_BOOL* result)) \
    X(PUT, ValueAsVariant, 103, (VARIANT value)) \
    X(GET, IsLegalValue, 104, (VARIANT_BOOL* result)) \
    X(GET, IsDefaultValue, 105, (VARIANT_BOOL* result)) \
    X(GET, DisplayString, 106, (BSTR* result)) \
    X(GET, ConstantUnit, 107, (BSTR* result)) \
    X(GET, VariableUnit, 108, (BSTR* result)) \
    X(PUT, VariableUnit, 108, (BSTR value)) \
    X(GET, Help, 109, (BSTR* result)) \
    X(GET, Label, 110, (BSTR* result)) \
    X(GET, ReadTimeOut, 111, (LONG* result)) \
    X(GET, WriteTimeOut, 112, (LONG* result)) \
    X(GET, Validity, 113, (VARIANT_BOOL* result)) \
    X(GET, ErrorText, 114, (BSTR* result)) \
    X(PUT, ErrorText, 114, (BSTR value)) \
    X(GET, ErrorCode, 115, (LONG* result)) \
    X(PUT, ErrorCode, 115, (LONG value)) \
    X(GET, LastSetTime, 116, (LONG* result)) \
    X(GET, IsChecked, 117, (VARIANT_BOOL* result)) \
    X(PUT, IsChecked, 117, (VARIANT_BOOL value)) \
    X(GET, ToBeWritten, 118, (VARIANT_BOOL* result)) \
    X(PUT, ToBeWritten, 118, (VARIANT_BOOL value)) \
    X(GET, ToBeEdited, 119, (VARIANT_BOOL* result)) \
    X(GET, AvailablePlain, 120, (VARIANT_BOOL* result)) \
    X(GET, Availability, 121, (LONG* result)) \
    X(PUT, Availability, 121, (LONG value)) \
    X(GET, DynamicAvailability, 122, (LONG* result)) \
    X(GET, StaticAvailability, 123, (LONG* result)) \
    X(GET, ValuePlain, 124, (ICDDCommonVariant** result)) \
    X(GET, Value, 125, (ICDDCommonVariant** result)) \
    X(GET, DefaultValue, 126, (ICDDCommonVariant** result)) \
    X(GET, TypeInfo, 127, (ICDDType** result)) \
    X(GET, Class, 128, (ICDDVariableClass** result)) \
    X(GET, UnitVariable, 129, (ICDDDefinition** result)) \
    X(GET, LastResponseCode, 130, (ICDDResponseCode** result)) \
    X(GET, ResponseCodes, 131, (ICDDResponseCodeSpecifier** result)) \
    X(GET, PreEditActions, 132, (ICDDDefinitionList** result)) \
    X(GET, PostEditActions, 133, (ICDDDefinitionList** result)) \
    X(GET, PreReadActions, 134, (ICDDDefinitionList** result)) \
    X(GET, PostReadActions, 135, (ICDDDefinitionList** result)) \
    X(GET, PreWriteActions, 136, (ICDDDefinitionList** result)) \
    X(GET, PostWriteActions, 137, (ICDDDefinitionList** result)) \
    X(GET, Relations, 138, (ICDDVariableDefinitionSet** result))

// ClassInfo answers a flag for each class type, while ICDDMethodClass's ClassInfo answers an
// enumeration value.
#define ICDDVariableClass_MEMBERS(X) \
    X(CALL, CompareToCDDVariableClass, 1, (ICDDVariableClass* other, VARIANT_BOOL* result)) \
    X(GET, ClassInfo, 2, (i_enumDDVariableClassType argument, VARIANT_BOOL* result))

// Number-keyed definitions. Unit's Reread and Modified, Refresh's Reread and Changed, and the
// Relations getters of Array, Variable and ObjectVariable answer it.
#define ICDDVariableDefinitionSet_MEMBERS(X) DTM_NUMBER_SET_MEMBERS(X, VariableDefinitionSet, ICDDDefinition)

// Variable can be read and set under one id, and the put takes an ICDDVariable argument.
#define ICDDVariableItem_MEMBERS(X) \
    X(CALL, CompareToCDDVariableItem, 1, (ICDDVariableItem* other, VARIANT_BOOL* result)) \
    X(GET, Definition, 2, (ICDDDefinition** result)) \
    X(GET, Variable, 3, (ICDDVariable** result)) \
    X(PUT, Variable, 3, (ICDDVariable* value))

// By position. ICDDWriteAsOne's Modified hands it out.
#define ICDDVariableItemList_MEMBERS(X) DTM_LIST_MEMBERS(X, VariableItemList, ICDDVariableItem)

// Object shape. Members is name-keyed, unlike Record's position list.
#define ICDDVariableList_MEMBERS(X) \
    X(CALL, CompareToCDDVariableList, 100, (ICDDVariableList* other, VARIANT_BOOL* result)) \
    X(GET, Members, 101, (ICDDMemberSet** result)) \
    X(GET, ResponseCodes, 102, (ICDDResponseCodeSpecifier** result))

// Object shape. InProgress and IsComplete are flags that can be read and set, and Modified is a
// position list of items, each a definition with its variable.
#define ICDDWriteAsOne_MEMBERS(X) \
    X(CALL, CompareToCDDWriteAsOne, 100, (ICDDWriteAsOne* other, VARIANT_BOOL* result)) \
    X(GET, InProgress, 101, (VARIANT_BOOL* result)) \
    X(PUT, InProgress, 101, (VARIANT_BOOL value)) \
    X(GET, IsComplete, 102, (VARIANT_BOOL* result)) \
    X(PUT, IsComplete, 102, (VARIANT_BOOL value)) \
    X(GET, Description, 103, (BSTR* result)) \
    X(GET, Help, 104, (BSTR* result)) \
    X(GET, Modified, 105, (ICDDVariableItemList** result))

// Every ICDD<Class> struct is declared first, so a member list can name an interface that the
// table declares later, as ICDDObject's CastToVariable names ICDDVariable.
#define DTM_FORWARD_WRAPPER_INTERFACE(Class, BaseInterface, iid, shape) struct ICDD##Class;
// After these, each row is expanded into its interface declaration and then into its dispatch
// declaration, both with the row's base interface. Only the interface declaration takes the IID.
DTM_WRAPPER_CLASSES(DTM_FORWARD_WRAPPER_INTERFACE)

#define DTM_DECLARE_WRAPPER_INTERFACE(Class, BaseInterface, iid, shape) \
    DTM_DECLARE_INTERFACE(ICDD##Class, BaseInterface, iid, ICDD##Class##_MEMBERS)
DTM_WRAPPER_CLASSES(DTM_DECLARE_WRAPPER_INTERFACE)

#define DTM_DECLARE_WRAPPER_DISPATCH(Class, BaseInterface, iid, shape) \
    DTM_DECLARE_DISPATCH(ICDD##Class, BaseInterface, ICDD##Class##_MEMBERS)
DTM_WRAPPER_CLASSES(DTM_DECLARE_WRAPPER_DISPATCH)
