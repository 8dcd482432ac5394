#pragma once
// CLinkWindow: the window a link label shows (CLinkLabel): its text drawn
// in the link colour, or the visited colour once clicked, over the dialog
// (no background of its own). A click inside starts the device help: the
// help program gets a web address as it is, any other target (a help file
// with a topic) through a small forwarding page that redirects to it.
//
// The help starts through plat::CShell, so no shell ever reads the target.
// Without a help program of its own (none named, or the model item's
// default, which names a Windows browser) the address or page goes to the
// desktop's opener (xdg-open, or the program DTM_OPENER names); a help
// program found here gets it as one quoted parameter word, and one that
// names nothing here leaves it to the opener as well. The page is written
// into the process's help-page folder (CHelpPageFolder, mode 0700), with
// outside text escaped, so that neither another user nor the target can
// change what the browser is sent to; a page that cannot be written starts
// nothing. The window holds the folder from its first page on, so the
// folder goes with the last window that wrote one. Verb, directory and
// show command are kept for the callers and do not change how the help
// starts.
//
// Moving the mouse over the window captures it and shows the link cursor;
// every move is also passed to the parent as kParentMouseMessage, so that
// the control's tips see the mouse over its label.
#include "display/base/HelpPageFolder.h"
#include "platform/com/ComPtr.h"
#include "platform/joinery/SDKManagerUI.h"
#include "platform/ui/WindowTypes.h"

#include <string>
#include <string_view>

namespace display {

class CLinkWindow {
public:
    static constexpr std::u16string_view kDefaultVerb = u"open";
    static constexpr COLORREF kDefaultLinkColor = 0x00FF0000;
    static constexpr COLORREF kDefaultVisitedColor = 0x00800000;
    static constexpr UINT kParentMouseMessage = 3024;
    // The module's cursor shown while no cursor is set.
    static constexpr WORD kDefaultCursorId = 107;
    static constexpr std::u16string_view kForwardingPageName = u"Forward2HelpFile.htm";
    static constexpr std::u16string_view kPageHead = u"<html><head><meta http-equiv=\"refresh\" content=\"1;url=";
    static constexpr std::u16string_view kPageTail = u"\"></head><body/></html>";
    static constexpr std::u16string_view kHttpPrefix = u"http://";
    static constexpr std::u16string_view kHttpsPrefix = u"https://";

    CLinkWindow() = default;
    // A window that outlives the object is left to the default procedure.
    virtual ~CLinkWindow();
    CLinkWindow(const CLinkWindow&) = delete;
    CLinkWindow& operator=(const CLinkWindow&) = delete;

    // Creates the window as a child of `parent` (style 0: child, visible,
    // clipping siblings and children); null when it cannot.
    HWND Create(HWND parent, const RECT& rect, UINT id, const char16_t* title, DWORD style);
    HWND GetWindow() const { return m_window; }

    void SetFile(std::u16string file) { m_file = std::move(file); }
    const std::u16string& GetFile() const { return m_file; }
    void SetVerb(std::u16string verb) { m_verb = std::move(verb); }
    const std::u16string& GetVerb() const { return m_verb; }
    // Keeps the target and whether it is a web address.
    void SetTarget(std::u16string target);
    const std::u16string& GetTarget() const { return m_target; }
    bool IsWebAddress() const { return m_isWebAddress; }
    void SetDirectory(std::u16string directory) { m_directory = std::move(directory); }
    const std::u16string& GetDirectory() const { return m_directory; }
    void SetShowCommand(LONG command) { m_showCommand = command; }
    LONG GetShowCommand() const { return m_showCommand; }
    const std::u16string& GetText() const { return m_text; }
    void SetText(std::u16string text) { m_text = std::move(text); }
    void SetLinkColor(COLORREF color) { m_linkColor = color; }
    COLORREF GetLinkColor() const { return m_linkColor; }
    void SetVisitedColor(COLORREF color) { m_visitedColor = color; }
    COLORREF GetVisitedColor() const { return m_visitedColor; }
    void SetVisited(bool visited) { m_visited = visited; }
    bool IsVisited() const { return m_visited; }
    void SetFont(HFONT font) { m_font = font; }
    HFONT GetFont() const { return m_font; }
    void SetCursor(HCURSOR cursor) { m_cursor = cursor; }
    HCURSOR GetCursor() const { return m_cursor; }
    void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool GetAutoSize() const { return m_autoSize; }
    // The SDK manager's user services, asked before the help starts.
    void SetManagerUI(ISDKManagerUI* services) { m_managerUI = services; }
    ISDKManagerUI* GetManagerUI() const { return m_managerUI.Get(); }

    // Whether the text begins with "http://" or "https://" (exact case).
    static bool CheckWebAddress(std::u16string_view text);
    // Writes head, the target made safe for the page (non-ASCII characters
    // percent-encoded as UTF-8, then & " < > as character references) and
    // tail into kForwardingPageName in the help-page folder, which the
    // window holds from now on. Answers the page's path, or empty when it
    // could not be written.
    std::string WriteForwardingPage(std::u16string_view target);
    // The target as the page carries it.
    static std::string PageTarget(std::u16string_view target);

    // The window procedure's work for this object's window.
    LRESULT HandleMessageFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint();
    void OnLeftButtonDown(POINT point);
    void OnMouseMove(POINT point, WPARAM wParam, LPARAM lParam);
    bool IsInside(POINT point) const;
    bool IsHelpAllowed() const;
    bool HasOwnHelpProgram() const;
    void StartHelp();

    HWND m_window = nullptr;
    std::u16string m_verb{kDefaultVerb};
    std::u16string m_file;
    std::u16string m_target;
    std::u16string m_directory;
    LONG m_showCommand = 1;
    std::u16string m_text;
    COLORREF m_linkColor = kDefaultLinkColor;
    COLORREF m_visitedColor = kDefaultVisitedColor;
    bool m_visited = false;
    bool m_autoSize = false;
    HFONT m_font = nullptr;
    HCURSOR m_cursor = nullptr;
    HCURSOR m_previousCursor = nullptr;
    bool m_isWebAddress = false;
    plat::CComPtr<ISDKManagerUI> m_managerUI;
    CHelpPageFolder m_pageFolder;
};

} // namespace display
