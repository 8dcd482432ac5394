#pragma once
// The user-interface interfaces of the type library DevloreLib:
// - IDDGUI, the events of the core's user interface, implemented by the GUI
//   dispatcher, by every sink advised on it and by the GUI proxy;
// - IDDGUIManage, the dispatcher's registration of sinks and its GUI lock;
// - IDDGUIMarshal, the IDDGUI events with every object as a
//   serialised-object buffer, for GUI marshalers of other threads;
// - IDDGUIMarshalManage, a GUI marshaler's binding to the Context and the
//   sinks of its thread;
// - IDDPrint, documentation of a page for printing;
// - IKVXLockObj, the face of a GUI lock (no members of its own);
// - IDDGUIWithoutObjects, the face (no members) of a direct sink that takes
//   none of the object events: ShowObject, StartMenu, StartEditDisplay,
//   StartRecord, StartWriteAsOne, UpdateMenu and UpdateEditDisplay are
//   neither wrapped for it nor passed to it;
// - IGUICtrl, the page operations the panel container calls.
//
// IDDGUI names the Context (Initialize): its dispatch list is declared after
// IDDContext, in ContextInterfaces.h.
#include "core/automation/WrapperInterfaces.h"
#include "core/model/DDBuiltinResponses.h"
#include "core/processing/CoreEnumerations.h"

// A page's action type.
enum enumGuiActions : std::int32_t {
    gatUpload = 1,
    gatDownload = 2,
    gatUD = 3,
    gatWriteIncremental = 4,
    gatUW = 5,
    gatDW = 6,
    gatUDW = 7,
};

struct IDDContext;
struct IDDGUI;
struct IDDGUIMarshal;

#define IDDGUI_MEMBERS(X) \
    X(CALL, Initialize, 1, (IDDContext* context)) \
    X(CALL, QueryDisconnect, 2, (VARIANT_BOOL* result)) \
    X(CALL, Disconnect, 3, (VARIANT_BOOL* result)) \
    X(CALL, ShowObject, 4, (i_enumDDAccessType access, ICDDObject* object)) \
    X(CALL, StartMenu, 5, (i_enumDDAccessType access, ICDDMenu* menu)) \
    X(CALL, StartEditDisplay, 6, (i_enumDDAccessType access, ICDDEditDisplay* edit)) \
    X(CALL, LockGUI, 7, ()) \
    X(CALL, UnlockGUI, 8, ()) \
    X(CALL, ShowUserMessage, 9, (i_enumDDMessageIcons icon, BSTR title, BSTR prompt, ICDDVariable* inputVariable, BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result)) \
    X(CALL, CommunicationSignal, 11, (i_enumCommunicationSignal signalType, ICDDTransactionDef* transaction)) \
    X(CALL, NotifyConnectionStatusChange, 12, (VARIANT_BOOL deviceOnline)) \
    X(PUT, LanguageIdentifier, 13, (BSTR value)) \
    X(CALL, StopEditItem, 14, (ICDDDefinition* contextDefinition, LONG item, ICDDDefinition* itemDefinition)) \
    X(PUT, LockUpdate, 15, (VARIANT_BOOL value)) \
    X(GET, LockUpdate, 15, (VARIANT_BOOL* result)) \
    X(CALL, RefreshView, 16, (VARIANT_BOOL* result)) \
    X(CALL, StartRecord, 17, (i_enumDDAccessType access, ICDDRecord* record)) \
    X(CALL, StartWriteAsOne, 18, (i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne)) \
    X(CALL, UpdateMenu, 19, (i_enumDDAccessType access, ICDDMenu* menu)) \
    X(CALL, UpdateEditDisplay, 20, (i_enumDDAccessType access, ICDDEditDisplay* edit)) \
    X(CALL, OnLockDataSet, 21, (BSTR userName)) \
    X(CALL, OnUnlockDataSet, 22, (BSTR userName))

#define IDDGUIManage_MEMBERS(X) \
    X(CALL, AdviseMarshal, 1, (IDDGUIMarshal* sink, LONG* adviseId)) \
    X(CALL, AdviseDirect, 2, (IDDGUI* sink, LONG* adviseId)) \
    X(CALL, UnAdviseMarshal, 3, (LONG adviseId)) \
    X(CALL, UnAdviseDirect, 4, (LONG adviseId)) \
    X(PUT, MessageControl, 5, (IDDGUI* value)) \
    X(CALL, GetLockObject, 6, (IUnknown** lock)) \
    X(CALL, IsLocked, 7, (VARIANT_BOOL* locked))

