// The drawing functions: they change a device context's state or add
// operations to its recording.
#include "platform/ui/Painting.h"

#include "platform/ui/BitmapSurface.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using plat::CBrushObject;
using plat::CDeviceContext;
using plat::CDrawOp;
using plat::CFontSpec;
using plat::CGdiObjectTable;
using plat::EDrawOp;

namespace {

// A null text gives an empty view. A negative length reads up to the terminating zero; any other
// length takes exactly that many units. For example, u"ab" with length -1 gives "ab", and with
// length 1 gives "a".
std::u16string_view TextOf(LPCWSTR text, int length)
{
    if (!text)
        return {};
    if (length < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, static_cast<std::size_t>(length));
}

// FontSpecOf answers a default CFontSpec when the selected handle is not a font in the table, so a
// context without a selected font still measures and draws with some spec.
CFontSpec FontOf(const CDeviceContext& context)
{
    return plat::FontSpecOf(context.font);
}

void AddLine(CDeviceContext& context, POINT from, POINT to)
{
    // Nothing is recorded when the selected pen is not in the table, is PS_NULL, or the line has
    // zero length. A zero-width pen is recorded as width 1, so it still draws a one-pixel line.
    const auto pen = CGdiObjectTable::Instance().Pen(context.pen);
    if (!pen || pen->style == PS_NULL || (from.x == to.x && from.y == to.y))
        return;
    CDrawOp op;
    op.kind = EDrawOp::Line;
    op.from = from;
    op.to = to;
    op.color = pen->color;
    op.rop2 = context.rop2;
    op.penWidth = std::max(1, pen->width);
    op.penStyle = pen->style;
    context.Draw(std::move(op));
}

// `rop2` mixes the brush with what is there (Rectangle); FillRect copies it.
void AddFill(CDeviceContext& context, const RECT& rect, const CBrushObject& brush, int rop2 = R2_COPYPEN)
{
    // Hollow brushes and empty rectangles record nothing. Both the brush colour and its
    // system-colour index go into the operation.
    if (brush.hollow || IsRectEmpty(&rect))
        return;
    CDrawOp op;
    op.kind = EDrawOp::Fill;
    op.rect = rect;
    op.color = brush.color;
    op.sysColor = brush.sysColor;
    op.rop2 = rop2;
    context.Draw(std::move(op));
}

// The box of a text run whose reference point is (x, y) under the text alignment.
RECT TextBox(const CDeviceContext& context, const CFontSpec& font, int x, int y, int width)
{
    // TA_CENTER is tested as a whole value first because its bits include those of TA_RIGHT;
    // TA_BASELINE likewise includes TA_BOTTOM. For example, with TA_CENTER a run 40 wide at x =
    // 100 starts at 80, and with TA_BASELINE the top is y minus the font's ascent.
    plat::ITextMetrics& metrics = plat::CTextMetrics::Current();
    const int height = metrics.LineHeight(font);
    int left = x;
    if ((context.textAlign & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (context.textAlign & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((context.textAlign & TA_BASELINE) == TA_BASELINE)
        top = y - metrics.Ascent(font);
    else if (context.textAlign & TA_BOTTOM)
        top = y - height;
    return RECT{left, top, left + width, top + height};
}

void AddText(CDeviceContext& context, std::u16string_view text, const RECT& box, bool opaque, const RECT* clip)
{
    // The text is copied into the operation, so the caller's buffer need not outlive it. The clip
    // rectangle is recorded only when one is given.
    CDrawOp op;
    op.kind = EDrawOp::Text;
    op.text = std::u16string(text);
    op.font = plat::SharedFontSpec(FontOf(context));
    op.rect = box;
    op.color = context.textColor;
    op.opaque = opaque;
    op.background = context.bkColor;
    if (clip) {
        op.clipped = true;
        op.clip = *clip;
    }
    context.Draw(std::move(op));
}

// A CR directly followed by LF is skipped, so the pair makes one break; a lone CR or LF each
// starts a line. For example, "a\r\nb\rc" gives "a", "b", "c". Empty text gives one empty line,
// and a trailing break adds a final empty line. Single-line text is returned whole, with its
// breaks.
std::vector<std::u16string> SplitLines(const std::u16string& text, bool singleLine)
{
    if (singleLine)
        return {text};
    std::vector<std::u16string> lines{std::u16string()};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (text[i] == u'\n' || text[i] == u'\r')
            lines.emplace_back();
        else
            lines.back().push_back(text[i]);
    }
    return lines;
}

// A null buffer answers the size needed, and a buffer smaller than a BITMAP answers 0. Otherwise
// the BITMAP is filled from the surface, with one plane and bmBits pointing at the surface's own
// pixels.
int BitmapObjectInfo(plat::CBitmapSurface& surface, int size, void* buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP bitmap;
    bitmap.bmWidth = surface.Width();
    bitmap.bmHeight = surface.Height();
    bitmap.bmWidthBytes = surface.RowBytes();
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = static_cast<WORD>(surface.BitsPerPixel());
    bitmap.bmBits = surface.Bits();
    std::memcpy(buffer, &bitmap, sizeof(bitmap));
    return static_cast<int>(sizeof(BITMAP));
}

// A drawing attribute of the context: set, answering the one before, or
// read; `failed` for an unknown context or a value that is not `valid`.
template <typename T>
T ExchangeAttribute(HDC hdc, T CDeviceContext::*attribute, T value, T failed, bool valid = true)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !valid)
        return failed;
    // std::exchange stores the new value and returns the old one, which is what the Set functions
    // answer.
    return std::exchange(context->*attribute, value);
}

template <typename T>
T AttributeOf(HDC hdc, T CDeviceContext::*attribute, T failed)
{
    // Only reads; an unknown context answers `failed`.
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    return context ? context->*attribute : failed;
}

} // namespace

