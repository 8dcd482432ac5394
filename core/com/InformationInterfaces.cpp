// The dispatch lists of these interfaces, compiled once for the library.
#include "core/com/InformationInterfaces.h"

DTM_DEFINE_DISPATCH(IDDInformation, IDispatch, IDDInformation_MEMBERS)
DTM_DEFINE_DISPATCH(IDDError, IDispatch, IDDError_MEMBERS)
DTM_DEFINE_DISPATCH(IDDStatus, IDispatch, IDDStatus_MEMBERS)
