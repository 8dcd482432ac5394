/*
 * Declares the row's and the array holder's automation interfaces from one X-macro list each,
 * which DTM_DECLARE_INTERFACE, DTM_DECLARE_DISPATCH and the definitions in KVXEditInterfaces.cpp
 * all expand, so one entry feeds the C++ interface and its dispatch table alike. Each entry gives
 * its kind (GET, PUT, PUTREF or CALL), the member's name, its dispatch id and its parameter list.
 * A property's GET and PUT share one id; every property id lies in the 0x6803xxxx range and every
 * CALL's in the 0x6003xxxx range. Beside the lists, namespace fieldwidgets holds the class ids,
 * the event interface's id and the event ids that RaiseRowEvent passes.
 */
#pragma once
// The parameter row's automation faces: the row's dual interface _KVXEdit
// (69 members in slot order, with the dispatch ids other libraries call it
// by), its event interface __KVXEdit (15 events, ids 1 to 15) and the array
// holder's interface _clsKVXArray.
//
// Index and value arguments that the type library passes by reference
// (ScaleMode, the array setters, the list indexes) are taken by value: the
// row never writes them back, and a script may pass any number.
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/ui/ole/OleFont.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/FieldwidgetsLib.h"

// clang-format off
#define KVXEDIT_MEMBERS(X) \
    X(PUT, ScaleMode, 0x68030038, (LONG mode)) \
    X(GET, ScaleMode, 0x68030038, (LONG* mode)) \
    X(CALL, AddMenuItem, 0x6003004a, (BSTR MenuCaption, IDispatch** item)) \
    X(CALL, GetMenuItem, 0x6003004b, (LONG Index, IDispatch** item)) \
    X(CALL, RemoveMenuItem, 0x6003004c, (LONG Index)) \
    X(CALL, RemoveMenu, 0x6003004d, ()) \
    X(GET, ValueType, 0x68030036, (kvxValueType* type)) \
    X(PUT, ValueType, 0x68030036, (kvxValueType type)) \
    X(GET, BackColor, 0x68030035, (LONG* color)) \
    X(PUT, BackColor, 0x68030035, (LONG color)) \
    X(GET, ForeColor, 0x68030034, (LONG* color)) \
    X(PUT, ForeColor, 0x68030034, (LONG color)) \
    X(GET, Enabled, 0x68030033, (VARIANT_BOOL* enabled)) \
    X(PUT, Enabled, 0x68030033, (VARIANT_BOOL enabled)) \
    X(GET, Font, 0x68030032, (IFontDisp** font)) \
    X(PUTREF, Font, 0x68030032, (IFontDisp* font)) \
    X(GET, HorizontalSpacing, 0x68030031, (LONG* spacing)) \
    X(PUT, HorizontalSpacing, 0x68030031, (LONG spacing)) \
    X(GET, Alignment, 0x68030030, (LONG* alignment)) \
    X(PUT, Alignment, 0x68030030, (LONG alignment)) \
    X(GET, Value, 0x6803002f, (VARIANT* value)) \
    X(PUT, Value, 0x6803002f, (VARIANT value)) \
    X(GET, ValueText, 0x6803002e, (BSTR* text)) \
    X(PUT, ValueText, 0x6803002e, (BSTR text)) \
    X(GET, ValueChanged, 0x6803002d, (VARIANT_BOOL* changed)) \
    X(PUT, ValueChanged, 0x6803002d, (VARIANT_BOOL changed)) \
    X(GET, ValueError, 0x6803002c, (kvxErrorCode* error)) \
    X(GET, Redraw, 0x6803002b, (VARIANT_BOOL* redraw)) \
    X(PUT, Redraw, 0x6803002b, (VARIANT_BOOL redraw)) \
    X(GET, hwnd, 0x6803002a, (HWND* window)) \
    X(GET, LabelWidth, 0x68030029, (LONG* width)) \
    X(PUT, LabelWidth, 0x68030029, (LONG width)) \
    X(GET, LabelVisible, 0x68030028, (VARIANT_BOOL* visible)) \
    X(PUT, LabelVisible, 0x68030028, (VARIANT_BOOL visible)) \
    X(GET, LabelAlignment, 0x68030027, (LONG* alignment)) \
    X(PUT, LabelAlignment, 0x68030027, (LONG alignment)) \
    X(GET, LabelToolTip, 0x68030026, (BSTR* text)) \
    X(PUT, LabelToolTip, 0x68030026, (BSTR text)) \
    X(GET, LabelText, 0x68030025, (BSTR* text)) \
    X(PUT, LabelText, 0x68030025, (BSTR text)) \
    X(GET, Icon1Column, 0x68030024, (LONG* column)) \
    X(PUT, Icon1Column, 0x68030024, (LONG column)) \
    X(GET, Icon1ToolTip, 0x68030023, (BSTR* text)) \
    X(PUT, Icon1ToolTip, 0x68030023, (BSTR text)) \
    X(GET, Icon1Picture, 0x68030022, (IPictureDisp** picture)) \
    X(PUTREF, Icon1Picture, 0x68030022, (IPictureDisp* picture)) \
    X(GET, Icon1Visible, 0x68030021, (VARIANT_BOOL* visible)) \
    X(PUT, Icon1Visible, 0x68030021, (VARIANT_BOOL visible)) \
    X(GET, Icon1Hidden, 0x68030020, (VARIANT_BOOL* hidden)) \
    X(PUT, Icon1Hidden, 0x68030020, (VARIANT_BOOL hidden)) \
    X(GET, Icon1ButtonMode, 0x6803001f, (kvxButtonMode* mode)) \
    X(PUT, Icon1ButtonMode, 0x6803001f, (kvxButtonMode mode)) \
    X(GET, Icon2Column, 0x6803001e, (LONG* column)) \
    X(PUT, Icon2Column, 0x6803001e, (LONG column)) \
    X(GET, Icon2ToolTip, 0x6803001d, (BSTR* text)) \
    X(PUT, Icon2ToolTip, 0x6803001d, (BSTR text)) \
    X(GET, Icon2Picture, 0x6803001c, (IPictureDisp** picture)) \
    X(PUTREF, Icon2Picture, 0x6803001c, (IPictureDisp* picture)) \
    X(GET, Icon2Visible, 0x6803001b, (VARIANT_BOOL* visible)) \
    X(PUT, Icon2Visible, 0x6803001b, (VARIANT_BOOL visible)) \
    X(GET, Icon2Hidden, 0x6803001a, (VARIANT_BOOL* hidden)) \
    X(PUT, Icon2Hidden, 0x6803001a, (VARIANT_BOOL hidden)) \
    X(GET, Icon2ButtonMode, 0x68030019, (kvxButtonMode* mode)) \
    X(PUT, Icon2ButtonMode, 0x68030019, (kvxButtonMode mode)) \
    X(GET, ValueWidth, 0x68030018, (LONG* width)) \
    X(PUT, ValueWidth, 0x68030018, (LONG width)) \
    X(GET, ValueVisible, 0x68030017, (VARIANT_BOOL* visible)) \
    X(PUT, ValueVisible, 0x68030017, (VARIANT_BOOL visible)) \
    X(GET, ValueToolTip, 0x68030016, (BSTR* text)) \
    X(PUT, ValueToolTip, 0x68030016, (BSTR text)) \
    X(GET, ValueAlignment, 0x68030015, (LONG* alignment)) \
    X(PUT, ValueAlignment, 0x68030015, (LONG alignment)) \
    X(GET, Locked, 0x68030014, (VARIANT_BOOL* locked)) \
    X(PUT, Locked, 0x68030014, (VARIANT_BOOL locked)) \
    X(GET, ValueForeColor, 0x68030013, (LONG* color)) \
    X(PUT, ValueForeColor, 0x68030013, (LONG color)) \
    X(GET, ValueUpperCase, 0x68030012, (VARIANT_BOOL* upperCase)) \
    X(PUT, ValueUpperCase, 0x68030012, (VARIANT_BOOL upperCase)) \
    X(GET, ValueMaxLength, 0x68030011, (LONG* length)) \
    X(PUT, ValueMaxLength, 0x68030011, (LONG length)) \
    X(GET, ValueRule, 0x68030010, (BSTR* rule)) \
    X(PUT, ValueRule, 0x68030010, (BSTR rule)) \
    X(GET, ValueCharSet, 0x6803000f, (BSTR* charSet)) \
    X(PUT, ValueCharSet, 0x6803000f, (BSTR charSet)) \
    X(CALL, SetSelection, 0x60030054, (LONG StartSel, LONG SelLength)) \
    X(GET, UnitWidth, 0x6803000e, (LONG* width)) \
    X(PUT, UnitWidth, 0x6803000e, (LONG width)) \
    X(GET, UnitVisible, 0x6803000d, (VARIANT_BOOL* visible)) \
    X(PUT, UnitVisible, 0x6803000d, (VARIANT_BOOL visible)) \
    X(GET, UnitText, 0x6803000c, (BSTR* text)) \
    X(PUT, UnitText, 0x6803000c, (BSTR text)) \
    X(GET, UnitToolTip, 0x6803000b, (BSTR* text)) \
    X(PUT, UnitToolTip, 0x6803000b, (BSTR text)) \
    X(GET, UnitAlignment, 0x6803000a, (LONG* alignment)) \
    X(PUT, UnitAlignment, 0x6803000a, (LONG alignment)) \
    X(CALL, GetMinHeight, 0x60030067, (LONG* height)) \
    X(CALL, GetIcon1Width, 0x60030068, (LONG* width)) \
    X(CALL, GetIcon2Width, 0x60030069, (LONG* width)) \
    X(CALL, GetMinLabelWidth, 0x6003006a, (LONG* width)) \
    X(CALL, GetMinValueWidth, 0x6003006b, (LONG* width)) \
    X(CALL, GetMinUnitWidth, 0x6003006c, (LONG* width)) \
    X(CALL, GetMinWidth, 0x6003006d, (LONG* width)) \
    X(CALL, GetMinBruttoWidth, 0x6003006e, (LONG* width)) \
    X(GET, ValueCount, 0x68030009, (SHORT* count)) \
    X(PUT, ValueCount, 0x68030009, (SHORT count)) \
    X(GET, ValueNames, 0x68030008, (SHORT i, VARIANT* name)) \
    X(PUT, ValueNames, 0x68030008, (SHORT i, VARIANT name)) \
    X(GET, ValueItems, 0x68030007, (SHORT i, VARIANT* item)) \
    X(PUT, ValueItems, 0x68030007, (SHORT i, VARIANT item)) \
    X(GET, ValueFormat, 0x68030006, (BSTR* format)) \
    X(PUT, ValueFormat, 0x68030006, (BSTR format)) \
    X(GET, Password, 0x68030005, (VARIANT_BOOL* password)) \
    X(PUT, Password, 0x68030005, (VARIANT_BOOL password)) \
    X(GET, ArrayType, 0x68030004, (kvxValueType* type)) \
    X(PUT, ArrayType, 0x68030004, (kvxValueType type)) \
    X(GET, ArraySize, 0x68030003, (LONG* size)) \
    X(PUT, ArraySize, 0x68030003, (LONG size)) \
    X(GET, ArrayValue, 0x68030002, (LONG Index, VARIANT* value)) \
    X(PUT, ArrayValue, 0x68030002, (LONG Index, VARIANT value)) \
    X(PUT, CurrentArrayValueIndex, 0x68030001, (LONG index)) \
    X(GET, CurrentArrayValueIndex, 0x68030001, (LONG* index)) \
    X(PUT, CurrentArrayValue, 0x68030000, (VARIANT value)) \
    X(GET, CurrentArrayValue, 0x68030000, (VARIANT* value))

