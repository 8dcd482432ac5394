// The dispatch lists of this interface, compiled once for the library.
#include "core/com/TracerInterfaces.h"

DTM_DEFINE_DISPATCH(IDDTracer, IDispatch, IDDTracer_MEMBERS)
