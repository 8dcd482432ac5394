/*
 * Lays out one row left to right: icons in four slots around the label, the value control and the
 * unit caption. Lay sets visibility first, then, for right or centred alignment, runs a measuring
 * pass to find the start, then places each part. Minimum sizes sum the same parts with the row's
 * spacing. Paint draws a focus mark for check-box rows and 3D frames around icons, which
 * InvalidateIconArea repaints.
 */
#include "widgets/edit/RowLayout.h"

#include "platform/com/VbConvert.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Label.h"
#include "widgets/edit/WinSDK.h"

#include <algorithm>
#include <cmath>

namespace {

// Converted from pixels to the row's scale in RowHeight; the other paddings are added in the row's
// units as they stand.
constexpr double kRowPaddingPixels = 7;
constexpr double kMinHeightPadding = 8;
constexpr double kEntryPadding = 2;
constexpr double kListPadding = 5;
constexpr double kButtonMargin = 1;

LONG Whole(double value)
{
    // Rounds half to even: 2.5 gives 2, 3.5 gives 4.
    return static_cast<LONG>(plat::RoundHalfEven(value));
}

LONG Ceiling(double value)
{
    return static_cast<LONG>(std::ceil(value));
}

std::u16string CaptionOf(const plat::CExtender& caption)
{
    // The dynamic_cast to a reference throws std::bad_cast unless the extender holds a label.
    return dynamic_cast<const plat::CLabel&>(*caption.Control()).Caption();
}

} // namespace

double CRowLayout::TextHeight() const
{
    // The height of one text line in the row's scale units.
    return m_row.Scale().TextHeight(u"|");
}

double CRowLayout::RowHeight() const
{
    double padding = 0;
    m_row.Scale().ScaleY(kRowPaddingPixels, plat::vbPixels, plat::vbUser, &padding);
    // Example: text height 13 in a pixel scale gives 13 + 7 = 20.
    return plat::RoundHalfEven(TextHeight() + padding);
}

LONG CRowLayout::SlotOf(const SRowIcon& icon)
{
    // Columns past the last slot are placed in the last slot.
    return std::min(icon.column, kLastSlot);
}

double CRowLayout::After(double x, double width) const
{
    // Example: x 10, width 35.5, spacing 4 gives 49.5, rounded to 50.
    return plat::RoundHalfEven(width + x + m_parts.horizontalSpacing);
}

void CRowLayout::PlaceIcons(double& x, LONG slot, double rowHeight, bool measure)
{
    for (const SRowIcon& icon : m_parts.icons) {
        if (!icon.TakesPart() || SlotOf(icon) != slot)
            continue;
        // A button is inset by the margin on each side, matching the 2 extra units in IconWidth.
        const double pad = icon.IsButton() ? kButtonMargin : 0;
        const double width = icon.image->Width();
        const double height = icon.image->Height();
        // In measuring mode only x advances, so the measuring pass and the placing pass keep the
        // same widths. Example: a 16-unit button at x 0 with spacing 4 is moved to 1 and moves x
        // to 22.
        if (!measure)
            icon.image->Move(x + pad, (rowHeight - height) / 2, width, height);
        x = plat::RoundHalfEven(width + x + m_parts.horizontalSpacing + 2 * pad);
    }
}

void CRowLayout::PlaceCaption(plat::CExtender& caption, double& x, double rowHeight, double textHeight)
{
    const double width = caption.Width();
    // The caption keeps its width and gets one text line's height, centred in the row.
    caption.Move(x, (rowHeight - textHeight) / 2, width, textHeight);
    x = After(x, width);
}

void CRowLayout::PlaceValue(double& x, double rowHeight, double height)
{
    plat::CExtender* inner = m_value.Control();
    const double width = inner->Width();
    if (plat::CExtender* container = m_value.Container()) {
        // A container's height depends on the kind of value: a check box gets the row height, a
        // list at most MinHeight, a combo its own rounded height, anything else the full height.
        double shown = height;
        if (m_value.CheckBox())
            shown = rowHeight;
        else if (m_value.ListBox())
            shown = std::min<double>(MinHeight(), height);
        else if (m_value.ComboBox())
            shown = plat::RoundHalfEven(inner->Height());
        container->Move(x, 0, width, shown);
    } else {
        // Without a container the inner control takes the row height.
        inner->Move(x, 0, width, rowHeight);
    }
    x = After(x, width);
}

void CRowLayout::ShowParts()
{
    m_parts.label->SetVisible(m_parts.labelVisible);
    for (const SRowIcon& icon : m_parts.icons)
        icon.image->SetVisible(icon.Shown());
    if (plat::CExtender* inner = m_value.Control())
        inner->SetVisible(m_value.Visible());
    if (plat::CExtender* container = m_value.Container())
        container->SetVisible(m_value.Visible());
    m_parts.unit->SetVisible(m_parts.unitVisible);
}