// The table is asked for a pen, then a brush, then a font, then a bitmap, and the first match
// decides the slot. A bitmap is taken only by a memory context, which then also holds its surface
// so later drawing lands there. Any other object, or a bitmap offered to a context that is not a
// memory context, leaves the context unchanged and answers null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    CGdiObjectTable& table = CGdiObjectTable::Instance();
    if (!context || !object)
        return nullptr;
    HGDIOBJ previous = nullptr;
    if (table.Pen(object)) {
        previous = context->pen;
        context->pen = static_cast<HPEN>(object);
    } else if (table.Brush(object)) {
        previous = context->brush;
        context->brush = static_cast<HBRUSH>(object);
    } else if (table.Font(object)) {
        previous = context->font;
        context->font = static_cast<HFONT>(object);
    } else if (auto surface = table.Bitmap(object); surface && context->IsMemory()) {
        previous = context->bitmap;
        context->bitmap = static_cast<HBITMAP>(object);
        context->surface = std::move(surface);
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    // The table decides. A handle it does not hold, or one it refuses to delete, answers FALSE.
    return CGdiObjectTable::Instance().Delete(object) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int index)
{
    return CGdiObjectTable::Instance().Stock(index);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // The pen is added to the object table, and the handle the table answers identifies it from
    // then on.
    return static_cast<HPEN>(CGdiObjectTable::Instance().Add(plat::CPenObject{style, width, color}));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return static_cast<HBRUSH>(CGdiObjectTable::Instance().Add(CBrushObject{color}));
}

HBRUSH GetSysColorBrush(int index)
{
    return CGdiObjectTable::Instance().SystemColorBrush(index);
}

DWORD GetSysColor(int index)
{
    return plat::CSystemColors::Get(index);
}

// The face is read up to its first zero within LF_FACESIZE units; an empty face keeps the spec's
// default. lfHeight is taken as pixels at 96 per inch and turned into points with its sign
// dropped, so -16 gives 12 points. A zero height keeps the default size, and a zero weight becomes
// FW_NORMAL.
HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    CFontSpec spec;
    const std::u16string_view face(font->lfFaceName, LF_FACESIZE);
    if (font->lfFaceName[0])
        spec.face = std::u16string(face.substr(0, face.find(u'\0')));
    if (font->lfHeight != 0)
        spec.pointSize = static_cast<float>(std::abs(font->lfHeight) * 72.0 / 96.0);
    spec.weight = font->lfWeight == 0 ? FW_NORMAL : font->lfWeight;
    spec.italic = font->lfItalic != 0;
    spec.underline = font->lfUnderline != 0;
    spec.strikeout = font->lfStrikeOut != 0;
    return plat::CreateFontFromSpec(spec);
}

