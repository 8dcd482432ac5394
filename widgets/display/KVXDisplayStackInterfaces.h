#pragma once
// The page stack's automation faces: its dual interface _KVXDisplayStack
// (11 members in slot order), its event interface __KVXDisplayStack (26
// events, ids 1 to 26: the panel's events 1 to 22 with the page's number
// first, then the stack's own four page events), and the page record's
// face _clsDisplayPage.
//
// Pages takes its selector by reference and only reads it; Font is the
// standard font member (-512).
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/ui/ole/OleFont.h"
#include "widgets/edit/FieldwidgetsLib.h"

// clang-format off
#define KVXDISPLAYSTACK_MEMBERS(X) \
    X(GET, ExtraData, 0x40030008, (VARIANT* data)) \
    X(PUT, ExtraData, 0x40030008, (VARIANT data)) \
    X(PUTREF, ExtraData, 0x40030008, (VARIANT data)) \
    X(GET, Pages, 0x68030007, (const VARIANT* aSelector, IDispatch** page)) \
    X(GET, Count, 0x68030006, (LONG* count)) \
    X(GET, LeftIndent, 0x68030005, (LONG* indent)) \
    X(PUT, LeftIndent, 0x68030005, (LONG indent)) \
    X(GET, TopIndent, 0x68030004, (LONG* indent)) \
    X(PUT, TopIndent, 0x68030004, (LONG indent)) \
    X(GET, HideDisabledControls, 0x68030003, (VARIANT_BOOL* hide)) \
    X(PUT, HideDisabledControls, 0x68030003, (VARIANT_BOOL hide)) \
    X(CALL, ActivatePage, 0x60030020, (LONG PageIndex)) \
    X(CALL, AddPage, 0x60030021, (BSTR PageName, BSTR Title, VARIANT_BOOL bModal, IDispatch** page)) \
    X(GET, Enabled, 0x68030002, (VARIANT_BOOL* enabled)) \
    X(PUT, Enabled, 0x68030002, (VARIANT_BOOL enabled)) \
    X(GET, Font, -512, (IFontDisp** font)) \
    X(PUTREF, Font, -512, (IFontDisp* font)) \
    X(GET, BackColor, 0x68030001, (LONG* color)) \
    X(PUT, BackColor, 0x68030001, (LONG color))

#define CLSDISPLAYPAGE_MEMBERS(X) \
    X(GET, Control, 1, (IDispatch** control)) \
    X(CALL, Attach, 2, (IDispatch* Display, LONG PageIndex))
// clang-format on

DTM_DECLARE_INTERFACE(_KVXDisplayStack, IDispatch, "2E7B9C41-6A85-4D03-B1F7-93C4E8A25D16", KVXDISPLAYSTACK_MEMBERS)
DTM_DECLARE_DISPATCH(_KVXDisplayStack, IDispatch, KVXDISPLAYSTACK_MEMBERS)
DTM_DECLARE_INTERFACE(_clsDisplayPage, IDispatch, "9A5D3E72-1C48-4F6B-8E29-D07B6A41C385", CLSDISPLAYPAGE_MEMBERS)
DTM_DECLARE_DISPATCH(_clsDisplayPage, IDispatch, CLSDISPLAYPAGE_MEMBERS)

namespace fieldwidgets {

constexpr CLSID CLSID_KVXDisplayStack = plat::MakeGuid("5C81F4A7-92D6-4E3B-A0C5-7F18B2E9D640");
constexpr IID DIID___KVXDisplayStack = plat::MakeGuid("D4E6A913-5B27-4C8F-9D01-6A3F8C2B7E95");

// The stack's own events after the panel's 22 (which keep their ids): each
// one's dispatch id, its parameters.
enum EKVXDisplayStackEvent : DISPID {
    kStackPageLayout = 23, // PageIndex
    kStackPageActivate = 24, // PageIndex
    kStackPageDeactivate = 25, // PageIndex
    kStackPageClose = 26, // PageIndex, bCancel (read back)
};

} // namespace fieldwidgets
