#pragma once
// The faces of the DTM host that the core's type library declares: the host
// implements them and the core's neighbours call them.
//
// - IContextProvider: the core context of a DTM, for the panels and for
//   other DTMs of this system.
// - IInternalFDT12Util: the DTM instance's persistent data as one byte
//   array, for outside clients.
// - IDtmSDK, IDtmSDK2, IDtmSDKAuditTrailEvents and IDtmSDKAuditTrialEvents:
//   the DTM as the SDK manager and its extension modules reach it (functions,
//   frame paths, progress, messages and dialogs; asynchronous upload and
//   download with the caller's ISDKAsyncStatus in AsyncStatus; audit-trail
//   transactions and events).
// - IGUIContCallBack and IActiveXCallBack: what a panel tells the DTM when
//   it opens and closes. The host library also serves a class of each name
//   whose default interface is the face of that name.
//
// The dispatch list of the SDK manager's ISDKManagerCfg, which names
// IDtmSDK, is declared here too.
#include "core/com/ContextInterfaces.h"

#define IContextProvider_MEMBERS(X) \
    X(GET, ContextObject, 1, (IDDContext** result))

#define IInternalFDT12Util_MEMBERS(X) \
    X(CALL, GetPersistentData, 1, (VARIANT* result)) \
    X(CALL, SetPersistentData, 2, (VARIANT buffer)) \
    X(CALL, PrepareForcedDestruction, 3, ())

#define IDtmSDK_MEMBERS(X) \
    X(CALL, StartFunction, 1, (LONG lFunctionID, VARIANT_BOOL* result)) \
    X(CALL, GetInstanceRelatedPath, 2, (BSTR* result)) \
    X(CALL, GetProjectRelatedPath, 3, (BSTR* result)) \
    X(CALL, OnProgress, 4, (BSTR bstrTitle, SHORT sValue, VARIANT_BOOL bEnabled)) \
    X(CALL, OnErrorMessage, 5, (BSTR bstrMessage)) \
    X(CALL, UserDialog, 6, (BSTR bstrXMLDoc, BSTR* result)) \
    X(CALL, PrivateDialogEnabled, 7, (VARIANT_BOOL* result)) \
    X(CALL, CheckConnection, 8, (VARIANT_BOOL* result)) \
    X(CALL, DtmDescription, 9, (BSTR* result)) \
    X(CALL, GetSystemTag, 10, (BSTR* result))

// AsyncStatus holds the caller's ISDKAsyncStatus, or nothing.
#define IDtmSDK2_MEMBERS(X) \
    X(CALL, InvokeAsyncFunction, 1, (LONG lFunctionID, BSTR InvokeID, VARIANT AsyncStatus, VARIANT_BOOL* result))

#define IDtmSDKAuditTrailEvents_MEMBERS(X) \
    X(CALL, OnAuditTrailVarEvent, 1, (BSTR VarName, VARIANT oldValue, VARIANT NewValue)) \
    X(CALL, OnAuditTrailMthEvent, 2, (BSTR VarName, BSTR message)) \
    X(CALL, OnEndTransaction, 3, (VARIANT_BOOL* result)) \
    X(CALL, OnStartTransaction, 4, (VARIANT_BOOL* result))

#define IDtmSDKAuditTrialEvents_MEMBERS(X) \
    X(CALL, OnAuditTrialEvent, 1, (ICDDObject* pObject, BSTR message)) \
    X(CALL, OnEndTransaction, 2, (VARIANT_BOOL* result)) \
    X(CALL, OnStartTransaction, 3, (VARIANT_BOOL* result))

#define IGUIContCallBack_MEMBERS(X) \
    X(CALL, OnActiveXControlInit, 1, (BSTR InvokeID)) \
    X(CALL, OnActiveXControlTerminate, 2, (BSTR InvokeID)) \
    X(CALL, OnActionStart, 3, (BSTR InvokeID)) \
    X(CALL, OnActionFinished, 4, (BSTR InvokeID))

// The function id is passed by reference.
#define IActiveXCallBack_MEMBERS(X) \
    X(CALLRET, ActiveXControlInit, 1, (LONG* FunctionID, VARIANT_BOOL* result)) \
    X(CALLRET, ActiveXControlRelease, 2, (LONG* FunctionID, VARIANT_BOOL* result))

// Not fixed by a document of ours: IContextProvider's identifier.
DTM_DECLARE_INTERFACE(IContextProvider, IDispatch, "C68C38AF-06B4-4C26-86B7-17D1B407E4D0", IContextProvider_MEMBERS)
DTM_DECLARE_INTERFACE(IInternalFDT12Util, IDispatch, "1D461D41-B1C6-4CA6-AFBC-FD9991164C0C", IInternalFDT12Util_MEMBERS)
DTM_DECLARE_INTERFACE(IDtmSDK, IDispatch, "77D90641-2E7A-48CA-A55D-6DCBE2EDD021", IDtmSDK_MEMBERS)
DTM_DECLARE_INTERFACE(IDtmSDK2, IDispatch, "8349C3D3-A1A0-4C4A-B771-6C073FFA622E", IDtmSDK2_MEMBERS)
DTM_DECLARE_INTERFACE(IDtmSDKAuditTrailEvents, IDispatch, "EC5B0F10-D7CD-4227-8E38-84C5F3579998",
                      IDtmSDKAuditTrailEvents_MEMBERS)
DTM_DECLARE_INTERFACE(IDtmSDKAuditTrialEvents, IDispatch, "787C0FBB-21C1-479B-8CB5-1D553A7B59FA",
                      IDtmSDKAuditTrialEvents_MEMBERS)
DTM_DECLARE_INTERFACE(IGUIContCallBack, IDispatch, "89B63640-9FFF-432E-9BA2-244ED7C6554F", IGUIContCallBack_MEMBERS)
DTM_DECLARE_INTERFACE(IActiveXCallBack, IDispatch, "A6D1844E-BB27-4DA9-AB24-04332AF0BC96", IActiveXCallBack_MEMBERS)

DTM_DECLARE_DISPATCH(IContextProvider, IDispatch, IContextProvider_MEMBERS)
DTM_DECLARE_DISPATCH(IInternalFDT12Util, IDispatch, IInternalFDT12Util_MEMBERS)
DTM_DECLARE_DISPATCH(IDtmSDK, IDispatch, IDtmSDK_MEMBERS)
DTM_DECLARE_DISPATCH(IDtmSDK2, IDispatch, IDtmSDK2_MEMBERS)
DTM_DECLARE_DISPATCH(IDtmSDKAuditTrailEvents, IDispatch, IDtmSDKAuditTrailEvents_MEMBERS)
DTM_DECLARE_DISPATCH(IDtmSDKAuditTrialEvents, IDispatch, IDtmSDKAuditTrialEvents_MEMBERS)
DTM_DECLARE_DISPATCH(IGUIContCallBack, IDispatch, IGUIContCallBack_MEMBERS)
DTM_DECLARE_DISPATCH(IActiveXCallBack, IDispatch, IActiveXCallBack_MEMBERS)
DTM_DECLARE_DISPATCH(ISDKManagerCfg, IDispatch, ISDKManagerCfg_MEMBERS)
