#pragma once
// KVXEdit ("Fieldwidgets.KVXEdit"): the parameter row, a user control that
// shows and edits one device parameter in one line: a label (lblLabel), up
// to two state icons (imgIcon1, imgIcon2), a value control chosen by the
// value type (CRowValueControl) and a unit (lblUnit), with a context menu
// (mnuContext). Its users set labels, values, units, types, states and
// list entries through _KVXEdit and hear the user's actions through
// __KVXEdit.
//
// Setters compare before they act, except ScaleMode, ValueType, Font,
// Value, ValueText and the pictures; a change tells the container
// (PropertyChanged with the member's name) and, where it moves the parts,
// lays the row out again (LayoutRow), which does nothing while Redraw is
// False. Redraw is run-time only (394 on reading, 383 on setting at design
// time); the first Show switches it on. Sizes are in the row's own
// ScaleMode, pixels unless set otherwise.
//
// The row keeps its settings in its container's property bag, 43 entries
// under the properties' names; a missing entry reads as its default and a
// value equal to its default is not written.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/edit/KVXEditInterfaces.h"
#include "widgets/edit/RowValue.h"
#include "widgets/edit/RowValueControl.h"

#include <cstddef>
#include <string>

class CKVXEdit final : public plat::CUserControl<CKVXEdit, _KVXEdit> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXEdit";
    static constexpr char16_t kVersionedProgId[] = u"Fieldwidgets.KVXEdit.1";
    // The designer sizes of the children, in twips.
    static constexpr double kLabelDesignWidth = 615;
    static constexpr double kUnitDesignWidth = 1065;
    static constexpr double kCaptionDesignHeight = 225;
    static constexpr double kIconDesignSize = 300;

    CKVXEdit();

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();
    // A new row with its children (the class's create function).
    static HRESULT CreateInstance(REFIID iid, void** object);

    DTM_DECLARE_OVERRIDES(KVXEDIT_MEMBERS)

    // How many times the row has been laid out (for its tests and diagnostics).
    std::size_t LayoutCount() const { return m_layoutCount; }

protected:
    void OnWindowCreated() override;
    void OnInitProperties() override;
    HRESULT OnReadProperties(const plat::CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const plat::CPropertyBagFace& bag) override;
    void OnResize() override;
    void OnShow() override;
    void OnTerminate() override;

private:
    // One of the two state icons and its place in the row.
    struct SIcon {
        plat::CExtender* image = nullptr;
        // "Icon1" or "Icon2": the head of its members' names.
        std::u16string name;
        LONG column = 1;
        bool visible = true;
        bool hidden = false;
        kvxButtonMode buttonMode = kvxbuttonNone;
    };

    // --- Children.
    plat::CExtender* AddChild(const char16_t* kind, const char16_t* name, double widthTwips, double heightTwips);
    static plat::CLabel& LabelOf(plat::CExtender& site);
    static plat::CImage& ImageOf(plat::CExtender& site);

    // --- Settings that the setters, the new row and the loading share.
    void ApplyBackColor(OLE_COLOR color);
    void ApplyForeColor(OLE_COLOR color);
    void ApplyEnabled(bool enabled);
    void ApplyFont(const plat::CFontSpec& font);
    void SetScaleMode(SHORT mode);
    void SetCaptionWidth(plat::CExtender& caption, double width);
    void SetPicture(SIcon& icon, IPictureDisp* picture);
    // Icon visibility: not hidden, in a column, taking part.
    void UpdateIconVisible(SIcon& icon);
    void ShowValue(const VARIANT& value);

    // --- The member patterns shared by the label, the unit and the icons.
    HRESULT CaptionWidth(plat::CExtender* caption, LONG* width);
    HRESULT PutCaptionWidth(plat::CExtender* caption, const char16_t* notice, LONG width);
    HRESULT PutFlag(bool& flag, VARIANT_BOOL value, const char16_t* notice, bool layout);
    HRESULT PutNumber(LONG& number, LONG value, const char16_t* notice, bool layout);
    HRESULT CaptionAlignment(plat::CExtender* caption, LONG* alignment);
    HRESULT PutCaptionAlignment(plat::CExtender* caption, const char16_t* notice, LONG alignment);
    HRESULT CaptionText(plat::CExtender* caption, BSTR* text);
    HRESULT PutCaptionText(plat::CExtender* caption, const char16_t* notice, BSTR text);
    HRESULT ToolTip(plat::CExtender* part, BSTR* text);
    HRESULT PutToolTip(plat::CExtender* part, const std::u16string& notice, BSTR text);
    HRESULT IconPicture(const SIcon& icon, IPictureDisp** picture);
    HRESULT PutIconPicture(SIcon& icon, IPictureDisp* picture);
    HRESULT PutIconHidden(SIcon& icon, VARIANT_BOOL hidden);
    HRESULT PutIconButtonMode(SIcon& icon, kvxButtonMode mode);

    // --- Persistence.
    void ReadEntries(const plat::CPropertyBagFace& bag);
    void ReadIconEntries(const plat::CPropertyBagFace& bag, SIcon& icon);
    void ReadGuardedEntries(const plat::CPropertyBagFace& bag);
    void WriteEntries(const plat::CPropertyBagFace& bag);
    void WriteIconEntries(const plat::CPropertyBagFace& bag, const SIcon& icon);
    void WriteGuardedEntries(const plat::CPropertyBagFace& bag);

    // --- The entries of the list rows: the drop-down list's or the bit list's.
    LONG ListCount() const;
    template <typename List>
    static void FitEntries(List& list, LONG count);
    template <typename List>
    static void NameEntry(List& list, LONG index, std::u16string caption);

    // Places the parts; nothing while Redraw is False.
    void LayoutRow();
    // Errors 394 and 383 while the container designs the row.
    void RequireUserMode(bool reading);
    // Ends the member call with the error, the row as its source.
    [[noreturn]] void Raise(std::uint32_t number);
    void Notice(const std::u16string& name) { PropertyChanged(name); }

    plat::CExtender* m_lblLabel = nullptr;
    plat::CExtender* m_lblUnit = nullptr;
    SIcon m_icons[2];
    plat::CMenuArray m_mnuContext{u"mnuContextItem", u"&Help"};
    CRowValueControl m_valueControl{*this};
    CRowValue m_value{m_valueControl};

    bool m_enabled = true;
    LONG m_horizontalSpacing = 4;
    LONG m_alignment = 0;
    bool m_labelVisible = true;
    bool m_unitVisible = true;
    bool m_redraw = false;
    std::size_t m_layoutCount = 0;
};
