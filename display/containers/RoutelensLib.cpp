// The dispatch list of INavigationCtrl, compiled once for the library.
#include "display/containers/RoutelensLib.h"

DTM_DEFINE_DISPATCH(INavigationCtrl, IDispatch, INavigationCtrl_MEMBERS)
