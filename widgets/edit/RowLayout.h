#pragma once
// The layout of a parameter row (KVXEdit) and what it paints itself. The
// row places its parts in one line, in its own scale (ScaleMode): icons in
// four slots (1 before the label, 2 between label and value, 3 between
// value and unit, 4 after the unit; icon 1 before icon 2 in a slot, a
// button-mode icon one unit in and two wider, a column above 4 in slot 4),
// the label and the unit centred in the row height R = th + 7 pixels
// (th: the height of "|" in the row's font), the value control at the top,
// each part followed by HorizontalSpacing. Alignment 1 (right) and 2
// (centre) measure the content first; its start may be negative. The
// widths of label, value and unit are never changed by the layout.
//
// It answers the minimum sizes with which a panel gives its rows common
// columns, and paints the focus mark of a Boolean row and the frames of the
// icons that act as buttons.
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/edit/FieldwidgetsLib.h"
#include "widgets/edit/RowValueControl.h"

#include <string>

// One of the row's two state icons and its place.
struct SRowIcon {
    plat::CExtender* image = nullptr;
    // "Icon1" or "Icon2": the head of its members' names.
    std::u16string name;
    LONG column = 1;
    bool visible = true;
    bool hidden = false;
    kvxButtonMode buttonMode = kvxbuttonNone;

    // In a column and taking part in the layout (hidden or not).
    bool TakesPart() const { return column >= 1 && visible; }
    bool Shown() const { return TakesPart() && !hidden; }
    bool IsButton() const { return buttonMode != kvxbuttonNone; }
};

// The parts the layout places and the settings it reads.
struct SRowParts {
    plat::CExtender* label = nullptr;
    plat::CExtender* unit = nullptr;
    SRowIcon icons[2];
    LONG horizontalSpacing = 4;
    LONG alignment = 0;
    bool labelVisible = true;
    bool unitVisible = true;
};

class CRowLayout {
public:
    static constexpr LONG kLastSlot = 4;

    CRowLayout(plat::CUserControlCore& row, const SRowParts& parts, const CRowValueControl& value)
        : m_row(row), m_parts(parts), m_value(value)
    {
    }

    // LayoutRow's steps from reading the sizes to the repaint.
    void Lay();

    // The minimum sizes, in the row's scale.
    LONG MinHeight() const;
    LONG IconWidth(const SRowIcon& icon) const;
    LONG MinLabelWidth() const;
    LONG MinValueWidth() const;
    LONG MinUnitWidth() const;
    LONG MinWidth() const;
    LONG MinBruttoWidth() const;

    // Inside the row's paint cycle: the focus mark of a Boolean row while
    // the focus is within, the raised frames of embossed icons, and the
    // hovered icon's frame (sunken while the left button is down).
    void Paint(bool focusWithin, const SRowIcon* hovered, bool leftDown);
    // Repaints the icon with its frame.
    void InvalidateIconArea(const SRowIcon& icon);

private:
    // th: the height of "|" in the row's font.
    double TextHeight() const;
    // R: th and 7 pixels, rounded.
    double RowHeight() const;
    // The slot that places the icon: its column, 4 above 4.
    static LONG SlotOf(const SRowIcon& icon);
    // PlaceIcons: the icons of the slot from x on (only measured when `measure`).
    void PlaceIcons(double& x, LONG slot, double rowHeight, bool measure);
    // x after a part of `width` and the gap.
    double After(double x, double width) const;
    void PlaceCaption(plat::CExtender& caption, double& x, double rowHeight, double textHeight);
    void PlaceValue(double& x, double rowHeight, double height);
    void ShowParts();
    // The widths of the parts taking part, each with its gap, less one gap;
    // label, value and unit counted only with `withColumns`.
    LONG SumOfParts(bool withColumns) const;
    void DrawFocusMark();
    void DrawIconFrame(const SRowIcon& icon, bool sunken);
    void Draw3DFrame(double x1, double y1, double x2, double y2, bool sunken);

    plat::CUserControlCore& m_row;
    const SRowParts& m_parts;
    const CRowValueControl& m_value;
};