void CRowLayout::Lay()
{
    const plat::CScaleFace& scale = m_row.Scale();
    const double width = plat::RoundHalfEven(scale.ScaleWidth());
    const double height = plat::RoundHalfEven(scale.ScaleHeight());
    const double textHeight = TextHeight();
    ShowParts();
    // The value counts only when it is visible and has an inner control.
    const bool value = m_value.Visible() && m_value.Control();
    double x = 0;
    const double rowHeight = RowHeight();
    if (m_parts.alignment != 0) {
        PlaceIcons(x, 1, rowHeight, true);
        if (m_parts.labelVisible)
            x = After(x, m_parts.label->Width());
        PlaceIcons(x, 2, rowHeight, true);
        if (value)
            x = After(x, m_value.Control()->Width());
        PlaceIcons(x, 3, rowHeight, true);
        if (m_parts.unitVisible)
            x = After(x, m_parts.unit->Width());
        PlaceIcons(x, 4, rowHeight, true);
        // After added spacing behind the last part, which is removed before aligning.
        x -= m_parts.horizontalSpacing;
        // Alignment 1 is right, any other nonzero value centres. Example: width 200 and parts 120
        // start at 80 right or 40 centred.
        x = m_parts.alignment == 1 ? plat::RoundHalfEven(width - x) : plat::RoundHalfEven((width - x) / 2);
    }
    PlaceIcons(x, 1, rowHeight, false);
    if (m_parts.labelVisible)
        PlaceCaption(*m_parts.label, x, rowHeight, textHeight);
    PlaceIcons(x, 2, rowHeight, false);
    if (value)
        PlaceValue(x, rowHeight, height);
    PlaceIcons(x, 3, rowHeight, false);
    if (m_parts.unitVisible)
        PlaceCaption(*m_parts.unit, x, rowHeight, textHeight);
    PlaceIcons(x, 4, rowHeight, false);
    // The whole window is erased and repainted so that frames and the focus mark follow the new
    // places.
    InvalidateRect(m_row.hWnd(), nullptr, TRUE);
}

LONG CRowLayout::MinHeight() const
{
    const double textHeight = TextHeight();
    double height = textHeight + kMinHeightPadding;
    if (const plat::CCheckListBox* list = m_value.ListBox())
        height = std::max(height, list->ListCount() * (textHeight + kEntryPadding) + kListPadding);
    return Whole(height);
}

LONG CRowLayout::IconWidth(const SRowIcon& icon) const
{
    return Ceiling(icon.image->Width()) + (icon.IsButton() ? 2 : 0);
}

LONG CRowLayout::MinLabelWidth() const
{
    return Ceiling(m_row.Scale().TextWidth(CaptionOf(*m_parts.label)));
}

LONG CRowLayout::MinUnitWidth() const
{
    return Ceiling(m_row.Scale().TextWidth(CaptionOf(*m_parts.unit)));
}

LONG CRowLayout::MinValueWidth() const
{
    const plat::CScaleFace& scale = m_row.Scale();
    const double textHeight = TextHeight();
    if (const plat::CTextBox* text = m_value.TextBox())
        return Whole(scale.TextWidth(text->Text()) + textHeight);
    const plat::CComboBox* combo = m_value.ComboBox();
    const plat::CCheckListBox* list = m_value.ListBox();
    if (!combo && !list)
        return Whole(2 * textHeight);
    double widest = 0;
    const LONG count = combo ? combo->ListCount() : list->ListCount();
    for (LONG entry = 0; entry < count; ++entry) {
        std::u16string text;
        // Entries whose text cannot be read are skipped.
        if (SUCCEEDED(combo ? combo->List(entry, &text) : list->List(entry, &text)))
            widest = std::max(widest, scale.TextWidth(text));
    }
    // Example: widest entry 60, text height 13 gives 86.
    return Ceiling(2 * textHeight + widest);
}

LONG CRowLayout::SumOfParts(bool withColumns) const
{
    const LONG spacing = m_parts.horizontalSpacing;
    LONG sum = 0;
    for (const SRowIcon& icon : m_parts.icons)
        if (icon.TakesPart())
            sum += IconWidth(icon) + spacing;
    // Without columns only icons and spacings count, giving the width no label, value or unit can
    // use.
    if (m_parts.labelVisible)
        sum += (withColumns ? MinLabelWidth() : 0) + spacing;
    if (m_value.Visible())
        sum += (withColumns ? MinValueWidth() : 0) + spacing;
    if (m_parts.unitVisible)
        sum += (withColumns ? MinUnitWidth() : 0) + spacing;
    // Each part adds the spacing after it, and the last one is taken off.
    return sum - spacing;
}

