#pragma once
// The command button, kind "VB.CommandButton", over a "BUTTON" window: a
// Caption whose "&" marks the access key, Default (drawn as the default
// button) and Cancel, each held by one button of the form at most (setting
// it on one clears it on the others). Click comes when it is pushed, or when Value is set
// to True in code. In the graphical Style the control paints itself: a
// raised face with its Picture in the middle and the caption below it;
// disabled, the picture's dark pixels in the shadow colour and the caption
// in the grey text colour.
#include "platform/ui/host/UserControl.h"
#include "platform/ui/ole/OlePicture.h"

#include <functional>
#include <string>

namespace plat {

class CCommandButton final : public CUserControl<CCommandButton> {
public:
    CCommandButton() { EnableMouseEvents(); }

    static constexpr char16_t kKind[] = u"VB.CommandButton";
    static constexpr DISPID kClickEvent = 1;
    static constexpr LONG vbButtonStandard = 0;
    static constexpr LONG vbButtonGraphical = 1;

    static const CDispatchTable& DispatchTable();

    std::u16string Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    // The letter the caption marks with "&" (upper case); 0 for none.
    char16_t AccessKey() const;
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel);
    bool Value() const { return false; }
    // True clicks the button.
    void SetValue(bool value);

    LONG Style() const { return m_style; }
    // vbButtonStandard or vbButtonGraphical; 380 otherwise.
    HRESULT SetStyle(LONG style);
    // Not counted; null for none. Shown in the graphical style.
    IPictureDisp* Picture() const { return m_picture.Get(); }
    void SetPicture(IPictureDisp* picture);

    // The window that takes the focus and the clicks: the "BUTTON" in the
    // standard style, the control's own in the graphical one.
    HWND ButtonWindow() const { return m_style == vbButtonGraphical ? hWnd() : m_button; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;

private:
    // Every other command button in the collection that holds this one.
    void ForOtherButtons(const std::function<void(CCommandButton&)>& action);

    HWND m_button = nullptr;
    std::u16string m_caption;
    bool m_default = false;
    bool m_cancel = false;
    LONG m_style = vbButtonStandard;
    CComPtr<IPictureDisp> m_picture;
};

} // namespace plat
