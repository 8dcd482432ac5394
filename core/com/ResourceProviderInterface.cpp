// The dispatch lists of this interface, compiled once for the library.
#include "core/com/ResourceProviderInterface.h"

DTM_DEFINE_DISPATCH(IResourceProvider, IDispatch, IResourceProvider_MEMBERS)
