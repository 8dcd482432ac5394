/*
 * Defines the dispatch tables of the message box's default interface and of its event sink
 * interface.
 */
#include "pages/stdparam/MsgBoxInterfaces.h"

DTM_DEFINE_DISPATCH(_clsMsgBox, IDispatch, CLSMSGBOX_MEMBERS)
DTM_DEFINE_DISPATCH(__clsMsgBox, IDispatch, CLSMSGBOXSINK_MEMBERS)
