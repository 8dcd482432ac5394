#pragma once
// KVXDropList ("Fieldwidgets.KVXDropList"): the value control of a list
// parameter row, private to the library: the combo box "cboValue" in the
// drop-down list style, at the top left with the control's width (and its
// own height) at every resize. ScaleMode (write-only) sets its own scale,
// Combo (read-only) is the combo box. The row hears the combo box directly.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/ComboBox.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"

class CKVXDropList final : public plat::CUserControl<CKVXDropList> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXDropList";

    CKVXDropList();

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // 380 outside the scale modes.
    HRESULT SetScaleMode(LONG mode);
    // The combo box's site; null before the window exists.
    plat::CExtender* Combo() const { return m_cboValue; }
    plat::CComboBox* ComboBox() const;

protected:
    void OnWindowCreated() override;
    void OnResize() override;

private:
    plat::CExtender* m_cboValue = nullptr;
};
