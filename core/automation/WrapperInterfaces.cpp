// The dispatch lists of the wrapper interfaces, compiled once for the library.
#include "core/automation/WrapperInterfaces.h"

#define DTM_DEFINE_WRAPPER_DISPATCH(Class, BaseInterface, iid, shape) \
    DTM_DEFINE_DISPATCH(ICDD##Class, BaseInterface, ICDD##Class##_MEMBERS)
DTM_WRAPPER_CLASSES(DTM_DEFINE_WRAPPER_DISPATCH)
