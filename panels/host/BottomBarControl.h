#pragma once
// BottomBarControl ("Hostpanels.BottomBarControl"): the strip at the bottom
// of a DTM function panel. It lays out up to seven command buttons, the
// device status line (ctrlDTMStatus, added as "ctrlDTMStatus" on the bar
// itself, in front) and a life-signal indicator, in one of two sizes, and
// reports clicks through OnBarButtonClick(ByRef ButtonType); the container
// decides everything else.
//
//   style 0  none: both bars hidden and disabled
//   style 1  SmallBar, 25 px: buttons 46 x 22 (Help, Print 22 x 22),
//            IndicatorS 16 x 16 over the strip imgIndicatorS (the first
//            image of the image list SmallIndicatorImg), one-row status line
//   style 2  BigBar, 48 px: buttons 44 x 44, Indicator 124 x 42 (black,
//            imgMan and imgRadar), two-row status line
//
// Button codes: 1 Download, 2 Upload, 3 Set default values, 4 Reconnect,
// 5 Refresh, 6 Help, 7 Print; each has a button on each bar ("cmdUpload",
// "cmdUpload1"). The visible and enabled flags and the tooltip set for a
// code are recorded and given to the buttons of a style when the style
// changes. Layout, left to right: Set default, Refresh, Reconnect, Upload,
// Download as far as shown, then the status line, then the indicator,
// Print and Help at the right. Everything is in pixels.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"

#include <array>
#include <cstdint>
#include <string>

class ctrlDTMStatus;

class BottomBarControl final : public plat::CUserControl<BottomBarControl> {
public:
    static constexpr char16_t kProgId[] = u"Hostpanels.BottomBarControl";
    static constexpr DISPID kBarButtonClickEvent = 1;

    static constexpr std::int32_t kStyleNone = 0;
    static constexpr std::int32_t kStyleSmall = 1;
    static constexpr std::int32_t kStyleBig = 2;
    static constexpr std::int32_t kButtonCount = 7;

    // The controls by name.
    static constexpr char16_t kSmallBar[] = u"SmallBar";
    static constexpr char16_t kBigBar[] = u"BigBar";
    static constexpr char16_t kSmallIndicator[] = u"IndicatorS";
    static constexpr char16_t kSmallIndicatorStrip[] = u"imgIndicatorS";
    static constexpr char16_t kSmallIndicatorImages[] = u"SmallIndicatorImg";
    static constexpr char16_t kBigIndicator[] = u"Indicator";
    static constexpr char16_t kLogo[] = u"imgMan";
    static constexpr char16_t kRadar[] = u"imgRadar";
    static constexpr char16_t kStatusLine[] = u"ctrlDTMStatus";

    static constexpr int kSmallHeight = 25;
    static constexpr int kBigHeight = 48;

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    // The name of the button of a code (1 to 7) on the small or the big bar.
    static std::u16string ButtonName(std::int32_t code, bool big);

    std::int32_t BottomBarStyle() const { return m_style; }
    void SetBottomBarStyle(std::int32_t style);
    // Subscript out of range (9) for a code outside 1 to 7, before any change.
    void SetButtonVisible(std::int32_t code, bool visible);
    bool ButtonVisible(std::int32_t code);
    void SetButtonEnabled(std::int32_t code, bool enabled);
    // Invalid procedure call (5) for a hidden or disabled button.
    void SetFocusButton(std::int32_t code);
    // Subscript out of range (9) for a code outside 1 to 7, before any change.
    void SetButtonTooltipText(std::int32_t code, std::u16string text);
    std::u16string ButtonTooltipText(std::int32_t code);

    ctrlDTMStatus& StatusLine();
    std::u16string DTMStatusToolTipText();
    void SetDTMStatusToolTipText(std::u16string text);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Whether the status line draws its own progress bar; repaints the bar.
    void SetEnableProgressBar(bool enable);

    // The tooltips of codes 1 to 6 in the panel's language, on the buttons
    // of the current style; code 7 keeps its own.
    void UpdateLanguageToolTips();
    // Shows the indicator's frame, advanced first unless `dontAdvance`.
    // Small style: colour 1 the green column, 2 the yellow one, any other
    // colour only advances. Big style: the radar turns; the colour is not
    // used. No style: nothing.
    void LifeSignal(std::int32_t color, bool dontAdvance);
    void Refresh();
    // Lays the bar out for its style.
    void LayOut();

    int SmallFrame() const { return m_smallFrame; }
    int BigFrame() const { return m_bigFrame; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    void OnShow() override { LayOut(); }

private:
    struct SRecorded {
        bool visible = false;
        bool enabled = false;
        std::u16string tooltip;
    };

    void AddControls();
    void AddSmallBar();
    void AddBigBar();
    void AddButtons(bool big);
    void AddStatusLine();
    void ApplyStyle();
    void ApplyRecorded();
    void LayOutBar(bool big);
    void ShowFirstIndicatorImage();
    void Raise(std::int32_t code);
    SRecorded& Recorded(std::int32_t code);
    // The button of a code for the current style; 91 (no object) for any other code.
    plat::CExtender& Button(std::int32_t code);
    static void CheckCode(std::int32_t code);

    std::int32_t m_style = kStyleSmall;
    int m_smallFrame = 0;
    int m_bigFrame = 0;
    std::array<SRecorded, kButtonCount> m_recorded{};
};