// The array holder's members have ids of their own: ArrayType keeps 0x68030004 as on the row, but
// CurrentArrayValueIndex is 0x68030003 here and 0x68030001 on the row, and Size and Value have no
// namesakes there. Its setters take the value as const VARIANT* instead of the row's by-value
// VARIANT. Value has both a PUT and a PUTREF under one id, so a script may assign it either with
// Let or with Set.
#define CLSKVXARRAY_MEMBERS(X) \
    X(GET, ArrayType, 0x68030004, (kvxValueType* type)) \
    X(PUT, ArrayType, 0x68030004, (kvxValueType type)) \
    X(GET, CurrentArrayValueIndex, 0x68030003, (LONG* index)) \
    X(PUT, CurrentArrayValueIndex, 0x68030003, (LONG index)) \
    X(GET, CurrentArrayValue, 0x68030002, (VARIANT* value)) \
    X(PUT, CurrentArrayValue, 0x68030002, (const VARIANT* value)) \
    X(PUT, Size, 0x68030001, (LONG size)) \
    X(GET, Size, 0x68030001, (LONG* size)) \
    X(GET, Value, 0x68030000, (LONG Index, VARIANT* value)) \
    X(PUT, Value, 0x68030000, (LONG Index, const VARIANT* value)) \
    X(PUTREF, Value, 0x68030000, (LONG Index, const VARIANT* value))
