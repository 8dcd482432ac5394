#pragma once
// ctrlDTMStatus ("Hostpanels.ctrlDTMStatus"): the device status line of the
// bottom bar. A status icon in a light grey box, then a silver bar 20 px
// high with the status text; under the text a cyan progress fill or, in
// auto-progress mode (a negative Value), a marker that sweeps right and
// back left. The text is drawn three times, by transparent labels on the
// bar, on the fill and on the marker, each clipped by its own box, so that
// it reads the same wherever the fill or the marker stands:
//
//   picIcon (1, 1, 35 x 20)  imgStatusIcon: four 32 x 16 icons stacked, the
//                            one of StatusIcon shown (top -16 x StatusIcon)
//   picBar                   one row: (38, 1), width inner - 38; two rows
//                            (DoubleHeight): (1, 23), width inner - 2
//     lblText1 (1, 1)
//     picProgress (0, 0)     width w x Value / 100 (w the bar's width)
//       lblText2 (1, 1)
//     picAutoProgress        32 x 32; moving right its upper half shows
//       imgAutoProgress      (top 0), moving left its lower half (top -16)
//       lblText3             kept over lblText1's place
//
// The control keeps its height itself: 22 px in one row, 44 px in two,
// whatever its container gives it. Everything is in pixels. It does
// nothing on its own: every change comes through a member. Auto progress
// runs from an AutoProgress call until a Value of 0 or more, a Text or an
// AltText.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"

#include <cstdint>
#include <string>

class ctrlDTMStatus final : public plat::CUserControl<ctrlDTMStatus> {
public:
    static constexpr char16_t kProgId[] = u"Hostpanels.ctrlDTMStatus";

    // The controls by name.
    static constexpr char16_t kIconBox[] = u"picIcon";
    static constexpr char16_t kStatusIcon[] = u"imgStatusIcon";
    static constexpr char16_t kBar[] = u"picBar";
    static constexpr char16_t kBarText[] = u"lblText1";
    static constexpr char16_t kProgress[] = u"picProgress";
    static constexpr char16_t kProgressText[] = u"lblText2";
    static constexpr char16_t kMarker[] = u"picAutoProgress";
    static constexpr char16_t kMarkerPicture[] = u"imgAutoProgress";
    static constexpr char16_t kMarkerText[] = u"lblText3";

    // The bitmap resources of the pictures, in every module that links
    // hostpanels_classes (HOSTPANELS_RESOURCES).
    static constexpr WORD kStatusIconsBitmap = 201;
    static constexpr WORD kMarkerBitmap = 202;

    static constexpr int kOneRowHeight = 22;
    static constexpr int kTwoRowsHeight = 44;

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    bool DoubleHeight() const { return m_doubleHeight; }
    void SetDoubleHeight(bool doubleHeight);
    double Value() const { return m_value; }
    // A value of 0 or more ends auto progress; then the progress is drawn.
    void SetValue(double value);
    std::int32_t StatusIcon() const { return m_statusIcon; }
    // Overflow (6) when -16 x icon does not fit 32 bits.
    void SetStatusIcon(std::int32_t icon);
    const std::u16string& AltText() const { return m_altText; }
    void SetAltText(std::u16string text);
    const std::u16string& Text() const { return m_text; }
    void SetText(std::u16string text);
    // Taken at the next drawing of the progress.
    void SetEnableProgressBar(bool enable) { m_enableProgressBar = enable; }
    std::u16string IconToolTipText();
    void SetIconToolTipText(std::u16string text);
    // While Value is negative: starts auto progress at position 0 and steps
    // it, by 1 without an argument, by 5 with an argument that equals the
    // value that is never set (Empty, 0, "", False) or that cannot be
    // compared with it; with any other argument it does not step.
    void AutoProgress(const VARIANT& argument);

    void UpdateProgressBar();
    void UpdateAutoProgress();
    // The position moves on by `step` and wraps at 200.
    void StepAutoProgress(double step);
    // -1 while auto progress is off; 0 to 100 moving right, above moving left.
    double AutoProgressPosition() const { return m_position; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    void OnShow() override;

private:
    void AddControls();
    void LayOut();
    // The captions of the three labels.
    void ShowCaption();
    void EndAutoProgress();
    // The width w of the bar's inside, in pixels.
    int BarWidth();
    // The control's own height; true when it had to be changed.
    bool KeepHeight();

    bool m_doubleHeight = false;
    double m_value = -1;
    std::int32_t m_statusIcon = 0;
    std::u16string m_altText;
    std::u16string m_text;
    bool m_enableProgressBar = true;
    double m_position = -1;
};
