#pragma once
// The web view, kind "SHDocVwCtl.WebBrowser": a hosted control standing in
// for the web-browser control. Scripts reach AddressBar, Silent, Visible,
// Navigate(URL) and Refresh (which navigates to the same page again). Each
// navigation posts DocumentComplete(pDisp, URL) on the thread's loop: it
// comes on a later loop turn, never inside Navigate, once per navigation.
//
// Its windows are the browser's, with its class names: the control's own
// window "Shell Embedding", in it a "Shell DocObject View", in that an
// "Internet Explorer_Server"; and for each frame of the page one more
// embedding, view and server under that first server window (frames have
// no size: they are not drawn). Left alone, a server window opens the
// page's context menu when the right button is released and a view carries
// out WM_COMMAND; the control records both, so that code that switches
// them off can be checked. There is no HTML engine: the first server
// window paints a framed placeholder with the page's file name.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ControlInterfaces.h"
#include "platform/ui/webview/WebPage.h"

#include <deque>
#include <string>
#include <vector>

namespace plat {

class CWebView final : public CDispatchObject<CWebView, CPlainRefCount, IDispatch, IHostedControl> {
public:
    static constexpr char16_t kKind[] = u"SHDocVwCtl.WebBrowser";
    static constexpr DISPID kDocumentCompleteEvent = 259;
    static constexpr const char16_t* kEmbeddingClass = u"Shell Embedding";
    static constexpr const char16_t* kViewClass = u"Shell DocObject View";
    static constexpr const char16_t* kServerClass = u"Internet Explorer_Server";
    // The placeholder's frame, this many pixels inside the server window.
    static constexpr int kPlaceholderInset = 4;

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

    bool AddressBar() const { return m_addressBar; }
    void SetAddressBar(bool shown) { m_addressBar = shown; }
    bool Silent() const { return m_silent; }
    void SetSilent(bool silent) { m_silent = silent; }
    bool Visible() const;
    void SetVisible(bool visible);
    // Shows the page at `path` ("\" or "/" between the parts). E_UNEXPECTED before the control has its window.
    HRESULT Navigate(std::u16string path);
    HRESULT Refresh();
    const CWebPage& Page() const { return m_page; }

    // What the page's windows did on their own: context menus opened, command ids carried out.
    int ContextMenusOpened() const { return m_contextMenus; }
    const std::vector<WORD>& CommandsCarriedOut() const { return m_commands; }

    // IHostedControl
    HRESULT SetSite(IControlSite* site) override;
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag*) override { return S_OK; }
    HRESULT Save(IPropertyBag*, BOOL) override { return S_OK; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT CreateControlWindow(HWND parent, const RECT& place, BOOL visible, HWND* window) override;
    HWND ControlWindow() override { return m_embedding; }
    HRESULT NaturalSize(SIZE*) override { return S_FALSE; }
    HRESULT AmbientChanged(DISPID) override { return S_OK; }
    HRESULT Close() override;

protected:
    void FinalRelease() override { Close(); }

private:
    static LRESULT EmbeddingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ServerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The control whose windows hold `window`; null when it has gone.
    static CWebView* Owning(HWND window);
    void BuildFrames();
    void RaiseDocumentComplete();
    void PaintPlaceholder(HWND server);

    IControlSite* m_site = nullptr;
    HWND m_embedding = nullptr;
    HWND m_server = nullptr;
    bool m_addressBar = false;
    bool m_silent = false;
    CWebPage m_page;
    // The paths of the navigations whose DocumentComplete is still to come.
    std::deque<std::u16string> m_completing;
    int m_contextMenus = 0;
    std::vector<WORD> m_commands;
};

} // namespace plat
