#pragma once
// The coordinate system and drawing methods that user controls, forms and
// picture boxes share: ScaleMode 0 (user) to 7, an origin (ScaleLeft,
// ScaleTop) and a size in the chosen unit over the window's client area,
// conversions between units, text measurement through plat::ITextMetrics,
// and Cls, Line, Print at CurrentX/CurrentY and PaintPicture with the
// owner's colours, font, DrawMode and DrawWidth. Drawing goes to the paint
// cycle's device context while one is open (SetPaintDC) and else to the
// window's own.
#include "platform/ui/FontSpec.h"
#include "platform/ui/host/ControlInterfaces.h"

#include <functional>
#include <optional>
#include <string_view>

struct IPictureDisp;

namespace plat {

enum EScaleMode : int {
    vbUser = 0,
    vbTwips = 1,
    vbPoints = 2,
    vbPixels = 3,
    vbCharacters = 4,
    vbInches = 5,
    vbMillimeters = 6,
    vbCentimeters = 7,
    // Only as a unit of ScaleX and ScaleY.
    vbHimetric = 8,
};

// The third argument of Line: a line, a box, or a filled box.
enum class ELineShape { Line, Box, FilledBox };

class CScaleFace {
public:
    CScaleFace() = default;
    ~CScaleFace();
    CScaleFace(const CScaleFace&) = delete;
    CScaleFace& operator=(const CScaleFace&) = delete;

    // The window whose client area the scale covers (null: none, a 0 × 0 area).
    void Attach(HWND window);
    // A windowless owner's scale: it covers `area` of the window's client
    // area, and drawing outside the paint cycle lands there.
    void AttachArea(HWND window, const RECT& area);
    HWND Window() const { return m_window; }
    // Called after a change of the scale (mode, origin or size).
    void SetOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

    int ScaleMode() const { return m_mode; }
    // 380 outside 0 to 7. A unit mode puts the origin at 0, 0.
    HRESULT SetScaleMode(int mode);
    double ScaleLeft() const { return m_left; }
    double ScaleTop() const { return m_top; }
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Each of these makes the scale a user scale (mode 0); a size of 0 is refused (380).
    HRESULT SetScaleLeft(double left);
    HRESULT SetScaleTop(double top);
    HRESULT SetScaleWidth(double width);
    HRESULT SetScaleHeight(double height);

    // A width or height from one unit to another; vbUser is this scale. 5 for an unknown unit.
    HRESULT ScaleX(double value, int from, int to, double* result) const;
    HRESULT ScaleY(double value, int from, int to, double* result) const;

    // Positions and sizes of this scale in client pixels (rounded half to even) and back.
    int XToPixels(double x) const;
    int YToPixels(double y) const;
    int WidthToPixels(double width) const;
    int HeightToPixels(double height) const;
    double XFromPixels(int x) const;
    double YFromPixels(int y) const;
    double WidthFromPixels(int width) const;
    double HeightFromPixels(int height) const;

    // The owner's drawing state.
    CFontSpec font;
    OLE_COLOR foreColor = 0x80000000u + 18;
    OLE_COLOR backColor = 0x80000000u + 15;
    int DrawMode() const { return m_drawMode; }
    // 1 (R2_BLACK) to 16 (R2_WHITE); 380 otherwise.
    HRESULT SetDrawMode(int mode);
    int DrawWidth() const { return m_drawWidth; }
    // At least 1; 380 otherwise.
    HRESULT SetDrawWidth(int width);
    double currentX = 0;
    double currentY = 0;

    // In this scale, through the installed text metrics; lines split at CR LF.
    double TextWidth(std::u16string_view text) const;
    double TextHeight(std::u16string_view text) const;

    // Fills the client area with the back colour; CurrentX and CurrentY go to the origin.
    void Cls();
    // A negative colour draws in the fore colour. CurrentX and CurrentY become (x2, y2).
    void Line(double x1, double y1, double x2, double y2, LONG color = -1, ELineShape shape = ELineShape::Line);
    // The text at CurrentX, CurrentY in the fore colour; then CurrentX to
    // the left edge and CurrentY one text height down.
    void Print(std::u16string_view text);
    // A picture at (x, y), scaled to width × height (negative: its own size). 481 for no picture.
    HRESULT PaintPicture(IPictureDisp* picture, double x, double y, double width = -1, double height = -1);

    // The device context drawing goes to: the paint cycle's, or one kept for the window.
    HDC hDC();
    // The paint cycle's context for the owner's Paint (null when it ends).
    void SetPaintDC(HDC paintDC) { m_paintDC = paintDC; }

private:
    SIZE ClientSize() const;
    // How many units of `mode` make one pixel across (or down).
    double UnitsPerPixelX(int mode) const;
    double UnitsPerPixelY(int mode) const;
    HRESULT Convert(double value, int from, int to, bool across, double* result) const;
    void Changed();
    void ReleaseKeptDC();
    template <typename Draw>
    void WithDC(Draw draw);

    // A device context of the window for drawing outside the paint cycle, its origin at the area's.
    HDC OpenWindowDC() const;

    HWND m_window = nullptr;
    std::optional<RECT> m_area;
    int m_mode = vbTwips;
    double m_left = 0;
    double m_top = 0;
    // The user scale's size; unit modes take theirs from the client area.
    double m_userWidth = 0;
    double m_userHeight = 0;
    int m_drawMode = 13;
    int m_drawWidth = 1;
    HDC m_paintDC = nullptr;
    HDC m_keptDC = nullptr;
    std::function<void()> m_onChanged;
};

} // namespace plat
