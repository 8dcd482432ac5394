/*
 * Declares, header-only, the identifiers a host needs to create and drive the navigation control,
 * together with one member list from which the interface and its dispatch table are both built.
 * INavigationCtrl_MEMBERS is an X-macro: each X entry gives a call kind, a member name, its
 * dispatch number and its parameter list. DTM_DECLARE_INTERFACE and DTM_DECLARE_DISPATCH below
 * each expand the list once, and RoutelensLib.cpp expands it a third time through
 * DTM_DEFINE_DISPATCH, so the table is compiled in one place. Editing an entry therefore changes
 * the virtual method, its dispatch binding and the matching override in CNavigationCtrl together.
 */
#pragma once
// The type library ROUTELENSLib of Routelens: the navigation control's class
// "X27Gui.NavigationCtrl", its interface INavigationCtrl (one member list,
// platform/joinery/InterfaceDeclaration.h), the column constants and the
// messages the control sends its host's command window (wParam the module
// number, lParam the item handle).
#include "platform/joinery/InterfaceDeclaration.h"

namespace routelens {

// Fixed identifiers that hosts use to create the control by class id or to find the type library;
// they must keep these exact values.
constexpr CLSID kNavigationCtrlClsid = plat::MakeGuid("862FBE1A-4759-4432-9062-1F3E18B7A34A");
constexpr GUID kRoutelensLibId = plat::MakeGuid("0011A9CB-58BD-41A2-9C20-658AD05ECBD9");
// The source interface; it declares no events.
constexpr IID kNavigationCtrlEventsIid = plat::MakeGuid("567B93AD-2CE1-43B7-B4C8-32C4110755CE");
// Null-terminated char16_t arrays rather than views, so each can go straight to calls that take a
// terminated wide string; the versioned ProgID differs only by its trailing ".1".
inline constexpr char16_t kNavigationCtrlProgId[] = u"X27Gui.NavigationCtrl";
inline constexpr char16_t kNavigationCtrlVersionedProgId[] = u"X27Gui.NavigationCtrl.1";
inline constexpr char16_t kNavigationCtrlName[] = u"X27DTM.NavigationCtrl Class";

// The column numbers index the tree list's three columns in the order label, value, unit; the
// width entries share this enumeration but are sizes, not column numbers, and must not be used as
// indices.
enum NAVIGATION_CONST : LONG {
    TREE_COLUMN_ID_LABEL = 0,
    TREE_COLUMN_ID_VALUE = 1,
    TREE_COLUMN_ID_UNIT = 2,
    TREE_COLUMN_LABEL_WIDTH = 250,
    TREE_COLUMN_VALUE_WIDTH = 100,
    TREE_COLUMN_UNIT_WIDTH = 80,
    TREE_INITIAL_MENU_EXPAND_LEVELS = 0,
};

// The values run consecutively from 1125 to 1132 and must stay apart from the private numbers
// CNavigationCtrl answers itself (1229 and 1237), or one would be taken for the other.
enum MESSAGES : UINT {
    WM_SELCHANGED = 1125,
    WM_ITEMEXPANDED = 1126,
    WM_ITEMCOLLAPSED = 1127,
    WM_ITEMINVALID = 1128,
    WM_ITEMVALID = 1129,
    WM_ITEMGOTMENU = 1130,
    WM_DISPLAYVALIDITYSET = 1131,
    WM_DISPLAYVALIDITYRESET = 1132,
};

} // namespace routelens

