/*
 * Keeps a scale over a window's client area, or over a rectangle of it. The scale is a mode, an
 * origin and, in user mode, a stored size, and the class maps scale units to client pixels and
 * back through UnitsPerPixelX and UnitsPerPixelY. Unit modes have fixed units per pixel and take
 * their size from the client area, while user mode divides its stored size by the client size. The
 * drawing methods convert coordinates first, then draw through WithDC: on the paint DC while
 * SetPaintDC holds one, else on a window DC opened for the call.
 */
#include "platform/ui/host/ScaleFace.h"

#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OlePicture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace plat {

namespace {

constexpr char16_t kSource[] = u"Scale";
constexpr double kTwipsPerPixel = 15.0;

// Units of a fixed mode per pixel; the same across and down except for characters.
double FixedUnitsPerPixel(int mode, bool across)
{
    switch (mode) {
    case vbTwips:
        return kTwipsPerPixel;
    case vbPoints:
        // The fixed units assume 96 pixels per inch, so 72 points per inch gives 0.75 point per
        // pixel.
        return 72.0 / 96.0;
    case vbPixels:
        return 1.0;
    case vbCharacters:
        // A character is 120 twips across and 240 down, giving 0.125 character per pixel across (8
        // pixels) and 0.0625 down (16 pixels).
        return kTwipsPerPixel / (across ? 120.0 : 240.0);
    case vbInches:
        return 1.0 / 96.0;
    case vbMillimeters:
        return 25.4 / 96.0;
    case vbCentimeters:
        return 2.54 / 96.0;
    case vbHimetric:
        return 2540.0 / 96.0;
    default:
        return 0.0;
    }
}

// Rounded half to even, held inside the int range (window coordinates are ints).
int RoundToPixel(double value)
{
    if (std::isnan(value))
        return 0;
    // Half of INT_MAX leaves room for sums built on the result, such as Line's +1 for a filled
    // box. Under the default rounding mode nearbyint gives 2.5 as 2 and 3.5 as 4.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

std::vector<std::u16string_view> Lines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    // Only CR LF splits, so a lone LF stays in its line. Empty text gives one empty line, and a
    // trailing CR LF adds an empty last line.
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string_view::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

COLORREF Shown(OLE_COLOR color)
{
    return CSystemColors::FromOleColor(color);
}

} // namespace

CScaleFace::~CScaleFace()
{
    ReleaseKeptDC();
}

void CScaleFace::Attach(HWND window)
{
    // The kept DC is released while m_window still names the window it came from.
    ReleaseKeptDC();
    m_window = window;
    m_area.reset();
}

void CScaleFace::AttachArea(HWND window, const RECT& area)
{
    ReleaseKeptDC();
    m_window = window;
    m_area = area;
}

HDC CScaleFace::OpenWindowDC() const
{
    HDC hdc = GetDC(m_window);
    // With an area, the viewport origin moves to the area's corner, so drawing at 0, 0 lands on
    // the area's top left.
    if (hdc && m_area)
        SetViewportOrgEx(hdc, m_area->left, m_area->top, nullptr);
    return hdc;
}

SIZE CScaleFace::ClientSize() const
{
    if (m_area)
        return SIZE{m_area->right - m_area->left, m_area->bottom - m_area->top};
    RECT client{};
    // Without a window the zeroed rectangle gives a 0 × 0 size.
    if (m_window)
        GetClientRect(m_window, &client);
    return SIZE{client.right, client.bottom};
}

double CScaleFace::UnitsPerPixelX(int mode) const
{
    // vbUser names this scale, whatever its mode.
    if (mode == vbUser && m_mode != vbUser)
        mode = m_mode;
    if (mode != vbUser)
        return FixedUnitsPerPixel(mode, true);
    // The client size is held at least 1 so an empty area divides safely; a user width of 100 over
    // 200 pixels is 0.5 unit per pixel.
    return m_userWidth / std::max<LONG>(ClientSize().cx, 1);
}

double CScaleFace::UnitsPerPixelY(int mode) const
{
    if (mode == vbUser && m_mode != vbUser)
        mode = m_mode;
    if (mode != vbUser)
        return FixedUnitsPerPixel(mode, false);
    return m_userHeight / std::max<LONG>(ClientSize().cy, 1);
}

HRESULT CScaleFace::SetScaleMode(int mode)
{
    if (mode < vbUser || mode > vbCentimeters)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    // The width and height are read before m_mode changes, so switching to user mode keeps the
    // extent: twips over 200 pixels give a user width of 3000.
    if (mode == vbUser) {
        m_userWidth = ScaleWidth();
        m_userHeight = ScaleHeight();
    } else {
        m_left = 0;
        m_top = 0;
    }
    m_mode = mode;
    Changed();
    return S_OK;
}

double CScaleFace::ScaleWidth() const
{
    return m_mode == vbUser ? m_userWidth : ClientSize().cx * UnitsPerPixelX(m_mode);
}

double CScaleFace::ScaleHeight() const
{
    return m_mode == vbUser ? m_userHeight : ClientSize().cy * UnitsPerPixelY(m_mode);
}

HRESULT CScaleFace::SetScaleLeft(double left)
{
    // Switching modes fires Changed inside SetScaleMode, and it fires again below.
    if (m_mode != vbUser)
        SetScaleMode(vbUser);
    m_left = left;
    Changed();
    return S_OK;
}

HRESULT CScaleFace::SetScaleTop(double top)
{
    if (m_mode != vbUser)
        SetScaleMode(vbUser);
    m_top = top;
    Changed();
    return S_OK;
}

HRESULT CScaleFace::SetScaleWidth(double width)
{
    // A zero or non-finite size is refused; a negative one passes and reverses the axis, since
    // units per pixel turn negative.
    if (width == 0 || !std::isfinite(width))
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    if (m_mode != vbUser)
        SetScaleMode(vbUser);
    m_userWidth = width;
    Changed();
    return S_OK;
}

HRESULT CScaleFace::SetScaleHeight(double height)
{
    if (height == 0 || !std::isfinite(height))
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    if (m_mode != vbUser)
        SetScaleMode(vbUser);
    m_userHeight = height;
    Changed();
    return S_OK;
}

HRESULT CScaleFace::ScaleX(double value, int from, int to, double* result) const
{
    return Convert(value, from, to, true, result);
}

HRESULT CScaleFace::ScaleY(double value, int from, int to, double* result) const
{
    return Convert(value, from, to, false, result);
}

HRESULT CScaleFace::Convert(double value, int from, int to, bool across, double* result) const
{
    if (!result)
        return E_POINTER;
    // Himetric (8) is accepted here, though SetScaleMode stops at 7. The value is converted to
    // pixels with `from` and then to `to`: 1440 twips is 1440 / 15 = 96 pixels, times 1/96 gives 1
    // inch.
    if (from < vbUser || from > vbHimetric || to < vbUser || to > vbHimetric)
        return CRuntimeErrors::Raise(kVbInvalidProcedureCall, kSource);
    *result =
        across ? value / UnitsPerPixelX(from) * UnitsPerPixelX(to) : value / UnitsPerPixelY(from) * UnitsPerPixelY(to);
    return S_OK;
}

int CScaleFace::XToPixels(double x) const
{
    // The origin is subtracted first: with a left of 10 and 15 units per pixel, x 1510 maps to
    // pixel 100.
    return RoundToPixel((x - m_left) / UnitsPerPixelX(m_mode));
}
int CScaleFace::YToPixels(double y) const
{
    return RoundToPixel((y - m_top) / UnitsPerPixelY(m_mode));
}
int CScaleFace::WidthToPixels(double width) const
{
    return RoundToPixel(width / UnitsPerPixelX(m_mode));
}
int CScaleFace::HeightToPixels(double height) const
{
    return RoundToPixel(height / UnitsPerPixelY(m_mode));
}
double CScaleFace::XFromPixels(int x) const
{
    return m_left + x * UnitsPerPixelX(m_mode);
}
double CScaleFace::YFromPixels(int y) const
{
    return m_top + y * UnitsPerPixelY(m_mode);
}
double CScaleFace::WidthFromPixels(int width) const
{
    return width * UnitsPerPixelX(m_mode);
}
double CScaleFace::HeightFromPixels(int height) const
{
    return height * UnitsPerPixelY(m_mode);
}

HRESULT CScaleFace::SetDrawMode(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    m_drawMode = mode;
    return S_OK;
}

HRESULT CScaleFace::SetDrawWidth(int width)
{
    if (width < 1)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kSource);
    m_drawWidth = width;
    return S_OK;
}