// Objects as buffers: ShowObject's pointer-framed, the others typed as the
// member says (menu, variable, transaction definition, edit display,
// record, write-as-one, definitions).
#define IDDGUIMarshal_MEMBERS(X) \
    X(CALL, QueryGUIDisconnect, 1, (VARIANT_BOOL* result)) \
    X(CALL, GUIDisconnect, 2, (VARIANT_BOOL* result)) \
    X(CALL, ShowObject, 3, (i_enumDDAccessType access, LONG objectBytes, BYTE* object)) \
    X(CALL, StartMenu, 4, (i_enumDDAccessType access, LONG menuBytes, BYTE* menu)) \
    X(CALL, ShowUserMessage, 5, (i_enumDDMessageIcons icon, BSTR title, BSTR prompt, LONG variableBytes, BYTE* variable, BSTR helpString, LONG delayTime, i_enumDDBuiltinResponses* result)) \
    X(CALL, CommunicationSignal, 6, (i_enumCommunicationSignal signalType, LONG transactionBytes, BYTE* transaction)) \
    X(CALL, StartEditDisplay, 7, (i_enumDDAccessType access, LONG editBytes, BYTE* edit)) \
    X(CALL, StartRecord, 8, (i_enumDDAccessType access, LONG recordBytes, BYTE* record)) \
    X(CALL, StartWriteAsOne, 9, (i_enumDDAccessType access, LONG writeAsOneBytes, BYTE* writeAsOne)) \
    X(CALL, UpdateMenu, 10, (i_enumDDAccessType access, LONG menuBytes, BYTE* menu)) \
    X(CALL, UpdateEditDisplay, 11, (i_enumDDAccessType access, LONG editBytes, BYTE* edit)) \
    X(CALL, LockGUI, 12, ()) \
    X(CALL, UnlockGUI, 13, ()) \
    X(CALL, NotifyConnectionStatusChange, 14, (VARIANT_BOOL deviceOnline)) \
    X(PUT, GUILanguageIdentifier, 15, (BSTR value)) \
    X(CALL, StopEditItem, 16, (LONG contextBytes, BYTE* contextDefinition, LONG item, LONG itemBytes, BYTE* itemDefinition)) \
    X(PUT, LockUpdate, 17, (VARIANT_BOOL value)) \
    X(GET, LockUpdate, 18, (VARIANT_BOOL* result)) \
    X(CALL, RefreshView, 19, (VARIANT_BOOL* result)) \
    X(CALL, OnLockDataSet, 20, (BSTR userName)) \
    X(CALL, OnUnlockDataSet, 21, (BSTR userName))

#define IDDGUIMarshalManage_MEMBERS(X) \
    X(CALL, Init, 1, (IDDContext* context, LONG threadId)) \
    X(CALL, Advise, 2, (IDDGUI* sink, LONG* adviseId)) \
    X(CALL, Unadvise, 3, (LONG adviseId))

#define IDDPrint_MEMBERS(X) \
    X(CALLRET, GetDocumentation, 1, (LONG functionId, BSTR printType, BSTR* printData, VARIANT_BOOL* result))

#define IKVXLockObj_MEMBERS(X)

#define IDDGUIWithoutObjects_MEMBERS(X)

#define IGUICtrl_MEMBERS(X) \
    X(CALL, SetStartMenu, 1, (i_enumDDAccessType access, BSTR menuName)) \
    X(GET, Title, 2, (BSTR* result)) \
    X(PUT, Title, 2, (BSTR value)) \
    X(CALL, CollectRefreshData, 3, (ICDDDefinitionSet* definitions)) \
    X(GET, ActionType, 4, (enumGuiActions* result)) \
    X(PUT, ActionType, 4, (enumGuiActions value)) \
    X(GET, IsOnline, 5, (VARIANT_BOOL* result))

DTM_DECLARE_INTERFACE(IDDGUIMarshal, IUnknown, "A9C744C2-FDE4-4EA1-96ED-DE77C31F2FD3", IDDGUIMarshal_MEMBERS)
DTM_DECLARE_INTERFACE(IDDGUI, IDispatch, "3ACD358A-AF5C-47E6-831F-2D9A328B3A1E", IDDGUI_MEMBERS)
DTM_DECLARE_INTERFACE(IDDGUIManage, IUnknown, "36A3807B-DFBF-4D88-A6F1-E4C4E2BA5FCA", IDDGUIManage_MEMBERS)
DTM_DECLARE_INTERFACE(IDDGUIMarshalManage, IUnknown, "E0F3C253-530E-4CC9-806C-A14B0F06CD24", IDDGUIMarshalManage_MEMBERS)
DTM_DECLARE_INTERFACE(IDDPrint, IDispatch, "7790E68E-7818-41D0-A7DB-CDF0BF9FE9A9", IDDPrint_MEMBERS)
DTM_DECLARE_INTERFACE(IKVXLockObj, IDispatch, "CC35286C-D492-410A-9742-B5B955D4375F", IKVXLockObj_MEMBERS)
DTM_DECLARE_INTERFACE(IDDGUIWithoutObjects, IUnknown, "0F16812A-8D52-4786-8B5E-AAFAF397448E",
                      IDDGUIWithoutObjects_MEMBERS)
DTM_DECLARE_INTERFACE(IGUICtrl, IDispatch, "6D4335B8-054C-4385-8084-88DC7726FB61", IGUICtrl_MEMBERS)

DTM_DECLARE_DISPATCH(IDDPrint, IDispatch, IDDPrint_MEMBERS)
DTM_DECLARE_DISPATCH(IKVXLockObj, IDispatch, IKVXLockObj_MEMBERS)
DTM_DECLARE_DISPATCH(IGUICtrl, IDispatch, IGUICtrl_MEMBERS)
