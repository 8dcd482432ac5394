#pragma once
// The SDK manager's faces that the core's type library declares:
// ISDK2StdCode, under which the Context keeps the manager and hands it out
// (the core and the host call it), and ISDKManagerCfg, through which the
// host gives it its communication module and the DTM's SDK face; and
// ISDKUIContainer, the panel host that starts an extension panel inside
// itself for the manager (StartActiveX).
//
// The manager keeps the communication module and the DTM as back
// references, without a count: whoever sets one clears it (null) before
// the object goes. The business object clears the DTM before it releases
// its context, which owns the manager, so no cycle keeps either alive.
//
// The observer manager's two faces towards its object observers:
// ISDKObserverManagerCB, through which an object observer attaches,
// enables, disables and detaches itself (the handle is the parent handle it
// was given, the observed definition's ID), and ISDKObjectObserverUpdate,
// through which the manager initialises an object observer and hands it the
// current object.
//
// ISDK2StdCode and ISDKObjectObserverUpdate name the Context (Initialize)
// and ISDKManagerCfg the DTM's IDtmSDK: their dispatch lists follow those
// declarations, in ContextInterfaces.h and HostInterfaces.h.
#include "core/processing/CoreEnumerations.h"
#include "platform/joinery/CommunicationSDK.h"
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/joinery/SDKDDObjectID.h"
#include "platform/joinery/SDKModule.h"

struct ICDDObject;
struct IDDContext;
struct IDtmSDK;

// StartSDKUI adds the control of the ProgID as a page of the container and
// answers it as ISDKModule; null when it cannot be made or is no module.
#define ISDKUIContainer_MEMBERS(X) \
    X(CALL, StartSDKUI, 1, (BSTR progId, ISDKModule** module))

#define ISDK2StdCode_MEMBERS(X) \
    X(CALLRET, GetFunctions, 1, (BSTR* result, VARIANT_BOOL* done)) \
    X(CALLRET, GetDocumentation, 2, (LONG functionId, BSTR* printData, VARIANT_BOOL* done)) \
    X(CALL, GetPersistentData, 3, (VARIANT* data)) \
    X(CALL, SetPersistentData, 4, (VARIANT data)) \
    X(CALL, Initialize, 5, (IDDContext* context, VARIANT_BOOL* done)) \
    X(CALL, StartActiveX, 6, (BSTR moduleProgId, LONG functionId, BSTR invokeId, ISDKUIContainer* container)) \
    X(CALL, CloseActiveX, 7, (LONG functionId, BSTR invokeId)) \
    X(CALL, Disconnecting, 8, ())

#define ISDKManagerCfg_MEMBERS(X) \
    X(CALL, SetCommModule, 1, (ICommunicationSDK* module)) \
    X(CALL, SetDtm, 2, (IDtmSDK* dtm))

#define ISDKObserverManagerCB_MEMBERS(X) \
    X(CALL, Attach, 1, (LONG handle, i_enumDDAccessType access)) \
    X(CALL, Enable, 2, (LONG handle, i_enumDDAccessType access)) \
    X(CALL, Disable, 3, (LONG handle, i_enumDDAccessType access)) \
    X(CALL, Detach, 4, (LONG handle, i_enumDDAccessType access))

#define ISDKObjectObserverUpdate_MEMBERS(X) \
    X(CALL, Update, 1, (ICDDObject* object)) \
    X(CALL, Initialize, 2, (ISDKDDObjectID* objectId, LONG parentHandle, ISDKObserverManagerCB* manager, IDDContext* context))

DTM_DECLARE_INTERFACE(ISDKUIContainer, IDispatch, "CA4B9D1F-0224-48D1-9708-70EA8A8F4ACD", ISDKUIContainer_MEMBERS)
DTM_DECLARE_INTERFACE(ISDK2StdCode, IDispatch, "76CAF7DD-1173-4789-B3D7-88B6EC1B19F2", ISDK2StdCode_MEMBERS)
DTM_DECLARE_INTERFACE(ISDKManagerCfg, IDispatch, "63AC519A-A1AA-412C-9CAD-458FDF72BDDF", ISDKManagerCfg_MEMBERS)
DTM_DECLARE_INTERFACE(ISDKObserverManagerCB, IDispatch, "E9B6E87E-0BC3-426F-ADB6-A18269F3416C", ISDKObserverManagerCB_MEMBERS)
DTM_DECLARE_INTERFACE(ISDKObjectObserverUpdate, IDispatch, "F21A9822-AF23-49B4-BE64-B3E8114C1A8C", ISDKObjectObserverUpdate_MEMBERS)

DTM_DECLARE_DISPATCH(ISDKUIContainer, IDispatch, ISDKUIContainer_MEMBERS)
DTM_DECLARE_DISPATCH(ISDKObserverManagerCB, IDispatch, ISDKObserverManagerCB_MEMBERS)
