#pragma once
// The shape, kind "VB.Shape": a rectangle (Shape 0), square (1), oval (2),
// circle (3), rounded rectangle (4) or rounded square (5; the square ones in
// the middle of the control; rounded corners of a sixth of the shorter side)
// drawn with BorderColor and filled with FillColor when FillStyle is 0
// (solid); FillStyle 1 (transparent, the default) shows what the container
// drew inside. It is windowless: it paints on its container.
#include "platform/ui/host/UserControl.h"

namespace plat {

class CShape final : public CUserControl<CShape> {
public:
    CShape() { MakeWindowless(); }

    static constexpr char16_t kKind[] = u"VB.Shape";
    static constexpr LONG vbFSSolid = 0;
    static constexpr LONG vbFSTransparent = 1;

    static const CDispatchTable& DispatchTable();

    LONG Shape() const { return m_shape; }
    // 0 (rectangle) to 5 (rounded square); 380 otherwise.
    HRESULT SetShape(LONG shape);
    LONG FillStyle() const { return m_fillStyle; }
    // vbFSSolid or vbFSTransparent; 380 otherwise.
    HRESULT SetFillStyle(LONG style);
    OLE_COLOR FillColor() const { return m_fillColor; }
    void SetFillColor(OLE_COLOR color);
    OLE_COLOR BorderColor() const { return m_borderColor; }
    void SetBorderColor(OLE_COLOR color);

protected:
    void OnInitProperties() override { SetBackColor(AmbientBackColor()); }
    void OnPaint() override;
    void OnAmbientPropertyChanged(DISPID id) override;

private:
    LONG m_shape = 0;
    LONG m_fillStyle = vbFSTransparent;
    OLE_COLOR m_fillColor = 0x000000;
    OLE_COLOR m_borderColor = 0x80000000u + 8; // window text
};

} // namespace plat