LONG CRowLayout::MinWidth() const
{
    return SumOfParts(true);
}

LONG CRowLayout::MinBruttoWidth() const
{
    return SumOfParts(false);
}

void CRowLayout::Paint(bool focusWithin, const SRowIcon* hovered, bool leftDown)
{
    plat::CScaleFace& scale = m_row.Scale();
    const int drawWidth = scale.DrawWidth();
    // Frames are drawn one unit wide; the caller's draw width is restored at the end.
    scale.SetDrawWidth(1);
    if (m_value.CheckBox() && focusWithin)
        DrawFocusMark();
    for (const SRowIcon& icon : m_parts.icons)
        if (icon.buttonMode == kvxButtonEmbossed && &icon != hovered && icon.TakesPart())
            DrawIconFrame(icon, false);
    if (hovered)
        DrawIconFrame(*hovered, leftDown);
    scale.SetDrawWidth(drawWidth);
}

// The label text's rectangle, outlined in the back colour, then the
// dotted focus rectangle over it.
void CRowLayout::DrawFocusMark()
{
    plat::CScaleFace& scale = m_row.Scale();
    const plat::CExtender& label = *m_parts.label;
    const double labelWidth = label.Width();
    const double textWidth = std::min(scale.TextWidth(CaptionOf(label)), labelWidth);
    const double left = label.Left();
    const double top = label.Top();
    double x1 = left - 1;
    double x2 = left + textWidth;
    // The mark follows the label's alignment: 0 left, 1 right, else centred. Example: width 100,
    // text 60, left 10 gives 49 to 110 right, 29 to 90 centred.
    switch (dynamic_cast<const plat::CLabel&>(*label.Control()).Alignment()) {
    case 0:
        break;
    case 1:
        x1 = labelWidth - textWidth + left - 1;
        x2 = left + labelWidth;
        break;
    default:
        x1 = (labelWidth - textWidth) / 2 + left - 1;
        x2 = left + labelWidth - (labelWidth - textWidth) / 2;
        break;
    }
    double y1 = top - 1;
    double y2 = top + label.Height();
    const double width = scale.ScaleWidth();
    const double height = scale.ScaleHeight();
    // Clamped to the drawing area so no edge is lost.
    x1 = std::max(x1, 0.0);
    y1 = std::max(y1, 0.0);
    if (x2 >= width)
        x2 = width - 1;
    if (y2 >= height)
        y2 = height - 1;
    scale.Line(x1, y1, x2, y2, static_cast<LONG>(plat::CSystemColors::FromOleColor(m_row.BackColor())),
               plat::ELineShape::Box);
    WinSDK_DrawFocusRect(scale.hDC(), static_cast<std::int32_t>(std::floor(x1)), static_cast<std::int32_t>(std::floor(y1)),
                         Ceiling(x2), Ceiling(y2));
}

void CRowLayout::DrawIconFrame(const SRowIcon& icon, bool sunken)
{
    const plat::CScaleFace& scale = m_row.Scale();
    const double left = icon.image->Left();
    const double top = icon.image->Top();
    // The frame lies one unit outside the image, clamped to the row.
    double x1 = std::max(left - 1, 0.0);
    double y1 = std::max(top - 1, 0.0);
    double x2 = std::min(left + icon.image->Width(), scale.ScaleWidth() - 1);
    double y2 = std::min(top + icon.image->Height(), scale.ScaleHeight() - 1);
    Draw3DFrame(x1, y1, x2, y2, sunken);
}

void CRowLayout::Draw3DFrame(double x1, double y1, double x2, double y2, bool sunken)
{
    plat::CScaleFace& scale = m_row.Scale();
    const auto light = static_cast<LONG>(GetSysColor(COLOR_BTNHIGHLIGHT));
    const auto dark = static_cast<LONG>(GetSysColor(COLOR_BTNSHADOW));
    // Raised frames have light on the left and top edges and dark on the right and bottom; sunken
    // frames swap them.
    const LONG first = sunken ? dark : light;
    const LONG second = sunken ? light : dark;
    scale.Line(x1, y2, x1, y1, first);
    scale.Line(x1, y1, x2, y1, first);
    scale.Line(x2, y1, x2, y2, second);
    scale.Line(x2, y2, x1, y2, second);
}

void CRowLayout::InvalidateIconArea(const SRowIcon& icon)
{
    const double left = icon.image->Left();
    const double top = icon.image->Top();
    const RECT area{static_cast<LONG>(std::floor(left - 1)), static_cast<LONG>(std::floor(top - 1)),
                    Ceiling(left + icon.image->Width()) + 1, Ceiling(top + icon.image->Height()) + 1};
    InvalidateRect(m_row.hWnd(), &area, TRUE);
}
