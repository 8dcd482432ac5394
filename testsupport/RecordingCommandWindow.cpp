/*
 * Creates a hidden popup window whose procedure finds its owning object through a window property
 * and appends each WM_COMMAND or user-range message to that object's list. Other messages go to
 * the default procedure.
 */
#include "testsupport/RecordingCommandWindow.h"

#include "platform/ui/Windowing.h"

namespace {

constexpr const char16_t* kClassName = u"DtmRecordingCommandWindow";
constexpr const char16_t* kOwnerProp = u"DtmRecordingCommandWindow.Owner";

void RegisterOnce(WNDPROC procedure)
{
    // The static local runs this lambda once per process, so the class is registered with the
    // first caller's procedure; later calls do nothing.
    static const bool registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

} // namespace

CRecordingCommandWindow::CRecordingCommandWindow()
{
    RegisterOnce(&CRecordingCommandWindow::WindowProc);
    m_window = CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowExW arrive before this property exists, so WindowProc finds
    // no owner and passes them on unrecorded.
    SetPropW(m_window, kOwnerProp, this);
}

CRecordingCommandWindow::~CRecordingCommandWindow()
{
    // The property goes first, so messages sent while the window is destroyed are not recorded.
    RemovePropW(m_window, kOwnerProp);
    DestroyWindow(m_window);
}

LRESULT CRecordingCommandWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* owner = static_cast<CRecordingCommandWindow*>(GetPropW(window, kOwnerProp));
    if (owner && (message == WM_COMMAND || message >= WM_USER)) {
        SCommandMessage recorded{.message = message, .wParam = wParam, .lParam = lParam, .text = {}};
        if (message == WM_COMMAND && lParam != 0)
            recorded.text = reinterpret_cast<const char16_t*>(lParam);
        owner->m_messages.push_back(std::move(recorded));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
