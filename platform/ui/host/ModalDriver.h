#pragma once
// What a modal loop does when nobody sits in front of the screen. A test
// installs a driver with a script of steps; every modal loop (a form shown
// modally, a message box, a popup menu) takes the next steps: act (click,
// type, any code), choose (a message box's answer, a popup menu's entry),
// advance time, close. The driver is also the message-box service while it
// is installed. Without a driver, or once its script has run out, a loop
// never blocks: a modal form is closed as by its close box, a message box
// takes its default answer and a popup menu or drop-down is dismissed.
// Drop-downs of the window layer (a menu bar, TrackPopupMenu) are popup
// menus too.
#include "platform/ui/Menus.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace plat {

class CModalDriver final : public IMessageBoxService {
public:
    // Installs the driver (and it as the message-box service) until it goes.
    CModalDriver();
    ~CModalDriver() override;
    CModalDriver(const CModalDriver&) = delete;
    CModalDriver& operator=(const CModalDriver&) = delete;

    // The installed driver; null when there is none.
    static CModalDriver* Current();

    // --- The script, run in the order it was written.
    CModalDriver& Act(std::function<void()> action);
    // A left click at (x, y) of the window's client area.
    CModalDriver& Click(HWND window, int x, int y);
    // Gives the window the focus and types the text into it.
    CModalDriver& Type(HWND window, std::u16string text);
    // A message box's answer (IDOK, IDYES, …), a popup menu's entry (its
    // Index) or a drop-down's command id (a form's menus: CFormMenuBar::CommandId).
    CModalDriver& Choose(int choice);
    // Pumps the loop for this much time on the process clock (ends early when the loop ends).
    CModalDriver& AdvanceTime(std::uint32_t ms);
    CModalDriver& Close();
    std::size_t StepsLeft() const { return m_steps.size(); }

    // The boxes it answered, with their answers.
    std::vector<CRecordingMessageBox::CBox> Boxes() const { return m_boxes.Boxes(); }

    // --- The modal loops.
    // Pumps the calling thread's loop until `done`, running the script's
    // steps in between; `close` ends the loop the way its user would (it
    // must end it: a form that refuses to unload is hidden).
    static void RunFormLoop(const std::function<bool()>& done, const std::function<void()>& close);
    // The entry chosen for a popup menu; none when it is dismissed.
    static std::optional<int> ChoosePopupEntry();

    // IMessageBoxService
    int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override;
    void Beep(UINT type) override { m_boxes.Beep(type); }

private:
    enum class EStep { Act, Choose, AdvanceTime, Close };
    struct SStep {
        EStep kind;
        std::function<void()> action = {};
        int choice = 0;
        std::uint32_t ms = 0;
    };

    CModalDriver& Add(SStep step);
    std::optional<SStep> TakeStep();
    // Runs the steps that do not end a choice (acts, time) until one that does; none when the script ends.
    std::optional<SStep> TakeChoiceStep();

    std::deque<SStep> m_steps;
    CRecordingMessageBox m_boxes;
    IMessageBoxService* m_previousService = nullptr;
    CModalDriver* m_previousDriver = nullptr;
    MenuChooser m_previousChooser;
};

} // namespace plat
