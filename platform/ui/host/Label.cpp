/*
 * A label control whose Caption is shown with its & marks stripped. Each layout setter stores its
 * value and calls Changed, which resizes the control to its text when AutoSize is on and then
 * repaints. Lines splits the caption at line breaks and either wraps it at spaces or keeps each
 * paragraph as one line, ellipsized if EndEllipsis is set. OnPaint prints those lines one text
 * height apart with the chosen alignment. Mouse messages become Click and DblClick, and a double
 * click suppresses the Click of the release that follows it.
 */
#include "platform/ui/host/Label.h"

#include "platform/ui/TextLines.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"

#include <algorithm>
#include <utility>

namespace plat {

namespace {

constexpr IID kLabelIid = MakeGuid("6E0F3C88-2C4B-4D8E-9A17-3B5C7D9E0F21");
constexpr LONG kTransparent = 0;

} // namespace

// An & drops out and the character after it is kept as is: "&File" shows "File", "A&&B" shows
// "A&B", and an & at the very end stays.
std::u16string CLabel::ShownCaption(std::u16string_view caption)
{
    std::u16string shown;
    for (std::size_t at = 0; at < caption.size(); ++at) {
        if (caption[at] == u'&' && at + 1 < caption.size())
            ++at;
        shown += caption[at];
    }
    return shown;
}

const CDispatchTable& CLabel::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CLabel>(members)
            .Text(u"Caption", 0, &CLabel::Caption, &CLabel::SetCaption)
            .Long(u"Alignment", 1, &CLabel::Alignment, &CLabel::SetAlignment)
            .Bool(u"AutoSize", 2, &CLabel::AutoSize, &CLabel::SetAutoSize)
            .Bool(u"WordWrap", 3, &CLabel::WordWrap, &CLabel::SetWordWrap)
            .Long(u"BackStyle", 4, &CLabel::BackStyle, &CLabel::SetBackStyle);
        return CDispatchTable(kLabelIid, u"Label", std::move(members));
    }();
    return table;
}

void CLabel::OnInitProperties()
{
    SetBackColor(AmbientBackColor());
}

void CLabel::OnAmbientPropertyChanged(DISPID id)
{
    // Only a transparent label follows the container's back colour.
    if (m_backStyle == kTransparent && (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN))
        SetBackColor(AmbientBackColor());
}

bool CLabel::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result)
{
    if (message == WM_LBUTTONUP) {
        // The release that follows a double click raises no Click; exchange also clears the flag
        // for the next click. So down, up (Click), double click (DblClick), up (nothing).
        if (!std::exchange(m_inDoubleClick, false))
            CControlEvents::Raise(*this, u"Click", kClickEvent);
    } else if (message == WM_LBUTTONDBLCLK) {
        m_inDoubleClick = true;
        CControlEvents::Raise(*this, u"DblClick", kDblClickEvent);
    } else {
        return false;
    }
    result = 0;
    return true;
}

void CLabel::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    Changed();
}

HRESULT CLabel::SetAlignment(LONG alignment)
{
    // Only 0, 1 and 2 are accepted.
    if (alignment < 0 || alignment > 2)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_alignment = alignment;
    Changed();
    return S_OK;
}

void CLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    Changed();
}

void CLabel::SetWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    Changed();
}

void CLabel::SetEndEllipsis(bool endEllipsis)
{
    m_endEllipsis = endEllipsis;
    Changed();
}

HRESULT CLabel::SetBackStyle(LONG style)
{
    // Style 1 keeps whatever BackColor the label already has.
    if (style != kTransparent && style != 1)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_backStyle = style;
    if (style == kTransparent)
        SetBackColor(AmbientBackColor());
    return S_OK;
}

void CLabel::Changed()
{
    if (m_autoSize)
        FitToText();
    Repaint();
}

std::vector<std::u16string> CLabel::Lines()
{
    std::vector<std::u16string> lines;
    const CScaleFace& scale = Scale();
    // A line fits when its width is at most the scale width.
    const auto fits = [&scale](std::u16string_view line) { return scale.TextWidth(line) <= scale.ScaleWidth(); };
    for (auto& paragraph : SplitAtLineBreaks(ShownCaption(m_caption))) {
        if (!m_wordWrap) {
            // Without WordWrap each paragraph stays one line, shortened with an ellipsis only when
            // EndEllipsis is set.
            lines.push_back(m_endEllipsis ? plat::EndEllipsis(paragraph, fits) : std::move(paragraph));
            continue;
        }
        for (auto& line : WrapAtSpaces(paragraph, fits))
            lines.push_back(std::move(line));
    }
    return lines;
}

void CLabel::FitToText()
{
    auto* extender = dynamic_cast<CExtender*>(Extender());
    if (!extender || !extender->PlacedIn())
        return;
    double width = 0;
    // The width is that of the widest line after splitting at line breaks only; the height is the
    // line count times the height of "X", so 3 lines of 195 units give 585.
    const auto lines = SplitAtLineBreaks(ShownCaption(m_caption));
    for (const auto& line : lines)
        width = std::max(width, Scale().TextWidth(line));
    const double height = Scale().TextHeight(u"X") * static_cast<double>(lines.size());
    const CScaleFace& container = extender->PlacedIn()->ContainerScale();
    // Sizes go from the label's own units to pixels, then to the container's units.
    const int widthPixels = Scale().WidthToPixels(width);
    const int heightPixels = Scale().HeightToPixels(height);
    // With WordWrap on, the width is kept and only the height changes.
    if (m_wordWrap)
        extender->SetHeight(container.HeightFromPixels(heightPixels));
    else
        extender->Move(extender->Left(), extender->Top(), container.WidthFromPixels(widthPixels),
                       container.HeightFromPixels(heightPixels));
}

void CLabel::OnPaint()
{
    CScaleFace& scale = Scale();
    const double lineHeight = scale.TextHeight(u"X");
    double y = scale.ScaleTop();
    for (const auto& line : Lines()) {
        const double room = scale.ScaleWidth() - scale.TextWidth(line);
        // Alignment 1 pushes the line right by all the spare room and 2 by half of it. For
        // example, a width of 1000 and a 400-wide line start at 600 or 300, and at 0 for left
        // alignment.
        scale.currentX = scale.ScaleLeft() + (m_alignment == 1 ? room : m_alignment == 2 ? room / 2 : 0);
        scale.currentY = y;
        scale.Print(line);
        y += lineHeight;
    }
}

} // namespace plat
