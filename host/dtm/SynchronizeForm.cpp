#include "host/dtm/SynchronizeForm.h"

#include "host/documents/StdResources.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TimerControl.h"

namespace {

// Numbered standard texts of the core.
constexpr std::uint32_t kTitleText = 5001;
constexpr std::uint32_t kInformationText = 5002;
constexpr std::uint32_t kUploadText = 1603;
constexpr std::uint32_t kDownloadText = 1605;
constexpr std::uint32_t kWriteText = 1607;

constexpr LONG kFrontInterval = 100;

// Layout in twips.
constexpr double kMargin = 120;
constexpr double kButtonSize = 600;
constexpr double kDescriptionLeft = kMargin + kButtonSize + kMargin;
constexpr double kDescriptionWidth = 4200;
constexpr double kRowHeight = 720;
constexpr double kFirstRow = 1200;
constexpr double kFormWidth = kDescriptionLeft + kDescriptionWidth + kMargin;
constexpr double kFormHeight = kFirstRow + 3 * kRowHeight + 600;

// A title text and its description (the next number), on two lines.
std::u16string ChoiceText(std::uint32_t titleText)
{
    return modStdResources_GetStdText(titleText) + u"\r\n" + modStdResources_GetStdText(titleText + 1);
}

} // namespace

frmSynchronize::frmSynchronize()
    : CHostForm(u"Synchronize", static_cast<int>(kFormWidth), static_cast<int>(kFormHeight))
{
}

void frmSynchronize::OnLoad()
{
    SetCaption(DTMCaption + u" - " + modStdResources_GetStdText(kTitleText));
    auto& information =
        Add<plat::CTextBox>(u"txtSyncInfo", {kMargin, kMargin, kFormWidth - 2 * kMargin, kFirstRow - 2 * kMargin});
    information.SetLocked(true);
    information.SetText(modStdResources_GetStdText(kInformationText));

    AddChoice(u"cmdUpload", u"txtUpload", kFirstRow, kUpload, kUploadText);
    AddChoice(u"cmdDownload", u"txtDownload", kFirstRow + kRowHeight, kDownload, kDownloadText);
    AddChoice(u"cmdWrite", u"txtWrite", kFirstRow + 2 * kRowHeight, kWrite, kWriteText);
    Controls().Item(u"cmdWrite")->SetEnabled(IncSyncEnabled);

    plat::CExtender* cancelExtender = nullptr;
    auto& cancel = Add<plat::CCommandButton>(
        u"CancelButton", {kFormWidth - kMargin - 1200, kFirstRow + 3 * kRowHeight, 1200, 400}, &cancelExtender);
    cancel.SetCaption(u"Cancel");
    cancel.SetCancel(true);
    cancelExtender->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            Choose(kCancelled);
    });

    plat::CExtender* timerExtender = nullptr;
    auto& timer = Add<plat::CTimerControl>(u"Timer1", {0, 0, 0, 0}, &timerExtender);
    timerExtender->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Timer")
            BringWindowToTop(hWnd());
    });
    timer.SetInterval(kFrontInterval);
    timer.SetEnabled(true);

    QuestionResult = kNone;
}

void frmSynchronize::OnActivate()
{
    plat::CScreen::SetMousePointer(plat::vbArrow);
}

void frmSynchronize::AddChoice(const char16_t* button, const char16_t* description, double top, std::int16_t result,
                               std::uint32_t titleText)
{
    plat::CExtender* extender = nullptr;
    auto& command = Add<plat::CCommandButton>(button, {kMargin, top, kButtonSize, kButtonSize}, &extender);
    command.SetStyle(plat::CCommandButton::vbButtonGraphical);
    extender->OnAnyEvent([this, result](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            Choose(result);
    });
    auto& text = Add<plat::CTextBox>(description, {kDescriptionLeft, top, kDescriptionWidth, kButtonSize});
    text.SetLocked(true);
    text.SetText(ChoiceText(titleText));
}

void frmSynchronize::Choose(std::int16_t result)
{
    QuestionResult = result;
    Hide();
    plat::CScreen::SetMousePointer(plat::vbDefault);
}
