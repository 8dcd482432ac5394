#pragma once
// The vertical scroll bar, kind "VB.VScrollBar", over a "SCROLLBAR" window
// 17 px wide: Min (top) and Max (bottom; either may be the larger), Value,
// SmallChange (arrows) and LargeChange (track), each a signed 16-bit
// number (6 outside). A new range clamps Value into it and raises Change;
// Change comes when Value changes, Scroll while the thumb is dragged.
#include "platform/ui/host/UserControl.h"

namespace plat {

class CVScrollBar final : public CUserControl<CVScrollBar> {
public:
    static constexpr char16_t kKind[] = u"VB.VScrollBar";
    static constexpr DISPID kChangeEvent = 1;
    static constexpr DISPID kScrollEvent = 2;
    static constexpr int kWidth = 17;

    static const CDispatchTable& DispatchTable();

    LONG Min() const { return m_min; }
    HRESULT SetMin(LONG min) { return SetRangeEnd(&CVScrollBar::m_min, min); }
    LONG Max() const { return m_max; }
    HRESULT SetMax(LONG max) { return SetRangeEnd(&CVScrollBar::m_max, max); }
    LONG Value() const { return m_value; }
    // 380 outside the range between Min and Max.
    HRESULT SetValue(LONG value);
    LONG SmallChange() const { return m_smallChange; }
    HRESULT SetSmallChange(LONG change) { return SetNumber(&CVScrollBar::m_smallChange, change); }
    LONG LargeChange() const { return m_largeChange; }
    HRESULT SetLargeChange(LONG change) { return SetNumber(&CVScrollBar::m_largeChange, change); }

    HWND BarWindow() const { return m_bar; }
    HRESULT NaturalSize(SIZE* size) override;

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // 6 for a value outside a signed 16-bit number.
    HRESULT SetNumber(LONG CVScrollBar::*number, LONG value);
    // A new Min or Max: Value is clamped into the range (Change when it moves).
    HRESULT SetRangeEnd(LONG CVScrollBar::*end, LONG value);
    LONG Clamped(LONG value) const;
    // Value a step toward Max (positive) or toward Min (negative), clamped.
    LONG Stepped(LONG step) const;
    // Value ↔ the bar's position, whose range always counts upward.
    int PositionOf(LONG value) const;
    LONG ValueAt(int position) const;
    void ShowRange();
    void Move(LONG value, bool tracking);

    HWND m_bar = nullptr;
    LONG m_min = 0;
    LONG m_max = 32767;
    LONG m_value = 0;
    LONG m_smallChange = 1;
    LONG m_largeChange = 1;
};

} // namespace plat
