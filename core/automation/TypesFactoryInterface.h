/*
 * Declares IKVXPBTypesFactory, an IDispatch interface whose only members are 72 NewCDD<Class>
 * calls, each taking a single out parameter named result. The member list is one X-macro,
 * IKVXPBTypesFactory_MEMBERS, and every consumer expands that same list: DTM_DECLARE_INTERFACE and
 * DTM_DECLARE_DISPATCH here, DTM_DEFINE_DISPATCH in TypesFactoryInterface.cpp, and
 * DTM_FACTORY_MEMBER in TypesFactory.cpp, which gives every member the body New(result). A new
 * class therefore needs one list entry, provided SWrappedClass and WrapAs can map its ICDD
 * interface. The interface itself holds no state; the registry and the maker live in
 * CTypesFactory.
 */
#pragma once
// IKVXPBTypesFactory: new, empty objects of the object model for automation
// clients, which cannot construct them themselves. Each NewCDD<Class> makes
// a CDD<Class> that owns itself and hands it out as ICDD<Class>; every
// class has one but Object and ObjectVariable. The Context makes a factory
// on every read of its TypesFactory; a GUI marshaler keeps one.
#include "core/automation/WrapperInterfaces.h"

// Each entry is X(kind, name, dispid, params): all are CALL, dispids run from 1 to 72 in list
// order, and every params list is one out parameter named result. DTM_FACTORY_MEMBER in
// TypesFactory.cpp relies on that name, since its body is New(result). For example, NewCDDSlot,
// dispid 55, takes ICDDSlot** result, so New<ICDDSlot> makes a default object of the class
// SWrappedClass<ICDDSlot> names and wraps it with WrapAs<ICDDSlot>. Late-bound clients call
// members by these dispids, so each member's number identifies it to them.
#define IKVXPBTypesFactory_MEMBERS(X) \
    X(CALL, NewCDDArgument, 1, (ICDDArgument** result)) \
    X(CALL, NewCDDArgumentList, 2, (ICDDArgumentList** result)) \
    X(CALL, NewCDDArray, 3, (ICDDArray** result)) \
    X(CALL, NewCDDBitArray, 4, (ICDDBitArray** result)) \
    X(CALL, NewCDDBitEnumerator, 5, (ICDDBitEnumerator** result)) \
    X(CALL, NewCDDBitEnumeratorSet, 6, (ICDDBitEnumeratorSet** result)) \
    X(CALL, NewCDDBlock, 7, (ICDDBlock** result)) \
    X(CALL, NewCDDCollection, 8, (ICDDCollection** result)) \
    X(CALL, NewCDDCommand, 9, (ICDDCommand** result)) \
    X(CALL, NewCDDCommonVariant, 10, (ICDDCommonVariant** result)) \
    X(CALL, NewCDDConnection, 11, (ICDDConnection** result)) \
    X(CALL, NewCDDDataItem, 12, (ICDDDataItem** result)) \
    X(CALL, NewCDDDataItemList, 13, (ICDDDataItemList** result)) \
    X(CALL, NewCDDDedicatedValue, 14, (ICDDDedicatedValue** result)) \
    X(CALL, NewCDDDedicatedValueSet, 15, (ICDDDedicatedValueSet** result)) \
    X(CALL, NewCDDDefinition, 16, (ICDDDefinition** result)) \
    X(CALL, NewCDDDefinitionList, 17, (ICDDDefinitionList** result)) \
    X(CALL, NewCDDDefinitionSet, 18, (ICDDDefinitionSet** result)) \
    X(CALL, NewCDDDomain, 19, (ICDDDomain** result)) \
    X(CALL, NewCDDEditDisplay, 20, (ICDDEditDisplay** result)) \
    X(CALL, NewCDDEditDisplayItem, 21, (ICDDEditDisplayItem** result)) \
    X(CALL, NewCDDEditDisplayItemList, 22, (ICDDEditDisplayItemList** result)) \
    X(CALL, NewCDDElement, 23, (ICDDElement** result)) \
    X(CALL, NewCDDElementList, 24, (ICDDElementList** result)) \
    X(CALL, NewCDDElementSet, 25, (ICDDElementSet** result)) \
    X(CALL, NewCDDEnumerator, 26, (ICDDEnumerator** result)) \
    X(CALL, NewCDDEnumeratorSet, 27, (ICDDEnumeratorSet** result)) \
    X(CALL, NewCDDIndex, 28, (ICDDIndex** result)) \
    X(CALL, NewCDDItemArray, 29, (ICDDItemArray** result)) \
    X(CALL, NewCDDMember, 30, (ICDDMember** result)) \
    X(CALL, NewCDDMemberSet, 31, (ICDDMemberSet** result)) \
    X(CALL, NewCDDMemberList, 32, (ICDDMemberList** result)) \
    X(CALL, NewCDDMenu, 33, (ICDDMenu** result)) \
    X(CALL, NewCDDMenuItem, 34, (ICDDMenuItem** result)) \
    X(CALL, NewCDDMenuItemList, 35, (ICDDMenuItemList** result)) \
    X(CALL, NewCDDMethod, 36, (ICDDMethod** result)) \
    X(CALL, NewCDDMethodClass, 37, (ICDDMethodClass** result)) \
    X(CALL, NewCDDNamedVariant, 38, (ICDDNamedVariant** result)) \
    X(CALL, NewCDDNamedVariantSet, 39, (ICDDNamedVariantSet** result)) \
    X(CALL, NewCDDObjectPtr, 40, (ICDDObjectPtr** result)) \
    X(CALL, NewCDDObjectSet, 41, (ICDDObjectSet** result)) \
    X(CALL, NewCDDOutputStatusClass, 42, (ICDDOutputStatusClass** result)) \
    X(CALL, NewCDDOutputStatusClassSet, 43, (ICDDOutputStatusClassSet** result)) \
    X(CALL, NewCDDParameter, 44, (ICDDParameter** result)) \
    X(CALL, NewCDDParameterList, 45, (ICDDParameterList** result)) \
    X(CALL, NewCDDProgram, 46, (ICDDProgram** result)) \
    X(CALL, NewCDDRecord, 47, (ICDDRecord** result)) \
    X(CALL, NewCDDReference, 48, (ICDDReference** result)) \
    X(CALL, NewCDDReferencePath, 49, (ICDDReferencePath** result)) \
    X(CALL, NewCDDRefresh, 50, (ICDDRefresh** result)) \
    X(CALL, NewCDDResponseCode, 51, (ICDDResponseCode** result)) \
    X(CALL, NewCDDResponseCodes, 52, (ICDDResponseCodes** result)) \
    X(CALL, NewCDDResponseCodeSet, 53, (ICDDResponseCodeSet** result)) \
    X(CALL, NewCDDResponseCodeSpecifier, 54, (ICDDResponseCodeSpecifier** result)) \
    X(CALL, NewCDDSlot, 55, (ICDDSlot** result)) \
    X(CALL, NewCDDStatusClass, 56, (ICDDStatusClass** result)) \
    X(CALL, NewCDDStringOption, 57, (ICDDStringOption** result)) \
    X(CALL, NewCDDStringOptionSet, 58, (ICDDStringOptionSet** result)) \
    X(CALL, NewCDDSubType, 59, (ICDDSubType** result)) \
    X(CALL, NewCDDTransaction, 60, (ICDDTransaction** result)) \
    X(CALL, NewCDDTransactionDef, 61, (ICDDTransactionDef** result)) \
    X(CALL, NewCDDTransactionDefSet, 62, (ICDDTransactionDefSet** result)) \
    X(CALL, NewCDDTransactionSet, 63, (ICDDTransactionSet** result)) \
    X(CALL, NewCDDType, 64, (ICDDType** result)) \
    X(CALL, NewCDDUnit, 65, (ICDDUnit** result)) \
    X(CALL, NewCDDVariable, 66, (ICDDVariable** result)) \
    X(CALL, NewCDDVariableClass, 67, (ICDDVariableClass** result)) \
    X(CALL, NewCDDVariableDefinitionSet, 68, (ICDDVariableDefinitionSet** result)) \
    X(CALL, NewCDDVariableItem, 69, (ICDDVariableItem** result)) \
    X(CALL, NewCDDVariableItemList, 70, (ICDDVariableItemList** result)) \
    X(CALL, NewCDDVariableList, 71, (ICDDVariableList** result)) \
    X(CALL, NewCDDWriteAsOne, 72, (ICDDWriteAsOne** result))

// The interface is declared from the same member list as the dispatch lists, so the two cannot
// disagree on members; the quoted string is the interface id. DTM_DECLARE_DISPATCH only declares
// the lists, and TypesFactoryInterface.cpp defines them once with DTM_DEFINE_DISPATCH.
DTM_DECLARE_INTERFACE(IKVXPBTypesFactory, IDispatch, "C5FB0C7D-981B-46BF-838B-6A3A3C5D8D80", IKVXPBTypesFactory_MEMBERS)

DTM_DECLARE_DISPATCH(IKVXPBTypesFactory, IDispatch, IKVXPBTypesFactory_MEMBERS)