double CScaleFace::TextWidth(std::u16string_view text) const
{
    int widest = 0;
    for (std::u16string_view line : Lines(text))
        widest = std::max(widest, CTextMetrics::Current().TextWidth(font, line));
    return WidthFromPixels(widest);
}

double CScaleFace::TextHeight(std::u16string_view text) const
{
    const auto lines = static_cast<int>(Lines(text).size());
    // Every line counts one line height, empty ones included.
    return HeightFromPixels(lines * CTextMetrics::Current().LineHeight(font));
}

template <typename Draw>
void CScaleFace::WithDC(Draw draw)
{
    // The paint cycle's DC is used as is and never released here. Otherwise a window DC is opened
    // and released around the single call, and with no window nothing is drawn.
    if (m_paintDC) {
        draw(m_paintDC);
        return;
    }
    if (!m_window)
        return;
    HDC hdc = OpenWindowDC();
    draw(hdc);
    ReleaseDC(m_window, hdc);
}

void CScaleFace::Cls()
{
    WithDC([&](HDC hdc) {
        // The fill starts at 0, 0; on a window DC that is the area's corner, through
        // OpenWindowDC's viewport origin.
        RECT client{0, 0, ClientSize().cx, ClientSize().cy};
        HBRUSH brush = CreateSolidBrush(Shown(backColor));
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
    });
    // CurrentX and CurrentY move even when nothing could be drawn.
    currentX = m_left;
    currentY = m_top;
}

