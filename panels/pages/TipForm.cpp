/*
 * Keeps one tip form per thread in a thread-local shared pointer, made and loaded on first request
 * and unloaded on release. Loading adds the rich-text tooltip control, fits it to the client area
 * and hides the form on the control's close events; callers write text through its dispatch object
 * and place the form with ShowAt.
 */
#include "panels/pages/TipForm.h"

#include "platform/com/CallByName.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"

namespace {

thread_local std::shared_ptr<frmTip> t_tip;
constexpr char16_t kLineBreak[] = u"\r\n";

} // namespace

frmTip::frmTip() : CForm(u"", kClientWidth, kClientHeight) { }

frmTip& frmTip::ForThisThread()
{
    // Only the first call on a thread creates the form; later calls reuse it and still call Load.
    if (!t_tip)
        t_tip = New<frmTip>();
    t_tip->Load();
    return *t_tip;
}

frmTip* frmTip::ExistingForThisThread()
{
    return t_tip.get();
}

void frmTip::ReleaseForThisThread()
{
    // Moving out first leaves t_tip null while Unload runs, so ExistingForThisThread and
    // HideIfShown already see no form.
    if (const std::shared_ptr<frmTip> tip = std::move(t_tip))
        tip->Unload();
}

void frmTip::OnLoad()
{
    plat::CExtender* tip = nullptr;
    // When the control cannot be added the form stays empty: Tip returns null and WriteDescription
    // does nothing.
    if (FAILED(Controls().Add(kTipProgId, kTipName, nullptr, &tip)) || !tip)
        return;
    FitTip();
    tip->SetVisible(true);
    // Escape, or the application losing the focus inside the tip, ends the tip as losing the focus does.
    tip->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"TTClose" || event.Name() == u"AppLostFocus")
            Hide();
    });
}

void frmTip::FitTip()
{
    if (plat::CExtender* tip = Controls().Item(kTipName)) {
        const RECT client = Face().ClientArea();
        const plat::CScaleFace& scale = Face().Scale();
        // The client rectangle is in pixels while Move takes the scale's units, so both corners
        // are converted.
        tip->Move(0, 0, scale.XFromPixels(client.right), scale.YFromPixels(client.bottom));
    }
}

void frmTip::HideIfShown()
{
    if (t_tip && t_tip->IsVisible())
        t_tip->Hide();
}

void frmTip::WriteDescription(const std::u16string& parameterName, const std::u16string& valueText,
                              const std::u16string& description)
{
    IDispatch* tip = Tip();
    if (!tip)
        return;
    const auto put = [tip](std::u16string_view member, plat::CVariant value) {
        plat::CallByName(*tip, member, {std::move(value)}, DISPATCH_PROPERTYPUT);
    };
    const auto add = [tip](std::u16string text) { plat::CallByName(*tip, u"AddText", {plat::CVariant(text)}); };
    // Each font and paragraph property applies to text added after it, so only the parameter line
    // is bold; clearing Text first replaces the earlier description.
    put(u"Text", plat::CVariant(u""));
    put(u"ParagraphAlignment", plat::CVariant(INT{0}));
    put(u"FontName", plat::CVariant(u"Arial"));
    put(u"FontSize", plat::CVariant(INT{10}));
    put(u"FontBold", plat::CVariant(true));
    add(u"Parameter '" + parameterName + u"'" + kLineBreak);
    put(u"FontBold", plat::CVariant(false));
    put(u"ParagraphBullet", plat::CVariant(true));
    add(u"Value: " + valueText + kLineBreak);
    put(u"ParagraphBullet", plat::CVariant(true));
    add(u"Description: " + description);
}

IDispatch* frmTip::Tip()
{
    plat::CExtender* tip = Controls().Item(kTipName);
    return tip ? tip->Object() : nullptr;
}

void frmTip::ShowAt(POINT topLeft)
{
    Load();
    SetWindowPos(hWnd(), nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitTip();
    Show(plat::vbModeless);
}

int frmTip::WidthInPixels() const
{
    RECT outer{};
    if (hWnd())
        GetWindowRect(hWnd(), &outer);
    return outer.right - outer.left;
}
