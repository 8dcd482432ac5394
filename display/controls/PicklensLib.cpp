// The dispatch list of the face Picklens implements, compiled once for
// the library.
#include "display/controls/PicklensLib.h"

DTM_DEFINE_DISPATCH(IEnumDisplayCtrl, IDispatch, IEnumDisplayCtrl_MEMBERS)
