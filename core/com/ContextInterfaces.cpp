// The dispatch lists of these interfaces, compiled once for the library.
#include "core/com/ContextInterfaces.h"

// Emits, once for the library, the dispatch lists that ContextInterfaces.h declares for the
// Context's three interfaces and for IDDGUI, ISDK2StdCode, ISDKObserverManagerCB and
// ISDKObjectObserverUpdate.
DTM_DEFINE_DISPATCH(IDDContext, IDispatch, IDDContext_MEMBERS)
DTM_DEFINE_DISPATCH(IDDContextMarshal, IDispatch, IDDContextMarshal_MEMBERS)
DTM_DEFINE_DISPATCH(IDDContextPointer, IDispatch, IDDContextPointer_MEMBERS)
DTM_DEFINE_DISPATCH(IDDGUI, IDispatch, IDDGUI_MEMBERS)
DTM_DEFINE_DISPATCH(ISDK2StdCode, IDispatch, ISDK2StdCode_MEMBERS)
DTM_DEFINE_DISPATCH(ISDKObserverManagerCB, IDispatch, ISDKObserverManagerCB_MEMBERS)
DTM_DEFINE_DISPATCH(ISDKObjectObserverUpdate, IDispatch, ISDKObjectObserverUpdate_MEMBERS)
