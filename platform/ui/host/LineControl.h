#pragma once
// The line, kind "VB.Line": from (X1, Y1) to (X2, Y2) in its container's
// scale, in BorderColor and BorderWidth pixels. It is windowless: its place
// is the line's bounding box on the container, which shows around the line.
#include "platform/ui/host/UserControl.h"

namespace plat {

class CLineControl final : public CUserControl<CLineControl> {
public:
    CLineControl() { MakeWindowless(); }

    static constexpr char16_t kKind[] = u"VB.Line";

    static const CDispatchTable& DispatchTable();

    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    // Moves both ends (container scale) and the window with them.
    void SetEnds(double x1, double y1, double x2, double y2);
    void SetX1(double x1) { SetEnds(x1, m_y1, m_x2, m_y2); }
    void SetY1(double y1) { SetEnds(m_x1, y1, m_x2, m_y2); }
    void SetX2(double x2) { SetEnds(m_x1, m_y1, x2, m_y2); }
    void SetY2(double y2) { SetEnds(m_x1, m_y1, m_x2, y2); }
    OLE_COLOR BorderColor() const { return m_borderColor; }
    void SetBorderColor(OLE_COLOR color);
    LONG BorderWidth() const { return m_borderWidth; }
    // 380 below 1.
    HRESULT SetBorderWidth(LONG width);

protected:
    void OnInitProperties() override { SetBackColor(AmbientBackColor()); }
    void OnPaint() override;
    void OnAmbientPropertyChanged(DISPID id) override;

private:
    void Place();

    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    OLE_COLOR m_borderColor = 0x80000000u + 8; // window text
    LONG m_borderWidth = 1;
};

} // namespace plat