int GetObjectW(HGDIOBJ object, int size, void* buffer)
{
    // Bitmaps are tried first. A font needs a buffer at least the size of a LOGFONTW, and any
    // other handle answers 0.
    if (const auto surface = CGdiObjectTable::Instance().Bitmap(object))
        return BitmapObjectInfo(*surface, size, buffer);
    const auto spec = CGdiObjectTable::Instance().Font(object);
    if (!spec || !buffer || size < static_cast<int>(sizeof(LOGFONTW)))
        return 0;
    LOGFONTW font;
    // The pixel size is rounded and negated, and CreateFontIndirectW takes its absolute value
    // back. The face is cut to LF_FACESIZE - 1 units.
    font.lfHeight = -static_cast<LONG>(std::lround(spec->PixelSize()));
    font.lfWeight = spec->weight;
    font.lfItalic = spec->italic ? 1 : 0;
    font.lfUnderline = spec->underline ? 1 : 0;
    font.lfStrikeOut = spec->strikeout ? 1 : 0;
    const std::size_t length = std::min<std::size_t>(spec->face.size(), LF_FACESIZE - 1);
    std::copy_n(spec->face.begin(), length, font.lfFaceName);
    std::memcpy(buffer, &font, sizeof(font));
    return static_cast<int>(sizeof(LOGFONTW));
}

BOOL SystemParametersInfoW(UINT action, UINT, void* buffer, UINT)
{
    // Only SPI_GETICONTITLELOGFONT is answered, with the LOGFONTW of the stock DEFAULT_GUI_FONT.
    // The size argument is not read, so the buffer must hold a LOGFONTW.
    if (action != SPI_GETICONTITLELOGFONT || !buffer)
        return FALSE;
    return GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), buffer) ? TRUE : FALSE;
}

int SetROP2(HDC hdc, int mode)
{
    // A mode outside R2_BLACK..R2_WHITE answers 0 and leaves the context's mode as it was.
    return ExchangeAttribute(hdc, &CDeviceContext::rop2, mode, 0, mode >= R2_BLACK && mode <= R2_WHITE);
}

int GetROP2(HDC hdc)
{
    return AttributeOf(hdc, &CDeviceContext::rop2, 0);
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return ExchangeAttribute(hdc, &CDeviceContext::textColor, color, CLR_INVALID);
}

COLORREF GetTextColor(HDC hdc)
{
    return AttributeOf(hdc, &CDeviceContext::textColor, CLR_INVALID);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return ExchangeAttribute(hdc, &CDeviceContext::bkColor, color, CLR_INVALID);
}

COLORREF GetBkColor(HDC hdc)
{
    return AttributeOf(hdc, &CDeviceContext::bkColor, CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode)
{
    // Only TRANSPARENT and OPAQUE are stored; any other mode answers 0.
    return ExchangeAttribute(hdc, &CDeviceContext::bkMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}

int GetBkMode(HDC hdc)
{
    return AttributeOf(hdc, &CDeviceContext::bkMode, 0);
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    // Any alignment value is stored. 0xFFFFFFFF is answered only for an unknown context.
    return ExchangeAttribute(hdc, &CDeviceContext::textAlign, align, 0xFFFFFFFFu);
}

UINT GetTextAlign(HDC hdc)
{
    return AttributeOf(hdc, &CDeviceContext::textAlign, 0xFFFFFFFFu);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context)
        return FALSE;
    // The previous origin is written before the new one replaces it. Only the stored origin
    // changes; no recorded operation is moved.
    if (previous)
        *previous = context->viewportOrigin;
    context->viewportOrigin = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin)
{
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !origin)
        return FALSE;
    *origin = context->viewportOrigin;
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context)
        return FALSE;
    if (previous)
        *previous = context->position;
    context->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context)
        return FALSE;
    // The current position moves to (x, y) even when AddLine records nothing, such as with a null
    // pen or a zero-length line.
    AddLine(*context, context->position, POINT{x, y});
    context->position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    // Consecutive points are joined, so count points give count - 1 segments. The current position
    // is neither read nor moved.
    if (!context || !points || count < 2)
        return FALSE;
    for (int i = 1; i < count; ++i)
        AddLine(*context, points[i - 1], points[i]);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context)
        return FALSE;
    // The fill mixes with what is there through the context's rop2. Without a known brush only the
    // outline is drawn.
    if (const auto brush = CGdiObjectTable::Instance().Brush(context->brush))
        AddFill(*context, RECT{left, top, right, bottom}, *brush, context->rop2);
    // Right and bottom are exclusive, so the outline runs through right - 1 and bottom - 1. For
    // example, Rectangle(0, 0, 10, 5) outlines x 0..9 and y 0..4.
    const POINT corners[] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
    for (int i = 1; i < 5; ++i)
        AddLine(*context, corners[i - 1], corners[i]);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    const auto object = CGdiObjectTable::Instance().Brush(brush);
    // Answers 1 whenever the context, rectangle and brush are known, even when AddFill records
    // nothing for an empty rectangle or a hollow brush.
    if (!context || !rect || !object)
        return 0;
    AddFill(*context, *rect, *object);
    return 1;
}

