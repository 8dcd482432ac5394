#pragma once
// The label, kind "VB.Label": a Caption ("&" marks its access key and is
// not drawn) painted in the fore colour, left,
// right or centred (Alignment), broken at spaces to the width with
// WordWrap, the control sized to the text with AutoSize. A line that does
// not wrap runs on past the label's width, unless EndEllipsis (off at
// first, for a label that a neighbour follows closely) cuts it there with
// an ellipsis. It is windowless:
// it paints on its container, BackStyle 1 (opaque) first filling its place
// with its back colour, BackStyle 0 (transparent) leaving what the
// container drew. Click comes when the left button is released over it,
// DblClick with the second press of a double click, whose release raises
// no second Click.
#include "platform/ui/host/UserControl.h"

#include <string>
#include <vector>

namespace plat {

class CLabel final : public CUserControl<CLabel> {
public:
    CLabel()
    {
        MakeWindowless();
        EnableMouseEvents();
    }

    static constexpr char16_t kKind[] = u"VB.Label";
    static constexpr DISPID kClickEvent = -600;
    static constexpr DISPID kDblClickEvent = -601;

    static const CDispatchTable& DispatchTable();
    // A caption as drawn: "&" marks the access key and is not drawn, "&&" draws one "&".
    static std::u16string ShownCaption(std::u16string_view caption);

    std::u16string Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    LONG Alignment() const { return m_alignment; }
    // 380 outside 0 to 2.
    HRESULT SetAlignment(LONG alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    bool EndEllipsis() const { return m_endEllipsis; }
    void SetEndEllipsis(bool endEllipsis);
    LONG BackStyle() const { return m_backStyle; }
    // 0 transparent, 1 opaque; 380 otherwise.
    HRESULT SetBackStyle(LONG style);

protected:
    void OnInitProperties() override;
    void OnPaint() override;
    void OnAmbientPropertyChanged(DISPID id) override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OpaqueWhenWindowless() const override { return m_backStyle != kTransparentStyle; }

private:
    // The caption in lines as painted: at CR LF, and with WordWrap at spaces
    // within the width, or else with EndEllipsis each cut to the width.
    std::vector<std::u16string> Lines();
    void Changed();
    void FitToText();

    std::u16string m_caption;
    LONG m_alignment = 0;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    bool m_endEllipsis = false;
    static constexpr LONG kTransparentStyle = 0;
    LONG m_backStyle = 1;
    // The release that ends a double click is not a click of its own.
    bool m_inDoubleClick = false;
};

} // namespace plat
