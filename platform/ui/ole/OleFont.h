#pragma once
// Font objects, as OLE Automation offers them: name, size in points, bold,
// italic, underline, strike-through, weight and character set over a
// plat::CFontSpec, with a font handle for drawing. Holders share one object
// by reference; a change of a property tells every advised sink
// (OnChanged with the property's dispatch id), so each holder can redraw.
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/FontSpec.h"
#include "platform/ui/WindowTypes.h"

struct IPropertyNotifySink : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("9BFBBC02-EFF1-101A-84ED-00AA00341D07");
    using Base = IUnknown;

    virtual HRESULT OnChanged(DISPID id) = 0;
    virtual HRESULT OnRequestEdit(DISPID id) = 0;

protected:
    ~IPropertyNotifySink() = default;
};

// The dispatch ids of the font properties.
constexpr DISPID DISPID_FONT_NAME = 0;
constexpr DISPID DISPID_FONT_SIZE = 2;
constexpr DISPID DISPID_FONT_BOLD = 3;
constexpr DISPID DISPID_FONT_ITALIC = 4;
constexpr DISPID DISPID_FONT_UNDER = 5;
constexpr DISPID DISPID_FONT_STRIKE = 6;
constexpr DISPID DISPID_FONT_WEIGHT = 7;
constexpr DISPID DISPID_FONT_CHARSET = 8;

struct IFont : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("BEF6E002-A874-101A-8BBA-00AA00300CAB");
    using Base = IUnknown;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    // Points, as currency (ten-thousandths).
    virtual HRESULT get_Size(CY* size) = 0;
    virtual HRESULT put_Size(CY size) = 0;
    virtual HRESULT get_Bold(BOOL* bold) = 0;
    virtual HRESULT put_Bold(BOOL bold) = 0;
    virtual HRESULT get_Italic(BOOL* italic) = 0;
    virtual HRESULT put_Italic(BOOL italic) = 0;
    virtual HRESULT get_Underline(BOOL* underline) = 0;
    virtual HRESULT put_Underline(BOOL underline) = 0;
    virtual HRESULT get_Strikethrough(BOOL* strikethrough) = 0;
    virtual HRESULT put_Strikethrough(BOOL strikethrough) = 0;
    virtual HRESULT get_Weight(SHORT* weight) = 0;
    virtual HRESULT put_Weight(SHORT weight) = 0;
    virtual HRESULT get_Charset(SHORT* charset) = 0;
    virtual HRESULT put_Charset(SHORT charset) = 0;
    // The font handle for the current properties; the object keeps it (a
    // change makes a new one and deletes the old).
    virtual HRESULT get_hFont(HFONT* font) = 0;
    // An independent copy with the same properties.
    virtual HRESULT Clone(IFont** copy) = 0;
    // S_OK when the other font has the same properties, S_FALSE when not.
    virtual HRESULT IsEqual(IFont* other) = 0;

    // Change notification, in place of a connection point: the sink is held
    // (counted) until UnadviseChanges with the cookie.
    virtual HRESULT AdviseChanges(IPropertyNotifySink* sink, DWORD* cookie) = 0;
    virtual HRESULT UnadviseChanges(DWORD cookie) = 0;
    // The properties as the window layer's font description.
    virtual plat::CFontSpec Spec() = 0;

protected:
    ~IFont() = default;
};

// The automation side: Name, Size, Bold, Italic, Underline, Strikethrough, Weight, Charset.
struct IFontDisp : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("BEF6E003-A874-101A-8BBA-00AA00300CAB");
    using Base = IDispatch;

protected:
    ~IFontDisp() = default;
};

struct FONTDESC {
    UINT cbSizeofstruct = sizeof(FONTDESC);
    LPOLESTR lpstrName = nullptr;
    CY cySize{};
    SHORT sWeight = 400;
    SHORT sCharset = 0;
    BOOL fItalic = FALSE;
    BOOL fUnderline = FALSE;
    BOOL fStrikethrough = FALSE;
};

// A new font object; a null description gives the default GUI font.
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID iid, void** object);

namespace plat {

CComPtr<IFontDisp> CreateFontObject(const CFontSpec& spec);

} // namespace plat
