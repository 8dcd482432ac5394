#pragma once
// The command button, kind "VB.CommandButton", over a "BUTTON" window: a
// Caption whose "&" marks the access key, Default (drawn as the default
// button) and Cancel. Click comes when it is pushed, or when Value is set
// to True in code.
#include "platform/ui/host/UserControl.h"

#include <string>

namespace plat {

class CCommandButton final : public CUserControl<CCommandButton> {
public:
    CCommandButton() { EnableMouseEvents(); }

    static constexpr char16_t kKind[] = u"VB.CommandButton";
    static constexpr DISPID kClickEvent = 1;

    static const CDispatchTable& DispatchTable();

    std::u16string Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    // The letter the caption marks with "&" (upper case); 0 for none.
    char16_t AccessKey() const;
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }
    bool Value() const { return false; }
    // True clicks the button.
    void SetValue(bool value);

    HWND ButtonWindow() const { return m_button; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HWND m_button = nullptr;
    std::u16string m_caption;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace plat