// Each entry's number is the member's dispatch id, running 1 to 30 with none reused, and
// late-binding hosts call by that number. Pointer parameters are outputs. Disconnect and SetStatus
// are listed, but CNavigationCtrl answers both with S_OK and does nothing.
#define INavigationCtrl_MEMBERS(X)                                                                                     \
    X(CALL, UpdateMenu, 1, (LONG nModuleID, LONG nItemHandle, VARIANT vari))                                           \
    X(CALL, UpdateVariable, 2, (LONG nModuleID, LONG nItemHandle, BSTR strValue))                                      \
    X(CALL, AddModule, 3,                                                                                              \
      (BSTR strIconPath, BSTR strLabel, LONG nImageListID, BSTR strLanguage, BSTR strModuleId, LONG * pnModuleID))     \
    X(CALL, LoadStdImageList, 4, (LONG hResource, LONG nResID, LONG crMask))                                           \
    X(CALL, LoadUserImageList, 5, (LONG hResource, LONG nResID, LONG crMask, LONG * pnImageListID))                    \
    X(CALL, LoadUserImageListFromFile, 6, (BSTR strBmpPath, LONG crMask, LONG * pnImageListID))                        \
    X(CALL, SetActiveModule, 7, (LONG nModuleID))                                                                      \
    X(CALL, GetActiveModule, 8, (LONG * pnModuleID))                                                                   \
    X(CALL, AddRootMenu, 9, (LONG nModuleID, BSTR strID, BSTR strLabel, LONG nIconID, LONG nType, LONG * pnItemHandle)) \
    X(CALL, InsertTreeItem, 10,                                                                                        \
      (LONG nModuleID, LONG nParentItem, BSTR strID, BSTR strLabel, LONG nIconID, LONG nType, LONG * pnItemHandle))    \
    X(CALL, UpdateVariableUnit, 11, (LONG nModuleID, LONG nItemHandle, BSTR strUnit))                                  \
    X(CALL, SetCmdHandlerWnd, 12, (LONG hwndCmdHandler))                                                               \
    X(CALL, SelectTreeItem, 13, (LONG nModuleID, LONG nTreeItem, LONG forward))                                        \
    X(CALL, Disconnect, 14, ())                                                                                        \
    X(CALL, SetStatus, 15, (SHORT iStatus))                                                                            \
    X(CALL, GetControlWindow, 16, (LONG * controlWnd))                                                                 \
    X(CALL, QVSetFocus, 17, ())                                                                                        \
    X(CALL, OnLanguageIDChangeTreeItem, 18, (LONG nModuleID, LONG nTreeItem, BSTR strLabel))                           \
    X(CALL, UpdateValidity, 19, (LONG nModuleID, LONG nItemHandle, LONG varValidity))                                  \
    X(CALL, ExpandRoot, 20, (LONG nModuleID))                                                                          \
    X(CALL, OnLanguageIDChangeModuleItem, 21, (LONG nModuleID, BSTR strLabel, BSTR strLang))                           \
    X(CALL, SetConditionalLabels, 22, (LONG nModuleID, LONG nTreeItem, VARIANT varCondLabels))                         \
    X(CALL, UpdateLabelRef, 23, (LONG nModuleID, LONG nTreeItem, VARIANT varLabelRef))                                 \
    X(CALL, GetLastMenu, 24, (VARIANT * varMenu))                                                                      \
    X(CALL, UpdateLabel, 25, (LONG nModuleID, LONG nTreeItem, BSTR bstrLabel))                                         \
    X(CALL, Initialize, 26, (IUnknown * punkModel, IUnknown * punkManager))                                           \
    X(CALL, UpdateDisplayValidity, 27, (LONG nModuleID, LONG nItemHandle, LONG varDisplayValidity))                    \
    X(CALL, UpdateIcon, 28, (LONG nModuleID, LONG nTreeItem, LONG iIcon))                                              \
    X(CALL, UpdateMenuVisibilty, 29, (LONG nModuleID, LONG nTreeItem, LONG bMenuVisible))                              \
    X(CALL, ExpandTreePath, 30, (BSTR sTreePath))

// This IID names the interface itself, apart from the class and library ids above; both
// declaration macros and the definition in RoutelensLib.cpp must get the same member list so that
// the dispatch table matches the vtable.
DTM_DECLARE_INTERFACE(INavigationCtrl, IDispatch, "F00F7AD3-C219-4182-9E7D-8C0B02FE3FB6", INavigationCtrl_MEMBERS)
DTM_DECLARE_DISPATCH(INavigationCtrl, IDispatch, INavigationCtrl_MEMBERS)
