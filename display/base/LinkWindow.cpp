/*
 * Implements a self-drawn link window whose class procedure finds the CLinkWindow through
 * GWLP_USERDATA, stored from the create parameter. Paint draws the text in the link or visited
 * colour, sizing the window to it when auto-size is on; mouse moves capture the mouse and swap the
 * cursor while inside; a click inside starts the help. A target that is not a web address is
 * opened through a forwarding page written into the shared help folder, percent-encoded and
 * HTML-escaped; a help program of its own gets the address as a quoted argument.
 */
#include "display/base/LinkWindow.h"

#include "display/base/ModelItem.h"
#include "platform/base/CodePage.h"
#include "platform/base/Shell.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace display {

namespace {

constexpr char16_t kClassName[] = u"DisplayLinkWindow";
constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

void RegisterLinkClass()
{
    WNDCLASSEXW existing;
    // The class is registered once per module; later Create calls find it already there.
    if (GetClassInfoExW(plat::ThisModuleInstance(), kClassName, &existing))
        return;
    WNDCLASSEXW linkClass;
    linkClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // The create parameter is stored at WM_NCCREATE; messages before any pointer is stored
            // go to DefWindowProcW.
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* link = reinterpret_cast<CLinkWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return link ? link->HandleMessageFor(window, message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
    };
    linkClass.hInstance = plat::ThisModuleInstance();
    linkClass.lpszClassName = kClassName;
    RegisterClassExW(&linkClass);
}

// Non-ASCII characters as percent-encoded UTF-8, so that the browser looks
// for the file the target names, whatever the page's character set.
std::string PercentEncoded(std::u16string_view target)
{
    std::string encoded;
    for (const char byte : plat::Utf16ToUtf8(target)) {
        const auto code = static_cast<unsigned char>(byte);
        // Example: "é" is UTF-8 C3 A9 and becomes "%C3%A9"; ASCII bytes, "%" included, pass
        // unchanged.
        if (code < 0x80) {
            encoded.push_back(byte);
            continue;
        }
        char escape[4];
        // Four bytes hold "%", two hex digits and the terminator.
        std::snprintf(escape, sizeof escape, "%%%02X", code);
        encoded += escape;
    }
    return encoded;
}

// The characters that would end the page's attribute or start markup.
std::string HtmlEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A short write continues from where it stopped; an error or a zero-byte write ends with
        // false.
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// A web address as one quoted parameter word: a quote would end the word.
std::string QuotedWord(const std::string& text)
{
    std::string word = "\"";
    for (const char c : text)
        word += c == '"' ? std::string("%22") : std::string(1, c);
    return word + "\"";
}

} // namespace

