/*
 * Builds the chart's settings dialog as a form with six check boxes, one per row, and OK and
 * Cancel along the bottom right, all placed in twips from the constants below. The constructor
 * copies the view and picks a text set by language. OnLoad adds the controls, so no box can be
 * read before it runs. Either button unloads the form, but only OK first runs TakeBoxes, which
 * copies every box into the view copy and marks the form accepted; after Cancel, Chosen() still
 * gives the view the form was made with.
 */
#include "platform/outside/curvora/TrendSettingsForm.h"

#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"

namespace plat::curvora {

namespace {

// Layout in twips.
constexpr int kSettingsWidth = 4200;
constexpr int kSettingsHeight = 2880;
constexpr int kSettingsMargin = 120;
constexpr int kSettingsRowHeight = 300;
constexpr int kSettingsButtonWidth = 1200;
constexpr int kSettingsButtonHeight = 360;
// The user language that selects the German texts; every other value gets the English ones.
constexpr LONG kGermanLanguage = 7;

} // namespace

struct CTrendSettingsForm::STexts {
    std::u16string caption;
    std::u16string ruler;
    std::u16string curveButtons;
    std::u16string dockingScales;
    std::u16string followModeButton;
    std::u16string zoom;
    std::u16string border;
    std::u16string ok;
    std::u16string cancel;
};

// Both text sets are function-local statics, so the reference kept in m_texts stays valid for the
// form's whole life.
const CTrendSettingsForm::STexts& CTrendSettingsForm::TextsFor(LONG userLanguage)
{
    static const STexts english{u"Trend Settings",
                                u"Show ruler",
                                u"Show curve buttons",
                                u"Docking scales",
                                u"Show follow-mode button",
                                u"Magnifier zoom",
                                u"Border",
                                u"OK",
                                u"Cancel"};
    static const STexts german{u"Trend-Einstellungen",
                               u"Lineal anzeigen",
                               u"Kurvenschaltflächen anzeigen",
                               u"Angedockte Skalen",
                               u"Folgemodus-Schaltfläche anzeigen",
                               u"Lupen-Zoom",
                               u"Rahmen",
                               u"OK",
                               u"Abbrechen"};
    return userLanguage == kGermanLanguage ? german : english;
}

// TextsFor runs twice because the base caption is needed before m_texts is set; m_view is a copy,
// so the caller sees the choice only through Chosen().
CTrendSettingsForm::CTrendSettingsForm(LONG userLanguage, const STrendView& view)
    : CForm(TextsFor(userLanguage).caption, kSettingsWidth, kSettingsHeight),
      m_texts(TextsFor(userLanguage)),
      m_view(view)
{
}

void CTrendSettingsForm::OnLoad()
{
    AddBox(kRulerBox, m_texts.ruler, m_view.ruler, 0);
    AddBox(kCurveButtonsBox, m_texts.curveButtons, m_view.curveButtons, 1);
    AddBox(kDockingScalesBox, m_texts.dockingScales, m_view.dockingScales, 2);
    AddBox(kFollowModeButtonBox, m_texts.followModeButton, m_view.followModeButton, 3);
    AddBox(kZoomBox, m_texts.zoom, m_view.zoomEnabled, 4);
    // Any nonzero border style shows as checked, while TakeBoxes writes back only 0 or 1.
    AddBox(kBorderBox, m_texts.border, m_view.borderStyle != 0, 5);
    // Column 0 puts OK left of Cancel; OK becomes the default button and Cancel the cancel one.
    AddButton(kOkButton, m_texts.ok, 0, true);
    AddButton(kCancelButton, m_texts.cancel, 1, false);
}

void CTrendSettingsForm::AddBox(const char16_t* name, const std::u16string& caption, bool checked, int row)
{
    CExtender* child = nullptr;
    // If the control cannot be added, no box is made and its row stays empty.
    if (FAILED(Controls().Add(CCheckBox::kKind, name, nullptr, &child)))
        return;
    // Each row is 300 twips apart and the box 30 twips shorter than that, leaving a gap; row 2,
    // for example, starts at 120 + 2 * 300 = 720 and is 4200 - 240 = 3960 wide.
    child->Move(kSettingsMargin, kSettingsMargin + row * kSettingsRowHeight, kSettingsWidth - 2 * kSettingsMargin,
                kSettingsRowHeight - 30);
    child->SetVisible(true);
    auto& box = *dynamic_cast<CCheckBox*>(child->Control());
    box.SetCaption(caption);
    box.SetValue(checked ? 1 : 0);
}

void CTrendSettingsForm::AddButton(const char16_t* name, const std::u16string& caption, int column, bool isDefault)
{
    CExtender* child = nullptr;
    if (FAILED(Controls().Add(CCommandButton::kKind, name, nullptr, &child)))
        return;
    // Buttons are placed from the right: column 0 starts at 4200 - 2 * (1200 + 120) = 1560 and
    // column 1 at 4200 - 1320 = 2880, ending 120 twips short of the right edge; both tops are 2880
    // - 120 - 360 = 2400.
    const int left = kSettingsWidth - (2 - column) * (kSettingsButtonWidth + kSettingsMargin);
    child->Move(left, kSettingsHeight - kSettingsMargin - kSettingsButtonHeight, kSettingsButtonWidth,
                kSettingsButtonHeight);
    child->SetVisible(true);
    auto& button = *dynamic_cast<CCommandButton*>(child->Control());
    button.SetCaption(caption);
    button.SetDefault(isDefault);
    // The one button that is not the default, Cancel, is made the cancel button.
    button.SetCancel(!isDefault);
    // The handler sees every event and acts only on Click. OK takes the boxes before unloading,
    // while the controls still exist; Cancel unloads at once and leaves m_view and m_accepted
    // untouched.
    child->OnAnyEvent([this, isDefault](CExtender&, CEventInfo& event) {
        if (event.Name() != u"Click")
            return;
        if (isDefault)
            TakeBoxes();
        Unload();
    });
}

// A box that cannot be found, or is not a check box, reads as unchecked; only the value 1 counts
// as checked.
bool CTrendSettingsForm::IsChecked(const char16_t* name)
{
    const CExtender* child = Controls().Item(name);
    const auto* box = child ? dynamic_cast<const CCheckBox*>(child->Control()) : nullptr;
    return box && box->Value() == 1;
}

void CTrendSettingsForm::TakeBoxes()
{
    m_view.ruler = IsChecked(kRulerBox);
    m_view.curveButtons = IsChecked(kCurveButtonsBox);
    m_view.dockingScales = IsChecked(kDockingScalesBox);
    m_view.followModeButton = IsChecked(kFollowModeButtonBox);
    m_view.zoomEnabled = IsChecked(kZoomBox);
    m_view.borderStyle = IsChecked(kBorderBox) ? 1 : 0;
    m_accepted = true;
}

} // namespace plat::curvora
