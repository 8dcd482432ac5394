// The dispatch lists of these interfaces, compiled once for the library.
#include "core/com/GUIInterfaces.h"

DTM_DEFINE_DISPATCH(IDDPrint, IDispatch, IDDPrint_MEMBERS)
DTM_DEFINE_DISPATCH(IKVXLockObj, IDispatch, IKVXLockObj_MEMBERS)
DTM_DEFINE_DISPATCH(IGUICtrl, IDispatch, IGUICtrl_MEMBERS)
