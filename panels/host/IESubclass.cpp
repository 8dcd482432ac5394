/*
 * Finds the web view's inner windows below a parent and registers this object through MSubclass
 * for them. Each server window gets the three right-button messages, and with NoHotKey each view
 * also gets WM_COMMAND. AttachBrowser rebuilds m_servers and m_views as parallel lists, and
 * DetachBrowser walks the same lists. m_attached and m_noHotKey carry the attach's state over to
 * the detach. WindowProc returns 0, so a registered message ends here.
 */
#include "panels/host/IESubclass.h"

#include "panels/host/MSubclass.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/webview/WebView.h"

#include <initializer_list>

namespace {

// Press, release and double-click together cover every right-button message that could open the
// menu.
constexpr std::initializer_list<UINT> kRightButtonMessages{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};

// A missing parent stays missing: a search from no window would look among
// the top-level windows and could take another browser's.
HWND FirstChildOfClass(HWND parent, const char16_t* className)
{
    return parent ? FindWindowExW(parent, nullptr, className, nullptr) : nullptr;
}

// Runs one step; false when it raised.
template <typename Step>
bool Succeeds(Step step)
{
    // Only plat::EAutomationError is turned into false; any other exception passes through to the
    // caller.
    try {
        step();
        return true;
    } catch (const plat::EAutomationError&) {
        return false;
    }
}

} // namespace

clsIESubclass::~clsIESubclass()
{
    // Detaching here keeps windows from holding this object as a handler after it is destroyed.
    DetachBrowser();
}

void clsIESubclass::AddFrame(HWND embedding)
{
    // A missing view is still pushed, as null, so that index i of m_views stays paired with index
    // i of m_servers.
    HWND view = FirstChildOfClass(embedding, plat::CWebView::kViewClass);
    m_views.push_back(view);
    // The server is looked up under the view, so it is null when the view is.
    m_servers.push_back(FirstChildOfClass(view, plat::CWebView::kServerClass));
}

bool clsIESubclass::AttachBrowser(HWND lhWndParent, bool NoHotKey)
{
    bool ok = true;
    // The detach goes by the flag its attach had, so that no view keeps a registration.
    if (m_attached)
        ok = DetachBrowser();
    m_noHotKey = NoHotKey;
    m_servers.clear();
    m_views.clear();
    AddFrame(FirstChildOfClass(lhWndParent, plat::CWebView::kEmbeddingClass));
    // front() always exists because the AddFrame just above pushed one entry. Each embedding
    // window directly under the page's server window is one frame, and it adds its own view and
    // server.
    if (HWND page = m_servers.front())
        for (HWND frame = FindWindowExW(page, nullptr, plat::CWebView::kEmbeddingClass, nullptr); frame;
             frame = FindWindowExW(page, frame, plat::CWebView::kEmbeddingClass, nullptr))
            AddFrame(frame);
    for (std::size_t index = 0; index < m_servers.size(); ++index) {
        for (UINT message : kRightButtonMessages)
            ok = Succeeds([&] { MSubclass_AttachMessage(this, m_servers[index], message); }) && ok;
        if (m_noHotKey)
            ok = Succeeds([&] { MSubclass_AttachMessage(this, m_views[index], WM_COMMAND); }) && ok;
    }
    // Set even when steps failed, so DetachBrowser can undo the registrations that succeeded.
    // Detaching an unregistered pair changes nothing.
    m_attached = true;
    return ok;
}

bool clsIESubclass::DetachBrowser()
{
    if (!m_attached)
        return false;
    bool ok = true;
    for (std::size_t index = 0; index < m_servers.size(); ++index) {
        if (m_servers[index])
            for (UINT message : kRightButtonMessages)
                ok = Succeeds([&] { MSubclass_DetachMessage(this, m_servers[index], message); }) && ok;
        if (m_views[index] && m_noHotKey)
            ok = Succeeds([&] { MSubclass_DetachMessage(this, m_views[index], WM_COMMAND); }) && ok;
    }
    m_attached = false;
    return ok;
}

LRESULT clsIESubclass::WindowProc(HWND, UINT, WPARAM, LPARAM)
{
    // MSubclass_SubclassWindowProc returns the last handler's result. That result is 0 here, and
    // the previous procedure is never called for these messages.
    return 0;
}
