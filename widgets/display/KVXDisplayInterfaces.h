/*
 * Declares the display panel's automation interface from one X-macro list, KVXDISPLAY_MEMBERS, in
 * which each entry gives the accessor kind (GET, PUT, PUTREF or CALL), the member name, its
 * dispatch id and its parameter list. DTM_DECLARE_INTERFACE expands the list into the interface
 * with its IID, DTM_DECLARE_DISPATCH expands it here, and DTM_DEFINE_DISPATCH expands it in the
 * matching source file, so slot order and ids live only in the list and moving an entry moves its
 * slot. A property's GET, PUT and PUTREF entries share one dispatch id. The namespace then gives
 * the class id, the event interface id and the event ids.
 */
#pragma once
// The display panel's automation faces: its dual interface _KVXDisplay (42
// members in slot order, with the dispatch ids other libraries call it by)
// and its event interface __KVXDisplay (26 events, ids 1 to 26, every
// parameter by reference).
//
// DisplayToolTip's RelatedControl comes by reference and is only read;
// Font is the standard font member (-512).
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/ui/ole/OleFont.h"
#include "widgets/edit/FieldwidgetsLib.h"

// clang-format off
#define KVXDISPLAY_MEMBERS(X) \
    X(GET, ExtraData, 0x40030021, (VARIANT* data)) \
    X(PUT, ExtraData, 0x40030021, (VARIANT data)) \
    X(PUTREF, ExtraData, 0x40030021, (VARIANT data)) \
    X(GET, Items, 0x6803001c, (IDispatch** items)) \
    X(GET, ControlsCollection, 0x6803001b, (IDispatch** controls)) \
    X(GET, ControlsContainer, 0x6803001a, (IDispatch** container)) \
    X(GET, ButtonsContainer, 0x68030019, (IDispatch** container)) \
    X(GET, ImageList, 0x68030018, (IDispatch** images)) \
    X(PUTREF, ImageList, 0x68030018, (IDispatch* images)) \
    X(CALL, RemoveControls, 0x60030061, ()) \
    X(CALL, LayoutControls, 0x60030063, (VARIANT_BOOL bAdjustParamsOnly)) \
    X(CALL, LayoutButtons, 0x60030064, ()) \
    X(GET, Title, 0x68030017, (BSTR* title)) \
    X(PUT, Title, 0x68030017, (BSTR title)) \
    X(CALL, SetColumnLayout, 0x60030065, (LONG nLabelWeight, LONG nValueWeight, LONG nUnitWeight, FLOAT Tolerance)) \
    X(GET, BackColor, 0x68030016, (LONG* color)) \
    X(PUT, BackColor, 0x68030016, (LONG color)) \
    X(GET, ForeColor, 0x68030015, (LONG* color)) \
    X(PUT, ForeColor, 0x68030015, (LONG color)) \
    X(GET, Font, -512, (IFontDisp** font)) \
    X(PUTREF, Font, -512, (IFontDisp* font)) \
    X(GET, BorderStyle, 0x68030014, (kvxEdgeType* style)) \
    X(PUT, BorderStyle, 0x68030014, (kvxEdgeType style)) \
    X(GET, Enabled, 0x68030013, (VARIANT_BOOL* enabled)) \
    X(PUT, Enabled, 0x68030013, (VARIANT_BOOL enabled)) \
    X(GET, Maximized, 0x68030012, (VARIANT_BOOL* maximized)) \
    X(PUT, Maximized, 0x68030012, (VARIANT_BOOL maximized)) \
    X(GET, IconCloseHidden, 0x68030011, (VARIANT_BOOL* hidden)) \
    X(PUT, IconCloseHidden, 0x68030011, (VARIANT_BOOL hidden)) \
    X(GET, IconMaxRstHidden, 0x68030010, (VARIANT_BOOL* hidden)) \
    X(PUT, IconMaxRstHidden, 0x68030010, (VARIANT_BOOL hidden)) \
    X(GET, TitleStyle, 0x6803000f, (kvxTitleStyle* style)) \
    X(PUT, TitleStyle, 0x6803000f, (kvxTitleStyle style)) \
    X(GET, Redraw, 0x6803000e, (VARIANT_BOOL* redraw)) \
    X(PUT, Redraw, 0x6803000e, (VARIANT_BOOL redraw)) \
    X(GET, hwnd, 0x6803000d, (HWND* window)) \
    X(CALL, RemoveToolTip, 0x60030067, (VARIANT_BOOL bRestoreFocus)) \
    X(CALL, DisplayToolTip, 0x60030068, (const VARIANT* RelatedControl, FLOAT nEstimatedLines, IDispatch** tip)) \
    X(GET, MaxButtonToolTip, 0x6803000c, (BSTR* text)) \
    X(PUT, MaxButtonToolTip, 0x6803000c, (BSTR text)) \
    X(GET, RstButtonToolTip, 0x6803000b, (BSTR* text)) \
    X(PUT, RstButtonToolTip, 0x6803000b, (BSTR text)) \
    X(GET, CloseButtonToolTip, 0x6803000a, (BSTR* text)) \
    X(PUT, CloseButtonToolTip, 0x6803000a, (BSTR text)) \
    X(GET, LeftMargin, 0x68030009, (LONG* margin)) \
    X(PUT, LeftMargin, 0x68030009, (LONG margin)) \
    X(GET, TopMargin, 0x68030008, (LONG* margin)) \
    X(PUT, TopMargin, 0x68030008, (LONG margin)) \
    X(GET, RightMargin, 0x68030007, (LONG* margin)) \
    X(PUT, RightMargin, 0x68030007, (LONG margin)) \
    X(GET, BottomMargin, 0x68030006, (LONG* margin)) \
    X(PUT, BottomMargin, 0x68030006, (LONG margin)) \
    X(GET, VerticalSpacing, 0x68030005, (LONG* spacing)) \
    X(PUT, VerticalSpacing, 0x68030005, (LONG spacing)) \
    X(GET, HorizontalSpacing, 0x68030004, (LONG* spacing)) \
    X(PUT, HorizontalSpacing, 0x68030004, (LONG spacing)) \
    X(GET, MenuItemHeight, 0x68030003, (LONG* height)) \
    X(PUT, MenuItemHeight, 0x68030003, (LONG height)) \
    X(CALL, GetHorizontalSpacing, 0x60030069, (LONG* spacing)) \
    X(CALL, GetVerticalSpacing, 0x6003006a, (LONG* spacing)) \
    X(CALL, GetMenuItemHeight, 0x6003006b, (LONG* height)) \
    X(CALL, SetItemFocus, 0x6003006c, (VARIANT aItemSelector)) \
    X(CALL, GetActiveItem, 0x6003006d, (VARIANT_BOOL bAcceptMouseHit, LONG* item)) \
    X(GET, Active, 0x68030002, (VARIANT_BOOL* active)) \
    X(PUT, Active, 0x68030002, (VARIANT_BOOL active)) \
    X(GET, Buttons, 0x68030001, (IDispatch** buttons)) \
    X(GET, ButtonsAlignment, 0x68030000, (LONG* alignment)) \
    X(PUT, ButtonsAlignment, 0x68030000, (LONG alignment))
