/*
 * Carries one bar button from its command button's click to the panel's ButtonClick. Attach
 * subscribes to the control's events through the shared m_alive token. A user click, or
 * SetAutoFireDelay reaching 0, calls Click, which posts the button's current position through the
 * button's own frmPostCode; the later Callback turns that code back into a number and raises the
 * panel's ButtonClick. ApplyDefaultLayout sizes the button from its caption in the button area's
 * scale and raises ButtonLayout. Detach ends the countdown, drops the subscription and cancels a
 * pending post.
 */
#include "widgets/display/KVXButton.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/PictureBox.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/display/KVXButtons.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/MemberAnswers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr char16_t kSource[] = u"clsKVXButton";
// Room around the caption, in pixels.
constexpr double kPadding = 10;
constexpr double kStandardWidthInCharacters = 12;

// Every '&' is dropped before measuring, so "&OK" measures as "OK"; a doubled "&&" loses both
// characters.
std::u16string WithoutAccessMarks(std::u16string_view caption)
{
    std::u16string text(caption);
    std::erase(text, u'&');
    return text;
}

// std::nearbyint rounds under the current floating-point mode, which is half to even by default:
// 12.5 gives 12 and 13.5 gives 14.
LONG Pixels(double size)
{
    return static_cast<LONG>(std::nearbyint(size));
}

} // namespace

const plat::CDispatchTable& clsKVXButton::DispatchTable()
{
    static const plat::CDispatchTable table(_clsKVXButton::kIid, kSource,
                                            joinery::DispatchMembersOf<clsKVXButton, _clsKVXButton>());
    return table;
}

void clsKVXButton::Attach(plat::CExtender* button)
{
    m_cmdButton = plat::CComPtr<plat::CExtender>(button);
    ListenTo(*button, m_alive, [this](plat::CEventInfo& event) {
        if (event.Dispid() != plat::CCommandButton::kClickEvent)
            return;
        // The reference keeps this object alive while Click runs, even if a handler lets the bar
        // release it.
        const plat::CComPtr<clsKVXButton> keep(this);
        ShowingErrors([&] { Click(); });
    });
}

void clsKVXButton::Detach()
{
    // Setting -1 first takes the button out of the bar's countdown, and cancelling the post drops
    // a click already queued, so a removed button delivers nothing more.
    m_autoFireDelay = -1;
    m_alive.reset();
    if (m_postCode)
        m_postCode->CancelPostCode();
}

LONG clsKVXButton::Position() const
{
    return PanelOf(*m_cmdButton).ButtonBar().IndexOfObject(const_cast<clsKVXButton*>(this));
}

void clsKVXButton::ApplyDefaultLayout(std::u16string_view caption)
{
    CKVXDisplay& panel = PanelOf(*m_cmdButton);
    const plat::CScaleFace& scale = dynamic_cast<plat::CPictureBox&>(*panel.ButtonsArea().Control()).Scale();
    // Worked example: with "|" 13 pixels high, "a" 7 pixels wide and "&OK" measured as "OKa" at 23
    // pixels, the height is 23, StdWidth 84 and MinWidth 33, so the button becomes 84 by 23 and
    // keeps its Left and Top.
    const double height = scale.TextHeight(u"|") + kPadding;
    m_stdWidth = Pixels(kStandardWidthInCharacters * scale.TextWidth(u"a"));
    m_minWidth = Pixels(scale.TextWidth(WithoutAccessMarks(caption) + u"a") + kPadding);
    plat::ThrowIfFailed(m_cmdButton->Move(m_cmdButton->Left(), m_cmdButton->Top(),
                                          std::max(m_stdWidth, m_minWidth), height));
    dynamic_cast<plat::CCommandButton&>(*m_cmdButton->Control()).SetCaption(std::u16string(caption));
    panel.RaiseButtonLayout(Position());
}

void clsKVXButton::SetAutoFireDelay(LONG delay)
{
    m_autoFireDelay = delay;
    // Positive delays are left to the bar's timer, which lowers them and calls back here with 0 at
    // the end.
    if (delay == 0)
        Click();
}

void clsKVXButton::Click()
{
    // The countdown is cleared first, so an auto-fired click happens once; a detached button
    // returns without posting.
    m_autoFireDelay = -1;
    if (!m_alive)
        return;
    CKVXDisplay& panel = PanelOf(*m_cmdButton);
    const LONG position = Position();
    if (!m_postCode)
        m_postCode = std::make_unique<frmPostCode>();
    // The panel and the position are taken when the click happens; the post hands the position
    // back later as the Code of Callback.
    m_postCode->PostThisCode(panel.AsDispatch(), plat::CVariant(static_cast<INT>(position)));
}

// --- _clsKVXButton

HRESULT clsKVXButton::get_Tag(VARIANT* tag)
{
    return ReadTag(m_tag, tag);
}

HRESULT clsKVXButton::put_Tag(VARIANT tag)
{
    return WriteTag(m_tag, tag);
}

HRESULT clsKVXButton::putref_Tag(VARIANT tag)
{
    return WriteTag(m_tag, tag);
}

HRESULT clsKVXButton::get_AutoFireDelay(LONG* delay)
{
    return Answer(delay, m_autoFireDelay);
}

HRESULT clsKVXButton::put_AutoFireDelay(LONG delay)
{
    return plat::AutomationEntryPoint(kSource, [&] { SetAutoFireDelay(delay); });
}

HRESULT clsKVXButton::get_MinWidth(LONG* width)
{
    return Answer(width, m_minWidth);
}

HRESULT clsKVXButton::put_MinWidth(LONG width)
{
    m_minWidth = width;
    return S_OK;
}

HRESULT clsKVXButton::get_StdWidth(LONG* width)
{
    return Answer(width, m_stdWidth);
}

HRESULT clsKVXButton::put_StdWidth(LONG width)
{
    m_stdWidth = width;
    return S_OK;
}

HRESULT clsKVXButton::Callback(VARIANT Code)
{
    // Callback always answers S_OK: failures are shown instead. VariantCopyInd strips a
    // by-reference wrapper before the code is turned into a 32-bit integer.
    ShowingErrors([&] {
        plat::CVariant code;
        plat::ThrowIfFailed(VariantCopyInd(&code, &Code));
        plat::ThrowIfFailed(code.ChangeType(VT_I4));
        plat::ThrowIfFailed(PanelOf(*m_cmdButton).RaiseButtonClick(code.lVal));
    });
    return S_OK;
}

HRESULT clsKVXButton::get_Control(IDispatch** control)
{
    return AnswerObject(control, m_cmdButton.Get());
}

HRESULT clsKVXButton::SetDefaultLayout(BSTR Caption)
{
    return plat::AutomationEntryPoint(kSource, [&] { ApplyDefaultLayout(TextOf(Caption)); });
}