CLinkWindow::~CLinkWindow()
{
    // Detached only if the window still points at this object, so later messages no longer reach
    // it once it is deleted.
    if (m_window && IsWindow(m_window)
        && GetWindowLongPtrW(m_window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
}

HWND CLinkWindow::Create(HWND parent, const RECT& rect, UINT id, const char16_t* title, DWORD style)
{
    RegisterLinkClass();
    // A style of 0 selects kDefaultStyle; `this` is the create parameter the class procedure
    // stores.
    m_window = CreateWindowExW(0, kClassName, title, style ? style : kDefaultStyle, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), plat::ThisModuleInstance(),
                               this);
    return m_window;
}

void CLinkWindow::SetTarget(std::u16string target)
{
    // Only targets starting with the http or https prefix are opened directly; others go through a
    // forwarding page.
    m_isWebAddress = CheckWebAddress(target);
    m_target = std::move(target);
}

bool CLinkWindow::CheckWebAddress(std::u16string_view text)
{
    return text.starts_with(kHttpPrefix) || text.starts_with(kHttpsPrefix);
}

std::string CLinkWindow::PageTarget(std::u16string_view target)
{
    return HtmlEscaped(PercentEncoded(target));
}

std::string CLinkWindow::WriteForwardingPage(std::u16string_view target)
{
    const std::string folder = m_pageFolder.Path();
    if (folder.empty())
        return {};
    const std::string path = folder + plat::Utf16ToUtf8(kForwardingPageName);
    // O_NOFOLLOW refuses a symbolic link at the page's name, O_TRUNC replaces an earlier page, and
    // mode 0600 leaves it to its owner.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return {};
    const std::string page = plat::Utf16ToUtf8(kPageHead) + PageTarget(target) + plat::Utf16ToUtf8(kPageTail);
    const bool written = WriteAll(descriptor, page);
    // A failed write or close yields an empty path, which StartHelp treats as nothing to open.
    return close(descriptor) == 0 && written ? path : std::string();
}

LRESULT CLinkWindow::HandleMessageFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_window is set here as well, since messages arrive during CreateWindowExW before Create
    // stores its result.
    if (message == WM_NCCREATE)
        m_window = window;
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    // Reports the background as erased, so Paint's transparent text is drawn over what is already
    // there.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam, lParam);
        return 0;
    case WM_NCDESTROY:
        m_window = nullptr;
        // Detaching at WM_NCDESTROY keeps later messages from reaching the object.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CLinkWindow::Paint()
{
    PAINTSTRUCT paint;
    const HDC context = BeginPaint(m_window, &paint);
    const HGDIOBJ previousFont = m_font ? SelectObject(context, m_font) : nullptr;
    ::SetTextColor(context, m_visited ? m_visitedColor : m_linkColor);
    const int length = static_cast<int>(m_text.size());
    if (m_autoSize) {
        SIZE extent{0, 0};
        // The window is resized to the text without another redraw from inside WM_PAINT.
        if (GetTextExtentPoint32W(context, m_text.c_str(), length, &extent))
            SetWindowPos(m_window, nullptr, 0, 0, extent.cx, extent.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    SetBkMode(context, TRANSPARENT);
    TextOutW(context, 0, 0, m_text.c_str(), length);
    if (previousFont)
        SelectObject(context, previousFont);
    EndPaint(m_window, &paint);
}

bool CLinkWindow::IsInside(POINT point) const
{
    RECT client;
    return GetClientRect(m_window, &client) && PtInRect(&client, point);
}

void CLinkWindow::OnLeftButtonDown(POINT point)
{
    if (!IsInside(point))
        return;
    if (!m_target.empty() && IsHelpAllowed())
        StartHelp();
    // A click inside marks the link visited even when no help starts.
    m_visited = true;
    InvalidateRect(m_window, nullptr, TRUE);
    UpdateWindow(m_window);
}

// Allowed unless the user services answer that private dialogs are off.
bool CLinkWindow::IsHelpAllowed() const
{
    VARIANT_BOOL enabled = VARIANT_TRUE;
    return !m_managerUI || FAILED(m_managerUI->PrivateDialogEnabled(&enabled)) || enabled != VARIANT_FALSE;
}

bool CLinkWindow::HasOwnHelpProgram() const
{
    return !m_file.empty() && m_file != CModelItem::kDefaultHelpProgram;
}

void CLinkWindow::StartHelp()
{
    // A web address is passed as it is; any other target becomes the path of a freshly written
    // forwarding page.
    const std::string argument = m_isWebAddress ? plat::Utf16ToUtf8(m_target) : WriteForwardingPage(m_target);
    if (argument.empty())
        return;
    const std::string program = plat::Utf16ToUtf8(m_file);
    // The own program is used only when set, different from the model's default help program and
    // found by the shell; otherwise the shell opens the address or page itself.
    if (HasOwnHelpProgram() && !plat::CShell::FindProgram(program).empty())
        plat::CShell::Open(program, QuotedWord(argument));
    else
        plat::CShell::Open(argument, "");
}

void CLinkWindow::OnMouseMove(POINT point, WPARAM wParam, LPARAM lParam)
{
    if (IsInside(point)) {
        // Capture is taken on entry, so a move outside still arrives here and restores the cursor.
        if (GetCapture() != m_window) {
            SetCapture(m_window);
            const HCURSOR cursor =
                m_cursor ? m_cursor : LoadCursorW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(kDefaultCursorId));
            m_previousCursor = ::SetCursor(cursor);
        }
    } else if (GetCapture() == m_window) {
        ::SetCursor(m_previousCursor);
        ReleaseCapture();
    }
    // Each move is passed on to the parent with its original parameters.
    if (const HWND parent = GetParent(m_window))
        SendMessageW(parent, kParentMouseMessage, wParam, lParam);
}

} // namespace display