void CScaleFace::Line(double x1, double y1, double x2, double y2, LONG color, ELineShape shape)
{
    const COLORREF shown = color < 0 ? Shown(foreColor) : Shown(static_cast<OLE_COLOR>(color));
    const int left = XToPixels(x1), top = YToPixels(y1), right = XToPixels(x2), bottom = YToPixels(y2);
    WithDC([&](HDC hdc) {
        // DrawMode applies to every shape, and the previous mix mode is restored so a shared paint
        // DC is left as it was found.
        const int previousMode = SetROP2(hdc, m_drawMode);
        if (shape == ELineShape::FilledBox) {
            // GDI rectangles leave out their right and bottom edges, so the +1 takes in the pixels
            // of both corners.
            const RECT box{std::min(left, right), std::min(top, bottom), std::max(left, right) + 1,
                           std::max(top, bottom) + 1};
            // Rectangle, not FillRect: the box mixes with what is there under DrawMode.
            HBRUSH brush = CreateSolidBrush(shown);
            HGDIOBJ previousBrush = SelectObject(hdc, brush);
            HGDIOBJ previousPen = SelectObject(hdc, GetStockObject(NULL_PEN));
            Rectangle(hdc, box.left, box.top, box.right, box.bottom);
            SelectObject(hdc, previousPen);
            SelectObject(hdc, previousBrush);
            DeleteObject(brush);
        } else {
            HPEN pen = CreatePen(PS_SOLID, m_drawWidth, shown);
            HGDIOBJ previousPen = SelectObject(hdc, pen);
            if (shape == ELineShape::Box) {
                // The first corner repeats so Polyline closes the box.
                const POINT corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
                Polyline(hdc, corners, 5);
            } else {
                MoveToEx(hdc, left, top, nullptr);
                LineTo(hdc, right, bottom);
            }
            SelectObject(hdc, previousPen);
            DeleteObject(pen);
        }
        SetROP2(hdc, previousMode);
    });
    currentX = x2;
    currentY = y2;
}

void CScaleFace::Print(std::u16string_view text)
{
    const int x = XToPixels(currentX);
    const int y = YToPixels(currentY);
    WithDC([&](HDC hdc) {
        HFONT handle = CreateFontFromSpec(font);
        HGDIOBJ previousFont = SelectObject(hdc, handle);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, Shown(foreColor));
        // Each line is drawn one line height below the last from the same x; the font is created
        // and deleted on every call.
        const int lineHeight = CTextMetrics::Current().LineHeight(font);
        int row = y;
        for (std::u16string_view line : Lines(text)) {
            TextOutW(hdc, x, row, line.data(), static_cast<int>(line.size()));
            row += lineHeight;
        }
        SelectObject(hdc, previousFont);
        DeleteObject(handle);
    });
    // CurrentY moves by TextHeight in scale units, so it matches the rows drawn.
    currentX = m_left;
    currentY += TextHeight(text);
}

HRESULT CScaleFace::PaintPicture(IPictureDisp* picture, double x, double y, double width, double height)
{
    CComPtr<IPicture> pixelsOf;
    if (!picture || FAILED(CComPtr<IPictureDisp>(picture).QueryInterface(pixelsOf)) || !pixelsOf->Pixels())
        return CRuntimeErrors::Raise(kVbInvalidPicture, kSource);
    std::shared_ptr<const CPicture> pixels = pixelsOf->Pixels();
    // A negative size keeps the picture's own pixels; the picture is stretched into a new one only
    // when a size differs.
    const int pixelWidth = width < 0 ? pixels->Width() : WidthToPixels(width);
    const int pixelHeight = height < 0 ? pixels->Height() : HeightToPixels(height);
    if (pixelWidth != pixels->Width() || pixelHeight != pixels->Height())
        pixels = pixels->Stretched(0, 0, pixels->Width(), pixels->Height(), pixelWidth, pixelHeight);
    WithDC([&](HDC hdc) { DrawPicture(hdc, XToPixels(x), YToPixels(y), 0, 0, pixels); });
    return S_OK;
}

HDC CScaleFace::hDC()
{
    if (m_paintDC)
        return m_paintDC;
    // The kept DC is opened once and reused until ReleaseKeptDC; a paint DC in force takes
    // precedence over it.
    if (!m_keptDC && m_window)
        m_keptDC = OpenWindowDC();
    return m_keptDC;
}

void CScaleFace::ReleaseKeptDC()
{
    if (m_keptDC)
        ReleaseDC(m_window, m_keptDC);
    m_keptDC = nullptr;
}

void CScaleFace::Changed()
{
    if (m_onChanged)
        m_onChanged();
}

} // namespace plat
