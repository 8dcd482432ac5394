/*
 * Builds the synchronize question in code when it loads. The form has an information box, three
 * rows each with a graphical choice button and a locked multi-line description, a Cancel button
 * and an invisible timer. Each button's click stores its answer, hides the form and restores the
 * mouse pointer, which lets a modal Show return. The design texts are replaced at load by
 * localized ones. The caption and the write-changes flag are read in OnLoad, so they must be set
 * before the form loads.
 */
#include "host/dtm/SynchronizeForm.h"

#include "core/text/StringConstants.h"
#include "host/documents/StdResources.h"
#include "host/dtm/FormTexts.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Screen.h"
#include "platform/ui/host/TextBox.h"
#include "platform/ui/host/TimerControl.h"
#include "platform/ui/ole/OlePicture.h"

#include <array>
#include <cstdint>

namespace {

// The design in twips: the information on top, a row per choice (its
// button, its description beside it), Cancel at the bottom right.
constexpr int kFormWidth = 6600;
constexpr int kMargin = 120;
constexpr int kInfoHeight = 900;
// Rows start below the information box: 120 + 900 + 120 = 1140 twips.
constexpr int kRowTop = kMargin + kInfoHeight + kMargin;
constexpr int kRowHeight = 660;
constexpr int kRowGap = 120;
constexpr int kChoiceButtonWidth = 840;
// Descriptions start right of the buttons at 120 + 840 + 120 = 1080, leaving 6600 - 1080 - 120 =
// 5400 twips of width.
constexpr int kBoxLeft = kMargin + kChoiceButtonWidth + kMargin;
constexpr int kCancelWidth = 1200;
constexpr int kCancelHeight = 375;
// Cancel sits below the three rows: 1140 + 3 * 780 = 3480, which makes the form 3480 + 375 + 120 =
// 3975 twips high.
constexpr int kCancelTop = kRowTop + 3 * (kRowHeight + kRowGap);
constexpr int kFormHeight = kCancelTop + kCancelHeight + kMargin;
constexpr LONG kFrontInterval = 100;

// Placeholders only: OnLoad replaces the caption and the information text with localized ones.
constexpr char16_t kDesignCaption[] = u"Synchronize";
constexpr char16_t kDesignInfo[] =
    u"It is not possible to start online operations as long as the local data and the \r\ndevice data have not "
    u"been synchronized.\r\nTo synchronize the data sets please select one of the following actions:\r\n";
constexpr char16_t kLineBreak[] = u"\r\n";

// Each row is 780 twips below the one before it; row 2 starts at 1140 + 2 * 780 = 2700.
int RowTop(int row)
{
    return kRowTop + row * (kRowHeight + kRowGap);
}

// A choice's button, picture, description box, answer and the core texts of its description.
struct SChoice {
    const char16_t* button;
    unsigned short picture;
    const char16_t* box;
    SHORT answer;
    std::uint32_t title;
    std::uint32_t description;
};

// The array order fixes the rows from top to bottom and ties each button to its answer and its
// texts.
constexpr std::array<SChoice, 3> kChoices{{
    {frmSynchronize::kUploadButton, frmSynchronize::kUploadPicture, frmSynchronize::kUploadBox, frmSynchronize::kUpload,
     idButtonUpload, idButtonUploadHelp},
    {frmSynchronize::kDownloadButton, frmSynchronize::kDownloadPicture, frmSynchronize::kDownloadBox,
     frmSynchronize::kDownload, idButtonDownload, idButtonDownloadHelp},
    {frmSynchronize::kWriteButton, frmSynchronize::kWritePicture, frmSynchronize::kWriteBox,
     frmSynchronize::kWriteChanges, idButtonWrite, idButtonWriteHelp},
}};

} // namespace

frmSynchronize::frmSynchronize() : CForm(kDesignCaption, kFormWidth, kFormHeight) { }

