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
//
// An edit (StartEdit … EndEdit) spans the time the focus stays in the value
// control: leaving the row, switching to another application or hiding the
// row ends it, and coming back opens a new one; a disabled or locked value
// control opens none. The row takes its value controls' keys first
// (KeyPreview) and raises them as its own, Shift+F10 popping its context
// menu up instead. Clicks count where the button goes down and comes up on
// the same part; icons in a button mode show a frame while the pointer is
// over them (a 70 ms timer ends the hover) and raise their clicks.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/edit/HoverTimer.h"
#include "widgets/edit/KVXEditInterfaces.h"
#include "widgets/edit/RowLayout.h"
#include "widgets/edit/RowValue.h"
#include "widgets/edit/RowValueControl.h"
#include "widgets/edit/SubClass.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class CKVXEdit final : public plat::CUserControl<CKVXEdit, _KVXEdit> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXEdit";
    // The designer sizes of the children, in twips.
    static constexpr double kLabelDesignWidth = 615;
    static constexpr double kUnitDesignWidth = 1065;
    static constexpr double kCaptionDesignHeight = 225;
    static constexpr double kIconDesignSize = 300;

    CKVXEdit();

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // False for an array row (or an unknown type): it shows no value control.
    bool HasValueControl() const { return m_valueControl.Control() != nullptr; }

    DTM_DECLARE_OVERRIDES(KVXEDIT_MEMBERS)

    // How many times the row has been laid out (for its tests and diagnostics).
    std::size_t LayoutCount() const { return m_layoutCount; }

    // Redraw for a caller that knows the row runs (a panel placing its rows): the same switch
    // without asking the container for its mode. Switched on, the row is laid out only when a
    // change asked for it while drawing was off.
    void SetRedraw(bool redraw);

protected:
    void OnWindowCreated() override;
    void OnInitProperties() override;
    HRESULT OnReadProperties(const plat::CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const plat::CPropertyBagFace& bag) override;
    void OnResize() override;
    void OnShow() override;
    void OnHide() override;
    void OnPaint() override;
    void OnTerminate() override;
    void OnEnterFocus() override;
    void OnExitFocus() override;
    void OnKeyDown(SHORT& keyCode, SHORT shift) override;
    void OnKeyPress(SHORT& keyAscii) override;
    void OnKeyUp(SHORT& keyCode, SHORT shift) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The parts with mouse events.
    enum class EPart { Icon1, Icon2, Label, Unit, TextBox, BitList, CheckBox, Surface };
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
    void SetPicture(SRowIcon& icon, IPictureDisp* picture);
    // Icon visibility: not hidden, in a column, taking part.
    void UpdateIconVisible(SRowIcon& icon);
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
    HRESULT IconPicture(const SRowIcon& icon, IPictureDisp** picture);
    HRESULT PutIconPicture(SRowIcon& icon, IPictureDisp* picture);
    HRESULT PutIconHidden(SRowIcon& icon, VARIANT_BOOL hidden);
    HRESULT PutIconButtonMode(SRowIcon& icon, kvxButtonMode mode);

    // --- Persistence.
    void ReadEntries(const plat::CPropertyBagFace& bag);
    void ReadIconEntries(const plat::CPropertyBagFace& bag, SRowIcon& icon);
    void ReadGuardedEntries(const plat::CPropertyBagFace& bag);
    void WriteEntries(const plat::CPropertyBagFace& bag);
    void WriteIconEntries(const plat::CPropertyBagFace& bag, const SRowIcon& icon);
    void WriteGuardedEntries(const plat::CPropertyBagFace& bag);

    // --- The entries of the list rows: the drop-down list's or the bit list's.
    LONG ListCount() const;
    template <typename List>
    static void FitEntries(List& list, LONG count);
    template <typename List>
    static void NameEntry(List& list, LONG index, std::u16string caption);

    // Places the parts; nothing while Redraw is False.
    void LayoutRow();

    // --- Editing, events and keys.
    // Raises the event with the parameters as copies.
    void RaiseRowEvent(fieldwidgets::EKVXEditEvent id, const char16_t* name,
                       std::initializer_list<std::pair<const char16_t*, plat::CVariant>> parameters = {});
    bool TryStartEdit();
    void TryEndEdit();
    void AppGotFocus();
    void WatchPart(plat::CExtender& part, EPart which);
    void WatchValueControl(plat::CExtender& inner);
    void OnPartEvent(EPart part, plat::CEventInfo& event);
    void OnValueEvent(plat::CEventInfo& event);
    void PartMouseDown(EPart part, SHORT button, SHORT shift);
    void PartMouseUp(EPart part, SHORT button, double x, double y);
    void PartMouseMove(EPart part);
    // HitTestElement: X and Y as the part reports them (twips; the surface in its own scale).
    bool HitTestElement(EPart part, double x, double y);
    // A release on the check box over the label after a move toggles it.
    void CheckBoxReleased(double x, double y);
    void PartClicked(EPart part);
    SRowIcon* IconOf(EPart part);
    plat::CExtender* SiteOf(EPart part) const;
    void TextChanged();
    void BitChecked(LONG item);
    // Hover tracking of a button icon.
    bool IsMouseOverElement(const SRowIcon& icon) const;
    void TrackIconHover(SRowIcon& icon);
    void HoverTick();
    void EndHover();
    void ShowContextMenu(bool atRow);
    // The entry as an object for code (one reference, for the caller); it holds the row.
    IDispatch* MenuEntry(int index);
    // Made at the first use: most rows of a page never get menu entries.
    plat::CMenuArray& ContextMenu();
    // Errors 394 and 383 while the container designs the row.
    void RequireUserMode(bool reading);
    // Ends the member call with the error, the row as its source.
    [[noreturn]] void Raise(std::uint32_t number);
    void Notice(const std::u16string& name) { PropertyChanged(name); }

    SRowParts m_parts;
    std::unique_ptr<plat::CMenuArray> m_mnuContext;
    CRowValueControl m_valueControl{*this};
    CRowValue m_value{m_valueControl};
    CRowLayout m_layout{*this, m_parts, m_valueControl};

    bool m_enabled = true;
    bool m_redraw = false;
    // A change asked for a layout while drawing was off (a new row has never been laid out).
    bool m_layoutPending = true;
    std::size_t m_layoutCount = 0;

    bool m_bFocusWithin = false;
    bool m_bEditing = false;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    bool m_bCheckMoved = false;
    bool m_bDropDownPending = false;
    SRowIcon* m_HoverIcon = nullptr;
    // Runs while an icon is hovered.
    CHoverTimer m_hoverTimer{Controls()};
    std::shared_ptr<clsSubClass> m_SubClass;
    // Re-entrance counters of the text-change and the bit-check handling.
    int m_textChanging = 0;
    int m_bitChecking = 0;
};
