#pragma once
// The GUI model of the outside GUI host: the texts, types, settings, help
// data, displays and menus of an extension's description, which the display
// controls and containers ask for by item name or key. Texts come back as
// BSTRs, arrays as VARIANTs of VT_ARRAY | VT_VARIANT; the caller frees both.
// Slots the system never calls are placeholders answering E_NOTIMPL.
#include "platform/joinery/InterfaceDispatch.h"

struct IGuiModel : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("21FA0E20-EC50-443A-A8A2-DB4527536C3C");
    using Base = IDispatch;

    virtual HRESULT Reserved7() = 0;
    virtual HRESULT GetLanguage(BSTR* language) = 0;  // slot 8
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    // `unused` is always 0.
    virtual HRESULT GetHelpSettings(LONG unused, BSTR* helpFile, LONG* helpKind) = 0;  // slot 11
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    // Two-dimensional: one row per menu entry, the entry's name in column 0.
    virtual HRESULT GetMenu(BSTR moduleId, BSTR menuId, VARIANT* entries) = 0;  // slot 18
    // Two-dimensional: one row per display item.
    virtual HRESULT GetDisplay(BSTR moduleId, BSTR displayId, BSTR* text, VARIANT* items,
                               LONG* flag) = 0;  // slot 19
    virtual HRESULT Reserved20() = 0;
    virtual HRESULT Reserved21() = 0;
    virtual HRESULT GetMenuEntry(BSTR moduleId, BSTR menuId, BSTR entryName, BSTR* text, LONG* value1,
                                 LONG* value2, BSTR* text2, LONG* entryKind) = 0;  // slot 22
    // One-dimensional: the logo file names. `unused` is always 0.
    virtual HRESULT GetLogoFiles(LONG unused, VARIANT* files) = 0;  // slot 23
    virtual HRESULT Reserved24() = 0;
    virtual HRESULT GetItemInformation(BSTR name, LONG parameterType, LONG* kind, LONG* access) = 0;  // slot 25
    virtual HRESULT GetItemTexts(BSTR name, BSTR name2, BSTR name3, LONG parameterType, BSTR* text1, BSTR* text2,
                                 LONG* labelReference, BSTR* text3, BSTR* text4, BSTR* text5) = 0;  // slot 26
    virtual HRESULT GetItemType(BSTR name, LONG parameterType, LONG* dataType, LONG* itemSize, LONG* itemAttribute,
                                BSTR* text1, BSTR* text2) = 0;  // slot 27
    virtual HRESULT GetItemDetails(BSTR name, LONG parameterType, BSTR* format, BSTR* text2, LONG* value1,
                                   BSTR* text3, LONG* formatFlag) = 0;  // slot 28
    // For an enumeration two-dimensional, four columns per enumerator.
    virtual HRESULT GetItemData(BSTR name, LONG parameterType, VARIANT* data) = 0;  // slot 29
    // `parameterType` goes in and comes back.
    virtual HRESULT GetHeaderField(LONG fieldGroup, BSTR key, LONG* parameterType, BSTR* variableName, BSTR* text,
                                   BSTR* statusReference, LONG* fieldType) = 0;  // slot 30
    virtual HRESULT GetValueText(BSTR variableName, LONG parameterType, BSTR* text) = 0;  // slot 31
    virtual HRESULT Reserved32() = 0;
    virtual HRESULT Reserved33() = 0;
    virtual HRESULT Reserved34() = 0;
    virtual HRESULT Reserved35() = 0;
    virtual HRESULT Reserved36() = 0;
    virtual HRESULT Reserved37() = 0;
    // Two-dimensional: key, label and tooltip per row.
    virtual HRESULT GetItemList(BSTR name, VARIANT* list) = 0;             // slot 38
    virtual HRESULT GetSetting(BSTR section, BSTR key, BSTR* text) = 0;    // slot 39
    virtual HRESULT Reserved40() = 0;
    virtual HRESULT Reserved41() = 0;
    virtual HRESULT GetModuleField(LONG fieldGroup, BSTR key, BSTR* text1, BSTR* text2, BSTR* text3, LONG* number1,
                                   LONG* number2) = 0;            // slot 42
    virtual HRESULT GetTextByKey(BSTR key, BSTR* text) = 0;      // slot 43
    virtual HRESULT Reserved44() = 0;
    virtual HRESULT Reserved45() = 0;
    virtual HRESULT GetHelpLocations(BSTR* program, BSTR* commandTemplate) = 0;  // slot 46
    virtual HRESULT Reserved47() = 0;
    virtual HRESULT GetLabelByKey(BSTR key, BSTR* text) = 0;  // slot 48

protected:
    ~IGuiModel() = default;
};

template <>
struct joinery::SDispatchOf<IGuiModel> {
    static constexpr std::u16string_view kName = u"IGuiModel";
    static CMemberList<IGuiModel> Members();
};
