/*
 * Defines the dispatch of _KVXEdit and _clsKVXArray from the same member lists their declarations
 * expand.
 */
#include "widgets/edit/KVXEditInterfaces.h"

DTM_DEFINE_DISPATCH(_KVXEdit, IDispatch, KVXEDIT_MEMBERS)
DTM_DEFINE_DISPATCH(_clsKVXArray, IDispatch, CLSKVXARRAY_MEMBERS)
