#pragma once
// The picture box, the built-in container kind "VB.PictureBox" of
// Controls.Add: a user control that paints its back colour (the ambient
// one unless set), holds other controls in its own scale and draws with the
// scale face; code measures text in its scale (TextWidth, TextHeight).
// Click comes when the left button is released over its own surface (not
// over a control placed in it), Resize when its size changes.
#include "platform/ui/host/UserControl.h"

namespace plat {

class CPictureBox final : public CUserControl<CPictureBox> {
public:
    CPictureBox() { EnableMouseEvents(true); }

    static constexpr char16_t kKind[] = u"VB.PictureBox";
    static constexpr DISPID kClickEvent = -600;
    static constexpr DISPID kResizeEvent = 1;

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

protected:
    HRESULT OnReadProperties(const CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const CPropertyBagFace& bag) override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

} // namespace plat
