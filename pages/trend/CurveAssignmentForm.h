#pragma once
// frmCurveAssignment: the trend page's modal dialog that chooses the
// variable of each of its six curves. Row i (0 to 5) is the label
// "lblCurve(i)" and the drop-down list "cmbCurve(i)" in the frame "fFrame";
// "cmdOk" is the default button, "cmdCancel" the cancel button.
//
// Its user sets Menu and the six VarField before showing it. Loading
// offers in every list "not assigned" (number 0) and the valid variables
// of the menu's items, each entry numbered by its item's position among
// all the items, and selects in each row the entry of its VarField. OK
// sets each VarField to the chosen item's variable (nothing for "not
// assigned") and OkPressed; Cancel and closing the window change nothing.
//
// The texts are multi-language strings of the library's string table.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/host/Form.h"

#include <array>
#include <cstdint>
#include <string>

namespace plat {
class CComboBox;
}

class frmCurveAssignment final : public plat::CForm {
public:
    static constexpr int kRows = 6;
    static constexpr char16_t kFrameName[] = u"fFrame";
    static constexpr char16_t kOkButton[] = u"cmdOk";
    static constexpr char16_t kCancelButton[] = u"cmdCancel";
    // The design, in twips.
    static constexpr int kWidth = 5820;
    static constexpr int kHeight = 3105;
    static constexpr int kRowSpacing = 360;
    static constexpr int kListWidth = 4215;
    static constexpr int kButtonWidth = 1335;
    static constexpr int kButtonHeight = 375;
    // The texts of the string table.
    static constexpr std::uint32_t kCaptionText = 2200;
    static constexpr std::uint32_t kRowText = 2201;
    static constexpr std::uint32_t kNotAssignedText = 2202;
    static constexpr std::uint32_t kOkText = 2203;
    static constexpr std::uint32_t kCancelText = 2204;

    frmCurveAssignment();

    // "lblCurve(i)" and "cmbCurve(i)".
    static std::u16string LabelName(int row);
    static std::u16string ListName(int row);

    ICDDMenu* Menu() const { return m_menu.Get(); }
    void SetMenu(plat::CComPtr<ICDDMenu> menu) { m_menu = std::move(menu); }
    // E_INVALIDARG (no description) for an index outside 0 to 5, both ways.
    plat::CComPtr<ICDDVariable> VarField(LONG index) const;
    void SetVarField(LONG index, plat::CComPtr<ICDDVariable> variable);
    bool OkPressed() const { return m_okPressed; }

    // The list of a row; null before the dialog is loaded.
    plat::CComboBox* CurveList(int row);

protected:
    void OnLoad() override;

private:
    static void CheckIndex(LONG index);
    void AddFrameAndRows();
    void AddButton(const char16_t* name, std::uint32_t text, int column, bool isDefault);
    void StartRows();
    void OfferVariables();
    void TakeChoice();

    plat::CComPtr<ICDDMenu> m_menu;
    std::array<plat::CComPtr<ICDDVariable>, kRows> m_varFields;
    bool m_okPressed = false;
};
