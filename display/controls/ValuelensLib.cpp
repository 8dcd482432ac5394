// The dispatch lists of the faces Valuelens implements, compiled once for
// the library.
#include "display/controls/ValuelensLib.h"

DTM_DEFINE_DISPATCH(IStaticDisplayCtrl, IDispatch, IStaticDisplayCtrl_MEMBERS)
DTM_DEFINE_DISPATCH(IStaticStatusCallback, IDispatch, IStaticStatusCallback_MEMBERS)
DTM_DEFINE_DISPATCH(IStaticUnitCallback, IDispatch, IStaticUnitCallback_MEMBERS)
DTM_DEFINE_DISPATCH(IStaticValidityCallback, IDispatch, IStaticValidityCallback_MEMBERS)
DTM_DEFINE_DISPATCH(IStaticAvailableCallback, IDispatch, IStaticAvailableCallback_MEMBERS)
