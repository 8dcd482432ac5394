/*
 * Defines the dispatch tables for the page stack's and page record's automation interfaces.
 */
#include "widgets/display/KVXDisplayStackInterfaces.h"

DTM_DEFINE_DISPATCH(_KVXDisplayStack, IDispatch, KVXDISPLAYSTACK_MEMBERS)
DTM_DEFINE_DISPATCH(_clsDisplayPage, IDispatch, CLSDISPLAYPAGE_MEMBERS)
