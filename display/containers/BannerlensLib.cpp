// The dispatch list of IHeaderControl, compiled once for the library.
#include "display/containers/BannerlensLib.h"

DTM_DEFINE_DISPATCH(IHeaderControl, IDispatch, IHeaderControl_MEMBERS)
