#pragma once
// frmTip: the compare rows' description tip, one form per user-interface
// thread, made when a row first shows a tip. Its client area (3330 × 1620
// twips) is filled by "KVXTip", a rich-text tooltip ("Fieldwidgets.KVXToolTip")
// that the rows write into. The form shows without being modal and hides
// itself when it loses the focus (another form becomes active, the tip
// reports the application losing it) or when Escape closes the tip.
#include "platform/ui/host/Form.h"

#include <memory>
#include <string>

class frmTip final : public plat::CForm {
public:
    static constexpr char16_t kTipName[] = u"KVXTip";
    static constexpr char16_t kTipProgId[] = u"Fieldwidgets.KVXToolTip";
    static constexpr int kClientWidth = 3330;
    static constexpr int kClientHeight = 1620;

    // The thread's tip form, made (and loaded) on first use.
    static frmTip& ForThisThread();
    // The thread's tip form when there is one; null otherwise.
    static frmTip* ExistingForThisThread();
    // Unloads and forgets the thread's tip form (a thread ends, a test cleans up).
    static void ReleaseForThisThread();
    // Hides the thread's tip form when it is shown (a press on a row or the grid).
    static void HideIfShown();

    // The tip as an object for code; null when it could not be made.
    IDispatch* Tip();
    // Replaces the tip's text: "Parameter '<name>'" in bold Arial 10, then
    // the value and the description as bullets.
    void WriteDescription(const std::u16string& parameterName, const std::u16string& valueText,
                          const std::u16string& description);
    // Places the form's top left corner at a screen point in pixels and shows it modeless.
    void ShowAt(POINT topLeft);
    // The form's outer width in pixels.
    int WidthInPixels() const;

protected:
    void OnLoad() override;
    void OnDeactivate() override { Hide(); }

private:
    friend class plat::CForm;
    frmTip();
    void FitTip();
};
