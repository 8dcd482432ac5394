/*
 * Describes the three interfaces as member tables and expands each table twice: once into the
 * interface, with its base and identifier, and once into its dispatch list, which
 * InformationInterfaces.cpp defines from the same table. Each entry gives the member's kind (GET,
 * PUT or CALL), its name, its dispatch id and its parameters, with any result last as an
 * out-pointer. Because one table drives both expansions, a member added, moved or renumbered
 * changes the interface and its dispatch list together.
 */
#pragma once
// The interfaces of the Context's three small service objects:
// IDDInformation (what the device library says about itself and its
// device), IDDError (errors reported through the core's error handler, and
// its silent mode) and IDDStatus (the data store of one access type).
// IDDInformation's last two members come in the type library's order, which
// is not that of the device information object's getters.
#include "core/automation/WrapperInterfaces.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DeviceInformation.h"

// All 23 members are getters, numbered 1 to 23 in table order. StandardMenuEntry,
// AdditionalMenuEntry and StandardAttributeName take a key before the out-pointer: a menu id, an
// entry name or an attribute name id.
#define IDDInformation_MEMBERS(X) \
    X(GET, EDDType, 1, (i_enumBusType* result)) \
    X(GET, ManufacturerID, 2, (LONG* result)) \
    X(GET, ManufacturerIconID, 3, (LONG* result)) \
    X(GET, ManufacturerLogoID, 4, (LONG* result)) \
    X(GET, ManufacturerName, 5, (BSTR* result)) \
    X(GET, DeviceID, 6, (LONG* result)) \
    X(GET, DeviceIconID, 7, (LONG* result)) \
    X(GET, DeviceIconImage, 8, (LONG* result)) \
    X(GET, DeviceName, 9, (BSTR* result)) \
    X(GET, DeviceDescription, 10, (BSTR* result)) \
    X(GET, DeviceVersion, 11, (LONG* result)) \
    X(GET, ExternalHelpFile, 12, (BSTR* result)) \
    X(GET, StandardMenuEntry, 13, (i_enumStandardMenu menuId, BSTR* result)) \
    X(GET, AdditionalMenuEntryList, 14, (BSTR* result)) \
    X(GET, AdditionalMenuEntry, 15, (BSTR name, BSTR* result)) \
    X(GET, StandardAttributeName, 16, (i_enumStandardAttributeName nameId, BSTR* result)) \
    X(GET, DataPath, 17, (BSTR* result)) \
    X(GET, ServerName, 18, (BSTR* result)) \
    X(GET, CompilerVersion, 19, (BSTR* result)) \
    X(GET, ProductVersion, 20, (BSTR* result)) \
    X(GET, DDLVersion, 21, (BSTR* result)) \
    X(GET, CompilationTime, 22, (BSTR* result)) \
    X(GET, TechnicalDescription, 23, (BSTR* result))

// Members 1 to 4 are calls that report one kind of error each, and each answers through an
// i_enumHandlerResult out-pointer. SilentMode is listed twice under id 5, as a PUT and a GET: a
// property's setter and getter share one dispatch id and differ only in kind. IDDStatus does the
// same for IsDirty under 20.
#define IDDError_MEMBERS(X) \
    X(CALL, ObjectError, 1, (ICDDObject* object, LONG itemIndex, BSTR errorMessage, i_enumHandlerResult* result)) \
    X(CALL, ResponseCodeError, 2, (ICDDTransactionDef* transaction, ICDDResponseCode* responseCode, i_enumHandlerResult* result)) \
    X(CALL, EvaluationError, 3, (BSTR errorMessage, i_enumHandlerResult* result)) \
    X(CALL, RuntimeError, 4, (LONG number, BSTR source, BSTR description, i_enumHandlerResult* result)) \
    X(PUT, SilentMode, 5, (VARIANT_BOOL value)) \
    X(GET, SilentMode, 5, (VARIANT_BOOL* result))

// The dispatch ids jump from 9 to 16 (hexadecimal 10), as the type library
// numbers them.
#define IDDStatus_MEMBERS(X) \
    X(GET, Definition, 1, (BSTR ident, ICDDDefinition** result)) \
    X(GET, DefinitionById, 2, (LONG ident, ICDDDefinition** result)) \
    X(GET, DefinitionSet, 3, (i_enumDDObjectKind kind, ICDDDefinitionSet** result)) \
    X(CALL, ReadObject, 4, (ICDDDefinition* definition, ICDDObject** result)) \
    X(CALL, WriteObject, 5, (ICDDObject* object, VARIANT_BOOL* done)) \
    X(CALL, SetVariableAvailable, 6, (ICDDDefinition* definition, VARIANT_BOOL value)) \
    X(CALL, GetVariableAvailable, 7, (ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, SetAttributesAvailable, 8, (ICDDDefinition* definition, VARIANT_BOOL value)) \
    X(CALL, GetAttributesAvailable, 9, (ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, SetVariableIsChecked, 16, (ICDDDefinition* definition, VARIANT_BOOL value)) \
    X(CALL, GetVariableIsChecked, 17, (ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(CALL, SetVariableToBeWritten, 18, (ICDDDefinition* definition, VARIANT_BOOL value)) \
    X(CALL, GetVariableToBeWritten, 19, (ICDDDefinition* definition, VARIANT_BOOL* result)) \
    X(GET, IsDirty, 20, (VARIANT_BOOL* result)) \
    X(PUT, IsDirty, 20, (VARIANT_BOOL value))

// Each interface derives from IDispatch and is known by the identifier string given here. The
// dispatch declarations below take the same base and table as the definitions in
// InformationInterfaces.cpp, so both sides describe one member list per interface.
DTM_DECLARE_INTERFACE(IDDInformation, IDispatch, "BFAB585D-24B6-46EB-8FF2-FA0AAF377021", IDDInformation_MEMBERS)
DTM_DECLARE_INTERFACE(IDDError, IDispatch, "BF4CFA48-EE7B-44BC-BA11-D43A47F7139A", IDDError_MEMBERS)
DTM_DECLARE_INTERFACE(IDDStatus, IDispatch, "6E3733BE-2E27-4E2B-B237-1FDE0722FE0D", IDDStatus_MEMBERS)

DTM_DECLARE_DISPATCH(IDDInformation, IDispatch, IDDInformation_MEMBERS)
DTM_DECLARE_DISPATCH(IDDError, IDispatch, IDDError_MEMBERS)
DTM_DECLARE_DISPATCH(IDDStatus, IDispatch, IDDStatus_MEMBERS)
