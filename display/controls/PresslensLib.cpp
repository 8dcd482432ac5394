// The dispatch list of the face Presslens implements, compiled once for
// the library.
#include "display/controls/PresslensLib.h"

DTM_DEFINE_DISPATCH(IButtonDisplayCtrl, IDispatch, IButtonDisplayCtrl_MEMBERS)
