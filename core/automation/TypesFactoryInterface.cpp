// The dispatch lists of this interface, compiled once for the library.
#include "core/automation/TypesFactoryInterface.h"

DTM_DEFINE_DISPATCH(IKVXPBTypesFactory, IDispatch, IKVXPBTypesFactory_MEMBERS)