namespace {

// One ring of a 3-D edge: top and left in one colour, bottom and right in the other.
void DrawEdgeRing(HDC hdc, const RECT& ring, int topLeft, int bottomRight)
{
    // The top and left strips stop one pixel short, so the top-right and bottom-left corner pixels
    // take the bottom-right colour and no pixel is filled twice.
    const RECT top{ring.left, ring.top, ring.right - 1, ring.top + 1};
    const RECT left{ring.left, ring.top, ring.left + 1, ring.bottom - 1};
    const RECT bottom{ring.left, ring.bottom - 1, ring.right, ring.bottom};
    const RECT right{ring.right - 1, ring.top, ring.right, ring.bottom};
    FillRect(hdc, &top, GetSysColorBrush(topLeft));
    FillRect(hdc, &left, GetSysColorBrush(topLeft));
    FillRect(hdc, &bottom, GetSysColorBrush(bottomRight));
    FillRect(hdc, &right, GetSysColorBrush(bottomRight));
}

} // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags)
{
    if (!CDeviceContext::Find(hdc) || !rect)
        return FALSE;
    RECT ring = *rect;
    // The outer ring is drawn first, and each ring shrinks the rectangle by one. When both the
    // raised and sunken bits of a ring are set, raised wins. BF_ side flags are not read: all four
    // sides are always drawn. For example, EDGE_RAISED on {0,0,20,10} with BF_ADJUST leaves
    // {2,2,18,8}.
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        const bool raised = (edge & BDR_RAISEDOUTER) != 0;
        DrawEdgeRing(hdc, ring, raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW,
                     raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
        InflateRect(&ring, -1, -1);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        const bool raised = (edge & BDR_RAISEDINNER) != 0;
        DrawEdgeRing(hdc, ring, raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW,
                     raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT);
        InflateRect(&ring, -1, -1);
    }
    if (flags & BF_MIDDLE)
        FillRect(hdc, &ring, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = ring;
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    const auto object = CGdiObjectTable::Instance().Brush(brush);
    if (!context || !rect || !object || IsRectEmpty(rect))
        return 0;
    // The top and bottom strips span the full width, and the side strips fit between them, so the
    // corners are filled once. An empty rectangle answers 0.
    AddFill(*context, RECT{rect->left, rect->top, rect->right, rect->top + 1}, *object);
    AddFill(*context, RECT{rect->left, rect->bottom - 1, rect->right, rect->bottom}, *object);
    AddFill(*context, RECT{rect->left, rect->top + 1, rect->left + 1, rect->bottom - 1}, *object);
    AddFill(*context, RECT{rect->right - 1, rect->top + 1, rect->right, rect->bottom - 1}, *object);
    return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !rect)
        return FALSE;
    // No colour is set on the operation; it is marked with the XOR mix.
    CDrawOp op;
    op.kind = EDrawOp::FocusRect;
    op.rect = *rect;
    op.rop2 = R2_XORPEN;
    context->Draw(std::move(op));
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context)
        return FALSE;
    // The run is measured in the selected font and placed by TextBox from the text alignment. Its
    // background is filled only in OPAQUE mode, and it is not clipped.
    const std::u16string_view shown = TextOf(text, length);
    const CFontSpec font = FontOf(*context);
    const int width = plat::CTextMetrics::Current().TextWidth(font, shown);
    AddText(*context, shown, TextBox(*context, font, x, y, width), context->bkMode == OPAQUE, nullptr);
    return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT*)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context)
        return FALSE;
    // With ETO_OPAQUE and a rectangle, the rectangle is filled in the background colour first, so
    // the text itself is then recorded without its own background fill. ETO_CLIPPED clips to the
    // rectangle, or to nothing when the rectangle is null. The spacing array is not read.
    if ((options & ETO_OPAQUE) && rect)
        AddFill(*context, *rect, CBrushObject{context->bkColor});
    const std::u16string_view shown = TextOf(text, static_cast<int>(length));
    const CFontSpec font = FontOf(*context);
    const int width = plat::CTextMetrics::Current().TextWidth(font, shown);
    const bool opaque = context->bkMode == OPAQUE && !(options & ETO_OPAQUE);
    AddText(*context, shown, TextBox(*context, font, x, y, width), opaque, (options & ETO_CLIPPED) ? rect : nullptr);
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int length, RECT* rect, UINT format)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !rect)
        return 0;
    std::u16string shown(TextOf(text, length));
    // Prefix characters are removed unless DT_NOPREFIX is set. Every line is measured first,
    // because both DT_CALCRECT and the answer need the totals.
    if (!(format & DT_NOPREFIX))
        shown = plat::CControlSupport::WithoutPrefixes(shown);
    const CFontSpec font = FontOf(*context);
    plat::ITextMetrics& metrics = plat::CTextMetrics::Current();
    const int lineHeight = metrics.LineHeight(font);
    const auto lines = SplitLines(shown, (format & DT_SINGLELINE) != 0);
    const int height = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, metrics.TextWidth(font, line));
    // DT_CALCRECT draws nothing: it widens or narrows the rectangle to the widest line and the
    // total height.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical placement applies only to DT_SINGLELINE. For example, a rectangle from top 0 to
    // bottom 30 with a 16-pixel line gives top 7 under DT_VCENTER and top 14 under DT_BOTTOM.
    // Multi-line text always starts at the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    // Each line is placed on its own; DT_CENTER is tested before DT_RIGHT. Every line is clipped
    // to the rectangle unless DT_NOCLIP is set. The answer is the height of all lines, for example
    // 48 for three 16-pixel lines.
    for (const auto& line : lines) {
        const int width = metrics.TextWidth(font, line);
        int left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (rect->right - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - width;
        AddText(*context, line, RECT{left, top, left + width, top + lineHeight}, context->bkMode == OPAQUE, clip);
        top += lineHeight;
    }
    return height;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, SIZE* size)
{
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !size)
        return FALSE;
    const CFontSpec font = FontOf(*context);
    plat::ITextMetrics& metrics = plat::CTextMetrics::Current();
    // The height is one line height, whatever the text holds.
    size->cx = metrics.TextWidth(font, TextOf(text, length));
    size->cy = metrics.LineHeight(font);
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* result)
{
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !result)
        return FALSE;
    const CFontSpec font = FontOf(*context);
    plat::ITextMetrics& metrics = plat::CTextMetrics::Current();
    *result = TEXTMETRICW{};
    result->tmHeight = metrics.LineHeight(font);
    result->tmAscent = metrics.Ascent(font);
    result->tmDescent = result->tmHeight - result->tmAscent;
    result->tmAveCharWidth = metrics.TextWidth(font, u"x");
    result->tmMaxCharWidth = metrics.TextWidth(font, u"W");
    result->tmWeight = font.weight;
    result->tmItalic = font.italic ? 1 : 0;
    result->tmUnderlined = font.underline ? 1 : 0;
    result->tmStruckOut = font.strikeout ? 1 : 0;
    return TRUE;
}

