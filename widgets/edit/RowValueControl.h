#pragma once
// The value control of a parameter row (KVXEdit): the one inner control
// that shows the row's value, chosen by the value type, made and removed
// in the row's collection of child controls, and the settings that the row
// passes to it (alignment, lock, upper case, maximum length, password,
// visibility, enabled state, font, colours, tooltip). The window hook that
// gives the inner control every key lives exactly as long as the control.
//
// Kinds of value types and their inner controls:
//   1  string, number, date, currency and hexadecimal rows: the text box "txtValue";
//   2  Boolean rows: the check box of the KVXCheck child "chkValue";
//   3  list rows: the combo box of the KVXDropList child "cboValue";
//   4  bit-field rows: the list of the KVXBitList child "lstValue";
//   5  array rows, and 0 any other number: none.
// A change of type within a kind keeps the control with its content and
// entries; a change of kind builds the new control empty and carries the
// value, ForeColor, ToolTipText and Width over where it takes them.
#include "platform/com/Variant.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CheckListBox.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/KVXEditSubClass.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKVXCheck;

class CRowValueControl {
public:
    static constexpr LONG kLargestMaxLength = 65535;
    // Called with the new inner control's site once it is made and set up.
    using CreatedHandler = std::function<void(plat::CExtender& inner)>;

    explicit CRowValueControl(plat::CUserControlCore& row) : m_row(row) { }
    CRowValueControl(const CRowValueControl&) = delete;
    CRowValueControl& operator=(const CRowValueControl&) = delete;

    kvxValueType ValueType() const { return m_valueType; }
    // The kind code of a value type (GetValueControlKind).
    static int KindOf(kvxValueType type);
    // The inner control of the stored value type (GetValueControl); null for none.
    plat::CExtender* Control() const;
    // The inner control by what it is, when the value type shows its value in one.
    plat::CTextBox* TextBox() const;
    plat::CCheckBox* CheckBox() const;
    plat::CComboBox* ComboBox() const;
    plat::CCheckListBox* ListBox() const;
    // The child that holds a check box, combo box or list (m_ValueControl); null otherwise.
    plat::CExtender* Container() const { return m_ValueControl; }
    // The inner control's window, which takes the keys; null for none.
    HWND InnerWindow() const;
    void OnCreated(CreatedHandler handler) { m_created = std::move(handler); }

    // CreateValueControl: builds the inner control for the type, or keeps
    // the present one for a type of the same kind. A child that cannot be
    // made fails (plat::EAutomationError) after the old control went and
    // the type was stored.
    void Create(kvxValueType type);
    // RemoveValueControl.
    void Remove();

    // The settings passed to the inner control (the row's Apply* operations).
    bool Locked() const { return m_locked; }
    void ApplyLocked(bool locked);
    bool UpperCase() const { return m_upperCase; }
    void ApplyUpperCase(bool upperCase);
    LONG MaxLength() const { return m_maxLength; }
    // Below 0 or above 65535 is kept as 65535.
    void ApplyMaxLength(LONG length);
    LONG Alignment() const { return m_alignment; }
    void ApplyAlignment(LONG alignment);
    bool Password() const { return m_password; }
    void ApplyPassword(bool password);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // The row's enabled state, back colour (for a check box) and font, for
    // the inner control. Like the tooltip they skip a row without one.
    void ApplyRowEnabled(bool enabled);
    void ApplyRowBackColor(OLE_COLOR color);
    void ApplyFont(const plat::CFontSpec& font);
    void ApplyToolTipText(std::u16string text);
    // Each throws plat::EAutomationError (91) without an inner control.
    std::u16string ToolTipText() const;
    OLE_COLOR ForeColor() const;
    void SetForeColor(OLE_COLOR color);
    double Width() const;
    void SetWidth(double width);

private:
    // What a new control takes over from the one it replaces.
    struct SCarried {
        std::optional<plat::CVariant> value;
        std::optional<OLE_COLOR> foreColor;
        std::optional<std::u16string> toolTip;
        std::optional<double> width;
    };

    // Its user-control core; null without an inner control.
    plat::CUserControlCore* Core() const;
    plat::CExtender& Required() const;
    CKVXCheck* CheckContainer() const;
    SCarried ReadCarried() const;
    // The inner control's value (its default property).
    plat::CVariant Content() const;
    void SetContent(const plat::CVariant& value);
    void MakeControl(int kind);
    void ApplySettings();
    void Carry(const SCarried& carried);
    OLE_COLOR FieldBackColor() const;

    plat::CUserControlCore& m_row;
    kvxValueType m_valueType = kvxTypeString;
    // txtValue: the text box's site in the row; null when none.
    plat::CExtender* m_txtValue = nullptr;
    // The sub-control (KVXCheck, KVXDropList, KVXBitList) and its inner
    // control (chkValue, cboValue, lstValue); null when none.
    plat::CExtender* m_ValueControl = nullptr;
    plat::CExtender* m_inner = nullptr;
    std::unique_ptr<clsKVXEDitSubClass> m_EditSubClass;
    CreatedHandler m_created;
    bool m_locked = false;
    bool m_upperCase = false;
    LONG m_maxLength = kLargestMaxLength;
    LONG m_alignment = 0;
    bool m_password = false;
    bool m_visible = true;
    bool m_rowEnabled = true;
};