// clang-format on

DTM_DECLARE_INTERFACE(_KVXEdit, IDispatch, "B5568452-3E2C-4D99-B42A-FCB8F3256DDA", KVXEDIT_MEMBERS)
DTM_DECLARE_DISPATCH(_KVXEdit, IDispatch, KVXEDIT_MEMBERS)

DTM_DECLARE_INTERFACE(_clsKVXArray, IDispatch, "B64C1A32-62B3-4977-843E-ED40ABEF8039", CLSKVXARRAY_MEMBERS)
DTM_DECLARE_DISPATCH(_clsKVXArray, IDispatch, CLSKVXARRAY_MEMBERS)

namespace fieldwidgets {

// The class id of the parameter row itself, distinct from the interface id of _KVXEdit declared
// above.
constexpr CLSID CLSID_KVXEdit = plat::MakeGuid("37B11DA4-E853-4103-A04F-A86458F1C121");
// The id of the event interface __KVXEdit; a sink that answers to it receives the events below by
// their dispatch ids.
constexpr IID DIID___KVXEdit = plat::MakeGuid("1E653E0F-6649-4894-AE64-4C04868FE4B8");
// The class id of the array holder, the object whose interface is _clsKVXArray.
constexpr CLSID CLSID_clsKVXArray = plat::MakeGuid("59AB5B95-57E5-49EA-9E50-0245AC326BCE");

// The events of __KVXEdit: each one's dispatch id, and its parameters.
enum EKVXEditEvent : DISPID {
    // Raised from the row's text-change handling, which has a re-entrance counter
    // (m_textChanging); it carries no parameters.
    kEventChange = 1,
    // Item reaches the sink as the LONG that BitChecked receives; the bit-check handling has a
    // re-entrance counter of its own.
    kEventItemCheck = 2,       // Item
    // The first of the click ids 3 to 7; none of these five carries parameters.
    kEventBackgroundClick = 3,
    // The label's click, counted only when the button goes down and comes up on the label part.
    kEventLabelClick = 4,
    // The unit's click, under the same down-and-up rule as the label's.
    kEventUnitClick = 5,
    // Raised for an icon in a button mode, where the icon also shows a hover frame that the 70 ms
    // timer ends.
    kEventIcon1Click = 6,
    // Icon2's click, under the same button-mode rule as Icon1's, with the id one higher.
    kEventIcon2Click = 7,
    // Index names the chosen entry of the context menu that AddMenuItem fills; Shift+F10 from a
    // value control opens that menu as well.
    kEventMenuClick = 8,       // Index
    // An id of its own, apart from the part clicks 3 to 7.
    kEventClick = 9,
    // Opens an edit when the focus enters the value control; a disabled or locked value control
    // raises none.
    kEventStartEdit = 10,
    // bChanged arrives as a copy, as RaiseRowEvent passes every parameter, so a sink that changes
    // it alters nothing in the row.
    kEventEndEdit = 11,        // bChanged
    // The row previews its value controls' keys (KeyPreview) and raises them here; the sink gets
    // copies of KeyCode and Shift.
    kEventKeyDown = 12,        // KeyCode, Shift
    // KeyAscii comes from OnKeyPress, which the host gives the row by reference; the sink sees
    // only a copy.
    kEventKeyPress = 13,       // KeyAscii
    // The release counterpart of 12, with the same KeyCode and Shift parameters.
    kEventKeyUp = 14,          // KeyCode, Shift
    // The highest id: the ids run from 1 without gaps, and a sink finds each event only by these
    // numbers.
    kEventStatusChange = 15,
};

} // namespace fieldwidgets
