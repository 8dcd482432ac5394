#pragma once
// The chart's own settings dialog: a small modal form with a check box for
// each view setting (ruler, curve buttons, docking scales, follow-mode
// button, magnifier zoom, border) and OK and Cancel, in German for the user
// language 7 and in English for any other. OK takes the boxes; Cancel and
// the close box leave the settings as they were.
#include "platform/outside/curvora/TrendData.h"
#include "platform/ui/host/Form.h"

#include <string>

namespace plat::curvora {

class CTrendSettingsForm final : public CForm {
public:
    static constexpr char16_t kRulerBox[] = u"chkRuler";
    static constexpr char16_t kCurveButtonsBox[] = u"chkCurveButtons";
    static constexpr char16_t kDockingScalesBox[] = u"chkDockingScales";
    static constexpr char16_t kFollowModeButtonBox[] = u"chkFollowModeButton";
    static constexpr char16_t kZoomBox[] = u"chkZoom";
    static constexpr char16_t kBorderBox[] = u"chkBorder";
    static constexpr char16_t kOkButton[] = u"cmdOk";
    static constexpr char16_t kCancelButton[] = u"cmdCancel";

    CTrendSettingsForm(LONG userLanguage, const STrendView& view);

    bool Accepted() const { return m_accepted; }
    // The settings as the boxes show them when OK was pressed.
    const STrendView& Chosen() const { return m_view; }

protected:
    void OnLoad() override;

private:
    struct STexts;
    static const STexts& TextsFor(LONG userLanguage);

    void AddBox(const char16_t* name, const std::u16string& caption, bool checked, int row);
    void AddButton(const char16_t* name, const std::u16string& caption, int column, bool isDefault);
    bool IsChecked(const char16_t* name);
    void TakeBoxes();

    const STexts& m_texts;
    STrendView m_view;
    bool m_accepted = false;
};

} // namespace plat::curvora
