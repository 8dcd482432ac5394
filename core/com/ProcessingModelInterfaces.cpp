// The dispatch lists of this interface, compiled once for the library.
#include "core/com/ProcessingModelInterfaces.h"

DTM_DEFINE_DISPATCH(IDDProcessingModel, IDispatch, IDDProcessingModel_MEMBERS)
