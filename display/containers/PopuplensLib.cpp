// The dispatch list of IDisplayDlgControl, compiled once for the library.
#include "display/containers/PopuplensLib.h"

DTM_DEFINE_DISPATCH(IDisplayDlgControl, IDispatch, IDisplayDlgControl_MEMBERS)
