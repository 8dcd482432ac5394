#pragma once
// KVXCheck ("Fieldwidgets.KVXCheck"): the value control of a Boolean
// parameter row, private to the library: the check box "chkValue" over the
// label "lblBack", both filling the control at every resize. ScaleMode
// (write-only) sets its own scale, Check (read-only) is the check box, and
// ToolTipText the label's tooltip. It raises no events of its own: the
// row hears the check box directly.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"

#include <string>

class CKVXCheck final : public plat::CUserControl<CKVXCheck> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXCheck";

    CKVXCheck();

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // 380 outside the scale modes.
    HRESULT SetScaleMode(LONG mode);
    // The check box's site; null before the window exists.
    plat::CExtender* Check() const { return m_chkValue; }
    plat::CCheckBox* CheckBox() const;
    std::u16string ToolTipText() const;
    void SetToolTipText(std::u16string text);

protected:
    void OnWindowCreated() override;
    void OnResize() override;

private:
    plat::CExtender* m_chkValue = nullptr;
    plat::CExtender* m_lblBack = nullptr;
};
