/*
 * Gives the frame a Caption property through its dispatch table and paints it as an etched box.
 * The box's top edge is lowered by half a text height so that it runs through the middle of the
 * caption. A box filled with the back colour is then drawn over the edge behind the caption, and
 * the caption is printed on top.
 */
#include "platform/ui/host/Frame.h"

#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/ScaleFace.h"

namespace plat {

namespace {

constexpr IID kFrameIid = MakeGuid("6E0F3C94-2C4B-4D8E-9A17-3B5C7D9E0F21");
// The caption starts this far in from the box's left edge, in pixels.
constexpr int kCaptionIndent = 8;

} // namespace

const CDispatchTable& CFrame::DispatchTable()
{
    // Built once, on the first call, and shared by every frame.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CFrame>(members).Text(u"Caption", 0, &CFrame::Caption, &CFrame::SetCaption);
        return CDispatchTable(kFrameIid, u"Frame", std::move(members));
    }();
    return table;
}

void CFrame::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    // Without a window the caption is only stored, and the first paint uses it.
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

void CFrame::OnPaint()
{
    CScaleFace& scale = Scale();
    // The height of "X" in pixels serves as the caption's line height.
    const int textHeight = scale.HeightToPixels(scale.TextHeight(u"X"));
    RECT box{};
    GetClientRect(hWnd(), &box);
    // For example, a 16-pixel text height puts the box's top edge at y 8.
    box.top = textHeight / 2;
    DrawEdge(scale.hDC(), &box, EDGE_ETCHED, BF_RECT);
    if (m_caption.empty())
        return;
    const double left = scale.XFromPixels(kCaptionIndent);
    const double width = scale.TextWidth(m_caption);
    // Covers the edge from the indent to the end of the caption, across the full text height, in
    // the control's BackColor converted from its OLE colour.
    scale.Line(left, scale.YFromPixels(0), left + width, scale.YFromPixels(textHeight),
               static_cast<LONG>(CSystemColors::FromOleColor(BackColor())), ELineShape::FilledBox);
    scale.currentX = left;
    scale.currentY = scale.YFromPixels(0);
    scale.Print(m_caption);
}

} // namespace plat
