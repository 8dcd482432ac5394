#pragma once
// The check box, kind "VB.CheckBox", over a "BUTTON" window: Caption and
// Value (0 unchecked, 1 checked, 2 grayed). A click toggles it between 0
// and 1; Click comes for every change of Value, by the user or in code.
#include "platform/ui/host/UserControl.h"

#include <string>

namespace plat {

class CCheckBox final : public CUserControl<CCheckBox> {
public:
    CCheckBox() { EnableMouseEvents(); }

    static constexpr char16_t kKind[] = u"VB.CheckBox";
    static constexpr DISPID kClickEvent = 1;

    static const CDispatchTable& DispatchTable();

    std::u16string Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    LONG Value() const { return m_value; }
    // 380 outside 0 to 2.
    HRESULT SetValue(LONG value);

    HWND ButtonWindow() const { return m_button; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HWND m_button = nullptr;
    std::u16string m_caption;
    LONG m_value = 0;
};

} // namespace plat