namespace plat {

BOOL DrawPicture(HDC hdc, int x, int y, int width, int height, std::shared_ptr<const CPicture> picture, int xSrc,
                 int ySrc, COLORREF transparentKey)
{
    CDeviceContext* context = CDeviceContext::Find(hdc);
    if (!context || !picture)
        return FALSE;
    // A width or height of 0 or less means the rest of the picture from the source point. For
    // example, a picture 100 wide with xSrc 30 and width 0 shows 70. A negative result becomes an
    // empty rectangle.
    const int shownWidth = width > 0 ? width : picture->Width() - xSrc;
    const int shownHeight = height > 0 ? height : picture->Height() - ySrc;
    CDrawOp op;
    op.kind = EDrawOp::Picture;
    op.rect = RECT{x, y, x + std::max(0, shownWidth), y + std::max(0, shownHeight)};
    op.picture = std::move(picture);
    op.source = POINT{xSrc, ySrc};
    op.transparentKey = transparentKey;
    context->Draw(std::move(op));
    return TRUE;
}

HFONT CreateFontFromSpec(const CFontSpec& spec)
{
    // The font becomes a table object; FontSpecOf and SelectObject find it through the answered
    // handle.
    return static_cast<HFONT>(CGdiObjectTable::Instance().Add(CFontObject{spec}));
}

CFontSpec FontSpecOf(HFONT font)
{
    // An unknown or non-font handle gives a default spec rather than failing.
    const auto spec = CGdiObjectTable::Instance().Font(font);
    return spec ? *spec : CFontSpec{};
}

CFontSpec CurrentFontSpec(HDC hdc)
{
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    return context ? FontOf(*context) : CFontSpec{};
}

} // namespace plat
