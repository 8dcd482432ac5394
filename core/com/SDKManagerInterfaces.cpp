// The dispatch list of the panel host's face that the SDK manager starts
// extension panels in, compiled once for the library.
#include "core/com/SDKManagerInterfaces.h"

DTM_DEFINE_DISPATCH(ISDKUIContainer, IDispatch, ISDKUIContainer_MEMBERS)
