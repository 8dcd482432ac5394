#pragma once
// The Context's three interfaces: IDDContext, through which the host and
// the panels reach every service of one device instance (a GUI marshaler
// serves it too), IDDContextMarshal, which tells a client of another thread
// which IDDContext to use and registers GUI marshalers, and
// IDDContextPointer, the native context's address for the host support
// objects of the same process (pointer-sized, so reached through the vtable
// only).
//
// Including this header gives the whole of the core's type library: every
// interface that the Context hands out, and the dispatch lists of IDDGUI,
// ISDK2StdCode and ISDKObjectObserverUpdate, which name the Context.
#include "core/automation/TypesFactoryInterface.h"
#include "core/com/CommunicationInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/com/ResourceProviderInterface.h"
#include "core/com/SDKManagerInterfaces.h"
#include "core/com/TracerInterfaces.h"

#define IDDContext_MEMBERS(X) \
    X(CALL, Init, 1, (BSTR deviceName)) \
    X(CALL, InitProcessingModel, 2, ()) \
    X(CALL, QueryDisconnect, 3, (VARIANT_BOOL* result)) \
    X(CALL, Disconnect, 4, ()) \
    X(CALL, SetMainCommunicationObject, 5, (IDDCommunication* communication)) \
    X(GET, TypesFactory, 6, (IKVXPBTypesFactory** result)) \
    X(GET, ProcessingModel, 7, (IDDProcessingModel** result)) \
    X(GET, DDDTMGUI, 8, (IDDGUI** result)) \
    X(GET, ErrorHandler, 9, (IDDError** result)) \
    X(GET, Information, 10, (IDDInformation** result)) \
    X(GET, Status, 11, (i_enumDDAccessType mode, IDDStatus** result)) \
    X(GET, Tracer, 12, (IDDTracer** result)) \
    X(GET, Communication, 13, (IDDCommunication** result)) \
    X(PUT, LanguageIdentifier, 14, (BSTR value)) \
    X(GET, LanguageIdentifier, 14, (BSTR* result)) \
    X(GET, SDKManager, 15, (ISDK2StdCode** result))

#define IDDContextMarshal_MEMBERS(X) \
    X(CALL, Request, 1, (LONG threadId, IDDContext** result)) \
    X(CALL, Advise, 2, (LONG threadId, IDDContext* marshaler, LONG* adviseId)) \
    X(CALL, Unadvise, 3, (LONG threadId, LONG adviseId))

#define IDDContextPointer_MEMBERS(X) \
    X(VTBL, GetContextPtr, 1, (LONG_PTR* address))

DTM_DECLARE_INTERFACE(IDDContext, IDispatch, "3D5BF6AF-0853-4750-B55B-B8B174D3ECD1", IDDContext_MEMBERS)
DTM_DECLARE_INTERFACE(IDDContextMarshal, IDispatch, "523BBFDD-506C-4B9E-969D-6E382FB6483C", IDDContextMarshal_MEMBERS)
DTM_DECLARE_INTERFACE(IDDContextPointer, IDispatch, "5995D8C3-C43C-454D-BCEF-F0330228B9FB", IDDContextPointer_MEMBERS)

DTM_DECLARE_DISPATCH(IDDContext, IDispatch, IDDContext_MEMBERS)
DTM_DECLARE_DISPATCH(IDDContextMarshal, IDispatch, IDDContextMarshal_MEMBERS)
DTM_DECLARE_DISPATCH(IDDContextPointer, IDispatch, IDDContextPointer_MEMBERS)
DTM_DECLARE_DISPATCH(IDDGUI, IDispatch, IDDGUI_MEMBERS)
DTM_DECLARE_DISPATCH(ISDK2StdCode, IDispatch, ISDK2StdCode_MEMBERS)
DTM_DECLARE_DISPATCH(ISDKObjectObserverUpdate, IDispatch, ISDKObjectObserverUpdate_MEMBERS)
