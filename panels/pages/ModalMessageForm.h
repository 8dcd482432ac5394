#pragma once
// frmModalMessage: the window in which the modal message object shows one
// user message of the core. The page library's in-place message box
// ("Plotwidgets.clsMsgBox") fills its client area once the window is
// active; the caller reads MsgBoxResult after CreateMsgBox returned:
// 0 for OK or an elapsed delay, -2 for the second button, and -6 (read
// as -2 by the caller) for a window closed any other way.
//
// A positive delay counts down on the OK button: every tick of Timer1
// (100 ms) writes the share of whole seconds passed since the activation
// ("33.3%", the locale's decimal separator); once more seconds have passed
// than the delay, OK is enabled, captioned "OK" again and the window
// closes with 0. A delay of 0 or 1 counts as 2; a negative delay does not
// count, OK is enabled at once and the window waits.
//
//   auto window = plat::CForm::New<frmModalMessage>();
//   window->SetTopmost(true);
//   window->CreateMsgBox(icon, title, prompt, help, delay, input);
//   const LONG answer = window->MsgBoxResult();
#include "core/automation/WrapperInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/host/Form.h"

#include <cstdint>
#include <string>

struct _clsMsgBox;

class frmModalMessage final : public plat::CForm {
public:
    static constexpr char16_t kTimer[] = u"Timer1";
    static constexpr LONG kTickMs = 100;
    static constexpr char16_t kMsgBoxProgId[] = u"Plotwidgets.clsMsgBox";
    // The client area in twips.
    static constexpr int kWidth = 5100;
    static constexpr int kHeight = 3270;
    static constexpr LONG kHandedOver = -6;

    frmModalMessage();
    ~frmModalMessage() override;

    LONG MsgBoxResult() const { return m_result; }
    bool Unloaded() const { return m_unloaded; }
    bool Topmost() const { return m_topmost; }
    void SetTopmost(bool topmost) { m_topmost = topmost; }

    // Shows the message modally and returns once the window has closed.
    void CreateMsgBox(i_enumDDMessageIcons icon, std::u16string title, std::u16string prompt, std::u16string help,
                      LONG delay, ICDDVariable* input);
    // 0 and 1 become 2; the others stay.
    static LONG EffectiveDelay(LONG delay);
    // One tick of the countdown.
    void UpdateCountdown();
    // The box's OK button control (for its caption and state); null without a box.
    plat::CComPtr<IDispatch> OkButtonControl() const;

protected:
    void OnLoad() override;
    void OnActivate() override;
    void OnUnload(int& cancel) override;

private:

    void BuildBox();
    void Answer(LONG buttonCode);
    void CloseWindow();

    LONG m_result = 0;
    bool m_unloaded = false;
    bool m_topmost = false;
    i_enumDDMessageIcons m_icon{};
    std::u16string m_title;
    std::u16string m_prompt;
    std::u16string m_help;
    LONG m_delay = 0;
    plat::CComPtr<ICDDVariable> m_input;
    // Wall-clock milliseconds of the activation; 0 before it.
    std::int64_t m_activatedMs = 0;
    plat::CComPtr<_clsMsgBox> m_msgBox;
    plat::CComPtr<IDispatch> m_sink;
    LONG m_cookie = 0;
};
