#pragma once
// The image, kind "VB.Image", windowless: shows its Picture on what its
// container drew. Without Stretch it takes its picture's size whenever the
// picture is set; with Stretch the picture fills the control. Click comes
// when the left button is released over it.
#include "platform/ui/host/UserControl.h"
#include "platform/ui/ole/OlePicture.h"

#include <optional>

namespace plat {

class CImage final : public CUserControl<CImage> {
public:
    static constexpr char16_t kKind[] = u"VB.Image";
    static constexpr DISPID kClickEvent = -600;

    CImage()
    {
        MakeWindowless();
        EnableMouseEvents();
    }

    static const CDispatchTable& DispatchTable();

    // Not counted; null for none.
    IPictureDisp* Picture() const { return m_picture.Get(); }
    // Null clears it.
    void SetPicture(IPictureDisp* picture);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);

protected:
    void OnInitProperties() override { SetBackColor(AmbientBackColor()); }
    void OnPaint() override;
    void OnAmbientPropertyChanged(DISPID id) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FitToPicture();

    CComPtr<IPictureDisp> m_picture;
    bool m_stretch = false;
};

} // namespace plat
