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
DTM_DECLARE_SHELL(IDDInformation, IDDInformation_MEMBERS)
DTM_DECLARE_SHELL(IDDStatus, IDDStatus_MEMBERS)
DTM_DECLARE_SHELL(IDtmSDK, IDtmSDK_MEMBERS)
DTM_DECLARE_SHELL(ICDDCommonVariant, ICDDCommonVariant_MEMBERS)
DTM_DECLARE_SHELL(ICDDType, ICDDType_MEMBERS)