// clang-format on

DTM_DECLARE_INTERFACE(_KVXDisplay, IDispatch, "4BA45173-F764-46C0-8EBF-48229D581F06", KVXDISPLAY_MEMBERS)
DTM_DECLARE_DISPATCH(_KVXDisplay, IDispatch, KVXDISPLAY_MEMBERS)

namespace fieldwidgets {

// Built at compile time by plat::MakeGuid from its text form, as is the event interface id below.
constexpr CLSID CLSID_KVXDisplay = plat::MakeGuid("8E3C2B61-4D7A-4F95-A1C8-6B2E9D0F3A74");
// The id of the event interface __KVXDisplay, whose member dispatch ids are the EKVXDisplayEvent
// values.
constexpr IID DIID___KVXDisplay = plat::MakeGuid("C593741F-03D8-447E-9B38-D3E91D7E6877");

// The events of __KVXDisplay: each one's dispatch id, and its parameters.
enum EKVXDisplayEvent : DISPID {
    // DISPID as the underlying type lets each value serve directly as an event's dispatch id. When
    // the stack raises a panel event again, its DeclaredType has no entry for ItemIndex, so
    // ItemIndex (like MenuItemIndex and ButtonIndex) becomes a 32-bit integer.
    kDisplayItemGotFocus = 1, // ItemIndex
    kDisplayItemLostFocus = 2, // ItemIndex
    kDisplayItemMenuClick = 3, // ItemIndex, MenuItemIndex
    // KeyCode and Shift are names the stack's DeclaredType turns into 16-bit integers. For
    // example, an ItemKeyDown raised again by the stack carries PageIndex, then ItemIndex as
    // 32-bit, then KeyCode and Shift as 16-bit.
    kDisplayItemKeyDown = 4, // ItemIndex, KeyCode, Shift
    // KeyAscii is also converted to a 16-bit integer when the stack raises this again.
    kDisplayItemKeyPress = 5, // ItemIndex, KeyAscii
    kDisplayItemKeyUp = 6, // ItemIndex, KeyCode, Shift
    kDisplayActionLayout = 7, // ItemIndex
    kDisplayActionClick = 8, // ItemIndex
    kDisplayParameterLayout = 9, // ItemIndex
    kDisplayParameterChange = 10, // ItemIndex
    // Item, unlike ItemIndex, is among the names the stack converts to a 16-bit integer.
    kDisplayParameterItemCheck = 11, // ItemIndex, Item
    kDisplayParameterIcon1Click = 12, // ItemIndex
    kDisplayParameterIcon2Click = 13, // ItemIndex
    kDisplayParameterClick = 14, // ItemIndex
    kDisplayParameterStartEdit = 15, // ItemIndex
    // bChanged is the only parameter name the stack converts to a boolean.
    kDisplayParameterEndEdit = 16, // ItemIndex, bChanged
    kDisplayParameterStatusChange = 17, // ItemIndex
    kDisplayButtonLayout = 18, // ButtonIndex
    kDisplayButtonClick = 19, // ButtonIndex
    // Events 20 to 22 carry no item index, so a copy raised by the stack has PageIndex followed
    // directly by the key values.
    kDisplayKeyDown = 20, // KeyCode, Shift
    kDisplayKeyPress = 21, // KeyAscii
    kDisplayKeyUp = 22, // KeyCode, Shift
    // Events 23 to 26 have no parameters, so a copy raised by the stack holds only PageIndex.
    kDisplayClick = 23,
    kDisplayClose = 24,
    kDisplayRestore = 25,
    kDisplayMaximize = 26,
};

} // namespace fieldwidgets
