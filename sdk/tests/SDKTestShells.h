#pragma once
// The interface shells (every member E_NOTIMPL) that the SDK manager's test
// doubles derive from, declared once, so that one test can include doubles
// of several headers.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/HostInterfaces.h"
#include "core/com/ObjectShells.h"

DTM_DECLARE_SHELL(ICDDDefinition, ICDDDefinition_MEMBERS)
DTM_DECLARE_SHELL(ICDDObject, ICDDObject_MEMBERS)
// A variable is an object too: its shell answers both lists.
#define SDKTEST_VARIABLE_SHELL_MEMBERS(X) ICDDObject_MEMBERS(X) ICDDVariable_MEMBERS(X)
DTM_DECLARE_SHELL(ICDDVariable, SDKTEST_VARIABLE_SHELL_MEMBERS)
DTM_DECLARE_SHELL(ICDDVariableClass, ICDDVariableClass_MEMBERS)
#define SDKTEST_EDIT_DISPLAY_SHELL_MEMBERS(X) ICDDObject_MEMBERS(X) ICDDEditDisplay_MEMBERS(X)
DTM_DECLARE_SHELL(ICDDEditDisplay, SDKTEST_EDIT_DISPLAY_SHELL_MEMBERS)
DTM_DECLARE_SHELL(ICDDEditDisplayItemList, ICDDEditDisplayItemList_MEMBERS)
DTM_DECLARE_SHELL(ICDDEditDisplayItem, ICDDEditDisplayItem_MEMBERS)
DTM_DECLARE_SHELL(ICDDTransactionDef, ICDDTransactionDef_MEMBERS)
#define SDKTEST_COMMAND_SHELL_MEMBERS(X) ICDDObject_MEMBERS(X) ICDDCommand_MEMBERS(X)
DTM_DECLARE_SHELL(ICDDCommand, SDKTEST_COMMAND_SHELL_MEMBERS)
DTM_DECLARE_SHELL(ICDDTransactionSet, ICDDTransactionSet_MEMBERS)
DTM_DECLARE_SHELL(ICDDTransaction, ICDDTransaction_MEMBERS)
DTM_DECLARE_SHELL(ICDDDataItemList, ICDDDataItemList_MEMBERS)
DTM_DECLARE_SHELL(ICDDDataItem, ICDDDataItem_MEMBERS)
DTM_DECLARE_SHELL(ICDDReference, ICDDReference_MEMBERS)
DTM_DECLARE_SHELL(IDDInformation, IDDInformation_MEMBERS)
DTM_DECLARE_SHELL(IDDStatus, IDDStatus_MEMBERS)
DTM_DECLARE_SHELL(IDtmSDK, IDtmSDK_MEMBERS)
DTM_DECLARE_SHELL(ICDDCommonVariant, ICDDCommonVariant_MEMBERS)
DTM_DECLARE_SHELL(ICDDType, ICDDType_MEMBERS)