void frmSynchronize::OnLoad()
{
    // Every control is created before any localized text is set, so the text lookups below find
    // their boxes by name.
    AddTextBox(kInfoBox, kDesignInfo, SPlace{kMargin, kMargin, kFormWidth - 2 * kMargin, kInfoHeight});
    for (std::size_t row = 0; row < kChoices.size(); ++row)
        AddChoiceButton(kChoices[row].button, kChoices[row].picture, kChoices[row].answer, static_cast<int>(row));
    for (std::size_t row = 0; row < kChoices.size(); ++row)
        AddTextBox(kChoices[row].box, u"",
                   SPlace{kBoxLeft, RowTop(static_cast<int>(row)), kFormWidth - kBoxLeft - kMargin, kRowHeight});
    AddCancelButton();
    AddTimer();

    SetCaption(m_dtmCaption + u" - " + CFormTexts::Text(CFormTexts::kSynchronizeTitle));
    SetText(kInfoBox, CFormTexts::Text(CFormTexts::kSynchronizeQuestion));
    for (const SChoice& choice : kChoices)
        SetText(choice.box,
                modStdResources_GetStdText(choice.title) + kLineBreak + modStdResources_GetStdText(choice.description));
    // Looked up by name; when the button was not made, the flag is simply not applied.
    if (plat::CExtender* write = Controls().Item(kWriteButton))
        write->SetEnabled(m_incSyncEnabled);
    // Reset at each load, so an answer from an earlier load does not carry over.
    m_questionResult = kNoAnswer;
}

void frmSynchronize::OnActivate()
{
    // An arrow while the question is shown; Answer restores the default pointer.
    plat::CScreen::SetMousePointer(plat::vbArrow);
}

plat::CExtender* frmSynchronize::Add(const char16_t* kind, const char16_t* name, const SPlace& place)
{
    return Controls().AddShown(kind, name, place.left, place.top, place.width, place.height);
}

void frmSynchronize::AddTextBox(const char16_t* name, const char16_t* text, const SPlace& place)
{
    // ControlOf gives null when the control was not made or is of another kind; such a box is then
    // left without settings.
    if (auto* box = plat::ControlOf<plat::CTextBox>(Add(plat::CTextBox::kKind, name, place))) {
        box->SetMultiLine(true);
        box->SetLocked(true);
        box->SetText(text);
    }
}

void frmSynchronize::AddChoiceButton(const char16_t* name, unsigned short picture, SHORT answer, int row)
{
    plat::CExtender* child =
        Add(plat::CCommandButton::kKind, name, SPlace{kMargin, RowTop(row), kChoiceButtonWidth, kRowHeight});
    auto* button = plat::ControlOf<plat::CCommandButton>(child);
    if (!button)
        return;
    button->SetStyle(plat::CCommandButton::vbButtonGraphical);
    plat::CComPtr<IPictureDisp> image;
    // A picture that fails to load leaves the button without a picture, but it still answers.
    if (SUCCEEDED(plat::LoadResPicture(plat::ThisModuleInstance(), picture, image.Out())))
        button->SetPicture(image.Get());
    // The answer is captured by value per button; `this` is captured, so the form must outlive its
    // controls' events.
    OnClick(child, [this, answer] { Answer(answer); });
}

void frmSynchronize::AddCancelButton()
{
    plat::CExtender* child = Add(plat::CCommandButton::kKind, kCancelButton,
                                 SPlace{kFormWidth - kMargin - kCancelWidth, kCancelTop, kCancelWidth, kCancelHeight});
    if (auto* button = plat::ControlOf<plat::CCommandButton>(child)) {
        button->SetCaption(u"Cancel");
        // As the Cancel button, it is also clicked by Escape, which answers kCancelled.
        button->SetCancel(true);
        OnClick(child, [this] { Answer(kCancelled); });
    }
}

void frmSynchronize::AddTimer()
{
    // No size is needed: the timer is never shown.
    plat::CExtender* child = Add(plat::CTimerControl::kKind, kTimer, SPlace{0, 0, 0, 0});
    auto* timer = plat::ControlOf<plat::CTimerControl>(child);
    if (!timer)
        return;
    timer->SetInterval(kFrontInterval);
    timer->SetEnabled(true);
    child->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        // The window handle is checked because the timer can fire when the form has no window.
        if (event.Name() == u"Timer" && hWnd())
            BringWindowToTop(hWnd());
    });
}

void frmSynchronize::OnClick(plat::CExtender* control, std::function<void()> action)
{
    // Every event of the control reaches this handler; only "Click" runs the action.
    control->OnAnyEvent([action = std::move(action)](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            action();
    });
}

void frmSynchronize::SetText(const char16_t* box, std::u16string text)
{
    if (auto* control = plat::ControlOf<plat::CTextBox>(Controls().Item(box)))
        control->SetText(std::move(text));
}

void frmSynchronize::Answer(SHORT answer)
{
    // The answer is stored before Hide, so it is ready when the modal Show returns.
    m_questionResult = answer;
    Hide();
    plat::CScreen::SetMousePointer(plat::vbDefault);
}
