/*
 * Defines the _KVXDisplay dispatch support from the header's KVXDISPLAY_MEMBERS list.
 */
#include "widgets/display/KVXDisplayInterfaces.h"

DTM_DEFINE_DISPATCH(_KVXDisplay, IDispatch, KVXDISPLAY_MEMBERS)
