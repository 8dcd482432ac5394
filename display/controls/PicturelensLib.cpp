// The dispatch list of the face Picturelens implements, compiled once for
// the library.
#include "display/controls/PicturelensLib.h"

DTM_DEFINE_DISPATCH(IImageCtrl, IDispatch, IImageCtrl_MEMBERS)
