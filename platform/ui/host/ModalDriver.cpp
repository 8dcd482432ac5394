/*
 * Runs a test's scripted steps inside modal loops. Steps sit in a queue and are taken from the
 * front by whichever loop is running, which finds the driver through one process-wide current
 * pointer. Each driver stacks over the previous driver, message-box service and menu chooser, and
 * puts them back when it is destroyed, so drivers must be destroyed in the reverse order of their
 * creation. Form loops run one step per pump; message boxes and popup menus run acts and time
 * until a choice or a close.
 */
#include "platform/ui/host/ModalDriver.h"

#include "platform/loop/EventLoop.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"

#include <atomic>
#include <stdexcept>

namespace plat {

namespace {

// Read by the static entry points; the exchange in the constructor and the store in the destructor
// make installs nest.
std::atomic<CModalDriver*> g_current{nullptr};

void PumpFor(std::uint32_t ms, const std::function<bool()>& done)
{
    CEventLoop::Current().PumpUntil(done, ms);
}

} // namespace

CModalDriver::CModalDriver()
{
    m_previousDriver = g_current.exchange(this);
    m_previousService = CMessageBoxService::Install(this);
    // The chooser asks whichever driver is current when a menu opens, which need not be this one;
    // a chosen int becomes the command UINT, and no step dismisses the menu.
    m_previousChooser = SetMenuChooser([](HMENU) -> std::optional<UINT> {
        if (const std::optional<int> chosen = ChoosePopupEntry())
            return static_cast<UINT>(*chosen);
        return std::nullopt;
    });
}

CModalDriver::~CModalDriver()
{
    SetMenuChooser(std::move(m_previousChooser));
    CMessageBoxService::Install(m_previousService);
    g_current.store(m_previousDriver);
}

CModalDriver* CModalDriver::Current()
{
    return g_current.load();
}

CModalDriver& CModalDriver::Add(SStep step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

CModalDriver& CModalDriver::Act(std::function<void()> action)
{
    return Add({.kind = EStep::Act, .action = std::move(action)});
}

CModalDriver& CModalDriver::Click(HWND window, int x, int y)
{
    return Act([window, x, y] { CInputSimulator().Click(CInputSimulator::OnScreen(window, x, y)); });
}

CModalDriver& CModalDriver::Type(HWND window, std::u16string text)
{
    return Act([window, text = std::move(text)] {
        SetFocus(window);
        CInputSimulator().TypeText(text);
    });
}

CModalDriver& CModalDriver::Choose(int choice)
{
    return Add({.kind = EStep::Choose, .choice = choice});
}

CModalDriver& CModalDriver::AdvanceTime(std::uint32_t ms)
{
    return Add({.kind = EStep::AdvanceTime, .ms = ms});
}

CModalDriver& CModalDriver::Close()
{
    return Add({.kind = EStep::Close});
}

std::optional<CModalDriver::SStep> CModalDriver::TakeStep()
{
    if (m_steps.empty())
        return std::nullopt;
    SStep step = std::move(m_steps.front());
    m_steps.pop_front();
    return step;
}

std::optional<CModalDriver::SStep> CModalDriver::TakeChoiceStep()
{
    // For example, Act(a).AdvanceTime(100).Choose(IDYES) runs a, pumps for the full 100 ms because
    // nothing can end it early, and then returns the Choose step.
    while (auto step = TakeStep()) {
        switch (step->kind) {
        case EStep::Act:
            step->action();
            break;
        case EStep::AdvanceTime:
            PumpFor(step->ms, [] { return false; });
            break;
        case EStep::Choose:
        case EStep::Close:
            return step;
        }
    }
    return std::nullopt;
}

void CModalDriver::RunFormLoop(const std::function<bool()>& done, const std::function<void()>& close)
{
    CEventLoop& loop = CEventLoop::Current();
    for (;;) {
        // Pumping before testing done lets a close requested on the previous turn take effect
        // before the next step runs.
        loop.PumpOnce();
        if (done())
            return;
        CModalDriver* driver = Current();
        std::optional<SStep> step = driver ? driver->TakeStep() : std::nullopt;
        if (!step) {
            // With no driver or no steps left, the loop asks to close on every turn until done
            // holds.
            close();
            continue;
        }
        switch (step->kind) {
        case EStep::Act:
            step->action();
            break;
        case EStep::AdvanceTime:
            // Passing done lets the wait end early once the form's loop is over.
            PumpFor(step->ms, done);
            break;
        case EStep::Close:
            close();
            break;
        case EStep::Choose:
            throw std::logic_error("the modal script chose an answer while a form was modal");
        }
    }
}

std::optional<int> CModalDriver::ChoosePopupEntry()
{
    CModalDriver* driver = Current();
    const std::optional<SStep> step = driver ? driver->TakeChoiceStep() : std::nullopt;
    // A Close step is used up and dismisses the popup, just as an empty script does.
    if (step && step->kind == EStep::Choose)
        return step->choice;
    return std::nullopt;
}

int CModalDriver::Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    // Without a Choose step the recording box gives its default answer; a Close step found here is
    // used up all the same.
    if (const std::optional<SStep> step = TakeChoiceStep(); step && step->kind == EStep::Choose)
        m_boxes.QueueAnswer(step->choice);
    return m_boxes.Show(owner, text, caption, type);
}

} // namespace plat
